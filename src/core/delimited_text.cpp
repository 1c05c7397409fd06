/*
 * Joins rows of fields into text; both formats share joinRows and differ only in the separator and
 * in how a field is appended.
 */
#include "core/delimited_text.h"

namespace talveron {

namespace {

bool needsQuotes(const std::string &field)
{
    return field.find_first_of(",\"\r\n") != std::string::npos;
}

// Quotation marks are added only where needed: a"b becomes "a""b", while plain text is copied
// unchanged.
void appendCsvField(std::string &out, const std::string &field)
{
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

template <typename AppendField>
std::string joinRows(const std::vector<TextRow> &rows, char separator, AppendField appendField)
{
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Writing the line feed before each row but the first leaves none at the end; an empty row
        // still gives an empty line.
        if (r > 0)
            out += '\n';
        const TextRow &row = rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += separator;
            appendField(out, row[c]);
        }
    }
    return out;
}

} // namespace

std::string tabSeparatedText(const std::vector<TextRow> &rows)
{
    return joinRows(rows, '\t', [](std::string &out, const std::string &field) { out += field; });
}

std::string commaSeparatedText(const std::vector<TextRow> &rows)
{
    return joinRows(rows, ',', appendCsvField);
}

} // namespace talveron
