#include "ui/results/production_rate_table.h"

#include "core/number_text.h"
#include "settings/config.h"
#include "ui/results/numeric_table_widget_item.h"
#include "ui/results/paint_radius_seperator_delegate.h"
#include "ui/results/wrapping_header_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <array>
#include <limits>
#include <stdexcept>

namespace {

constexpr int kRadiusColumn = 0;
constexpr int kPercentColumn = 5;

// The number a cell shows; NaN for a missing cell, which then fails no filter bound.
double shownNumber(const QTableWidgetItem *cell)
{
    if (!cell)
        return std::numeric_limits<double>::quiet_NaN();
    return talveron::readNumber(cell->text().toStdString())
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

// Text widths from per-character advances: exact enough to tell which text of a column is
// widest, and far cheaper than laying out every cell text.
class TextWidths
{
public:
    explicit TextWidths(const QFontMetrics &metrics) : m_metrics(metrics)
    {
        for (int c = 0; c < 128; ++c)
            m_ascii[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
    }
    int of(const QString &text) const
    {
        int width = 0;
        for (const QChar ch : text)
            width += ch.unicode() < 128 ? m_ascii[ch.unicode()] : m_metrics.horizontalAdvance(ch);
        return width;
    }

private:
    const QFontMetrics &m_metrics;
    std::array<int, 128> m_ascii {};
};

} // namespace

ProductionRateTable::ProductionRateTable(QWidget *parent) : QTableWidget(0, 0, parent)
{
    // Long headers such as "22Ne Production rate [10^9*ccSTP/g/Ma]" take several lines, so that
    // the six result columns fit beside the plot.
    setHorizontalHeader(new WrappingHeaderView(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Switched on while there are no columns: the header's indicator then moves past the
    // columns the first set_data creates, which leaves the rows unsorted.
    setSortingEnabled(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
        &ProductionRateTable::draw_table_separator);

    QFont headerFont = QApplication::font();
    headerFont.setBold(true);
    horizontalHeader()->setFont(headerFont);

    default_delegate = new QStyledItemDelegate(this);
    m_separator_delegate = new PaintRadiusSeperatorDelegate(this);

    setAlternatingRowColors(true);
    setStyleSheet(
        QStringLiteral("QTableWidget::item:selected { background-color: #3399FF; color: white; }"));

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        this, &QWidget::customContextMenuRequested, this, &ProductionRateTable::open_context_menu);
}

void ProductionRateTable::set_data(
    const talveron::NumericMatrix &data, const QStringList &headers, const QStringList &formatters)
{
    const int rows = static_cast<int>(data.rowCount());
    const int columns = static_cast<int>(data.columnCount());
    if (headers.size() != columns)
        throw std::invalid_argument("Number of headers must match number of columns in data.");
    if (!formatters.isEmpty() && formatters.size() != headers.size())
        throw std::invalid_argument("Number of formatters must match number of headers.");

    setSortingEnabled(false);
    // A refresh of the same shape (the usual handled change) gives the existing cells their new
    // numbers instead of deleting and creating thousands of them; what shows is the same.
    const bool sameShape = rowCount() == rows && columnCount() == columns && _all_cells_numeric();
    m_widest_texts.assign(static_cast<std::size_t>(columns), QString());
    if (sameShape) {
        selectionModel()->clear();
    } else {
        clear();
        setRowCount(rows);
        setColumnCount(columns);
    }
    setHorizontalHeaderLabels(headers);
    std::vector<std::string> formats(static_cast<std::size_t>(columns));
    for (int column = 0; column < formatters.size(); ++column)
        formats[static_cast<std::size_t>(column)] = formatters[column].toStdString();
    const TextWidths widths(fontMetrics());
    std::vector<int> widest(static_cast<std::size_t>(columns), -1);
    {
        // One change notice per cell would make the view recompute a rectangle for each of
        // thousands of cells; the view repaints as a whole after the refill anyway.
        const QSignalBlocker quiet(model());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const auto c = static_cast<std::size_t>(column);
                const double value = data.at(static_cast<std::size_t>(row), c);
                NumericTableWidgetItem *cell = nullptr;
                if (sameShape) {
                    cell = static_cast<NumericTableWidgetItem *>(item(row, column));
                    cell->setNumber(value, formats[c]);
                } else {
                    cell = new NumericTableWidgetItem(value, formats[c]);
                    setItem(row, column, cell);
                }
                const QString text = cell->text();
                const int width = widths.of(text);
                if (width > widest[c]) {
                    widest[c] = width;
                    m_widest_texts[c] = text;
                }
            }
        }
    }
    viewport()->update();
    setSortingEnabled(true);
}

bool ProductionRateTable::_all_cells_numeric() const
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const QTableWidgetItem *cell = item(row, column);
            if (!cell || cell->type() != NumericTableWidgetItem::kType)
                return false;
        }
    }
    return true;
}

