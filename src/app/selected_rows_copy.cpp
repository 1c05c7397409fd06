#include "app/selected_rows_copy.h"

#include "ui/results/production_rate_table.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSet>

SelectedRowsCopy::SelectedRowsCopy(ProductionRateTable *table) : QObject(table), m_table(table)
{
    table->installEventFilter(this);
}

QString SelectedRowsCopy::text() const
{
    QSet<int> selected;
    if (const QItemSelectionModel *selection = m_table->selectionModel())
        for (const QModelIndex &index : selection->selectedIndexes())
            selected.insert(index.row());
    QStringList lines;
    lines << m_table->header_texts().join(QLatin1Char('\t'));
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (selected.contains(row) && !m_table->isRowHidden(row))
            lines << m_table->row_texts(row).join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

bool SelectedRowsCopy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(text());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
