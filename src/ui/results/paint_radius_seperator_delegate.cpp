#include "ui/results/paint_radius_seperator_delegate.h"

#include <QPainter>
#include <QPen>
#include <QTableWidget>

PaintRadiusSeperatorDelegate::PaintRadiusSeperatorDelegate(QTableWidget *table_widget)
    : QStyledItemDelegate(table_widget), table_widget(table_widget)
{ }

void PaintRadiusSeperatorDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QRect rect = option.rect;
    painter->save();
    if (_should_draw_bottom_border(index.row())) {
        painter->setPen(QPen(Qt::black, 3));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (index.column() == kRuleColumn) {
        painter->setPen(QPen(Qt::black, 1));
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    painter->restore();
}

bool PaintRadiusSeperatorDelegate::_should_draw_bottom_border(int row) const
{
    const int next = _next_visible_row(row);
    if (next < 0)
        return false;
    return _get_radius_for_row(row) != _get_radius_for_row(next);
}

QString PaintRadiusSeperatorDelegate::_get_radius_for_row(int row) const
{
    const QTableWidgetItem *cell = table_widget->item(row, 0);
    return cell ? cell->text() : QString();
}

int PaintRadiusSeperatorDelegate::_next_visible_row(int current_row) const
{
    for (int row = current_row + 1; row < table_widget->rowCount(); ++row)
        if (!table_widget->isRowHidden(row))
            return row;
    return -1;
}
