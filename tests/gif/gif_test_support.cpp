/*
 * Builds GIF test inputs and holds reference LZW code for comparing against the gif library.
 * packCodes packs variable-width codes least significant bit first, subBlocks wraps data in
 * length-prefixed sub-blocks, and GifBuilder appends file sections in whatever order its calls are
 * chained, which oneImageFile uses to make a one-image file. encodeSteps and referenceDecode spell
 * out LZW one plain step at a time. fastDecode runs gif::DecodeImage on the same input, and both
 * decoders report a failure as a string naming the exception's kind, so tests can compare pixels
 * and outcomes side by side. Seeded noise, a self-removing temporary directory and binary file I/O
 * complete the helpers.
 */
#include "gif_test_support.h"

#include "gif/pixel_arrays.h"
#include "gif/gif_exception.h"
#include "gif/interlace.h"
#include "gif/lzw_decoder.h"
#include "runtime/exceptions.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Each code goes in above the bits already held, and every full byte is emitted from the bottom.
// Any leftover bits are zero-padded into a last byte. Example: {4,3},{1,3} gives buffer 4 | 1<<3 =
// 12 with count 6, so the output is one byte 0x0C. Fewer than 8 bits stay held between codes, so
// the 64-bit buffer never overflows.
std::string packCodes(const std::vector<std::pair<std::uint32_t, int>>& codes)
{
    std::string out;
    std::uint64_t buffer = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        buffer |= std::uint64_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        out.push_back(static_cast<char>(buffer & 0xFF));
    return out;
}

std::string deferredClearStream()
{
    // Roots in a pattern, one pixel each, fill entries 6 to 4095 with pairs.
    std::vector<std::pair<std::uint32_t, int>> codes{{4, 3}};
    // Roots 0 to 3 with clear 4 and end 5 start at 3 bits, with the first free entry at 6.
    int width = 3;
    for (std::uint32_t i = 0, nextFree = 6; nextFree < 4096; ++i) {
        codes.push_back({(i * 7 + i / 5) % 4, width});
        // The first code makes no entry; each later one makes one. Width grows when the count
        // reaches 1<<width: nextFree goes 6, 7, 8 after i=2, so from i=3 codes are 4 bits. This
        // matches the decoder's grow(). At 4096 the width stays 12 and the loop ends.
        if (i > 0 && ++nextFree == (1u << width) && width < 12)
            ++width;
    }
    // The table is full: codes of old entries and roots at 12 bits, then the clear code.
    for (std::uint32_t code : {6u, 4095u, 1u, 2000u, 3u, 4u})
        codes.push_back({code, 12});
    // A root, the entry it makes at once (its own string twice), the end.
    for (std::uint32_t code : {2u, 6u, 5u})
        codes.push_back({code, 3});
    return packCodes(codes);
}

// Cuts data into chunks of at most 255 bytes, each prefixed by its length, then adds a zero-length
// terminator. 600 bytes become 255, 255 and 90. Empty data gives only the terminator byte.
std::string subBlocks(const std::string& data)
{
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<char>(n));
        out.append(data, at, n);
    }
    out.push_back('\0');
    return out;
}

GifBuilder& GifBuilder::header(const std::string& text)
{
    bytes += text;
    return *this;
}

// Logical screen descriptor: width and height as little-endian 16-bit values, then the flags,
// background index and aspect bytes.
GifBuilder& GifBuilder::screen(std::uint16_t width, std::uint16_t height, std::uint8_t flags, std::uint8_t background,
                               std::uint8_t aspect)
{
    bytes.push_back(static_cast<char>(width & 0xFF));
    bytes.push_back(static_cast<char>(width >> 8));
    bytes.push_back(static_cast<char>(height & 0xFF));
    bytes.push_back(static_cast<char>(height >> 8));
    bytes.push_back(static_cast<char>(flags));
    bytes.push_back(static_cast<char>(background));
    bytes.push_back(static_cast<char>(aspect));
    return *this;
}

