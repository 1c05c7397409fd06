// File > Export table... and the plot's SVG: the files carry exactly what the copies and the
// screen show.
#include "app/main_window.h"
#include "app/message_log.h"
#include "app/table_export.h"
#include "recording_dialogs.h"
#include "scratch_dir.h"
#include "settings/settings_keys.h"
#include "support/read_file.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/plot/svg_export.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/settings_panel_controls.h"
#include "worked_example.h"
#include "worked_example_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        worked_example::choose();
        window = std::make_unique<MainWindow>(&dialogs);
        window->resize(1200, 800);
        // The radius-10 row is hidden, so the entire and the visible table differ.
        talveron::ResultFilter filter;
        filter.maximumRadius = 5.0;
        window->right_panel->set_filter(filter);
    }

    std::string copied(TableExport::Rows rows) const
    {
        ProductionRateTable *table = ResultsPanelControls(window->right_panel).table;
        if (rows == TableExport::Rows::Entire)
            table->copy_entire_table_to_clipboard();
        else
            table->copy_visible_table_to_clipboard();
        return QApplication::clipboard()->text().toStdString();
    }

    ScratchDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

std::string tabsToCommas(std::string text)
{
    for (char &c : text)
        if (c == '\t')
            c = ',';
    return text;
}

// Each of the four choices of the dialog writes the matching copy's text: TSV byte for byte, CSV
// with commas (no field of this table needs quotes). A name without a suffix gets the chosen
// format's; a name's own suffix decides the format.
// The leading "#" lines of an export and the rest.
std::pair<std::string, std::string> splitHeader(const std::string &text)
{
    std::size_t end = 0;
    while (end < text.size() && text[end] == '#')
        end = text.find('\n', end) + 1;
    return { text.substr(0, end), text.substr(end) };
}

TEST_F(ExportTest, EachChoiceWritesTheTextOfTheMatchingCopy)
{
    struct Row
    {
        const char *name;
        const char *filter;
        const char *fileName;
        const char *writtenName;
        TableExport::Rows rows;
        bool csv;
    };
    const std::vector<Row> table = {
        { "entire as CSV", "CSV, entire table (*.csv)", "a.csv", "a.csv", TableExport::Rows::Entire,
            true },
        { "visible as CSV", "CSV, visible rows (*.csv)", "b.csv", "b.csv",
            TableExport::Rows::Visible, true },
        { "entire as TSV", "TSV, entire table (*.tsv)", "c.tsv", "c.tsv", TableExport::Rows::Entire,
            false },
        { "visible as TSV", "TSV, visible rows (*.tsv)", "d.tsv", "d.tsv",
            TableExport::Rows::Visible, false },
        { "no suffix gets the filter's", "TSV, visible rows (*.tsv)", "e", "e.tsv",
            TableExport::Rows::Visible, false },
        { "the name's suffix decides the format", "TSV, entire table (*.tsv)", "f.CSV", "f.CSV",
            TableExport::Rows::Entire, true },
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        dialogs.saveAnswer = std::make_pair(
            QString::fromStdString(dir.file(row.fileName)), QString::fromLatin1(row.filter));
        window->button_export_table->trigger();
        const std::string tsv = copied(row.rows);
        // The inputs as "#" lines, then the copy's text, its last line ended too.
        const auto [header, body] = splitHeader(readFile(dir.file(row.writtenName)));
        EXPECT_EQ(body, (row.csv ? tabsToCommas(tsv) : tsv) + "\n");
        EXPECT_EQ(header.rfind("# program: Talveron ", 0), 0u) << header;
        for (const char *line : { "# database: ", "# database SHA-256: ", "# profile: ",
                 "# composition: ", "# table units: ", "# measured: ", "# filters: " })
            EXPECT_NE(header.find(std::string("\n") + line), std::string::npos) << line;
        EXPECT_NE(header.find(row.rows == TableExport::Rows::Entire ? "# output: entire table\n"
                                                                    : "# output: visible rows\n"),
            std::string::npos);
    }
    // Unticked, the file is the copy's text alone.
    window->button_export_inputs->trigger();
    dialogs.saveAnswer = std::make_pair(
        QString::fromStdString(dir.file("plain.tsv")), QStringLiteral("TSV, entire table (*.tsv)"));
    window->button_export_table->trigger();
    EXPECT_EQ(readFile(dir.file("plain.tsv")), copied(TableExport::Rows::Entire) + "\n");
    EXPECT_FALSE(talveron::tirel_settings().flag(talveron::keys::kExportIncludeInputs));
    EXPECT_NE(copied(TableExport::Rows::Entire), copied(TableExport::Rows::Visible));
    EXPECT_EQ(dialogs.saveFilters.front(),
        "CSV, entire table (*.csv);;CSV, visible rows (*.csv);;TSV, entire table (*.tsv);;"
        "TSV, visible rows (*.tsv)");
}

