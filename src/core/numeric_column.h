#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace talveron {

// The numbers of one JSON array as one column. It is an integer column when it has at least
// one element and every element was a JSON integer. Values are held as doubles: all
// arithmetic is element-wise in double precision with IEEE rules (x/0 gives inf or nan).
// A column never changes once made, so copies share its numbers.
class NumericColumn
{
public:
    NumericColumn() = default;
    NumericColumn(std::vector<double> values, bool integer);
    // `size` numbers at `numbers`, which also keeps the memory they live in (a ColumnStore, say)
    // alive.
    NumericColumn(std::shared_ptr<const double> numbers, std::size_t size, bool integer)
        : m_numbers(size > 0 ? std::move(numbers) : nullptr), m_size(size),
          m_integer(integer && size > 0)
    { }
    static NumericColumn floating(std::vector<double> values)
    {
        return { std::move(values), false };
    }
    static NumericColumn zeros(std::size_t n) { return floating(std::vector<double>(n, 0.0)); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool isInteger() const { return m_integer; }
    double operator[](std::size_t i) const { return m_numbers.get()[i]; }
    const double *data() const { return m_numbers.get(); }
    const double *begin() const { return m_numbers.get(); }
    const double *end() const { return m_numbers.get() + m_size; }
    // A copy of the numbers.
    std::vector<double> values() const { return std::vector<double>(begin(), end()); }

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
    std::shared_ptr<const double> m_numbers;
    std::size_t m_size = 0;
    bool m_integer = false;
};

} // namespace talveron
