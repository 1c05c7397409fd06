#pragma once

#include <QObject>

class ProductionRateTable;

// Ctrl+C (the platform's Copy key) in the results table: the header line and the selected rows
// that are shown, in display order, as tab-separated text, the form of the context menu's copies.
// Without it the table's own Copy key would take only the current cell.
class SelectedRowsCopy : public QObject
{
    Q_OBJECT
public:
    // Watches `table`'s keys; owned by the table.
    explicit SelectedRowsCopy(ProductionRateTable *table);

    // The text the Copy key puts on the clipboard.
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProductionRateTable *m_table;
};
