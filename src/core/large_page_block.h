#pragma once

#include <cstddef>

namespace talveron {

// Memory taken straight from the system, for blocks of megabytes that are written once: a block
// of at least a large page is aligned to large pages and asks for them, so that it costs one page
// fault per 2 MiB instead of one per 4 KiB (on a virtual machine a fault costs microseconds).
// Reserved, not committed: only the pages written to take memory.
struct LargePageBlock
{
    static constexpr std::size_t kLargePage = std::size_t { 2 } << 20;

    char *data = nullptr;
    std::size_t bytes = 0; // what was mapped, at least what was asked for

    // std::bad_alloc when the system has no room to give.
    static LargePageBlock map(std::size_t bytes);
    // Gives back all but the first `keep` bytes, rounded up to the block's page size.
    void shrink(std::size_t keep);
    void unmap();
};

} // namespace talveron
