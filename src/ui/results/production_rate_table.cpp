#include "ui/results/production_rate_table.h"

#include "core/widest_number_text.h"

#include "ui/results/frozen_columns_view.h"
#include "ui/results/paint_radius_seperator_delegate.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/row_number_header_view.h"
#include "ui/results/wrapping_header_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Text widths from per-character advances: exact enough to tell which text of a column is
// widest, and far cheaper than laying out every cell text. Cell texts are plain ASCII.
talveron::CharacterWidths characterWidths(const QFontMetrics &metrics)
{
    talveron::CharacterWidths widths {};
    for (int c = 0; c < 128; ++c)
        widths[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
    return widths;
}

// Holds a header's updates back while it lives; the view it belongs to is repainted at the end.
class HeaderUpdatesHeld
{
public:
    explicit HeaderUpdatesHeld(QHeaderView *header)
        : m_header(header), m_enabled(header->updatesEnabled())
    {
        m_header->setUpdatesEnabled(false);
    }
    ~HeaderUpdatesHeld()
    {
        m_header->setUpdatesEnabled(m_enabled);
        if (QWidget *view = m_header->parentWidget())
            view->update();
    }
    HeaderUpdatesHeld(const HeaderUpdatesHeld &) = delete;
    HeaderUpdatesHeld &operator=(const HeaderUpdatesHeld &) = delete;

private:
    QHeaderView *m_header;
    bool m_enabled;
};

} // namespace

ProductionRateTable::ProductionRateTable(QWidget *parent)
    : QTableView(parent), m_model(new ProductionRateTableModel(this))
{
    setModel(m_model);
    // Long headers such as "22Ne Production rate [10^9*ccSTP/g/Ma]" take several lines, so that
    // the six result columns fit beside the plot.
    setHorizontalHeader(new WrappingHeaderView(this));
    setVerticalHeader(new RowNumberHeaderView(this));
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
    // A number is never broken over two lines; a column made too narrow by hand elides it.
    setWordWrap(false);
    setStyleSheet(
        QStringLiteral("QTableView::item:selected { background-color: #3399FF; color: white; }"));

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        this, &QWidget::customContextMenuRequested, this, &ProductionRateTable::open_context_menu);

    // Radius, depth start and depth stop: the first three columns of every layout.
    m_frozen = new FrozenColumnsView(this, 3);
    m_frozen->setItemDelegate(itemDelegate());
    connect(m_frozen, &FrozenColumnsView::context_menu_requested, this,
        &ProductionRateTable::open_context_menu);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
        &ProductionRateTable::_open_header_menu);
    m_frozen->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_frozen->horizontalHeader(), &QWidget::customContextMenuRequested, this,
        [this](const QPoint &position) {
            _open_header_menu(horizontalHeader()->mapFromGlobal(
                m_frozen->horizontalHeader()->mapToGlobal(position)));
        });
}

ProductionRateTable::~ProductionRateTable()
{
    // First: the table's own headers and scroll bars signal it while the base classes go.
    delete m_frozen;
    m_frozen = nullptr;
}

void ProductionRateTable::updateGeometries()
{
    QTableView::updateGeometries();
    // Called while the base view is built, before the frozen view exists.
    if (m_frozen)
        m_frozen->update_placement();
}

void ProductionRateTable::_open_header_menu(const QPoint &position)
{
    QMenu menu(tr("Columns"), this);
    fill_columns_menu(menu);
    menu.exec(horizontalHeader()->mapToGlobal(position));
}

