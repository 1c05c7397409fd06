#pragma once

#include <QTableWidgetItem>

#include <string_view>

// A read-only cell that shows its number in the column's format and sorts by the number.
class NumericTableWidgetItem : public QTableWidgetItem
{
public:
    // `fmt` is a format such as ".1f" or ".5g"; an empty one shows the shortest exact text.
    NumericTableWidgetItem(double value, std::string_view fmt);

    double value() const { return m_value; }

    // By number against another numeric cell, NaN after every number (so NaN rows come last
    // in ascending order and first in descending order); otherwise Qt's own comparison.
    bool operator<(const QTableWidgetItem &other) const override;

private:
    double m_value;
};
