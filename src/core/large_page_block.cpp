#include "core/large_page_block.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace talveron {

namespace {

constexpr std::size_t kPage = 4096;

std::size_t roundUp(std::size_t value, std::size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

} // namespace

LargePageBlock LargePageBlock::map(std::size_t bytes)
{
    if (bytes > SIZE_MAX / 2)
        throw std::bad_alloc();
    const std::size_t wanted = roundUp(bytes == 0 ? 1 : bytes, kPage);
    const bool large = wanted >= kLargePage;
    // One large page more than needed, so that an aligned stretch can be cut out of it.
    const std::size_t mapped = large ? roundUp(wanted, kLargePage) + kLargePage : wanted;
    void *address = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address == MAP_FAILED)
        throw std::bad_alloc();
    LargePageBlock block { static_cast<char *>(address), mapped };
    if (large) {
        const auto start = reinterpret_cast<std::uintptr_t>(block.data);
        const std::size_t head = roundUp(start, kLargePage) - start;
        if (head > 0)
            ::munmap(block.data, head);
        block.data += head;
        const std::size_t kept = roundUp(wanted, kLargePage);
        if (mapped - head > kept)
            ::munmap(block.data + kept, mapped - head - kept);
        block.bytes = kept;
        // Only a hint: without large pages the block works all the same.
        ::madvise(block.data, block.bytes, MADV_HUGEPAGE);
    }
    return block;
}

void LargePageBlock::shrink(std::size_t keep)
{
    const std::size_t unit = bytes >= kLargePage ? kLargePage : kPage;
    const std::size_t kept = roundUp(keep == 0 ? 1 : keep, unit);
    if (data && kept < bytes) {
        ::munmap(data + kept, bytes - kept);
        bytes = kept;
    }
}

void LargePageBlock::unmap()
{
    if (data)
        ::munmap(data, bytes);
    data = nullptr;
    bytes = 0;
}

} // namespace talveron
