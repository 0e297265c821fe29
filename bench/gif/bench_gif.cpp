// Times our decoder and encoder against giflib (DGifSlurp, EGifSpew) on the
// same images, all in memory, and prints our time divided by giflib's (the
// best of several runs, in CPU time).
// With a folder argument it also writes the test images there as GIF files.
#include "gif/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::string name;
    int width, height, colours;
    std::vector<std::uint8_t> pixels;
};

Picture noise(int size, int colours)
{
    Picture p{"noise" + std::to_string(colours), size, size, colours, {}};
    std::mt19937 random(42);
    p.pixels.resize(std::size_t(size) * size);
    for (auto& v : p.pixels)
        v = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
    return p;
}

Picture gradient(int size)
{
    Picture p{"gradient", size, size, 256, {}};
    p.pixels.resize(std::size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.pixels[std::size_t(y) * size + x] = static_cast<std::uint8_t>((x + y) * 255 / (2 * size - 2));
    return p;
}

Picture flat(int size)
{
    Picture p{"flat", size, size, 16, std::vector<std::uint8_t>(std::size_t(size) * size, 5)};
    return p;
}

// Nine columns and six rows of 64 x 48 cells, one-pixel lines between and
// around them, each cell holding a small made-up unit shape.
Picture iconSheet()
{
    const int w = 9 * 65 + 1, h = 6 * 49 + 1;
    Picture p{"icons", w, h, 256, std::vector<std::uint8_t>(std::size_t(w) * h, 0)};
    std::mt19937 random(7);
    for (int cy = 0; cy < 6; ++cy)
        for (int cx = 0; cx < 9; ++cx) {
            const int x0 = 1 + cx * 65, y0 = 1 + cy * 49;
            const auto body = static_cast<std::uint8_t>(20 + random() % 200);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    std::uint8_t v = 255; // background
                    const double dx = (x - 32) / 22.0, dy = (y - 26) / 14.0;
                    if (dx * dx + dy * dy < 1.0)
                        v = static_cast<std::uint8_t>(body + (x / 8 + y / 6) % 4);
                    if (y > 38 && y < 43 && x > 12 && x < 52)
                        v = 3; // the "wheels"
                    p.pixels[std::size_t(y0 + y) * w + x0 + x] = v;
                }
        }
    return p;
}

std::string ourFile(const Picture& p)
{
    gif::TGifFile file;
    file.GlobalColorTable.Count = p.colours;
    file.GlobalBits = static_cast<std::uint8_t>(std::log2(p.colours));
    file.ScreenWidth = static_cast<std::uint16_t>(p.width);
    file.ScreenHeight = static_cast<std::uint16_t>(p.height);
    auto image = std::make_unique<gif::TGifSubImage>(p.colours, &file);
    image->Width = static_cast<std::uint16_t>(p.width);
    image->Height = static_cast<std::uint16_t>(p.height);
    image->Pixels = gif::TByteArray2D(p.width, p.height);
    std::memcpy(image->Pixels.Cells().Memory(), p.pixels.data(), p.pixels.size());
    file.Images.push_back(std::move(image));
    return file.SaveToMemory();
}

// giflib reads from and writes to memory through these.
struct Reader {
    const std::string* bytes;
    std::size_t pos = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* r = static_cast<Reader*>(gif->UserData);
    std::size_t n = std::min<std::size_t>(std::size_t(length), r->bytes->size() - r->pos);
    std::memcpy(buffer, r->bytes->data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

int writeToMemory(GifFileType* gif, const GifByteType* buffer, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), std::size_t(length));
    return length;
}

void giflibDecode(const std::string& bytes)
{
    Reader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        std::fprintf(stderr, "giflib cannot read the image\n");
        std::exit(1);
    }
    DGifCloseFile(gif, &error);
}

void ourDecode(const std::string& bytes)
{
    gif::TGifFile file;
    file.LoadFromMemory(bytes);
}

// Prepares what EGifSpew needs; the timer covers only EGifSpew itself.
GifFileType* giflibPrepare(const Picture& p, std::string& out)
{
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToMemory, &error);
    gif->SWidth = p.width;
    gif->SHeight = p.height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    std::vector<GifColorType> colours(static_cast<std::size_t>(p.colours));
    for (int i = 0; i < p.colours; ++i)
        colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i), static_cast<GifByteType>(i)};
    gif->SColorMap = GifMakeMapObject(p.colours, colours.data());
    SavedImage image{};
    image.ImageDesc.Width = p.width;
    image.ImageDesc.Height = p.height;
    image.RasterBits = static_cast<GifByteType*>(std::malloc(p.pixels.size()));
    std::memcpy(image.RasterBits, p.pixels.data(), p.pixels.size());
    GifMakeSavedImage(gif, &image);
    return gif;
}

// CPU time of this thread, so that other work on a shared machine counts less.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double seconds(const std::function<void()>& action)
{
    const double start = cpuSeconds();
    action();
    return cpuSeconds() - start;
}

// The best of the runs: the least disturbed by anything else.
double best(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char** argv)
{
    const int size = 2048;
    std::vector<Picture> pictures{noise(size, 256), noise(size, 16), gradient(size), flat(size), iconSheet()};
    if (argc > 1) {
        for (const auto& p : pictures) {
            std::ofstream out(std::string(argv[1]) + "/" + p.name + ".gif", std::ios::binary);
            const std::string bytes = ourFile(p);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::printf("%-10s %9s | %10s %10s %6s | %10s %10s %6s\n", "image", "size", "dec ours", "dec giflib", "ratio",
                "enc ours", "enc giflib", "ratio");
    for (const auto& p : pictures) {
        const std::string bytes = ourFile(p);
        const int runs = p.width * p.height > 1'000'000 ? 15 : 101;
        std::vector<double> decOurs, decGiflib, encOurs, encGiflib;
        for (int r = 0; r < runs; ++r) {
            decOurs.push_back(seconds([&] { ourDecode(bytes); }));
            decGiflib.push_back(seconds([&] { giflibDecode(bytes); }));

            gif::TGifFile file;
            file.LoadFromMemory(bytes);
            encOurs.push_back(seconds([&] { file.SaveToMemory(); }));

            std::string out;
            GifFileType* gif = giflibPrepare(p, out);
            int error = 0;
            encGiflib.push_back(seconds([&] {
                if (EGifSpew(gif) != GIF_OK)
                    std::fprintf(stderr, "EGifSpew failed\n");
            }));
            (void)error;
        }
        const double d1 = best(decOurs), d2 = best(decGiflib), e1 = best(encOurs), e2 = best(encGiflib);
        std::printf("%-10s %4dx%-4d | %8.2fms %8.2fms %6.2f | %8.2fms %8.2fms %6.2f\n", p.name.c_str(), p.width,
                    p.height, d1 * 1e3, d2 * 1e3, d1 / d2, e1 * 1e3, e2 * 1e3, e1 / e2);
    }
    return 0;
}
