// Helpers of the GIF tests: building GIF files byte by byte, packing explicit
// code streams, and plain reference coders written straight from the format
// rules, against which the fast coders are compared.
#pragma once

#include "gif/codec_options.h"

#include "gif/byte_buffer.h"
#include "gif/pixel_arrays.h"
#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "runtime/exceptions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// How loading `bytes` into `file` ends: "" for success, otherwise the kind of
// exception and its message.
inline std::string loadOutcome(const std::string& bytes, gif::TGifFile& file)
{
    try {
        file.LoadFromMemory(bytes);
        return "";
    } catch (const gif::EGifException& e) {
        return std::string("EGifException: ") + e.what();
    } catch (const runtime::EInOutError& e) {
        return std::string("EInOutError: ") + e.what();
    } catch (const runtime::EListError& e) {
        return std::string("EListError: ") + e.what();
    } catch (const gif::EIndexOutOfBounds& e) {
        return std::string("EIndexOutOfBounds: ") + e.what();
    } catch (const runtime::Exception& e) {
        return std::string("other: ") + e.what();
    }
}

inline std::string loadOutcome(const std::string& bytes)
{
    gif::TGifFile file;
    return loadOutcome(bytes, file);
}

// Codes with their widths, packed least significant bit first.
std::string packCodes(const std::vector<std::pair<std::uint32_t, int>>& codes);

// A code stream at code size 2 whose encoder lets the table fill and goes on
// with 12-bit codes, which add no entries, until a clear code comes (a
// "deferred clear"); then a few codes at 3 bits again. It holds
// kDeferredClearPixels pixels.
std::string deferredClearStream();
constexpr int kDeferredClearPixels = 4102;

// Data cut into sub-blocks of at most 255 bytes, followed by the 0 terminator.
std::string subBlocks(const std::string& data);

// A GIF file assembled part by part.
struct GifBuilder {
    std::string bytes;
    GifBuilder& header(const std::string& text = "GIF89a");
    // Screen descriptor; `flags` as in the file.
    GifBuilder& screen(std::uint16_t width, std::uint16_t height, std::uint8_t flags, std::uint8_t background = 0,
                       std::uint8_t aspect = 0);
    // `entries` colours: entry i is (i, 2i, 3i) modulo 256.
    GifBuilder& table(int entries);
    GifBuilder& image(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                      std::uint8_t flags = 0);
    // Code size byte, the data as sub-blocks and the terminator.
    GifBuilder& data(std::uint8_t codeSize, const std::string& stream);
    GifBuilder& raw(const std::string& more);
    GifBuilder& trailer();
};

// A whole file with one image of `width` x `height` (global table of 2^bits
// entries) whose data is `stream` at `codeSize`.
std::string oneImageFile(std::uint16_t width, std::uint16_t height, int bits, std::uint8_t codeSize,
                         const std::string& stream, bool interlaced = false);

// The encoder in its plainest form, step by step, with a linear scan of the table.
std::vector<std::uint8_t> referenceEncode(const std::vector<std::uint8_t>& pixels, int codeSize);

// The length at which `pixels`, cut there, end with the code whose table
// entry fills the table (entry 4095): the encoder then writes the end code
// straight after that code, with no clear code between. 0 when the table
// never fills.
std::size_t lengthWhereTableFills(const std::vector<std::uint8_t>& pixels, int codeSize);

// The decoder in its plainest form: a stack of colour indices, a row
// buffer stored when full. Fills `pixels` (width x height, 0-based rows) and
// returns "" on success, or the failure as "<kind>: <message>".
std::string referenceDecode(const std::string& stream, int codeSize, int width, int height, bool interlaced,
                            std::vector<std::uint8_t>& pixels);

// The same outcome description for our decoder.
std::string fastDecode(const std::string& stream, int codeSize, int width, int height, bool interlaced,
                       std::vector<std::uint8_t>& pixels);

// The stream of a buffer, its blocks end to end.
std::string streamOf(const gif::TByteBuffer& buffer);
gif::TByteBuffer bufferOf(const std::string& stream);

// Images for the coder tests: noise of `colours` colours, flat, gradients.
std::vector<std::uint8_t> noise(std::size_t count, int colours, std::uint32_t seed);

// A directory that is removed with everything in it when the object dies.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace testsupport