TEST_F(ExportTest, CancellingWritesNothingAndAFailedWriteIsReported)
{
    dialogs.saveAnswer.reset();
    window->button_export_table->trigger();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    dialogs.saveAnswer = std::make_pair(QString::fromStdString(dir.file("missing/folder/t.csv")),
        QStringLiteral("CSV, entire table (*.csv)"));
    window->button_export_table->trigger();
    EXPECT_TRUE(window->messageLog().entries().last().text.startsWith(
        QStringLiteral("Failed to export the table: ")))
        << window->messageLog().entries().last().text.toStdString();
    EXPECT_TRUE(
        window->status_message->text().contains(QStringLiteral("Failed to export the table")));
}

// Neither export writes over a file the window reads, whatever name the chosen file reaches it by:
// the refusal is reported as a failed export, and the input keeps its bytes.
TEST_F(ExportTest, AnExportNeverOverwritesAnInput)
{
    talveron::tirel_settings().save(talveron::settingsFile());
    const std::string repository = talveron::tirel_settings().text("profilePath");
    const std::string database = talveron::tirel_settings().text("databasePath");
    const std::string settingsFile = std::filesystem::absolute(talveron::settingsFile()).string();
    std::filesystem::create_symlink(repository, dir.file("results.csv"));
    std::filesystem::create_hard_link(settingsFile, dir.file("rates.tsv"));

    struct Row
    {
        const char *name;
        bool figure; // saved from the plot's toolbar, else the table exported
        std::string target;
        std::string input;
        std::string message;
    };
    const std::vector<Row> rows = {
        { "table to a link to the repository", false, dir.file("results.csv"), repository,
            "Failed to export the table: '" + dir.file("results.csv")
                + "' is the profile repository; choose another file" },
        { "table to a hard link of the settings file", false, dir.file("rates.tsv"), settingsFile,
            "Failed to export the table: '" + dir.file("rates.tsv")
                + "' is the settings file; choose another file" },
        { "figure to the database", true, database, database,
            "Failed to save the figure: '" + database + "' is the database; choose another file" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = readFile(row.input);
        const auto logged = window->messageLog().entries().size();
        if (row.figure) {
            EXPECT_FALSE(ResultsPanelControls(window->right_panel)
                             .graph->toolbar->saveFigure(QString::fromStdString(row.target)));
        } else {
            dialogs.saveAnswer = std::make_pair(
                QString::fromStdString(row.target), QStringLiteral("CSV, entire table (*.csv)"));
            window->button_export_table->trigger();
        }
        ASSERT_EQ(window->messageLog().entries().size(), logged + 1);
        EXPECT_EQ(window->messageLog().entries().last().text.toStdString(), row.message);
        EXPECT_TRUE(window->status_message->text().endsWith(QString::fromStdString(row.message)));
        EXPECT_EQ(readFile(row.input), before);
    }
    std::filesystem::remove(talveron::settingsFile());
}

// A field holding a separator or a quotation mark is quoted in CSV; the TSV stays the copy.
TEST_F(ExportTest, CsvQuotesHeadersThatNeedIt)
{
    ProductionRateTable *table = ResultsPanelControls(window->right_panel).table;
    table->set_data(talveron::NumericMatrix({ { 1.0 }, { 2.0 } }),
        { QStringLiteral("a,b"), QStringLiteral("say \"x\"") },
        { QStringLiteral(".1f"), QStringLiteral(".1f") });
    EXPECT_EQ(TableExport::text(*table, TableExport::Rows::Entire, TableExport::Format::Csv),
        "\"a,b\",\"say \"\"x\"\"\"\n1.0,2.0\n");
    EXPECT_EQ(TableExport::text(*table, TableExport::Rows::Entire, TableExport::Format::Tsv),
        copied(TableExport::Rows::Entire) + "\n");
}

class SolutionExportTest : public WorkedExampleWindowTest
{
protected:
    // The rows of an entire-table TSV export, the "#" lines left out.
    std::vector<std::string> exportedLines(const char *name)
    {
        dialogs.saveAnswer = std::make_pair(
            QString::fromStdString(dir.file(name)), QStringLiteral("TSV, entire table (*.tsv)"));
        window->button_export_table->trigger();
        const std::string body = splitHeader(readFile(dir.file(name))).second;
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < body.size();) {
            const std::size_t end = body.find('\n', start);
            lines.push_back(body.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    static std::vector<std::string> copiedLines(ProductionRateTable &table)
    {
        table.copy_entire_table_to_clipboard();
        std::vector<std::string> lines;
        for (const QString &line : QApplication::clipboard()->text().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }

    ScratchDir dir;
};

// While the rows are judged by σ the export ends with a Solution column: each fitting row's
// group, through any sort, and nothing for the others. The copies never carry it, and without a
// σ the export is the copy's text alone.
TEST_F(SolutionExportTest, WhileAFitIsJudgedTheExportMarksEachRowsSolution)
{
    ASSERT_TRUE(dir.valid());
    ProductionRateTable &table = *ResultsPanelControls(window->right_panel).table;
    EXPECT_EQ(exportedLines("plain.tsv"), copiedLines(table));

    // The measured 2e-9 with 1σ = 0.3e-9: the rows 2, 1.5 and 3 (x1e-9) lie 0, 1.67 and 3.33σ
    // away; the first two fit within 2σ and touch in depth, one solution.
    ExposureGroup *group = ui(*window->settings_panel).exposure_group;
    group->set_folded(false);
    type(ui(*group).numerical_measured_sigma, "0.3");
    const std::vector<std::string> copied = copiedLines(table);
    EXPECT_EQ(copied.front().find("Solution"), std::string::npos);
    std::vector<std::string> expected = copied;
    const char *const marks[] = { "Solution", "1", "1", "" };
    ASSERT_EQ(expected.size(), 4u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] += std::string("\t") + marks[i];
    EXPECT_EQ(exportedLines("judged.tsv"), expected);

    // Sorted by |Δ|/σ, largest first: the marks go with their rows.
    table.sortByColumn(*table.table_model().sigma_column(), Qt::DescendingOrder);
    const std::vector<std::string> sorted = exportedLines("sorted.tsv");
    ASSERT_EQ(sorted.size(), 4u);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const std::string &line = sorted[i];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), i == 1 ? "" : "1");
    }
}

// The saved SVG is a well-formed document of the canvas's size holding the drawn lines.
TEST_F(ExportTest, PlotSavesAsSvg)
{
    PlotCanvas *canvas = ResultsPanelControls(window->right_panel).graph->canvas;
    canvas->resize(900, 600);
    const std::string path = dir.file("figure.svg");
    ASSERT_TRUE(ResultsPanelControls(window->right_panel)
                    .graph->toolbar->saveFigure(QString::fromStdString(path)));

    const std::string svg = readFile(path);
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    int paths = 0;
    bool root = false;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!root) {
            root = true;
            EXPECT_EQ(xml.name(), QLatin1String("svg"));
            viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
        }
        if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline"))
            ++paths;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    EXPECT_EQ(viewBox, QStringLiteral("0 0 900 600"));
    EXPECT_GT(paths, 3); // axes, grid and the three lines at least
    // Title, axis label and legend are in the document as text, not as pixels.
    for (const char *text :
        { ">Example</text>", ">Depth (cm)</text>", ">r = 5 cm</text>", ">Measured</text>" }) {
        SCOPED_TRACE(text);
        EXPECT_NE(svg.find(text), std::string::npos);
    }

    // A file that cannot be written is reported as before.
    EXPECT_FALSE(
        ResultsPanelControls(window->right_panel)
            .graph->toolbar->saveFigure(QString::fromStdString(dir.file("missing/figure.svg"))));
    EXPECT_TRUE(window->messageLog().entries().last().text.startsWith(
        QStringLiteral("Failed to save the figure: ")));
}

