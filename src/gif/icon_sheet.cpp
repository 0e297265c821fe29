/*
 * Reads unit icons from a sheet held in the first image of a GIF, writes them back, and fits their
 * new colours into that image's colour table. ColourRoom models a table being edited: entries in
 * use keep their colour, and entries nothing uses are free. A new colour takes a free entry,
 * preferring the one that last held it, and otherwise goes onto the end, up to kCapacity entries.
 * IconSheet::put validates every icon, counts which entries survive the replacement and places
 * every new colour in a room. Only after that does it rewrite the table and the pixels, so a throw
 * before that point leaves the picture unchanged. Colours that still do not fit either fail the
 * call or are drawn in the nearest held colour.
 */
#include "icon_sheet.h"

#include "gif_file.h"
#include "runtime/exceptions.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace gif {

// Numbers run from 1, row by row across kIconColumns columns, and each cell starts one pixel
// inside its pitch grid. Number 1 gives (1, 1); number kIconColumns + 1 gives column 0, row 1,
// that is (1, kIconPitchY + 1).
IconCell iconCell(int number)
{
    if (number < 1 || number > kIconCount)
        throw runtime::EListError(number);
    const int column = (number - 1) % kIconColumns;
    const int row = (number - 1) / kIconColumns;
    return {kIconPitchX * column + 1, kIconPitchY * row + 1};
}

// Packs a colour as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456. entryOf undoes
// this by keeping the low byte of each shift.
Rgb rgbOf(const ColorEntry& entry)
{
    return (Rgb(entry.Red) << 16) | (Rgb(entry.Green) << 8) | Rgb(entry.Blue);
}

ColorEntry entryOf(Rgb colour)
{
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

std::string wrongIconSizeMessage(long long width, long long height)
{
    return "The icon is " + std::to_string(width) + " x " + std::to_string(height) + "; unit icons are "
           + std::to_string(kIconWidth) + " x " + std::to_string(kIconHeight) + ".";
}

// ---------------------------------------------------------------------------

ColourRoom::ColourRoom(const TColorTable& table)
{
    // The count is clamped to 0..kCapacity, so entries beyond kCapacity are never read.
    const int count = std::clamp<std::int32_t>(table.Count, 0, kCapacity);
    m_held.reserve(kCapacity);
    // Without usage information every loaded entry counts as in use: none is free, and new colours
    // can only be appended.
    m_free.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        // emplace keeps the first index of a repeated colour, so a lookup always names its lowest
        // entry.
        m_first.emplace(rgbOf(table.Entries[static_cast<std::size_t>(i)]), i);
        m_held.push_back(rgbOf(table.Entries[static_cast<std::size_t>(i)]));
    }
}

// Entries marked in inUse keep their colour and can be found by it. Every other entry becomes free
// but remembers its old colour in m_freeEntryOf, so that colour can reclaim it if it comes back.
ColourRoom::ColourRoom(const TColorTable& table, const EntriesInUse& inUse)
{
    const int count = std::clamp<std::int32_t>(table.Count, 0, kCapacity);
    m_held.reserve(kCapacity);
    m_free.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const Rgb colour = rgbOf(table.Entries[static_cast<std::size_t>(i)]);
        m_held.push_back(colour);
        if (inUse[static_cast<std::size_t>(i)]) {
            m_first.emplace(colour, i);
            continue;
        }
        m_free[static_cast<std::size_t>(i)] = true;
        m_freeEntryOf.emplace(colour, i);
        ++m_freeLeft;
    }
}

namespace {

// The first entry of each colour of `used`: the entries saving looks colours up in.
ColourRoom::EntriesInUse firstEntriesOf(const TColorTable& table, const std::unordered_set<Rgb>& used)
{
    ColourRoom::EntriesInUse inUse{};
    std::unordered_set<Rgb> seen;
    const int count = std::clamp<std::int32_t>(table.Count, 0, ColourRoom::kCapacity);
    for (int i = 0; i < count; ++i) {
        const Rgb colour = rgbOf(table.Entries[static_cast<std::size_t>(i)]);
        // Only the first entry of each used colour is marked, so duplicates become free. If
        // entries 3 and 7 both hold a used colour, only entry 3 stays in use.
        if (used.contains(colour) && seen.insert(colour).second)
            inUse[static_cast<std::size_t>(i)] = true;
    }
    return inUse;
}

} // namespace

