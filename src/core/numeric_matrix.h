#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace talveron {

// A rectangular matrix of doubles (rows x columns), stored by column. It may have columns but no
// rows, which a table shows as headers alone.
class NumericMatrix
{
public:
    NumericMatrix() = default;
    // Every column must have the same number of rows (std::invalid_argument otherwise).
    explicit NumericMatrix(std::vector<std::vector<double>> columns) : m_columns(std::move(columns))
    {
        for (const auto &column : m_columns)
            if (column.size() != m_columns.front().size())
                throw std::invalid_argument("All columns of a matrix must have the same length.");
    }

    std::size_t rowCount() const { return m_columns.empty() ? 0 : m_columns.front().size(); }
    std::size_t columnCount() const { return m_columns.size(); }
    double at(std::size_t row, std::size_t column) const { return m_columns[column][row]; }
    const std::vector<double> &column(std::size_t index) const { return m_columns[index]; }

private:
    std::vector<std::vector<double>> m_columns;
};

} // namespace talveron
