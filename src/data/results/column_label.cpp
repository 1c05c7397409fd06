#include "data/results/column_label.h"

#include <utility>

namespace talveron {

ColumnLabel ColumnLabel::inUnits(std::string quantity, std::string units)
{
    std::string header = quantity + " (" + units + ")";
    return ColumnLabel { std::move(header), std::move(quantity), std::move(units) };
}

ColumnLabel ColumnLabel::rate(std::string quantity, std::string units)
{
    std::string header = quantity + " [" + units + "]";
    return ColumnLabel { std::move(header), std::move(quantity), std::move(units) };
}

ColumnLabel ColumnLabel::plain(std::string quantity)
{
    std::string header = quantity;
    return ColumnLabel { std::move(header), std::move(quantity), std::string() };
}

} // namespace talveron