int ProductionRateTable::sizeHintForColumn(int column) const
{
    const auto c = static_cast<std::size_t>(column);
    if (c >= m_widest_texts.size() || m_widest_texts[c].isEmpty())
        return QTableWidget::sizeHintForColumn(column);
    // The cells carry nothing but their text, so the style sizes the widest one exactly as the
    // item delegate would.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = m_widest_texts[c];
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int hint
        = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    return showGrid() ? hint + 1 : hint;
}

void ProductionRateTable::apply_filters()
{
    const talveron::Settings &settings = talveron::tirel_settings();
    const std::optional<double> minRadius = settings.number("filter_minimumRadius");
    const std::optional<double> maxRadius = settings.number("filter_maximumRadius");
    const std::optional<double> maxPercent = settings.number("filter_maximumPercent");
    for (int row = 0; row < rowCount(); ++row) {
        const double radius = shownNumber(item(row, kRadiusColumn));
        const double percent = shownNumber(item(row, kPercentColumn));
        // Comparisons with NaN are false, so a NaN fails no bound.
        const bool hidden = (minRadius && radius < *minRadius) || (maxRadius && radius > *maxRadius)
            || (maxPercent && percent > *maxPercent);
        if (isRowHidden(row) != hidden)
            setRowHidden(row, hidden);
    }
}

void ProductionRateTable::draw_table_separator()
{
    const int section = horizontalHeader()->sortIndicatorSection();
    if (section == kRadiusColumn || section == columnCount())
        setItemDelegate(m_separator_delegate);
    else
        setItemDelegate(default_delegate);
    viewport()->update();
}

void ProductionRateTable::open_context_menu(const QPoint &position)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy entire table"), this,
        &ProductionRateTable::copy_entire_table_to_clipboard);
    menu.addAction(QStringLiteral("Copy visible data"), this,
        &ProductionRateTable::copy_visible_table_to_clipboard);
    menu.exec(viewport()->mapToGlobal(position));
}

void ProductionRateTable::copy_entire_table_to_clipboard()
{
    QApplication::clipboard()->setText(_table_text(false));
}

void ProductionRateTable::copy_visible_table_to_clipboard()
{
    QApplication::clipboard()->setText(_table_text(true));
}

QString ProductionRateTable::_table_text(bool visibleOnly) const
{
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem *header = horizontalHeaderItem(column);
        cells << (header ? header->text() : QString());
    }
    lines << cells.join(QLatin1Char('\t'));
    for (int row = 0; row < rowCount(); ++row) {
        if (visibleOnly && isRowHidden(row))
            continue;
        cells.clear();
        for (int column = 0; column < columnCount(); ++column) {
            const QTableWidgetItem *cell = item(row, column);
            cells << (cell ? cell->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList ProductionRateTable::header_texts() const
{
    QStringList cells;
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem *header = horizontalHeaderItem(column);
        cells << (header ? header->text() : QString());
    }
    return cells;
}

QStringList ProductionRateTable::row_texts(int row) const
{
    QStringList cells;
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem *cell = item(row, column);
        cells << (cell ? cell->text() : QString());
    }
    return cells;
}
