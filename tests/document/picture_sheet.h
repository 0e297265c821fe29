// A picture of the unit sheet's size with a pattern in every cell, for the
// tests of the picture document and of what recovers it.
#pragma once

#include "document/picture_doc.h"
#include "gif/icon_sheet.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace documenttest {

using document::Bitmap;

// An indexed sheet whose pixel (x, y) has index (x + 3y) % 251, over a palette of greys.
inline Bitmap indexedSheet()
{
    Bitmap b;
    b.width = gif::kSheetWidth;
    b.height = gif::kSheetHeight;
    b.bytesPerPixel = 1;
    b.pixels.resize(b.rowBytes() * static_cast<std::size_t>(b.height));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            b.pixels[static_cast<std::size_t>(y) * b.rowBytes() + x] = static_cast<std::uint8_t>((x + 3 * y) % 251);
    for (std::uint32_t i = 0; i < 256; ++i)
        b.palette.push_back(0xFF000000u | i << 16 | i << 8 | i);
    return b;
}

inline void paint(Bitmap& b, int number, std::uint8_t index)
{
    std::vector<std::uint8_t> cell = document::cellBytes(b, number);
    std::fill(cell.begin(), cell.end(), index);
    document::putCellBytes(b, number, cell);
}

} // namespace documenttest