// Writes the given number of RGB triples (i, 2i, 3i), truncated to bytes, so colours are distinct
// and predictable. The count is not checked against the screen flags.
GifBuilder& GifBuilder::table(int entries)
{
    for (int i = 0; i < entries; ++i) {
        bytes.push_back(static_cast<char>(i & 0xFF));
        bytes.push_back(static_cast<char>((2 * i) & 0xFF));
        bytes.push_back(static_cast<char>((3 * i) & 0xFF));
    }
    return *this;
}

// Image separator ',' then left, top, width and height as little-endian 16-bit values, then the
// flags byte.
GifBuilder& GifBuilder::image(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                              std::uint8_t flags)
{
    bytes.push_back(',');
    for (std::uint16_t v : {left, top, width, height}) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    bytes.push_back(static_cast<char>(flags));
    return *this;
}

// The LZW minimum code size byte precedes the sub-blocked stream.
GifBuilder& GifBuilder::data(std::uint8_t codeSize, const std::string& stream)
{
    bytes.push_back(static_cast<char>(codeSize));
    bytes += subBlocks(stream);
    return *this;
}

// Appends bytes as given, for sections the other methods do not build.
GifBuilder& GifBuilder::raw(const std::string& more)
{
    bytes += more;
    return *this;
}

GifBuilder& GifBuilder::trailer()
{
    bytes.push_back(';');
    return *this;
}

std::string oneImageFile(std::uint16_t width, std::uint16_t height, int bits, std::uint8_t codeSize,
                         const std::string& stream, bool interlaced)
{
    GifBuilder b;
    // 0x80 sets the global colour table flag and bits-1 its size, so bits=2 gives flags 0x81 and a
    // 4-entry table. 0x40 in the image flags marks interlacing.
    b.header()
        .screen(width, height, static_cast<std::uint8_t>(0x80 | (bits - 1)))
        .table(1 << bits)
        .image(0, 0, width, height, interlaced ? 0x40 : 0)
        .data(codeSize, stream)
        .trailer();
    return b.bytes;
}

// ---------------------------------------------------------------------------
// The reference encoder: one plain step after another, pixels counted from 1.

namespace {

// prefix and suffix describe each entry as an earlier code plus one byte, with 4097 slots so index
// 4096 is valid. firstFree is the first non-root code, nextFree the next unassigned one, and full
// is set once nextFree reaches 4096.
struct LinearTable {
    std::vector<std::uint32_t> prefix = std::vector<std::uint32_t>(4097);
    std::vector<std::uint32_t> suffix = std::vector<std::uint32_t>(4097);
    int codeWidth = 0;
    bool full = false;
    std::uint32_t firstFree = 0;
    std::uint32_t nextFree = 0;

    void reset(int w)
    {
        std::fill(prefix.begin(), prefix.end(), 0);
        std::fill(suffix.begin(), suffix.end(), 0);
        codeWidth = w;
        // w is the code width, codeSize+1, so 1<<(w-1) is the clear code and +2 skips clear and
        // end. For w=3 entries start at 6.
        firstFree = nextFree = (1u << (w - 1)) + 2;
        full = false;
    }
    // The width widens only once nextFree passes 1<<codeWidth. This encoder adds each entry before
    // writing the code that follows, one step ahead of a decoder, which widens when nextFree
    // equals the limit. A full table keeps its width.
    void add(std::uint32_t p, std::uint32_t b)
    {
        prefix[nextFree] = p;
        suffix[nextFree] = b;
        ++nextFree;
        if (nextFree == 4096)
            full = true;
        else if ((1u << codeWidth) < nextFree)
            ++codeWidth;
    }
    // A linear search for the entry (k, last), starting above k because every entry's code exceeds
    // its prefix's code. It covers up to nextFree-1, the entry just added. On a hit, k becomes
    // that entry's code.
    bool find(std::uint32_t& k, std::uint32_t last)
    {
        for (std::uint32_t code = std::max(firstFree, k + 1); code <= nextFree - 1; ++code) {
            if (prefix[code] == k && suffix[code] == last) {
                k = code;
                return true;
            }
        }
        return false;
    }
};

// The same least-significant-bit-first packing as packCodes. The buffer is 32 bits, which is
// enough because fewer than 8 bits stay held and codes are at most 12 bits; adding equals OR-ing
// since the bits above bitCount are zero.
struct Packer {
    std::vector<std::uint8_t> bytes;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    void put(std::uint32_t code, int width)
    {
        bitBuffer += code << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    }
};

} // namespace

