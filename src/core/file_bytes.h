#pragma once

#include "core/large_page_block.h"

#include <cstddef>
#include <string_view>

namespace talveron {

// A block of memory taken straight from the system for a file's bytes: unlike a string it is
// not zero-filled before the bytes are read into it, and a large block is backed by large pages,
// so a database of hundreds of megabytes is read with few page faults and given back at once.
class FileBytes
{
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(FileBytes &&other) noexcept;
    FileBytes &operator=(FileBytes &&other) noexcept;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    // Room for at least `capacity` bytes, keeping the first size() ones; std::bad_alloc when the
    // system has no memory to give.
    void reserve(std::size_t capacity);
    // Marks the first `size` bytes (at most capacity()) as the content.
    void resize(std::size_t size);

    // Gives the memory of bytes [begin, end) back to the system; they read as zeros afterwards.
    // Both ends are multiples of kDiscardUnit (end may also be size()).
    static constexpr std::size_t kDiscardUnit = LargePageBlock::kLargePage;
    void discard(std::size_t begin, std::size_t end);

    char *data() { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    std::string_view view() const { return std::string_view(m_data, m_size); }

private:
    void release();

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace talveron
