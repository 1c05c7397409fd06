#include "app/table_export.h"

#include "core/diagnostics.h"
#include "core/file_io.h"
#include "data/input_files.h"
#include "ui/results/production_rate_table.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace {

talveron::TextRow fields(const QStringList &texts)
{
    talveron::TextRow row;
    row.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString &text : texts)
        row.push_back(text.toStdString());
    return row;
}

} // namespace

std::vector<talveron::TextRow> TableExport::lines(const ProductionRateTable &table, Rows rows)
{
    std::vector<talveron::TextRow> result;
    result.push_back(fields(table.header_texts()));
    for (int row = 0; row < table.rowCount(); ++row)
        if (rows == Rows::Entire || !table.isRowHidden(row))
            result.push_back(fields(table.row_texts(row)));
    return result;
}

std::string TableExport::text(
    const ProductionRateTable &table, Rows rows, Format format, const std::string &header)
{
    const std::vector<talveron::TextRow> all = lines(table, rows);
    // A file's last line ends like every other, as text tools expect.
    return header
        + (format == Format::Csv ? talveron::commaSeparatedText(all)
                                 : talveron::tabSeparatedText(all))
        + "\n";
}

bool TableExport::write(const ProductionRateTable &table, Rows rows, Format format,
    const std::string &path, const talveron::InputFiles &inputs, const std::string &header)
{
    std::optional<std::string> error = inputs.refusalFor(path);
    if (!error)
        error = talveron::writeFileReplacing(path, text(table, rows, format, header));
    if (error) {
        talveron::printDiagnostic("Failed to export the table: " + *error);
        return false;
    }
    return true;
}

std::optional<TableExport::Format> TableExport::formatForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("tsv"))
        return Format::Tsv;
    return std::nullopt;
}
