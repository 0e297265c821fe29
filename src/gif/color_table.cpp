/*
 * Maps entry counts to the table sizes and size bits the file format allows, fills the default
 * colours for three common sizes, and finds an RGB colour among a table's entries. The functions
 * keep no state and none calls another.
 */
#include "color_table.h"

#include <algorithm>

namespace gif {

namespace {

constexpr std::array<ColorEntry, 16> kSixteenColours{{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
    {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

} // namespace

int TableBitsForCount(std::int32_t count)
{
    // Only exact powers of two match: 2 gives 1 and 256 gives 8, while 3, 0 or 512 fall through to
    // 0.
    for (int bits = 1; bits <= 8; ++bits)
        if (count == (1 << bits))
            return bits;
    return 0;
}

void InitColorTable(TColorTable& table, std::int32_t count)
{
    table.Count = count;
    switch (count) {
    case 2:
        table.Entries[0] = {0, 0, 0};
        table.Entries[1] = {255, 255, 255};
        break;
    case 16:
        std::copy(kSixteenColours.begin(), kSixteenColours.end(), table.Entries.begin());
        break;
    case 256:
        for (int i = 0; i < 256; ++i) {
            auto v = static_cast<std::uint8_t>(i);
            table.Entries[i] = {v, v, v};
        }
        break;
    default:
        break;
    }
}

std::int32_t GrownTableSize(std::int32_t count)
{
    // For 5 the result is 16 and for 17 it is 256; counts below 3, including 0 and negatives, come
    // back unchanged.
    if (count <= 2)
        return count;
    return count <= 16 ? 16 : 256;
}

std::uint8_t ColorTableBits(std::int32_t count)
{
    std::uint8_t bits = 1;
    // For 5 the loop passes 2 (4 < 5) and stops at 3 (8 >= 5); 0 or 1 give 1, and counts above 256
    // stop at 8.
    while ((1 << bits) < count && bits < 8)
        ++bits;
    return bits;
}

int FindColor(const TColorTable& table, std::uint32_t colour)
{
    const ColorEntry wanted{static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                      static_cast<std::uint8_t>((colour >> 16) & 0xFF)};
    // The clamp keeps a bad Count from reading past the 256 entries or running with a negative
    // bound.
    const int count = std::clamp<std::int32_t>(table.Count, 0, 256);
    for (int i = 0; i < count; ++i) {
        if (table.Entries[i] == wanted)
            return i;
    }
    return -1;
}

} // namespace gif
