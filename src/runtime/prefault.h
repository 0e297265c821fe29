// Asks the system to map the pages of a large block that is about to be
// written in full, in one call instead of one page fault per page. Only an
// optimisation: where the system cannot, nothing happens.
#pragma once

#include <cstddef>

namespace runtime {

void prefaultForWriting(void* block, std::size_t bytes);

} // namespace runtime
