// The GIF container's block labels and the bits of its packed bytes, named
// once for the reader and the writer.
#pragma once

#include <cstdint>
#include <string_view>

namespace gif {

// The versions after the three signature bytes that the reader accepts: the
// two of the format, in either case, as some programs write them.
inline bool IsKnownVersion(std::string_view version)
{
    return version == "87a" || version == "89a" || version == "87A" || version == "89A";
}

// What starts each block after the logical screen.
constexpr std::uint8_t kExtensionIntroducer = 0x21; // '!'
constexpr std::uint8_t kImageSeparator = 0x2C;      // ','
constexpr std::uint8_t kTrailer = 0x3B;             // ';'

// The label after an extension introducer, and the fixed bytes each kind
// carries after its label (block size included).
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kPlainTextLabel = 0x01;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr int kGraphicControlBytes = 6; // size, packed byte, delay, transparent index, terminator
constexpr int kPlainTextBytes = 13;     // size and 12 bytes of text grid
constexpr int kApplicationBytes = 12;   // size, 8-byte identifier, 3-byte code

// The logical screen descriptor's packed byte.
constexpr std::uint8_t kGlobalTableFlag = 0x80;
constexpr int kColorResolutionShift = 4; // bits 4 to 6: colour resolution - 1
constexpr std::uint8_t kTableSizeBits = 0x07; // bits 0 to 2: the table has 2^(value + 1) entries

// The image descriptor's packed byte (its table size in kTableSizeBits too).
constexpr std::uint8_t kLocalTableFlag = 0x80;
constexpr std::uint8_t kInterlacedFlag = 0x40;

// The bits of a table size field: a table of 2^bits entries.
inline int TableBits(std::uint8_t packed)
{
    return (packed & kTableSizeBits) + 1;
}

} // namespace gif
