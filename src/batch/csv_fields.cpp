#include "batch/csv_fields.h"

namespace talveron::batch {

CsvFields splitCsvLine(std::string_view line)
{
    CsvFields result;
    std::string field;
    std::size_t i = 0;
    bool quotedField = false; // the current field began with a quotation mark
    bool afterQuote = false; // its closing quotation mark has been read
    auto fail = [&result](const char *message) {
        result.error = message;
        result.errorField = result.fields.size() + 1;
        return result;
    };
    while (i < line.size()) {
        const char c = line[i];
        if (quotedField && !afterQuote) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                afterQuote = true;
            } else {
                field += c;
            }
        } else if (c == ',') {
            result.fields.push_back(std::move(field));
            field.clear();
            quotedField = afterQuote = false;
        } else if (afterQuote) {
            // Blanks may follow the closing mark; anything else is a mistyped field.
            if (c != ' ' && c != '\t')
                return fail("text after a closing quotation mark");
        } else if (c == '"' && field.find_first_not_of(" \t") == std::string::npos) {
            field.clear();
            quotedField = true;
        } else {
            field += c;
        }
        ++i;
    }
    if (quotedField && !afterQuote)
        return fail("quotation mark not closed");
    result.fields.push_back(std::move(field));
    return result;
}

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csvLine(const std::vector<std::string> &fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csvField(fields[i]);
    }
    line += '\n';
    return line;
}

} // namespace talveron::batch