void ProductionRateTable::fill_columns_menu(QMenu &menu)
{
    menu.setTitle(tr("Columns"));
    menu.setToolTipsVisible(true);
    const int frozen = m_frozen->frozen_columns();
    std::vector<int> answers;
    std::vector<int> isotopes;
    for (int column = frozen; column < columnCount(); ++column) {
        const talveron::ColumnRole role = m_model->role(column);
        const bool isotope = role == talveron::ColumnRole::IsotopeRate
            || role == talveron::ColumnRole::CompanionIsotopeRate;
        (isotope ? isotopes : answers).push_back(column);
    }
    const QStringList headers = m_model->headers();
    const auto addColumn = [this, &menu, &headers](int column) {
        const QString header = headers.value(column);
        QAction *action
            = menu.addAction(QString(header).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        action->setCheckable(true);
        action->setChecked(!isColumnHidden(column));
        connect(action, &QAction::toggled, this,
            [this, header](bool shown) { set_column_shown(header, shown); });
    };
    for (const int column : answers)
        addColumn(column);
    if (isotopes.empty())
        return;
    menu.addSeparator();
    const auto showIsotopes = [this, isotopes, headers](bool shown) {
        for (const int column : isotopes)
            set_column_shown(headers.value(column), shown);
    };
    QAction *hide
        = menu.addAction(tr("Hide isotope columns"), this, [showIsotopes] { showIsotopes(false); });
    hide->setToolTip(
        tr("Hide the rate of every isotope, so that the answer's columns are in view"));
    menu.addAction(tr("Show isotope columns"), this, [showIsotopes] { showIsotopes(true); });
    for (const int column : isotopes)
        addColumn(column);
}

void ProductionRateTable::set_column_shown(const QString &header, bool shown)
{
    if (shown)
        m_hiddenHeaders.remove(header);
    else
        m_hiddenHeaders.insert(header);
    _apply_hidden_columns();
}

void ProductionRateTable::_apply_hidden_columns()
{
    const QStringList headers = m_model->headers();
    for (int column = 0; column < columnCount(); ++column) {
        const bool hidden = column >= m_frozen->frozen_columns()
            && m_hiddenHeaders.contains(headers.value(column));
        if (isColumnHidden(column) != hidden)
            setColumnHidden(column, hidden);
    }
}

void ProductionRateTable::set_data(const talveron::NumericMatrix &data, const QStringList &headers,
    const QStringList &formatters, const std::vector<talveron::ColumnRole> &roles)
{
    const int columns = static_cast<int>(data.columnCount());
    if (headers.size() != columns)
        throw std::invalid_argument("Number of headers must match number of columns in data.");
    if (!formatters.isEmpty() && formatters.size() != headers.size())
        throw std::invalid_argument("Number of formatters must match number of headers.");

    if (!roles.empty() && roles.size() != static_cast<std::size_t>(columns))
        throw std::invalid_argument("Number of roles must match number of columns in data.");
    // Parsed once here: every painted, measured or copied cell uses them.
    std::vector<talveron::NumberFormat> formats;
    formats.reserve(static_cast<std::size_t>(formatters.size()));
    for (const QString &format : formatters)
        formats.push_back(talveron::NumberFormat::parse(format.toStdString()));

    setSortingEnabled(false);
    selectionModel()->clear();
    // Hidden flags stay on their row positions; sorting on again sorts the new rows by the
    // header's indicator, and the flags with them.
    m_model->set_table(data, headers, std::move(formats), roles);
    setSortingEnabled(true);
    if (!m_hiddenHeaders.isEmpty())
        _apply_hidden_columns();
    m_frozen->follow_table();
}

int ProductionRateTable::rowCount() const
{
    return m_model->rowCount();
}

int ProductionRateTable::columnCount() const
{
    return m_model->columnCount();
}

QString ProductionRateTable::cell_text(int row, int column) const
{
    return m_model->text(row, column);
}

std::vector<int> ProductionRateTable::_rows_to_measure() const
{
    const QHeaderView *rows = verticalHeader();
    const int limit = horizontalHeader()->resizeContentsPrecision();
    const int last = rowCount() - 1;
    std::vector<int> chosen;
    if (last < 0)
        return chosen;
    const int top = std::max(0, rows->visualIndexAt(0));
    int bottom = rows->visualIndexAt(viewport()->height());
    if (!isVisible() || bottom == -1)
        bottom = last;
    // The rows in view first; then, alternately below and above them, until enough are found.
    int below = top;
    for (; below <= bottom && static_cast<int>(chosen.size()) != limit; ++below)
        if (!isRowHidden(below))
            chosen.push_back(below);
    --below;
    int above = top;
    while (limit > 0 && static_cast<int>(chosen.size()) != limit && (above > 0 || below < last)) {
        const bool upwards = (chosen.size() % 2 == 1 && above > 0) || below == last;
        int row = -1;
        if (upwards) {
            while (above > 0 && row < 0)
                if (!isRowHidden(--above))
                    row = above;
        } else {
            while (below < last && row < 0)
                if (!isRowHidden(++below))
                    row = below;
        }
        if (row >= 0)
            chosen.push_back(row);
    }
    return chosen;
}

int ProductionRateTable::sizeHintForColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        return QTableView::sizeHintForColumn(column);
    ensurePolished();
    const std::vector<int> rows = _rows_to_measure();
    if (rows.empty())
        return QTableView::sizeHintForColumn(column);

    ColumnMeasure measure = _column_measure(column, rows);
    if (m_measures.size() != static_cast<std::size_t>(columnCount()))
        m_measures.resize(static_cast<std::size_t>(columnCount()));
    ColumnMeasure &last = m_measures[static_cast<std::size_t>(column)];
    // Compared bit for bit, so that NaN counts as the same number.
    const bool unchanged = last.cellFormats == measure.cellFormats && last.style == measure.style
        && last.fontKey == measure.fontKey && last.format == measure.format
        && last.bold == measure.bold && last.values.size() == measure.values.size()
        && std::memcmp(
               last.values.data(), measure.values.data(), measure.values.size() * sizeof(double))
            == 0;
    if (unchanged)
        return showGrid() ? last.hint + 1 : last.hint;

    measure.hint = _widest_cell(column, rows, measure);
    last = std::move(measure);
    return showGrid() ? last.hint + 1 : last.hint;
}

