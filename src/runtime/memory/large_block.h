// Memory for large blocks that are written from end to end: a picture's
// pixels, a file read whole, a coder's tables.
//
// From 512 KiB on, a block is mapped from the system on its own, starting on a
// huge page boundary and asking for huge pages, so that its first writes fault
// once for each 2 MiB instead of once for each 4 KiB: on some virtual machines
// the first touch of every small page costs microseconds, and a resave of a
// 2048 x 2048 picture takes 1.3 to 1.9 times as long without them. A huge page
// is resident whole however little of it is written, so blocks that a small
// picture would touch only here and there (the encoder's code table) ask for
// them only where the picture is large. Smaller blocks, and all blocks on
// Windows and under AddressSanitizer, come from malloc.
#pragma once

#include <cstddef>

namespace runtime {

// Whether large blocks are mapped on huge pages as above: not on Windows, nor
// under AddressSanitizer, which watches only memory from malloc. GCC names the
// sanitizer with a macro, clang with a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__) || defined(TRE_ADDRESS_SANITIZER) \
    || defined(TRE_BENCH_WITHOUT_HUGE_BLOCKS)
inline constexpr bool kLargeBlocksMapped = false;
#else
inline constexpr bool kLargeBlocksMapped = true;
#endif

// Uninitialised memory for `bytes` bytes, or null when there is none.
void* allocateLargeBlock(std::size_t bytes) noexcept;

// Gives back a block from allocateLargeBlock, with the size it was asked for.
void releaseLargeBlock(void* block, std::size_t bytes) noexcept;

} // namespace runtime
