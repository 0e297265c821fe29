// The colour table record of a GIF file or image, and its two routines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace gif {

struct ColorEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const ColorEntry&, const ColorEntry&) = default;
};

// Always room for 256 entries; entries at and beyond Count keep whatever they
// held. Copied by value as a whole.
struct TColorTable {
    std::array<ColorEntry, 256> Entries{};
    std::int32_t Count = 0;
    friend bool operator==(const TColorTable&, const TColorTable&) = default;
};

// A colour table kept on the heap, or none: an image's own table, which most
// images do not have, so that an image without one costs a pointer, not 772
// bytes. Copied as a whole, like the table itself.
class OptionalColorTable {
public:
    OptionalColorTable() = default;
    OptionalColorTable(const TColorTable& table) : table_(std::make_unique<TColorTable>(table)) {}
    OptionalColorTable(const OptionalColorTable& other)
        : table_(other.table_ ? std::make_unique<TColorTable>(*other.table_) : nullptr)
    {
    }
    OptionalColorTable& operator=(const OptionalColorTable& other)
    {
        OptionalColorTable copy(other);
        table_.swap(copy.table_);
        return *this;
    }
    OptionalColorTable(OptionalColorTable&&) noexcept = default;
    OptionalColorTable& operator=(OptionalColorTable&&) noexcept = default;

    explicit operator bool() const { return table_ != nullptr; }
    TColorTable& operator*() { return *table_; }
    const TColorTable& operator*() const { return *table_; }
    TColorTable* operator->() { return table_.get(); }
    const TColorTable* operator->() const { return table_.get(); }

    friend bool operator==(const OptionalColorTable& a, const OptionalColorTable& b)
    {
        return a.table_ && b.table_ ? *a.table_ == *b.table_ : a.table_ == b.table_;
    }

private:
    std::unique_ptr<TColorTable> table_;
};

// The table sizes GIF allows: 2, 4, 8, ... 256 entries. Returns the bits of
// the size (1 to 8), or 0 for any other count.
int TableBitsForCount(std::int32_t count);

// Sets Count and, for 2, 16 and 256, the default colours (black and white; the
// sixteen standard colours; a grey ramp). Other counts leave the entries alone.
void InitColorTable(TColorTable& table, std::int32_t count);

// The table size that holds `count` entries as a grown table takes it: 2 or
// less stays; 3 to 16 becomes 16; more becomes 256 (sizes every reader takes).
std::int32_t GrownTableSize(std::int32_t count);

// The size of a table of `count` entries in bits, as the file's flags give it
// (the smallest b with 2^b >= count, 1 to 8).
std::uint8_t ColorTableBits(std::int32_t count);

// `colour` holds red in its lowest byte, green in the next and blue in the
// third. Returns the first entry below Count with the same three bytes, or -1.
int FindColor(const TColorTable& table, std::uint32_t colour);

} // namespace gif
