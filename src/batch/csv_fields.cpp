#include "batch/csv_fields.h"

#include "batch/csv_record_reader.h"

namespace talveron::batch {

CsvFields splitCsvLine(std::string_view line)
{
    CsvRecord record;
    CsvRecordReader(line).readRecord(record);
    CsvFields result;
    result.fields = std::move(record.fields);
    result.error = std::move(record.error);
    result.errorField = record.errorField;
    return result;
}

std::string csvField(std::string_view text)
{
    // A leading '#' would make the line a comment when read back.
    const bool plain = text.find_first_of(",\"\r\n") == std::string_view::npos
        && (text.empty() || text.front() != '#');
    if (plain)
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
