/*
 * Builds the messages that carry values: block codes as two uppercase hex digits after a dollar
 * sign, and sizes, indices and limits as decimal numbers.
 */
#include "gif_exception.h"

#include <cstdio>

namespace gif::messages {

namespace {

std::string hexByte(std::uint8_t value)
{
    char text[3];
    // The three-byte buffer holds two hex digits and the terminator, which is all a byte needs: 10
    // becomes "0A", 255 becomes "FF".
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

} // namespace

std::string UnrecognizedExtension(std::uint8_t label)
{
    return "Unrecognized extension block.\r\nCode = $" + hexByte(label);
}

std::string UnrecognizedBlock(std::uint8_t introducer)
{
    return "Unrecognized block.\r\nCode = $" + hexByte(introducer);
}

std::string DataTooShort(int width, int height)
{
    return "Image data too short for an image of " + std::to_string(width) + " x " + std::to_string(height);
}

std::string ImageTooLarge(long long columns, long long rows)
{
    return "Image too large: " + std::to_string(columns) + " x " + std::to_string(rows);
}

std::string ColorIndexDoesNotFit(int index, int codeSize)
{
    return "Color index " + std::to_string(index) + " does not fit code size " + std::to_string(codeSize);
}

std::string TooMany(const std::string& what, long long limit)
{
    return "The file has more " + what + " than the limit of " + std::to_string(limit);
}

} // namespace gif::messages
