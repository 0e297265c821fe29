#include "icon_png.h"

#include <lodepng.h>

#include <cstdlib>
#include <memory>

namespace gif {

namespace {

struct FreeBuffer {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBuffer>;

struct State {
    State() { lodepng_state_init(&state); }
    ~State() { lodepng_state_cleanup(&state); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    LodePNGState state;
};

[[noreturn]] void notPng(unsigned error)
{
    throw EGifException(std::string("Not a PNG image: ") + lodepng_error_text(error));
}

} // namespace

IconPixels decodeIconPng(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned width = 0;
    unsigned height = 0;
    {
        State header;
        if (unsigned error = lodepng_inspect(&width, &height, &header.state, in, bytes.size()))
            notPng(error);
    }
    if (width != unsigned(kIconWidth) || height != unsigned(kIconHeight))
        throw EGifException(wrongIconSizeMessage(width, height));

    unsigned char* raw = nullptr;
    const unsigned error = lodepng_decode_memory(&raw, &width, &height, in, bytes.size(), LCT_RGB, 8);
    Buffer rgb(raw);
    if (error)
        notPng(error);
    IconPixels icon(std::size_t(kIconWidth) * kIconHeight);
    for (std::size_t i = 0; i < icon.size(); ++i) {
        const unsigned char* p = rgb.get() + 3 * i;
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
        rgb[3 * i] = static_cast<char>(icon[i] >> 16);
        rgb[3 * i + 1] = static_cast<char>(icon[i] >> 8);
        rgb[3 * i + 2] = static_cast<char>(icon[i]);
    }
    unsigned char* raw = nullptr;
    std::size_t size = 0;
    const unsigned error = lodepng_encode_memory(&raw, &size, reinterpret_cast<const unsigned char*>(rgb.data()),
                                                 kIconWidth, kIconHeight, LCT_RGB, 8);
    Buffer png(raw);
    if (error)
        throw EGifException(std::string("PNG encoding failed: ") + lodepng_error_text(error));
    return std::string(reinterpret_cast<const char*>(png.get()), size);
}

} // namespace gif
