// Hints to the system about large blocks of memory. Only optimisations: where
// the system cannot follow them, nothing happens.
#pragma once

#include <cstddef>

namespace runtime {

// Huge pages for the whole 2 MiB stretches inside a large block, where the
// system hands them out on request: one fault and one page-table entry for
// each stretch instead of 512. Worth it for a block written all over (a
// picture's pixels, a coder's tables), whose pages would otherwise each fault
// on their first write.
void adviseHugePages(void* block, std::size_t bytes);

// Maps the pages of a large block that is about to be written in full, in one
// call instead of one page fault per page (on huge pages, as adviseHugePages).
void prefaultForWriting(void* block, std::size_t bytes);

} // namespace runtime