namespace {

// The reference encoder. With `fillsAt`, it stops after the code written in
// the iteration whose entry fills the table, and stores how many pixels the
// codes up to it have taken (0 when the table never fills).
std::vector<std::uint8_t> encodeSteps(const std::vector<std::uint8_t>& pixels, int codeSize, std::size_t* fillsAt)
{
    const std::size_t n = pixels.size();
    // Pixels are addressed from 1 through at(), so an empty pixel vector throws std::out_of_range
    // at p(1).
    auto p = [&](std::size_t i) -> std::uint32_t { return pixels.at(i - 1); };
    LinearTable table;
    table.reset(codeSize + 1);
    const std::uint32_t clear = 1u << codeSize;
    const std::uint32_t end = clear + 1;
    Packer packer;
    // The stream opens with a clear code, then the first pixel as a root code that makes no entry.
    packer.put(clear, table.codeWidth);
    packer.put(p(1), table.codeWidth);
    std::uint32_t previous = p(1);
    std::size_t i = 2;
    while (i <= n) {
        std::vector<std::uint32_t> s{p(i)};
        ++i;
        // Each new string first records the entry previous plus its own first pixel, then grows
        // greedily.
        table.add(previous, s.front());
        std::uint32_t current = s.front();
        bool found = true;
        // The string is extended while the table knows it. On a miss, the pixel that missed is
        // given back (i decremented) to start the next string, and current keeps the longest
        // match.
        while (found && i <= n) {
            s.push_back(p(i));
            ++i;
            found = table.find(current, s.back());
        }
        if (!found) {
            s.pop_back();
            --i;
        }
        packer.put(current, table.codeWidth);
        previous = current;
        // i-1 counts the pixels used up by the codes written so far.
        if (fillsAt && table.full) {
            *fillsAt = i - 1;
            return {};
        }
        // The clear is written at once, at 12 bits, right after the code that filled the table.
        // The reset then restarts exactly like the opening: one root pixel with no entry.
        if (table.full && i <= n) {
            packer.put(clear, table.codeWidth);
            table.reset(codeSize + 1);
            packer.put(p(i), table.codeWidth);
            previous = p(i);
            ++i;
        }
    }
    // The end code uses the current width, and a partial last byte is flushed zero-padded.
    packer.put(end, table.codeWidth);
    if (packer.bitCount != 0)
        packer.bytes.push_back(static_cast<std::uint8_t>(packer.bitBuffer & 0xFF));
    return packer.bytes;
}

} // namespace

std::vector<std::uint8_t> referenceEncode(const std::vector<std::uint8_t>& pixels, int codeSize)
{
    return encodeSteps(pixels, codeSize, nullptr);
}

std::size_t lengthWhereTableFills(const std::vector<std::uint8_t>& pixels, int codeSize)
{
    // taken starts at 0, which is what comes back when the table never fills.
    std::size_t taken = 0;
    encodeSteps(pixels, codeSize, &taken);
    return taken;
}

// ---------------------------------------------------------------------------
// The reference decoder.

namespace {

struct DecodeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first matching dynamic type wins, so the check order decides the label when a type matches
// more than one check.
std::string describe(const std::exception& e)
{
    if (dynamic_cast<const gif::EGifException*>(&e))
        return std::string("EGifException: ") + e.what();
    if (dynamic_cast<const gif::EIndexOutOfBounds*>(&e))
        return std::string("EIndexOutOfBounds: ") + e.what();
    if (dynamic_cast<const runtime::EListError*>(&e))
        return std::string("EListError: ") + e.what();
    return std::string("other: ") + e.what();
}

} // namespace

