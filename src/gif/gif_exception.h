// The exception of the GIF codec: every format error of a file or of its
// image data, carrying the text the user is shown.
#pragma once

#include "runtime/exceptions.h"

namespace gif {

class EGifException : public tre::Exception {
public:
    using tre::Exception::Exception;
};

} // namespace gif
