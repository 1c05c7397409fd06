#include "core/column_store.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace talveron {

namespace {

// The size of a large page, to which the block is aligned so that all of it can use them.
constexpr std::size_t kLargePage = std::size_t { 2 } << 20;
constexpr std::size_t kPage = 4096;

std::size_t roundUp(std::size_t value, std::size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

} // namespace

ColumnStore::ColumnStore(std::size_t capacity) : m_capacity(capacity)
{
    if (capacity > SIZE_MAX / sizeof(double) - kLargePage)
        throw std::bad_alloc();
    const std::size_t bytes = roundUp(capacity * sizeof(double), kPage);
    const bool large = bytes >= kLargePage;
    // Reserved, not committed: a bound on the numbers a text can hold is far above what it
    // usually holds, and only what is written takes memory.
    const std::size_t mapped = large ? roundUp(bytes, kLargePage) + kLargePage : bytes;
    void *block = ::mmap(nullptr, mapped == 0 ? kPage : mapped, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    auto *begin = static_cast<char *>(block);
    std::size_t length = mapped == 0 ? kPage : mapped;
    if (large) {
        // Cut the block down to whole large pages.
        const auto address = reinterpret_cast<std::uintptr_t>(begin);
        const std::size_t head = roundUp(address, kLargePage) - address;
        if (head > 0)
            ::munmap(begin, head);
        begin += head;
        length -= head;
        const std::size_t kept = roundUp(bytes, kLargePage);
        if (length > kept)
            ::munmap(begin + kept, length - kept);
        length = kept;
        // Only a hint: without large pages the block works all the same.
        ::madvise(begin, length, MADV_HUGEPAGE);
    }
    m_data = reinterpret_cast<double *>(begin);
    m_mappedBytes = length;
}

ColumnStore::~ColumnStore()
{
    if (m_data)
        ::munmap(m_data, m_mappedBytes);
}

void ColumnStore::shrinkToFit()
{
    const std::size_t unit = m_mappedBytes >= kLargePage ? kLargePage : kPage;
    const std::size_t kept = std::max(unit, roundUp(m_size * sizeof(double), unit));
    if (kept < m_mappedBytes) {
        ::munmap(reinterpret_cast<char *>(m_data) + kept, m_mappedBytes - kept);
        m_mappedBytes = kept;
    }
    m_capacity = m_size;
}

} // namespace talveron
