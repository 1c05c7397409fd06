#include "ui/results/numeric_table_widget_item.h"

#include "core/number_text.h"

#include <cmath>

namespace {

QString cellText(double value, std::string_view fmt)
{
    // Formatted numbers are plain ASCII.
    return QString::fromLatin1(talveron::formatNumber(value, fmt));
}

} // namespace

NumericTableWidgetItem::NumericTableWidgetItem(double value, std::string_view fmt)
    : QTableWidgetItem(kType), m_value(value), m_text(cellText(value, fmt))
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void NumericTableWidgetItem::setNumber(double value, std::string_view fmt)
{
    m_value = value;
    m_text = cellText(value, fmt);
}

QVariant NumericTableWidgetItem::data(int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_text;
    return QTableWidgetItem::data(role);
}

bool NumericTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    if (other.type() != kType)
        return QTableWidgetItem::operator<(other);
    const auto &numeric = static_cast<const NumericTableWidgetItem &>(other);
    // A total order: Qt's stable sort needs a strict weak ordering, which NaN would break.
    if (std::isnan(m_value))
        return false;
    if (std::isnan(numeric.m_value))
        return true;
    return m_value < numeric.m_value;
}
