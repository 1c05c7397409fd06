#include "ui/results/numeric_table_widget_item.h"

#include "core/number_text.h"

#include <cmath>

NumericTableWidgetItem::NumericTableWidgetItem(double value, std::string_view fmt)
    : QTableWidgetItem(QString::fromStdString(talveron::formatNumber(value, fmt)), UserType),
      m_value(value)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

bool NumericTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    const auto *numeric = dynamic_cast<const NumericTableWidgetItem *>(&other);
    if (!numeric)
        return QTableWidgetItem::operator<(other);
    // A total order: Qt's stable sort needs a strict weak ordering, which NaN would break.
    if (std::isnan(m_value))
        return false;
    if (std::isnan(numeric->m_value))
        return true;
    return m_value < numeric->m_value;
}
