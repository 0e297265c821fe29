// The unit-icon sheet: the first image of the unit-icon picture holds the 54
// unit types' 64 x 48 icons in nine columns, with a one-pixel line between the
// cells and around the grid. Here is where each icon lies, how an icon's
// colours are fitted into a colour table that may only grow, and how icons
// from elsewhere go into a sheet. The editor and tarvenor-tool both use it.
#pragma once

#include "color_table.h"
#include "gif_exception.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gif {

class TGifFile;

constexpr int kIconWidth = 64;
constexpr int kIconHeight = 48;
constexpr int kIconColumns = 9;
constexpr int kIconCount = 54;
// From one cell to the next: the cell and the line after it.
constexpr int kIconPitchX = kIconWidth + 1;
constexpr int kIconPitchY = kIconHeight + 1;
// The smallest picture that holds every cell and the line around the grid.
constexpr int kSheetWidth = kIconColumns * kIconPitchX + 1;
constexpr int kSheetHeight = (kIconCount + kIconColumns - 1) / kIconColumns * kIconPitchY + 1;

// The top-left pixel of a unit's icon cell, counted from 0.
struct IconCell {
    int x = 0;
    int y = 0;
    friend bool operator==(const IconCell&, const IconCell&) = default;
};

// Unit `number` counts from 1; a number outside 1 to 54 throws runtime::EListError.
IconCell iconCell(int number);

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
Rgb rgbOf(const ColorEntry& entry);
ColorEntry entryOf(Rgb colour);

// An icon's colours, row by row, kIconWidth x kIconHeight of them.
using IconPixels = std::vector<Rgb>;

// The colours a colour table holds and the room it has left: its entries below
// Count in table order, then the colours added here, 256 at most. Entries in
// use never change, so that indices the game relies on stay.
class ColourRoom {
public:
    static constexpr int kCapacity = 256;
    // Per entry: whether some pixel stands on it.
    using EntriesInUse = std::array<bool, kCapacity>;

    // Every entry below Count is in use.
    explicit ColourRoom(const TColorTable& table);
    // Only the entries marked in `inUse` are in use; the others are free, and
    // colours taken fill them, lowest first, before the table grows. A colour
    // taken that a free entry still holds gets that entry back. For pixels
    // that hold indices, which stay as they are.
    ColourRoom(const TColorTable& table, const EntriesInUse& inUse);
    // Only the entries that hold a colour of `used` are in use (the first
    // entry of each such colour, as saving looks colours up), as above. For
    // pixels that hold colours, which saving looks up in the table.
    ColourRoom(const TColorTable& table, const std::unordered_set<Rgb>& used);

    bool holds(Rgb colour) const { return m_first.contains(colour); }
    // The entry a pixel of `colour` takes: the first in use (or taken) that
    // holds it; -1 when the colour is not held.
    int entryHolding(Rgb colour) const;
    int free() const { return kCapacity - static_cast<int>(m_held.size()) + m_freeLeft; }
    // Every colour held, in the order of the table they make: the table's
    // entries first (a repeated one as often as it stands there, a free one
    // with the colour taken into it or else with its old colour), then those added.
    const std::vector<Rgb>& held() const { return m_held; }
    // `table` with the colours held: entries given to colours taken changed,
    // and Count grown (to 16 or 256, sizes every reader takes) when colours
    // were added beyond it.
    TColorTable tableOf(const TColorTable& table) const;

    // Adds each colour of `pixels` not held yet while there is room, in the
    // order met. Returns the distinct colours that found no room, in the order met.
    std::vector<Rgb> take(std::span<const Rgb> pixels);
    // Replaces each colour that is not held by its nearest held colour (the
    // smallest sum of squared differences of red, green and blue; the first
    // such entry on a tie).
    void useNearest(std::span<Rgb> pixels) const;

private:
    Rgb nearest(Rgb colour) const;
    // The entry a colour not held goes into, or -1 when the table is full.
    int entryFor(Rgb colour);

    std::vector<Rgb> m_held;
    std::unordered_map<Rgb, int> m_first; // colour -> its first entry in m_held
    std::vector<bool> m_free;             // per entry of m_held: no colour in use is there
    std::unordered_map<Rgb, int> m_freeEntryOf; // the colour a free entry still holds -> that entry
    int m_nextFree = 0;                   // no free entry lies below it
    int m_freeLeft = 0;                   // how many entries are free
};

// The colour table to save a picture of `colours` with: `table` where each
// colour the picture lacks takes an entry no pixel uses (lowest first), and
// only then an entry beyond Count. Entries the picture uses stay, and so do
// those marked in `alsoInUse` (see entriesOtherImagesUse). Throws
// EColoursDoNotFit when the colours find no room.
TColorTable tableForColours(const TColorTable& table, const std::unordered_set<Rgb>& colours,
                            const ColourRoom::EntriesInUse& alsoInUse = {});

// The entries of the file's global colour table that a pixel of an image
// other than the first stands on, of those images drawn with that table: a
// new first image drawn with it must leave them as they are.
ColourRoom::EntriesInUse entriesOtherImagesUse(const TGifFile& file);

// Thrown when icons bring more colours than the colour table can hold.
class EColoursDoNotFit : public EGifException {
public:
    explicit EColoursDoNotFit(int count);
    int count() const { return m_count; }

private:
    int m_count;
};

// The icons of the first image of a picture file.
class IconSheet {
public:
    // Throws EGifException when the file has no image or its first image is
    // too small for the grid (the message names both sizes).
    explicit IconSheet(TGifFile& file);

    // Unit `number`'s icon in the colours of the image's colour table.
    IconPixels icon(int number) const;

    // Puts each (unit number, icon) into its cell. A pixel whose colour is that
    // of the index it replaces keeps the index; other colours take the first
    // entry of the image's colour table in use that holds them. Colours the
    // table lacks take the entries no pixel uses once the icons are in (of
    // this image, or of another image that shares its table), lowest first,
    // and then are added to the table while it has room (its Count then rises
    // to 16 or 256, the sizes every reader takes). Without `nearest`, colours
    // that find no room throw EColoursDoNotFit before anything changes; with
    // it, they are drawn in the nearest colour the table holds. Icons of a
    // wrong size, numbers outside 1 to 54 and a number given twice throw
    // before anything changes.
    void put(const std::vector<std::pair<int, IconPixels>>& icons, bool nearest);

private:
    TColorTable& table() const;

    TGifFile& m_file;
};

// "The icon is W x H; unit icons are 64 x 48."
std::string wrongIconSizeMessage(long long width, long long height);

} // namespace gif
