#include "ui/results/paint_radius_seperator_delegate.h"

#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"

#include <QHeaderView>
#include <QPainter>
#include <QPen>

#include <cmath>

PaintRadiusSeperatorDelegate::PaintRadiusSeperatorDelegate(ProductionRateTable *table_widget)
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
    if (index.column() == table_widget->table_model().column_of(talveron::ColumnRole::Percent)) {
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
    const double radius = _get_radius_for_row(row);
    const double following = _get_radius_for_row(next);
    return !(radius == following || (std::isnan(radius) && std::isnan(following)));
}

double PaintRadiusSeperatorDelegate::_get_radius_for_row(int row) const
{
    return table_widget->table_model().shown_radius(row);
}

int PaintRadiusSeperatorDelegate::_next_visible_row(int current_row) const
{
    // Hidden rows take no height, so the row that starts where this one ends is the next shown
    // one; the header finds it without walking through long runs of hidden rows.
    const QHeaderView *rows = table_widget->verticalHeader();
    if (current_row < 0 || current_row >= rows->count())
        return -1;
    const int end = rows->sectionPosition(current_row) + rows->sectionSize(current_row);
    if (end >= rows->length())
        return -1;
    const int next = rows->logicalIndexAt(end - rows->offset());
    return next > current_row ? next : -1;
}
