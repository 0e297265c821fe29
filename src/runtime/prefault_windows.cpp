// Windows offers no call that maps the pages of a block for writing in one go;
// the pages fault in as they are written, as they would without the hint.
#include "prefault.h"

namespace runtime {

void prefaultForWriting(void*, std::size_t) {}

} // namespace runtime
