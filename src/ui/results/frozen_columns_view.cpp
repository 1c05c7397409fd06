#include "ui/results/frozen_columns_view.h"

#include "ui/results/wrapping_header_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

FrozenColumnsView::FrozenColumnsView(QTableView *table, int frozenColumns)
    : QTableView(table), m_table(table), m_frozen(frozenColumns)
{
    _look_as_table();
    _follow_table_signals();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        emit context_menu_requested(
            m_table->viewport()->mapFromGlobal(viewport()->mapToGlobal(position)));
    });
    hide();
}

void FrozenColumnsView::_look_as_table()
{
    QTableView *table = m_table;
    setModel(table->model());
    setSelectionModel(table->selectionModel());
    setHorizontalHeader(new WrappingHeaderView(this));
    verticalHeader()->hide();
    // The same look as the table beneath, so that the columns do not change as they freeze.
    horizontalHeader()->setFont(table->horizontalHeader()->font());
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(table->selectionBehavior());
    setSelectionMode(table->selectionMode());
    setAlternatingRowColors(table->alternatingRowColors());
    setWordWrap(false);
    setStyleSheet(table->styleSheet());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(table->verticalScrollMode());
    setAccessibleName(tr("Radius and depth, kept in view"));
    setToolTip(tr("Radius and depth stay at the left while the table scrolls sideways"));
}

void FrozenColumnsView::_follow_table_signals()
{
    QTableView *table = m_table;
    // Up and down together.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(),
        &QScrollBar::setValue);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
        &QScrollBar::setValue);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        &FrozenColumnsView::update_placement);
    connect(table->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
        &FrozenColumnsView::update_placement);
    // The table's column widths and row heights, and the rows it hides.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int column, int, int size) {
            if (column < m_frozen) {
                setColumnWidth(column, size);
                update_placement();
            }
        });
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this,
        &FrozenColumnsView::_schedule_row_sync);
    connect(table->horizontalHeader(), &QHeaderView::geometriesChanged, this,
        &FrozenColumnsView::update_placement);
    // Sorting by a frozen column sorts the table, as a click on its own header would.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this](int column, Qt::SortOrder order) {
            m_table->sortByColumn(column, order);
            emit m_table->horizontalHeader()->sectionClicked(column);
        });
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this](int column, Qt::SortOrder order) {
            const QSignalBlocker quiet(horizontalHeader());
            horizontalHeader()->setSortIndicator(column, order);
        });
}

void FrozenColumnsView::follow_table()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        setColumnHidden(column, column >= m_frozen);
        if (column < m_frozen)
            setColumnWidth(column, m_table->columnWidth(column));
    }
    {
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(m_table->horizontalHeader()->sortIndicatorSection(),
            m_table->horizontalHeader()->sortIndicatorOrder());
    }
    _sync_hidden_rows();
    update_placement();
}

void FrozenColumnsView::update_placement()
{
    const int columns = model() ? model()->columnCount() : 0;
    const bool wanted = columns > m_frozen && m_table->horizontalScrollBar()->value() > 0;
    if (!wanted) {
        hide();
        return;
    }
    int width = 0;
    for (int column = 0; column < m_frozen; ++column)
        width += m_table->columnWidth(column);
    const QHeaderView *rows = m_table->verticalHeader();
    const int left = m_table->frameWidth() + (rows->isVisible() ? rows->width() : 0);
    const int headerHeight = m_table->horizontalHeader()->height();
    horizontalHeader()->setFixedHeight(headerHeight);
    setGeometry(left, m_table->frameWidth(), width, m_table->viewport()->height() + headerHeight);
    verticalScrollBar()->setValue(m_table->verticalScrollBar()->value());
    if (m_rowSyncPending || isHidden())
        _sync_hidden_rows();
    show();
    raise();
}

void FrozenColumnsView::_schedule_row_sync()
{
    // A filter hides thousands of rows at once: one sync after them, and none while hidden.
    if (m_rowSyncPending)
        return;
    m_rowSyncPending = true;
    if (isVisible())
        QTimer::singleShot(0, this, [this] {
            if (m_rowSyncPending)
                _sync_hidden_rows();
        });
}

void FrozenColumnsView::_sync_hidden_rows()
{
    m_rowSyncPending = false;
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const bool hidden = m_table->isRowHidden(row);
        if (isRowHidden(row) != hidden)
            setRowHidden(row, hidden);
        if (!hidden && rowHeight(row) != m_table->rowHeight(row))
            setRowHeight(row, m_table->rowHeight(row));
    }
    verticalScrollBar()->setValue(m_table->verticalScrollBar()->value());
}