ProductionRateTable::ColumnMeasure ProductionRateTable::_column_measure(
    int column, const std::vector<int> &rows) const
{
    ColumnMeasure measure;
    measure.format = m_model->format(column);
    measure.values.reserve(rows.size());
    for (const int row : rows)
        measure.values.push_back(m_model->value(row, column));
    // Rows that fit both measurements are drawn bold, and bold digits are wider.
    measure.bold.reserve(rows.size());
    for (const int row : rows)
        measure.bold.push_back(m_model->fits_both(row) ? 1 : 0);
    if (m_model->has_cell_formats(column)) {
        measure.cellFormats.reserve(rows.size());
        for (const int row : rows)
            measure.cellFormats.push_back(m_model->cell_format(row, column));
    }
    measure.fontKey = font().key();
    measure.style = style();
    return measure;
}

int ProductionRateTable::_widest_cell(
    int column, const std::vector<int> &rows, const ColumnMeasure &measure) const
{
    // Each text is measured in the font it is drawn in: the model's font for the cell, or the
    // view's.
    const QFont regular = font();
    QFont bold = m_model->data(m_model->index(0, column), Qt::FontRole).value<QFont>();
    bold.setBold(true);
    if (!m_model->has_joint_fit())
        bold = regular;
    const std::array<QFont, 2> fonts = { regular, bold };
    int hint = 0;
    const std::vector<talveron::NumberFormat> columnFormat = { measure.format };
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        // Measured once per font, not for every column at every change.
        const QString fontKey = fonts[f].key();
        auto known = m_characterWidths.find(fontKey);
        if (known == m_characterWidths.end())
            known
                = m_characterWidths.emplace(fontKey, characterWidths(QFontMetrics(fonts[f]))).first;
        const talveron::CharacterWidths &widths = known->second;
        std::vector<std::size_t> inFont;
        inFont.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (static_cast<std::size_t>(measure.bold[i]) == f)
                inFont.push_back(i);
        // Only the numbers whose texts could be the widest are formatted.
        const std::optional<talveron::WidestText> found = talveron::widestNumberText(measure.values,
            measure.cellFormats.empty() ? columnFormat : measure.cellFormats, inFont, widths);
        if (!found)
            continue;
        const std::string &widestText = found->text;
        // The cells carry nothing but their text, so the style sizes the widest one exactly as
        // the item delegate would.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.font = fonts[f];
        option.fontMetrics = QFontMetrics(fonts[f]);
        option.text = QString::fromLatin1(widestText);
        option.features |= QStyleOptionViewItem::HasDisplay;
        hint = std::max(hint,
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    return hint;
}

void ProductionRateTable::set_filter_source(std::function<talveron::ResultFilter()> source)
{
    m_filterSource = std::move(source);
}

void ProductionRateTable::apply_filters()
{
    const talveron::ResultFilter filter
        = m_filterSource ? m_filterSource() : talveron::ResultFilter();
    const std::optional<double> &maxSigma = filter.maximumSigma;
    const std::optional<double> &maxPercent = filter.maximumPercent;
    const bool onlyJointFit = filter.onlyJointFit && m_model->has_joint_fit();
    // Thousands of rows may change at one keystroke: the header skips its repaint bookkeeping
    // for each of them, and the view is repainted once.
    const HeaderUpdatesHeld held(verticalHeader());
    for (int row = 0; row < rowCount(); ++row) {
        const double radius = m_model->shown_radius(row);
        const double percent = m_model->shown_percent(row);
        // Comparisons with NaN are false, so a NaN fails no bound.
        const bool hidden = !filter.radiusShown(radius) || (maxPercent && percent > *maxPercent)
            || (maxSigma && m_model->shown_sigma(row) > *maxSigma)
            || (onlyJointFit && !m_model->fits_both(row));
        if (isRowHidden(row) != hidden)
            setRowHidden(row, hidden);
    }
}

void ProductionRateTable::set_sigma_column(std::optional<int> column)
{
    m_model->set_sigma_column(column);
}

void ProductionRateTable::select_grid_rows(const std::vector<std::size_t> &gridRows)
{
    std::vector<char> wanted(static_cast<std::size_t>(rowCount()), 0);
    for (const std::size_t row : gridRows)
        if (row < wanted.size())
            wanted[row] = 1;
    QItemSelection selection;
    int first = -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (!wanted[m_model->source_row(row)])
            continue;
        selection.select(m_model->index(row, 0), m_model->index(row, columnCount() - 1));
        if (first < 0 && !isRowHidden(row))
            first = row;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first >= 0)
        scrollTo(m_model->index(first, 0));
}

