// Icon sheets for the tests of icons in and out: a picture of the game's sheet
// size whose cells show patterns in the colours of a global table.
#pragma once

#include "gif/gif_file.h"
#include "gif/icon_sheet.h"

#include <memory>

namespace testsupport {

// Entry i of a sheet's table: red i * 256 / count, so that no two entries are
// equal, except that the last entry repeats entry 3 (a table may hold a
// colour twice, and the pixels that use either entry must keep it).
inline gif::ColorEntry sheetColour(int i, int count)
{
    if (i == count - 1)
        i = 3;
    const int red = i * 256 / count;
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(255 - red),
            static_cast<std::uint8_t>((i * 37) & 255)};
}

// A sheet with a global table of `count` entries (16 or 256); cell n shows
// diagonal stripes of indices n, n + 1, ... and the duplicate last entry. The
// line above the grid runs through every entry, so that a pixel stands on each
// and the table has no free entry: a table of 256 is full.
inline std::unique_ptr<gif::TGifFile> makeSheet(int count)
{
    auto file = std::make_unique<gif::TGifFile>();
    gif::TColorTable table;
    table.Count = count;
    for (int i = 0; i < count; ++i)
        table.Entries[static_cast<std::size_t>(i)] = sheetColour(i, count);
    file->GlobalColorTable = table;
    file->GlobalBits = count == 16 ? 4 : 8;
    file->Images.push_back(std::make_unique<gif::TGifSubImage>(count, file.get()));

    gif::TByteArray2D pixels(gif::kSheetWidth, gif::kSheetHeight);
    std::uint8_t* cells = pixels.Cells().Memory();
    for (int x = 0; x < gif::kSheetWidth; ++x)
        cells[std::size_t(x)] = static_cast<std::uint8_t>(x % count);
    for (int n = 1; n <= gif::kIconCount; ++n) {
        const gif::IconCell cell = gif::iconCell(n);
        for (int y = 0; y < gif::kIconHeight; ++y)
            for (int x = 0; x < gif::kIconWidth; ++x) {
                const int index = x == y ? count - 1 : (n + (x + y) / 8) % (count - 1);
                cells[std::size_t(cell.y + y) * gif::kSheetWidth + std::size_t(cell.x + x)] =
                    static_cast<std::uint8_t>(index);
            }
    }
    file->ReplaceFirstImage(table, std::move(pixels));
    // As a loaded file holds it.
    auto loaded = std::make_unique<gif::TGifFile>();
    loaded->LoadFromMemory(file->SaveToMemory());
    return loaded;
}

// An icon of one colour with a frame of another.
inline gif::IconPixels framedIcon(gif::Rgb inside, gif::Rgb frame)
{
    gif::IconPixels icon(std::size_t(gif::kIconWidth) * gif::kIconHeight, inside);
    for (int y = 0; y < gif::kIconHeight; ++y)
        for (int x = 0; x < gif::kIconWidth; ++x)
            if (x == 0 || y == 0 || x == gif::kIconWidth - 1 || y == gif::kIconHeight - 1)
                icon[std::size_t(y) * gif::kIconWidth + std::size_t(x)] = frame;
    return icon;
}

} // namespace testsupport