ColourRoom::ColourRoom(const TColorTable& table, const std::unordered_set<Rgb>& used)
    : ColourRoom(table, firstEntriesOf(table, used))
{
}

int ColourRoom::entryHolding(Rgb colour) const
{
    const auto found = m_first.find(colour);
    // The result is -1 when no entry in use holds the colour.
    return found == m_first.end() ? -1 : found->second;
}

// A colour gets a free entry first: its own old one if that is still free, else the lowest free
// entry. Failing that it gets a new entry past the end while fewer than kCapacity are held, and -1
// when the table is full.
int ColourRoom::entryFor(Rgb colour)
{
    int entry = -1;
    if (m_freeLeft > 0) {
        // Its own old entry first, so that an entry changes only when it must.
        if (auto own = m_freeEntryOf.find(colour); own != m_freeEntryOf.end() && m_free[std::size_t(own->second)]) {
            entry = own->second;
        } else {
            // A taken entry never becomes free again, so every entry before m_nextFree stays taken
            // and the scan never restarts. m_freeLeft > 0 keeps the scan inside m_free.
            while (!m_free[std::size_t(m_nextFree)])
                ++m_nextFree;
            entry = m_nextFree;
        }
        m_free[std::size_t(entry)] = false;
        --m_freeLeft;
        m_held[std::size_t(entry)] = colour;
    } else if (m_held.size() < kCapacity) {
        entry = static_cast<int>(m_held.size());
        m_held.push_back(colour);
        m_free.push_back(false);
    }
    return entry;
}

// Each colour not yet held gets an entry in m_first, so its later pixels are skipped. Colours with
// no room are returned once each, in the order first seen.
std::vector<Rgb> ColourRoom::take(std::span<const Rgb> pixels)
{
    std::vector<Rgb> left;
    std::unordered_set<Rgb> leftSeen;
    for (Rgb colour : pixels) {
        if (holds(colour))
            continue;
        if (const int entry = entryFor(colour); entry >= 0)
            m_first.emplace(colour, entry);
        else if (leftSeen.insert(colour).second)
            left.push_back(colour);
    }
    return left;
}

// Entries past the held ones keep the values they had in table. Count changes only when entries
// were appended beyond the loaded count, and then becomes GrownTableSize of the new count.
TColorTable ColourRoom::tableOf(const TColorTable& table) const
{
    TColorTable result = table;
    for (std::size_t i = 0; i < m_held.size(); ++i)
        result.Entries[i] = entryOf(m_held[i]);
    const std::int32_t loaded = std::clamp<std::int32_t>(table.Count, 0, kCapacity);
    if (static_cast<std::int32_t>(m_held.size()) > loaded)
        result.Count = GrownTableSize(static_cast<std::int32_t>(m_held.size()));
    return result;
}

// Entries that hold a wanted colour or are marked in alsoInUse stay; the rest are free for the
// other colours. If any colours are left over, EColoursDoNotFit reports how many.
TColorTable tableForColours(const TColorTable& table, const std::unordered_set<Rgb>& colours,
                            const ColourRoom::EntriesInUse& alsoInUse)
{
    ColourRoom::EntriesInUse inUse = firstEntriesOf(table, colours);
    for (std::size_t i = 0; i < inUse.size(); ++i)
        inUse[i] = inUse[i] || alsoInUse[i];
    ColourRoom room(table, inUse);
    // In colour order, so that the same picture always gets the same table.
    std::vector<Rgb> wanted(colours.begin(), colours.end());
    std::sort(wanted.begin(), wanted.end());
    if (const std::vector<Rgb> left = room.take(wanted); !left.empty())
        throw EColoursDoNotFit(static_cast<int>(left.size()));
    return room.tableOf(table);
}

namespace {

bool usesGlobalTable(const TGifSubImage& image)
{
    // An image with the local flag set but no table held counts as drawn with the global table.
    return !(image.HasLocalColorTable && image.LocalColorTable);
}

} // namespace

// Image 0 is left out because the caller is editing its pixels. Only images drawn with the global
// table count, and each pixel value marks its entry.
ColourRoom::EntriesInUse entriesOtherImagesUse(const TGifFile& file)
{
    ColourRoom::EntriesInUse inUse{};
    for (std::size_t k = 1; k < file.Images.size(); ++k) {
        const TGifSubImage& image = *file.Images[k];
        if (!usesGlobalTable(image))
            continue;
        const std::uint8_t* pixels = image.Pixels.Cells().Memory();
        const auto count = static_cast<std::size_t>(image.Pixels.Cells().Count());
        for (std::size_t i = 0; i < count; ++i)
            inUse[pixels[i]] = true;
    }
    return inUse;
}

