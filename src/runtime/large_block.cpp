#include "large_block.h"

#include "prefault.h"

#include <cstdlib>

namespace runtime {

void* allocateLargeBlock(std::size_t bytes) noexcept
{
#ifndef _WIN32
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    // From a quarter of a huge page on, one huge page costs less than the
    // faults of the small ones it replaces, where those are dear.
    constexpr std::size_t kWorthAHugePage = kHugePage / 4;
    if (bytes >= kWorthAHugePage) {
        // Whole huge pages: a tail of small pages would cost as much as all
        // the huge pages before it.
        const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        if (rounded < bytes)
            return nullptr;
        void* block = nullptr;
        if (::posix_memalign(&block, kHugePage, rounded) != 0)
            return nullptr;
        adviseHugePages(block, rounded);
        return block;
    }
#endif
    return std::malloc(bytes > 0 ? bytes : 1);
}

} // namespace runtime