std::string referenceDecode(const std::string& stream, int c, int width, int height, bool interlaced,
                            std::vector<std::uint8_t>& pixels)
{
    // The pixels are zeroed first, so after a failure the rows not yet copied stay 0. The result
    // is "" on success, else describe()'s text.
    pixels.assign(std::size_t(width) * height, 0);
    try {
        if (c < 2 || c > 9)
            throw gif::EGifException("Bad code Size");
        // The data as 255-byte blocks, read byte by byte.
        gif::TByteBuffer data = bufferOf(stream);
        data.Rewind();
        const std::uint32_t clear = 1u << c;
        const std::uint32_t end = clear + 1;
        int codeWidth = c + 1;
        std::uint32_t nextFree = end + 1;
        // When nextFree reaches limit, grow() doubles it and widens codes until they are 12 bits.
        std::uint32_t limit = 1u << codeWidth;
        std::vector<std::uint32_t> prefix(4096), suffix(4096);
        std::vector<std::uint8_t> stack;
        std::uint32_t previous = 0;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
        // column counts from 1 within the row buffer, rowIndex from 0 in the image, and pass feeds
        // NextInterlacedRow.
        int column = 1;
        int rowIndex = 0;
        int pass = 1;
        std::int64_t produced = 0;
        const std::int64_t total = std::int64_t(width) * height;

        int pending = 0;
        std::uint32_t current = 0;
        // pending is the number of unread bits left in current. The low code bits come from its
        // top, and further bytes join above them. Example at width 3: a fresh byte leaves pending
        // 5 and yields its low 3 bits, and the next call starts from current >> 3.
        auto readCode = [&](std::uint32_t& code) -> bool {
            try {
                if (pending == 0) {
                    current = data.ReadByte();
                    pending = 8;
                }
                std::uint32_t value = current >> (8 - pending);
                while (codeWidth > pending) {
                    current = data.ReadByte();
                    value |= current << pending;
                    pending += 8;
                }
                pending -= codeWidth;
                code = value & ((1u << codeWidth) - 1);
                return true;
            } catch (const runtime::EListError&) {
                // Running out after the image is complete ends it.
                if (produced >= total)
                    return false;
                throw;
            }
        };
        // Follows prefixes down to a root (any code not above end) to get a string's first byte.
        auto firstOf = [&](std::uint32_t code) {
            while (code > end)
                code = prefix[code];
            return static_cast<std::uint8_t>(code);
        };
        // Suffixes are pushed from the string's end, so the stack's back is the first byte; output
        // pops from the back.
        auto pushString = [&](std::uint32_t code) {
            while (code > end) {
                stack.push_back(static_cast<std::uint8_t>(suffix[code]));
                code = prefix[code];
            }
            stack.push_back(static_cast<std::uint8_t>(code));
        };
        auto grow = [&] {
            ++nextFree;
            // A full table stays 12 bits wide and takes no entry until the next clear code.
            if (nextFree == limit && codeWidth < 12) {
                limit *= 2;
                ++codeWidth;
            }
        };

        std::uint32_t code = 0;
        if (!readCode(code))
            return "";
        // A stream that does not begin with a clear code reads as if it did.
        bool pretendClear = code != clear && code != end;
        std::uint32_t held = code;
        if (pretendClear)
            code = clear;
        while (code != end) {
            if (code == clear) {
                codeWidth = c + 1;
                nextFree = end + 1;
                limit = 1u << codeWidth;
                if (pretendClear) {
                    code = held;
                    pretendClear = false;
                } else {
                    // A run of clear codes counts as one.
                    do {
                        if (!readCode(code))
                            return "";
                    } while (code == clear);
                }
                if (code == end)
                    throw gif::EGifException("Bad code");
                // After a clear only roots are defined, so any larger code is read as root 0.
                if (code >= nextFree)
                    code = 0;
                stack.push_back(static_cast<std::uint8_t>(code));
                previous = code;
            } else if (code < nextFree) {
                pushString(code);
                if (nextFree < 4096) {
                    prefix[nextFree] = previous;
                    suffix[nextFree] = firstOf(code);
                    grow();
                }
                previous = code;
            } else if (code == nextFree) {
                std::uint8_t first = firstOf(previous);
                if (nextFree < 4096) {
                    prefix[nextFree] = previous;
                    suffix[nextFree] = first;
                    grow();
                }
                pushString(code);
                previous = code;
            } else {
                throw gif::EGifException("Bad code");
            }
            while (!stack.empty()) {
                // A string longer than the rest of the row is reported as an index error, not
                // split across rows.
                if (column > width)
                    throw gif::EIndexOutOfBounds(); // the row buffer has no such byte
                row[std::size_t(column) - 1] = stack.back();
                stack.pop_back();
                ++column;
                ++produced;
                if (column > width) {
                    // The row index must lie in 0..height-1 before the row is copied into pixels.
                    if (rowIndex + 1 < 1 || rowIndex + 1 > height)
                        throw gif::EIndexOutOfBounds();
                    std::copy(row.begin(), row.end(), pixels.begin() + std::int64_t(rowIndex) * width);
                    rowIndex = interlaced ? gif::NextInterlacedRow(rowIndex, height, pass) : rowIndex + 1;
                    column = 1;
                }
            }
            // A stream that runs out once every pixel has been produced ends quietly; earlier,
            // readCode rethrows.
            if (!readCode(code))
                return "";
        }
        return "";
    } catch (const std::exception& e) {
        return describe(e);
    }
}