void ProductionRateTable::set_cell_formats(int column, std::vector<talveron::NumberFormat> formats)
{
    m_model->set_cell_formats(column, std::move(formats));
}

void ProductionRateTable::set_column_notes(const QStringList &notes)
{
    m_model->set_column_notes(notes);
}

void ProductionRateTable::set_header_tips(const QStringList &tips)
{
    m_model->set_header_tips(tips);
}

void ProductionRateTable::set_fits_both(std::vector<char> fits)
{
    m_model->set_fits_both(std::move(fits));
}

void ProductionRateTable::draw_table_separator()
{
    const int section = horizontalHeader()->sortIndicatorSection();
    if (section == m_model->column_of(talveron::ColumnRole::Radius) || section == columnCount())
        setItemDelegate(m_separator_delegate);
    else
        setItemDelegate(default_delegate);
    m_frozen->setItemDelegate(itemDelegate());
    viewport()->update();
    m_frozen->viewport()->update();
}

void ProductionRateTable::open_context_menu(const QPoint &position)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy entire table"), this,
        &ProductionRateTable::copy_entire_table_to_clipboard);
    menu.addAction(QStringLiteral("Copy visible data"), this,
        &ProductionRateTable::copy_visible_table_to_clipboard);
    menu.addSeparator();
    // The row under the pointer is the one whose shares are wanted.
    const QPersistentModelIndex clicked(indexAt(position));
    QAction *shares = menu.addAction(tr("Element shares…"), this, [this, clicked] {
        if (clicked.isValid())
            selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
        emit element_shares_requested();
    });
    shares->setEnabled(rowCount() > 0);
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
    lines << header_texts().join(QLatin1Char('\t'));
    for (int row = 0; row < rowCount(); ++row)
        if (!visibleOnly || !isRowHidden(row))
            lines << row_texts(row).join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

QStringList ProductionRateTable::header_texts() const
{
    return m_model->headers();
}

QStringList ProductionRateTable::row_texts(int row) const
{
    QStringList cells;
    cells.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column)
        cells << m_model->text(row, column);
    return cells;
}
