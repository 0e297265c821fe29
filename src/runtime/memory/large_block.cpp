#include "large_block.h"

#include <cstdint>
#include <cstdlib>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace runtime {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kSmallPage = 4096;
// From a quarter of a huge page on, one huge page costs less than the faults
// of the small ones it replaces, where those are dear.
constexpr std::size_t kWorthAHugePage = kHugePage / 4;

bool isLarge(std::size_t bytes)
{
    return kLargeBlocksMapped && bytes >= kWorthAHugePage;
}

// The memory taken for a large block: whole huge pages, but for a short tail
// beyond the last of them, which is left on small pages.
std::size_t capacityFor(std::size_t bytes)
{
    const std::size_t tail = bytes % kHugePage;
    const std::size_t wholePages = bytes - tail;
    if (tail >= kWorthAHugePage)
        return wholePages + kHugePage;
    return wholePages + (tail + kSmallPage - 1) / kSmallPage * kSmallPage;
}

// New pages for `capacity` bytes (whole small pages) from a huge page boundary
// on, on huge pages where the system hands them out on request: a mapping
// that is larger by a huge page, cut down at both ends.
void* mapBlock(std::size_t capacity)
{
#if defined(_WIN32)
    (void)capacity;
    return nullptr;
#else
    const std::size_t span = capacity + kHugePage;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t block = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (block > start)
        ::munmap(mapped, block - start);
    if (start + span > block + capacity)
        ::munmap(reinterpret_cast<void*>(block + capacity), start + span - (block + capacity));
#ifdef MADV_HUGEPAGE
    if (const std::size_t whole = capacity / kHugePage * kHugePage; whole > 0)
        ::madvise(reinterpret_cast<void*>(block), whole, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(block);
#endif
}

} // namespace

void* allocateLargeBlock(std::size_t bytes) noexcept
{
    if (!isLarge(bytes))
        return std::malloc(bytes > 0 ? bytes : 1);
    const std::size_t capacity = capacityFor(bytes);
    if (capacity < bytes || capacity > std::size_t(-1) - kHugePage)
        return nullptr; // beyond the address space
    return mapBlock(capacity);
}

void releaseLargeBlock(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (!isLarge(bytes)) {
        std::free(block);
        return;
    }
#if !defined(_WIN32)
    ::munmap(block, capacityFor(bytes));
#endif
}

} // namespace runtime