std::string fastDecode(const std::string& stream, int codeSize, int width, int height, bool interlaced,
                       std::vector<std::uint8_t>& pixels)
{
    // Filled with a byte the decoder never writes unasked, so that every cell
    // it leaves out shows.
    gif::TByteArray2D matrix(width, height);
    // The fill is skipped for a zero-sized image, which has no cells to fill.
    if (matrix.Cells().Count() > 0)
        std::memset(matrix.Cells().Memory(), 0xAB, static_cast<std::size_t>(matrix.Cells().Count()));
    std::string outcome;
    try {
        gif::DecodeImage(bufferOf(stream), codeSize, interlaced, matrix);
    } catch (const std::exception& e) {
        outcome = describe(e);
    }
    // Pixels are copied even after an exception, so partial output can be compared with the
    // reference's.
    pixels.assign(matrix.Cells().Memory(), matrix.Cells().Memory() + matrix.Cells().Count());
    return outcome;
}

// Blocks are numbered from 1. Joining them reverses bufferOf.
std::string streamOf(const gif::TByteBuffer& buffer)
{
    std::string out;
    for (int b = 1; b <= buffer.BlockCount(); ++b)
        out += buffer.GetBlock(b);
    return out;
}

gif::TByteBuffer bufferOf(const std::string& stream)
{
    gif::TByteBuffer buffer;
    // substr clamps the last chunk, and an empty stream adds no block.
    for (std::size_t at = 0; at < stream.size(); at += 255)
        buffer.AddBlock(std::string_view(stream).substr(at, 255));
    return buffer;
}

// A fixed seed gives the same pixels on every run. Values lie in [0, colours), so colours must be
// positive.
std::vector<std::uint8_t> noise(std::size_t count, int colours, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(count);
    for (auto& v : out)
        v = static_cast<std::uint8_t>(random() % static_cast<std::uint32_t>(colours));
    return out;
}

TempDir::TempDir()
{
    // mkdtemp replaces the XXXXXX and creates the directory in place, so it needs a writable,
    // null-terminated copy of the pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "tre-gif-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a temporary directory");
    path = name.data();
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode and truncation make the file exactly the given bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testsupport
