// Memory for large blocks that are written from end to end: a picture's
// pixels, a file read whole, a coder's output. Such a block (from 512 KiB)
// fills whole huge pages and asks for them, so that its first writes fault
// once for each 2 MiB instead of once for each 4 KiB; on some virtual machines
// the first touch of every small page costs microseconds. Smaller blocks, and
// all blocks on systems without huge pages on request, come from malloc.
#pragma once

#include <cstddef>

namespace runtime {

// Uninitialised memory for `bytes` bytes, or null when there is none; freed
// with std::free.
void* allocateLargeBlock(std::size_t bytes) noexcept;

} // namespace runtime
