/*
 * Gives the kernel two madvise hints about a block. One asks for huge pages over the 2 MiB
 * stretches lying wholly inside the block. The other, for blocks from 1 MiB, maps all its pages
 * for writing in one call. prefaultForWriting advises huge pages first, so the pages it then maps
 * can be huge ones.
 */
#include "prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace runtime {

namespace {

// Below this the faults cost less than the call.
constexpr std::size_t kWorthIt = std::size_t(1) << 20;

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

} // namespace

void adviseHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // first rounds the start up to 2 MiB and end rounds the block's end down; e.g. a 4 MiB block
    // at 3 MiB gives 4 MiB to 6 MiB, a single stretch.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void prefaultForWriting(void* block, std::size_t bytes)
{
#if defined(MADV_POPULATE_WRITE) && !defined(TRE_BENCH_WITHOUT_PREFAULT)
    if (bytes < kWorthIt)
        return;
    // The page size is read once, on the first call.
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside the block, so that nothing outside it is touched.
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= first)
        return;
    // Advised before populating, so that the pages mapped next can already be huge.
    adviseHugePages(block, bytes);
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace runtime
