#pragma once

#include <QString>
#include <QTableWidgetItem>

#include <string_view>

// A read-only cell that shows its number in the column's format and sorts by the number.
class NumericTableWidgetItem : public QTableWidgetItem
{
public:
    // The item type that tells these cells from plain ones.
    static constexpr int kType = QTableWidgetItem::UserType;

    // `fmt` is a format such as ".1f" or ".5g"; an empty one shows the shortest exact text.
    NumericTableWidgetItem(double value, std::string_view fmt);

    double value() const { return m_value; }
    // Gives the cell another number, as a refresh of a table of the same shape does; the view
    // is not told, the caller repaints.
    void setNumber(double value, std::string_view fmt);

    // The display text is held here rather than in the item's role list, which keeps a refresh
    // of many thousand cells cheap.
    QVariant data(int role) const override;

    // By number against another numeric cell, NaN after every number (so NaN rows come last
    // in ascending order and first in descending order); otherwise Qt's own comparison.
    bool operator<(const QTableWidgetItem &other) const override;

private:
    double m_value;
    QString m_text;
};
