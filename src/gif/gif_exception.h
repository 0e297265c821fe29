// The exception of the GIF codec: every format error of a file or of its
// image data, carrying the text the user is shown. Every text the codec
// shows is written here, once.
#pragma once

#include "runtime/exceptions.h"

#include <cstdint>
#include <string>

namespace gif {

class EGifException : public runtime::Exception {
public:
    using runtime::Exception::Exception;
};

namespace messages {

inline constexpr const char* kBadVersion = "Gif Version must be 87a or 89a";
inline constexpr const char* kBadColorCount = "Number of colors must be 2, 4, 8, 16, 32, 64, 128 or 256";
inline constexpr const char* kUnexpectedColorCount = "unexpected number of colors";
inline constexpr const char* kBadCodeSize = "Bad code Size";
inline constexpr const char* kBadCode = "Bad code";

// "Unrecognized extension block.\r\nCode = $XX"
std::string UnrecognizedExtension(std::uint8_t label);
// "Unrecognized block.\r\nCode = $XX"
std::string UnrecognizedBlock(std::uint8_t introducer);
// An image whose data cannot fill it, beyond the budget of such pixels.
std::string DataTooShort(int width, int height);
// A matrix wider or taller than a GIF image can be.
std::string ImageTooLarge(long long columns, long long rows);
std::string ColorIndexDoesNotFit(int index, int codeSize);
// A file beyond one of the reader's limits: what was counted, the limit.
std::string TooMany(const std::string& what, long long limit);

} // namespace messages

} // namespace gif
