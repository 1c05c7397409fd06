#pragma once

#include <QTableView>

// The results table's first columns (radius and the depth interval) held at its left edge while
// the table scrolls sideways: a second view over the same model and selection, laid over the
// table, that shows only those columns and scrolls up and down with it. It shows only while the
// table is scrolled sideways, so that an unscrolled table looks exactly as it always did.
class FrozenColumnsView : public QTableView
{
    Q_OBJECT
public:
    // `table` is the view it is laid over and its parent; it shares its model and selection.
    explicit FrozenColumnsView(QTableView *table, int frozenColumns);

    int frozen_columns() const { return m_frozen; }
    // After the table's model changed its columns or rows: only the frozen columns shown, the
    // rows the table hides hidden, and the place over the table.
    void follow_table();
    // Shown while the table is scrolled sideways and has more columns than the frozen ones.
    void update_placement();

signals:
    // A right click at `position`, in the table's viewport coordinates.
    void context_menu_requested(const QPoint &position);

private:
    // The parts of the constructor: the table's look and behaviour, then its scrolling, sizes
    // and sorting followed both ways.
    void _look_as_table();
    void _follow_table_signals();
    void _sync_hidden_rows();
    void _schedule_row_sync();

    QTableView *m_table;
    int m_frozen;
    bool m_rowSyncPending = false;
};
