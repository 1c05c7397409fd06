/*
 * Owns one mapped block of doubles, from construction to destruction.
 */
#include "core/column_store.h"

#include <new>

namespace talveron {

ColumnStore::ColumnStore(std::size_t capacity) : m_capacity(capacity)
{
    // Keeps the byte count below from overflowing.
    if (capacity > SIZE_MAX / sizeof(double) / 2)
        throw std::bad_alloc();
    m_block = LargePageBlock::map(capacity * sizeof(double));
    m_data = reinterpret_cast<double *>(m_block.data);
}

ColumnStore::~ColumnStore()
{
    m_block.unmap();
}

void ColumnStore::shrinkToFit()
{
    m_block.shrink(m_size * sizeof(double));
    // With no room left, a later append() throws instead of writing past the block.
    m_capacity = m_size;
}

} // namespace talveron
