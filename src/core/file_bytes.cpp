/*
 * Owns a growable byte buffer in mapped memory. reserve() makes the room, resize() sets the size
 * within it, and moving hands the block over and leaves the source empty.
 */
#include "core/file_bytes.h"

#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace talveron {

FileBytes::~FileBytes()
{
    release();
}

FileBytes::FileBytes(FileBytes &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{ }

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void FileBytes::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    const LargePageBlock block = LargePageBlock::map(capacity);
    if (m_size > 0)
        std::memcpy(block.data, m_data, m_size);
    // release() zeroes the size, so it is saved first; the old block goes only after its bytes are
    // copied.
    const std::size_t size = m_size;
    release();
    m_data = block.data;
    m_size = size;
    m_capacity = block.bytes;
}

void FileBytes::resize(std::size_t size)
{
    // A size beyond the capacity is cut to it, so call reserve() first.
    m_size = size <= m_capacity ? size : m_capacity;
}

void FileBytes::discard(std::size_t begin, std::size_t end)
{
    // The addresses stay mapped and the size unchanged, but the contents are given up.
    if (begin < end && end <= m_capacity)
        ::madvise(m_data + begin, end - begin, MADV_DONTNEED);
}

void FileBytes::release()
{
    LargePageBlock { m_data, m_capacity }.unmap();
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

} // namespace talveron
