#include "core/numeric_column.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace talveron {

namespace {

template <typename Op> NumericColumn combine(const NumericColumn &a, const NumericColumn &b, Op op)
{
    if (a.size() != b.size())
        throw std::invalid_argument("Columns of different lengths cannot be combined.");
    std::vector<double> out(a.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = op(a[i], b[i]);
    return NumericColumn::floating(std::move(out));
}

template <typename Op> NumericColumn map(const NumericColumn &a, Op op)
{
    std::vector<double> out(a.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = op(a[i]);
    return NumericColumn::floating(std::move(out));
}

} // namespace

NumericColumn::NumericColumn(std::vector<double> values, bool integer)
{
    if (values.empty())
        return;
    auto owner = std::make_shared<const std::vector<double>>(std::move(values));
    m_size = owner->size();
    m_numbers = std::shared_ptr<const double>(owner, owner->data());
    m_integer = integer;
}

NumericColumn NumericColumn::operator+(const NumericColumn &o) const
{
    return combine(*this, o, [](double x, double y) { return x + y; });
}
NumericColumn NumericColumn::operator-(const NumericColumn &o) const
{
    return combine(*this, o, [](double x, double y) { return x - y; });
}
NumericColumn NumericColumn::operator*(const NumericColumn &o) const
{
    return combine(*this, o, [](double x, double y) { return x * y; });
}
NumericColumn NumericColumn::operator/(const NumericColumn &o) const
{
    return combine(*this, o, [](double x, double y) { return x / y; });
}
NumericColumn NumericColumn::operator+(double s) const
{
    return map(*this, [s](double x) { return x + s; });
}
NumericColumn NumericColumn::operator-(double s) const
{
    return map(*this, [s](double x) { return x - s; });
}
NumericColumn NumericColumn::operator*(double s) const
{
    return map(*this, [s](double x) { return x * s; });
}
NumericColumn NumericColumn::operator/(double s) const
{
    return map(*this, [s](double x) { return x / s; });
}
NumericColumn operator-(double s, const NumericColumn &column)
{
    return map(column, [s](double x) { return s - x; });
}
NumericColumn NumericColumn::abs() const
{
    return map(*this, [](double x) { return std::fabs(x); });
}

bool NumericColumn::operator==(const NumericColumn &other) const
{
    if (m_integer != other.m_integer || m_size != other.m_size)
        return false;
    for (std::size_t i = 0; i < m_size; ++i) {
        const double a = (*this)[i];
        const double b = other[i];
        if (std::isnan(a) && std::isnan(b))
            continue;
        if (a != b || std::signbit(a) != std::signbit(b))
            return false;
    }
    return true;
}

} // namespace talveron
