#include "batch/all_rows_writer.h"

#include "batch/csv_fields.h"

namespace talveron::batch {

std::string AllRowsWriter::lines(const Sample &sample, const AssembledResults &results)
{
    const ResultTableData &table = results.table;
    std::string text;
    if (m_headers != table.headers) {
        m_headers = table.headers;
        std::vector<std::string> header { "Sample" };
        header.insert(header.end(), table.headers.begin(), table.headers.end());
        text += csvLine(header);
    }
    std::vector<std::string> fields;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        fields.assign(1, sample.name);
        // The same text as the table's cell, which formats its number by the column's format.
        for (std::size_t column = 0; column < table.data.columnCount(); ++column)
            fields.push_back(table.text(row, column));
        text += csvLine(fields);
    }
    return text;
}

} // namespace talveron::batch
