#pragma once

#include <QStyledItemDelegate>

class ProductionRateTable;

// Paints the cells as usual, plus a thick black line under the last row of each group of equal
// radius (hidden rows skipped) and a thin black line right of the percent-difference column,
// which separates the result columns from the isotope columns.
class PaintRadiusSeperatorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PaintRadiusSeperatorDelegate(ProductionRateTable *table_widget);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    bool _should_draw_bottom_border(int row) const;
    // The radius as shown; NaN without a radius column (all rows then form one group).
    double _get_radius_for_row(int row) const;
    // The first row after `current_row` that is not hidden; -1 when there is none.
    int _next_visible_row(int current_row) const;

    ProductionRateTable *table_widget;
};