// Saved at a size on paper, whatever the plot's shape on screen: an 85 mm PNG at 300 dpi is 1004
// pixels wide and says its resolution; a vector figure is as many mm as asked. The status bar
// names the file.
TEST_F(ExportTest, FiguresAreSavedAtASizeOnPaper)
{
    NavigationToolbar *toolbar = ResultsPanelControls(window->right_panel).graph->toolbar;
    PlotCanvas *canvas = ResultsPanelControls(window->right_panel).graph->canvas;
    canvas->resize(300, 900); // a tall, narrow plot on screen
    struct Case
    {
        const char *file;
        FigureSize size;
        QSize pixels;
    };
    const Case cases[] = {
        { "column.png", FigureSize { 85.0, 64.0, 300 }, QSize(1004, 756) },
        { "page.png", FigureSize { 180.0, 135.0, 300 }, QSize(2126, 1594) },
        { "column.jpg", FigureSize { 85.0, 64.0, 150 }, QSize(502, 378) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QString::fromStdString(dir.file(c.file));
        ASSERT_TRUE(toolbar->saveFigure(path, c.size));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(image.width(), c.pixels.width(), 1);
        EXPECT_NEAR(image.height(), c.pixels.height(), 2);
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.size.dotsPerInch, 1.0);
        EXPECT_EQ(window->status_message->text(),
            QStringLiteral("Figure saved to %1").arg(QDir::toNativeSeparators(path)));
    }

    // Vector figures: as many mm as asked.
    const std::string svgPath = dir.file("column.svg");
    ASSERT_TRUE(
        toolbar->saveFigure(QString::fromStdString(svgPath), FigureSize { 85.0, 64.0, 300 }));
    QXmlStreamReader xml(QByteArray::fromStdString(readFile(svgPath)));
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) { }
    const QString width = xml.attributes().value(QLatin1String("width")).toString();
    ASSERT_TRUE(width.endsWith(QLatin1String("mm"))) << width.toStdString();
    EXPECT_NEAR(width.chopped(2).toDouble(), 85.0, 0.3);

    const std::string pdfPath = dir.file("column.pdf");
    ASSERT_TRUE(
        toolbar->saveFigure(QString::fromStdString(pdfPath), FigureSize { 85.0, 64.0, 300 }));
    const std::string pdf = readFile(pdfPath);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    // 85 x 64 mm in points (241 x 181).
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
              .match(QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size())));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble(), 85.0 / 25.4 * 72, 1.0);
    EXPECT_NEAR(box.captured(2).toDouble(), 64.0 / 25.4 * 72, 1.0);
}

} // namespace
