// Unit icons as PNG files, for tarvenor-tool and anything else that works
// without Qt. Reading looks at the size in the file's header before it decodes
// a pixel, so a file of the wrong size costs nothing however large it claims to be.
#pragma once

#include "icon_sheet.h"

#include <string>
#include <string_view>

namespace gif {

// A PNG file of 64 x 48 pixels, in any colour type and depth, as the icon's
// colours (alpha is ignored). Throws EGifException: "Not a PNG image: ..." for
// a damaged file, wrongIconSizeMessage() for another size.
IconPixels decodeIconPng(std::string_view bytes);

// The icon as a PNG file with exactly its colours.
std::string encodeIconPng(const IconPixels& icon);

} // namespace gif
