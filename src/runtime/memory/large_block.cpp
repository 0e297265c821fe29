#include "large_block.h"

#include "prefault.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <mutex>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace runtime {

namespace {

constexpr std::size_t kMostKept = 4;
#ifdef TRE_BENCH_WITHOUT_BLOCK_CACHE
constexpr std::size_t kMostKeptBytes = 0;   // a measurement without the cache: nothing is kept
#else
constexpr std::size_t kMostKeptBytes = std::size_t(64) << 20;
#endif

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

struct KeptBlock {
    void* block;
    std::size_t capacity;
};

// The blocks given back and kept, oldest first. Never destroyed: a block may
// be given back while the program ends.
struct Kept {
    std::mutex mutex;
    std::array<KeptBlock, kMostKept> blocks{};
    std::size_t count = 0;
    std::size_t bytes = 0;

    KeptBlock remove(std::size_t k)
    {
        const KeptBlock taken = blocks[k];
        std::move(blocks.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                  blocks.begin() + static_cast<std::ptrdiff_t>(count), blocks.begin() + static_cast<std::ptrdiff_t>(k));
        --count;
        bytes -= taken.capacity;
        return taken;
    }
};

Kept& kept()
{
    static Kept* const instance = new Kept;
    return *instance;
}

// A kept block of just `capacity` bytes: the size it is given back with
// must tell how much to unmap.
void* takeKeptBlock(std::size_t capacity)
{
    Kept& k = kept();
    const std::lock_guard<std::mutex> lock(k.mutex);
    for (std::size_t i = 0; i < k.count; ++i) {
        if (k.blocks[i].capacity == capacity)
            return k.remove(i).block;
    }
    return nullptr;
}

// New pages for `capacity` bytes (whole small pages) from a huge page boundary
// on: a mapping that is larger by a huge page, cut down at both ends.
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
    adviseHugePages(reinterpret_cast<void*>(block), capacity);
    return reinterpret_cast<void*>(block);
#endif
}

void unmapBlock(void* block, std::size_t capacity)
{
#if defined(_WIN32)
    (void)block;
    (void)capacity;
#else
    ::munmap(block, capacity);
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
    if (void* block = takeKeptBlock(capacity))
        return block;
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
    const KeptBlock given{block, capacityFor(bytes)};
    // The oldest blocks make room, and go back to the system outside the lock.
    std::array<KeptBlock, kMostKept + 1> released{};
    std::size_t releasedCount = 0;
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> lock(k.mutex);
        while (k.count > 0 && (k.count == kMostKept || k.bytes + given.capacity > kMostKeptBytes))
            released[releasedCount++] = k.remove(0);
        if (given.capacity <= kMostKeptBytes) {
            k.blocks[k.count++] = given;
            k.bytes += given.capacity;
        } else {
            released[releasedCount++] = given;
        }
    }
    for (std::size_t i = 0; i < releasedCount; ++i)
        unmapBlock(released[i].block, released[i].capacity);
}

} // namespace runtime