// Measures squared RGB distance over the entries in use or taken, and the first of several equal
// distances wins. If there is no such entry, the colour comes back unchanged.
Rgb ColourRoom::nearest(Rgb colour) const
{
    const ColorEntry wanted = entryOf(colour);
    Rgb best = colour;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        // A free entry's old colour is not in the table any more.
        if (i < m_free.size() && m_free[i])
            continue;
        const Rgb candidate = m_held[i];
        const ColorEntry c = entryOf(candidate);
        const long dr = long(c.Red) - wanted.Red;
        const long dg = long(c.Green) - wanted.Green;
        const long db = long(c.Blue) - wanted.Blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

void ColourRoom::useNearest(std::span<Rgb> pixels) const
{
    // Icons repeat their few colours many times: look each one up once.
    std::unordered_map<Rgb, Rgb> chosen;
    for (Rgb& colour : pixels) {
        // Colours the room already holds stay as they are, so only colours left over by take() are
        // replaced.
        if (holds(colour))
            continue;
        auto [it, fresh] = chosen.try_emplace(colour, 0);
        if (fresh)
            it->second = nearest(colour);
        colour = it->second;
    }
}

// A count of 1 reads "1 colour does not ..."; any other count reads "N colours do not ...".
EColoursDoNotFit::EColoursDoNotFit(int count)
    : EGifException(std::to_string(count) + (count == 1 ? " colour does" : " colours do")
                    + " not fit in the picture's colour table, which holds 256 colours at most"),
      m_count(count)
{
}

// ---------------------------------------------------------------------------


IconSheet::IconSheet(TGifFile& file) : m_file(file)
{
    // Only the first image is checked, because it holds the sheet and must be at least kSheetWidth
    // x kSheetHeight.
    if (file.Images.empty())
        throw EGifException("The picture has no image");
    const TByteArray2D& pixels = file.Images.front()->Pixels;
    if (pixels.Columns() < kSheetWidth || pixels.Rows() < kSheetHeight)
        throw EGifException("The picture is " + std::to_string(pixels.Columns()) + " x "
                            + std::to_string(pixels.Rows()) + "; the 54 unit icons need at least "
                            + std::to_string(kSheetWidth) + " x " + std::to_string(kSheetHeight) + ".");
}

// The table comes back by reference, so put() edits the very table the first image is drawn with.
TColorTable& IconSheet::table() const
{
    TGifSubImage& image = *m_file.Images.front();
    return image.HasLocalColorTable && image.LocalColorTable ? *image.LocalColorTable : m_file.GlobalColorTable;
}

IconPixels IconSheet::icon(int number) const
{
    const IconCell cell = iconCell(number);
    const TByteArray2D& pixels = m_file.Images.front()->Pixels;
    const std::uint8_t* cells = pixels.Cells().Memory();
    const TColorTable& colours = table();
    IconPixels icon;
    icon.reserve(std::size_t(kIconWidth) * kIconHeight);
    for (int y = 0; y < kIconHeight; ++y) {
        // Pixels are stored row by row, so an icon row starts at (cell.y + y) * Columns + cell.x.
        const std::uint8_t* row = cells + std::size_t(cell.y + y) * std::size_t(pixels.Columns()) + std::size_t(cell.x);
        for (int x = 0; x < kIconWidth; ++x)
            icon.push_back(rgbOf(colours.Entries[row[x]]));
    }
    return icon;
}

void IconSheet::put(const std::vector<std::pair<int, IconPixels>>& icons, bool nearest)
{
    constexpr std::size_t kIconPixels = std::size_t(kIconWidth) * kIconHeight;
    std::unordered_set<int> numbers;
    for (const auto& [number, pixels] : icons) {
        // Called only for its range check: an out-of-range number throws EListError before
        // anything changes.
        iconCell(number);
        if (pixels.size() != kIconPixels)
            throw EGifException("An icon must have " + std::to_string(kIconPixels) + " pixels, not "
                                + std::to_string(pixels.size()));
        if (!numbers.insert(number).second)
            throw EGifException("Two icons for unit " + std::to_string(number));
    }

    TGifSubImage& image = *m_file.Images.front();
    TByteArray2D& matrix = image.Pixels;
    const std::size_t width = static_cast<std::size_t>(matrix.Columns());
    std::uint8_t* cells = matrix.Cells().Memory();
    TColorTable& colours = table();
    auto cellRow = [&](const IconCell& cell, int y) { return cells + std::size_t(cell.y + y) * width + std::size_t(cell.x); };

    // How many pixels of the image stand on each entry: an entry none stands
    // on once the icons are in is free for their new colours, unless another
    // image drawn with the same table uses it.
    std::array<std::size_t, ColourRoom::kCapacity> uses{};
    {
        const auto count = static_cast<std::size_t>(matrix.Cells().Count());
        for (std::size_t i = 0; i < count; ++i)
            ++uses[cells[i]];
    }
    std::vector<std::vector<bool>> keepIndex; // per icon and pixel: its colour is already there
    for (const auto& [number, pixels] : icons) {
        const IconCell cell = iconCell(number);
        std::vector<bool>& keep = keepIndex.emplace_back(kIconPixels);
        for (int y = 0; y < kIconHeight; ++y) {
            const std::uint8_t* row = cellRow(cell, y);
            for (int x = 0; x < kIconWidth; ++x) {
                const std::size_t at = std::size_t(y) * kIconWidth + std::size_t(x);
                // A pixel whose new colour equals the colour shown there keeps its index; every
                // other pixel takes one use from its old entry.
                keep[at] = pixels[at] == rgbOf(colours.Entries[row[x]]);
                if (!keep[at])
                    --uses[row[x]];
            }
        }
    }
    ColourRoom::EntriesInUse inUse{};
    // Other images' entries are protected only when the first image shares the global table with
    // them.
    if (usesGlobalTable(image))
        inUse = entriesOtherImagesUse(m_file);
    for (std::size_t i = 0; i < inUse.size(); ++i)
        inUse[i] = inUse[i] || uses[i] > 0;

    // First every colour that is new to its place, so that a failure changes nothing.
    ColourRoom room(colours, inUse);
    std::unordered_set<Rgb> left;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        IconPixels fresh;
        for (std::size_t at = 0; at < kIconPixels; ++at) {
            if (!keepIndex[i][at])
                fresh.push_back(icons[i].second[at]);
        }
        // Only the fresh pixels compete for room. left holds each colour that did not fit once
        // across all icons, and that is the count the exception reports.
        for (Rgb colour : room.take(fresh))
            left.insert(colour);
    }
    // Up to here only the room and the local counts have changed, so this throw leaves the table
    // and the pixels as they were.
    if (!left.empty() && !nearest)
        throw EColoursDoNotFit(static_cast<int>(left.size()));

    // Free entries given to new colours change, and the table grows by the
    // colours added beyond it; the entries in use stay.
    const TColorTable updated = room.tableOf(colours);
    if (updated.Count != colours.Count) {
        // Bits changes on the image when its own table grew, and GlobalBits changes otherwise.
        // CodeSize rises to at least those bits, and to 2 for a 2-entry table, the least GIF
        // allows.
        const std::uint8_t bits = ColorTableBits(updated.Count);
        if (image.HasLocalColorTable)
            image.Bits = bits;
        else
            m_file.GlobalBits = bits;
        image.CodeSize = std::max<std::uint8_t>(image.CodeSize, bits == 1 ? 2 : bits);
    }
    colours = updated;

    for (std::size_t i = 0; i < icons.size(); ++i) {
        IconPixels pixels = icons[i].second;
        // Leftover colours are swapped for the nearest held colour, so entryHolding finds an entry
        // for them.
        room.useNearest(pixels);
        const IconCell cell = iconCell(icons[i].first);
        for (int y = 0; y < kIconHeight; ++y) {
            std::uint8_t* row = cellRow(cell, y);
            for (int x = 0; x < kIconWidth; ++x) {
                const std::size_t at = std::size_t(y) * kIconWidth + std::size_t(x);
                // Kept pixels are not rewritten, so their indices stay the same even where
                // duplicate entries hold the same colour.
                if (!keepIndex[i][at])
                    row[x] = static_cast<std::uint8_t>(room.entryHolding(pixels[at]));
            }
        }
    }
}

} // namespace gif
