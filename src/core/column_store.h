#pragma once

#include "core/large_page_block.h"

#include <cstddef>
#include <stdexcept>

namespace talveron {

// The numbers of all the columns read from one text, one after another in one block of large
// pages. A dense grid holds millions of numbers: kept in one vector per column they cost a page
// fault per 4 KiB on first touch, which was most of a start on a large database; here they cost a
// few dozen. The columns keep the store alive (see NumericColumn), so the block is given back
// with the last of them.
class ColumnStore
{
public:
    // Room for at most `capacity` numbers; only the pages written to take memory.
    explicit ColumnStore(std::size_t capacity);
    ~ColumnStore();
    ColumnStore(const ColumnStore &) = delete;
    ColumnStore &operator=(const ColumnStore &) = delete;

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }

    void append(double value)
    {
        if (m_size == m_capacity)
            throw std::length_error("More numbers than the column store has room for.");
        m_data[m_size++] = value;
    }
    // Forgets the numbers from `size` on; they are written over by the next ones.
    void truncate(std::size_t size)
    {
        if (size < m_size)
            m_size = size;
    }
    const double *at(std::size_t offset) const { return m_data + offset; }

    // Gives the room after the numbers written so far back to the system: no more are appended.
    void shrinkToFit();

private:
    LargePageBlock m_block;
    double *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace talveron
