// Times our decoder and encoder against giflib (DGifSlurp, EGifSpew) on the
// same images, all in memory, in paired runs whose order alternates, and prints
// the medians of each side's CPU time and of the pairs' ratios (ours divided by
// giflib's). Medians, not the best run: the best run hides the spread a user
// meets.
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

void ourDecode(const std::string& bytes, const gif::CodecOptions& options)
{
    gif::TGifFile file;
    file.LoadFromMemory(bytes, options);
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times both sides as a pair, the side that goes first taking turns with the
// run number, so that a slow spell of a shared machine falls on both.
void timePair(int run, const std::function<void()>& ours, const std::function<void()>& theirs,
              std::vector<double>& oursTimes, std::vector<double>& theirTimes, std::vector<double>& ratios)
{
    double a = 0, b = 0;
    if (run % 2 == 0) {
        a = seconds(ours);
        b = seconds(theirs);
    } else {
        b = seconds(theirs);
        a = seconds(ours);
    }
    oursTimes.push_back(a);
    theirTimes.push_back(b);
    ratios.push_back(a / b);
}

} // namespace

int main(int argc, char** argv)
{
    const int size = 2048;
    const gif::CodecOptions options;
    std::vector<Picture> pictures{noise(size, 256), noise(size, 16), gradient(size), flat(size), iconSheet()};
    if (argc > 1) {
        for (const auto& p : pictures) {
            std::ofstream out(std::string(argv[1]) + "/" + p.name + ".gif", std::ios::binary);
            const std::string bytes = ourFile(p);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::printf("in memory, CPU time: medians of paired runs (21 a picture, 101 for the icons) whose order alternates\n");
    std::printf("%-10s %9s | %10s %10s %6s | %10s %10s %6s\n", "image", "size", "dec ours", "dec giflib", "ratio",
                "enc ours", "enc giflib", "ratio");
    for (const auto& p : pictures) {
        const std::string bytes = ourFile(p);
        const int runs = p.width * p.height > 1'000'000 ? 21 : 101;
        std::vector<double> decOurs, decGiflib, decRatio, encOurs, encGiflib, encRatio;
        gif::TGifFile file;
        file.LoadFromMemory(bytes);
        // All decoding rounds, then all encoding rounds: each side's memory
        // is then as warm for the next round as in a program that does one
        // of them over and over (mixed, giflib's decoding got memory back
        // cold from malloc after the encoders' large blocks).
        for (int r = 0; r < runs; ++r)
            timePair(r, [&] { ourDecode(bytes, options); }, [&] { giflibDecode(bytes); }, decOurs, decGiflib, decRatio);
        for (int r = 0; r < runs; ++r) {
            std::string out;
            GifFileType* gif = giflibPrepare(p, out);
            timePair(
                r, [&] { file.SaveToMemory(options); },
                [&] {
                    if (EGifSpew(gif) != GIF_OK)
                        std::fprintf(stderr, "EGifSpew failed\n");
                },
                encOurs, encGiflib, encRatio);
        }
        std::printf("%-10s %4dx%-4d | %8.2fms %8.2fms %6.2f | %8.2fms %8.2fms %6.2f\n", p.name.c_str(), p.width,
                    p.height, median(decOurs) * 1e3, median(decGiflib) * 1e3, median(decRatio),
                    median(encOurs) * 1e3, median(encGiflib) * 1e3, median(encRatio));
    }
    return 0;
}
