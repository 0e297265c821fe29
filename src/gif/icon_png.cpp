/*
 * Reads and writes unit icons as PNG files through lodepng, whose functions are looked up once, at
 * first use, and kept in one static table. Decoding inspects the header first and refuses any size
 * but the icon's. Only then does it decode the pixels as 8-bit RGB and pack each pixel as
 * 0xRRGGBB. Encoding unpacks the same way and passes the bytes to lodepng. Every lodepng error
 * becomes an EGifException carrying lodepng's own error text.
 */
#include "icon_png.h"

#include <lodepng.h>

#include "runtime/loaded_library.h"

#include <cstdlib>
#include <memory>

namespace gif {

namespace {

// lodepng is opened when the first PNG is read or written rather than linked:
// it brings the shared C++ library with it, which tarvenor-tool (whose other
// commands never touch a PNG) otherwise has no need to load at start. lodepng
// is built as C++, so its functions are found by their C++ names; the types
// come from its header.
struct LodePng {
    // Each pointer is typed from the header's declaration, so a call through it is checked like a
    // direct call.
    decltype(&::lodepng_state_init) stateInit;
    decltype(&::lodepng_state_cleanup) stateCleanup;
    decltype(&::lodepng_inspect) inspect;
    decltype(&::lodepng_decode_memory) decodeMemory;
    decltype(&::lodepng_encode_memory) encodeMemory;
    decltype(&::lodepng_error_text) errorText;
};

LodePng load()
{
    const runtime::LoadedLibrary library("liblodepng.so.0", "PNG support");
    LodePng png{};
    library.find("_Z18lodepng_state_initP12LodePNGState", png.stateInit);
    library.find("_Z21lodepng_state_cleanupP12LodePNGState", png.stateCleanup);
    library.find("_Z15lodepng_inspectPjS_P12LodePNGStatePKhm", png.inspect);
    library.find("_Z21lodepng_decode_memoryPPhPjS1_PKhm16LodePNGColorTypej", png.decodeMemory);
    library.find("_Z21lodepng_encode_memoryPPhPmPKhjj16LodePNGColorTypej", png.encodeMemory);
    library.find("_Z18lodepng_error_textj", png.errorText);
    return png;
}

// The function-local static runs load() once, at the first call; if load() throws, the next call
// tries again.
const LodePng& lodepng()
{
    static const LodePng library = load();
    return library;
}

// Buffers that lodepng returns are released with std::free, which matches lodepng's default
// allocator.
struct FreeBuffer {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBuffer>;

// Pairs the init and cleanup of a LodePNGState; copying is deleted so cleanup runs exactly once
// per state.
struct State {
    State() { lodepng().stateInit(&state); }
    ~State() { lodepng().stateCleanup(&state); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    LodePNGState state;
};

[[noreturn]] void notPng(unsigned error)
{
    throw EGifException(std::string("Not a PNG image: ") + lodepng().errorText(error));
}

} // namespace

IconPixels decodeIconPng(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned width = 0;
    unsigned height = 0;
    {
        // The header's state lives only in this block and is cleaned up before the full decode
        // starts.
        State header;
        if (unsigned error = lodepng().inspect(&width, &height, &header.state, in, bytes.size()))
            notPng(error);
    }
    if (width != unsigned(kIconWidth) || height != unsigned(kIconHeight))
        throw EGifException(wrongIconSizeMessage(width, height));

    unsigned char* raw = nullptr;
    // LCT_RGB at 8 bits gives three bytes per pixel whatever the file's colour type, and drops any
    // alpha.
    const unsigned error = lodepng().decodeMemory(&raw, &width, &height, in, bytes.size(), LCT_RGB, 8);
    // The buffer is wrapped before the error check, so it is released on failure as well as on
    // success.
    Buffer rgb(raw);
    if (error)
        notPng(error);
    IconPixels icon(std::size_t(kIconWidth) * kIconHeight);
    for (std::size_t i = 0; i < icon.size(); ++i) {
        const unsigned char* p = rgb.get() + 3 * i;
        // For example, the bytes 0xFF, 0x80 and 0x10 become 0xFF8010.
        icon[i] = (Rgb(p[0]) << 16) | (Rgb(p[1]) << 8) | Rgb(p[2]);
    }
    return icon;
}

std::string encodeIconPng(const IconPixels& icon)
{
    if (icon.size() != std::size_t(kIconWidth) * kIconHeight)
        throw EGifException("An icon must have 64 x 48 pixels");
    std::string rgb(icon.size() * 3, '\0');
    for (std::size_t i = 0; i < icon.size(); ++i) {
        // Each cast keeps the low byte of its shift, so 0xFF8010 splits into 0xFF, 0x80 and 0x10.
        rgb[3 * i] = static_cast<char>(icon[i] >> 16);
        rgb[3 * i + 1] = static_cast<char>(icon[i] >> 8);
        rgb[3 * i + 2] = static_cast<char>(icon[i]);
    }
    unsigned char* raw = nullptr;
    std::size_t size = 0;
    const unsigned error = lodepng().encodeMemory(&raw, &size, reinterpret_cast<const unsigned char*>(rgb.data()),
                                                 kIconWidth, kIconHeight, LCT_RGB, 8);
    Buffer png(raw);
    if (error)
        throw EGifException(std::string("PNG encoding failed: ") + lodepng().errorText(error));
    return std::string(reinterpret_cast<const char*>(png.get()), size);
}

} // namespace gif
