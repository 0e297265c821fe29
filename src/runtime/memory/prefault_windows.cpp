// Windows offers no call that maps the pages of a block for writing in one go,
// nor huge pages without a special privilege; the pages fault in as they are
// written, as they would without the hints.
#include "prefault.h"

namespace runtime {

void adviseHugePages(void*, std::size_t) {}

void prefaultForWriting(void*, std::size_t) {}

} // namespace runtime
