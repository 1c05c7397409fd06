#pragma once

#include <cstddef>
#include <vector>

namespace talveron {

// The numbers of one JSON array as one column. It is an integer column when it has at least
// one element and every element was a JSON integer. Values are held as doubles: all
// arithmetic is element-wise in double precision with IEEE rules (x/0 gives inf or nan).
class NumericColumn
{
public:
    NumericColumn() = default;
    NumericColumn(std::vector<double> values, bool integer)
        : m_values(std::move(values)), m_integer(integer && !m_values.empty())
    { }
    static NumericColumn floating(std::vector<double> values)
    {
        return { std::move(values), false };
    }
    static NumericColumn zeros(std::size_t n) { return floating(std::vector<double>(n, 0.0)); }

    std::size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    bool isInteger() const { return m_integer; }
    double operator[](std::size_t i) const { return m_values[i]; }
    const std::vector<double> &values() const { return m_values; }

    // Element-wise arithmetic. Both operands must have the same size (std::invalid_argument
    // otherwise); the result is always a floating column.
    NumericColumn operator+(const NumericColumn &other) const;
    NumericColumn operator-(const NumericColumn &other) const;
    NumericColumn operator*(const NumericColumn &other) const;
    NumericColumn operator/(const NumericColumn &other) const;
    NumericColumn operator+(double scalar) const;
    NumericColumn operator-(double scalar) const;
    NumericColumn operator*(double scalar) const;
    NumericColumn operator/(double scalar) const;
    friend NumericColumn operator-(double scalar, const NumericColumn &column);
    NumericColumn abs() const;

    // Equality compares kinds and values bit-for-bit in meaning (NaN equals NaN here),
    // so that parsed-and-converted data can be compared in tests.
    bool operator==(const NumericColumn &other) const;
    bool operator!=(const NumericColumn &other) const { return !(*this == other); }

private:
    std::vector<double> m_values;
    bool m_integer = false;
};

} // namespace talveron
