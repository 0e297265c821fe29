// Reading a picture and saving it again with the decoder and the encoder on
// two threads: the same file, the same object and the same failures as
// loading and then saving, and an encoder that reads only what the decoder
// has finished.
#include "gif_test_support.h"

#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "gif/lzw_encoder.h"
#include "gif/pipelined_resave.h"
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace testsupport;

namespace {

std::string encoded(const std::vector<std::uint8_t>& pixels, int codeSize)
{
    return streamOf(gif::EncodeSequence(pixels.data(), static_cast<std::int64_t>(pixels.size()), codeSize));
}

// Pixels in long runs of one colour and stretches of noise, so that the
// encoder's strings grow long (up to the table's longest) and short.
std::vector<std::uint8_t> runsAndNoise(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint8_t> pixels = noise(count, 256, seed);
    for (std::size_t start = 0; start < count; start += 20000)
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(start), std::min<std::size_t>(9000, count - start),
                    static_cast<std::uint8_t>(start / 20000));
    return pixels;
}

std::vector<std::uint8_t> gradient(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((x / 8 + y / 8) % 256);
    return pixels;
}

// A file of 256 colours holding the given images, each a (width, height,
// flags, stream at code size 8).
struct ImageSpec {
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t flags;
    std::string stream;
    std::uint8_t codeSize = 8;
};

std::string fileOf(const std::vector<ImageSpec>& images)
{
    GifBuilder gif;
    gif.header().screen(2048, 2048, 0xF7).table(256);
    for (const ImageSpec& image : images)
        gif.image(0, 0, image.width, image.height, image.flags).data(image.codeSize, image.stream);
    return gif.trailer().bytes;
}

// "" when `action` succeeds, else its exception's message.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
        return "";
    } catch (const runtime::Exception& e) {
        return e.what();
    }
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Resave, WritesWhatLoadingThenSavingWrites)
{
    const auto noisy = noise(1024 * 512, 256, 1);
    const auto fourColours = noise(1024 * 300, 4, 2);
    const auto runs = runsAndNoise(1024 * 400, 3);
    const auto smooth = gradient(1024, 512);
    const auto small = noise(64 * 48, 256, 4);
    const std::vector<std::uint8_t> flat(1024 * 512, 7);
    const auto half = noise(1024 * 256, 256, 5); // the stream ends after half of a 1024 x 512 image

    struct Case {
        const char* name;
        std::vector<ImageSpec> images;
    };
    const std::vector<Case> cases = {
        {"noise of 256 colours", {{1024, 512, 0, encoded(noisy, 8)}}},
        {"noise of 4 colours at code size 2", {{1024, 300, 0, encoded(fourColours, 2), 2}}},
        {"long runs between noise", {{1024, 400, 0, encoded(runs, 8)}}},
        {"a gradient", {{1024, 512, 0, encoded(smooth, 8)}}},
        {"one colour", {{1024, 512, 0, encoded(flat, 8)}}},
        {"interlaced (not followed)", {{1024, 512, 0x40, encoded(noisy, 8)}}},
        {"too small to follow", {{64, 48, 0, encoded(small, 8)}}},
        {"data that ends after half the rows", {{1024, 512, 0, encoded(half, 8)}}},
        {"large, small, interlaced and large images",
         {{1024, 512, 0, encoded(noisy, 8)},
          {64, 48, 0, encoded(small, 8)},
          {1024, 400, 0x40, encoded(runs, 8)},
          {1024, 512, 0, encoded(smooth, 8)}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir.file("source.gif");
        writeFile(source, fileOf(c.images));

        gif::TGifFile apart;
        apart.LoadFromFile(source);
        apart.SaveToFile(dir.file("apart.gif"));
        gif::TGifFile together;
        gif::ResaveFile(together, source, dir.file("together.gif"));

        ASSERT_EQ(readFile(dir.file("together.gif")), readFile(dir.file("apart.gif")));
        ASSERT_EQ(together.Images.size(), apart.Images.size());
        for (std::size_t k = 0; k < apart.Images.size(); ++k) {
            const auto& a = *apart.Images[k];
            const auto& t = *together.Images[k];
            EXPECT_TRUE(std::equal(a.Pixels.Cells().Memory(), a.Pixels.Cells().Memory() + a.Pixels.Cells().Count(),
                                   t.Pixels.Cells().Memory(), t.Pixels.Cells().Memory() + t.Pixels.Cells().Count()))
                << "image " << k;
            EXPECT_EQ(streamOf(t.Data), streamOf(a.Data)) << "image " << k;
        }
    }
}

TEST(Resave, FailsAsLoadingWouldAndLeavesTheTargetAlone)
{
    const auto noisy = noise(1024 * 512, 256, 6);
    std::string broken = encoded(noisy, 8);
    // Codes far above the next free one, a third of the way in.
    std::fill_n(broken.begin() + static_cast<std::ptrdiff_t>(broken.size() / 3), 64, '\xFF');
    std::string truncated = fileOf({{1024, 512, 0, encoded(noisy, 8)}});
    truncated.resize(truncated.size() / 2);

    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"a bad code in a large image", fileOf({{1024, 512, 0, broken}})},
        {"a bad code in the second large image", fileOf({{1024, 512, 0, encoded(noisy, 8)}, {1024, 512, 0, broken}})},
        {"a file cut in the middle of its data", truncated},
    };
    TempDir dir;
    const std::string source = dir.file("source.gif");
    const std::string target = dir.file("target.gif");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(source, c.file);
        writeFile(target, "the old picture");
        const std::string loading = failureOf([&] {
            gif::TGifFile file;
            file.LoadFromFile(source);
        });
        ASSERT_NE(loading, "");
        gif::TGifFile together;
        EXPECT_EQ(failureOf([&] { gif::ResaveFile(together, source, target); }), loading);
        EXPECT_EQ(readFile(target), "the old picture");
        EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"source.gif", "target.gif"}));
        // The images before the failure stay, as after a failed load.
        gif::TGifFile loaded;
        failureOf([&] { loaded.LoadFromFile(source); });
        EXPECT_EQ(together.Images.size(), loaded.Images.size());
    }
    EXPECT_EQ(failureOf([&] {
                  gif::TGifFile file;
                  gif::ResaveFile(file, dir.file("missing.gif"), target);
              }),
              failureOf([&] {
                  gif::TGifFile file;
                  file.LoadFromFile(dir.file("missing.gif"));
              }));
}

TEST(Resave, EncoderFollowingADecoderReadsOnlyFinishedPixels)
{
    // A stand-in for the decoder: the pixels arrive in pieces of the given
    // sizes, each published once in place; until then the memory holds other
    // values, which an encoder reading ahead would pick up.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pixels;
        int codeSize;
        std::vector<std::size_t> pieces; // taken in turn, over and over
    };
    const std::vector<Case> cases = {
        {"noise, pixel by pixel at first", noise(300000, 256, 7), 8, {1, 1, 2, 3, 5, 8, 13, 4096, 8191, 8192, 8193}},
        {"long runs, in rows", runsAndNoise(400000, 8), 8, {1024}},
        {"one colour, in odd pieces", std::vector<std::uint8_t>(300000, 3), 8, {4095, 4097, 1}},
        {"four colours at code size 2", noise(200000, 4, 9), 2, {777, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t count = static_cast<std::int64_t>(c.pixels.size());
        const std::string expected = encoded(c.pixels, c.codeSize);

        const auto unfinished = static_cast<std::uint8_t>(c.codeSize == 8 ? 0x5A : (1 << c.codeSize) - 1);
        std::vector<std::uint8_t> memory(c.pixels.size(), unfinished);
        gif::DecodeProgress progress;
        std::thread decoder([&] {
            std::size_t done = 0;
            for (std::size_t k = 0; done < c.pixels.size(); ++k) {
                const std::size_t piece = std::min(c.pieces[k % c.pieces.size()], c.pixels.size() - done);
                std::copy_n(c.pixels.begin() + static_cast<std::ptrdiff_t>(done), piece,
                            memory.begin() + static_cast<std::ptrdiff_t>(done));
                done += piece;
                progress.Publish(static_cast<std::int64_t>(done));
                if (k % 64 == 0)
                    std::this_thread::yield(); // lets the encoder catch up and wait
            }
        });
        std::string got;
        try {
            gif::TCodeTable table;
            got = streamOf(gif::EncodeFollowing(table, memory.data(), count, c.codeSize, progress, {}));
        } catch (...) {
            decoder.join();
            throw;
        }
        decoder.join();
        EXPECT_EQ(got, expected);
    }
}

TEST(Resave, FollowingEncoderStopsWhereTheDecoderOrTheIndicesFail)
{
    // An encoder stopped half way leaves its table part filled: the next
    // encoding with the same table (as the next image of a save) is the same
    // as with a fresh one.
    const auto pixels = noise(100000, 256, 10);
    const std::string before = encoded(pixels, 8);
    gif::TCodeTable table;
    const auto encodedWithTable = [&] {
        return streamOf(gif::EncodeSequence(table, pixels.data(), 100000, 8, nullptr, {}));
    };

    // The decoder gives up half way, while the encoder waits for more.
    {
        gif::DecodeProgress progress;
        progress.Publish(50000);
        std::thread decoder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            progress.Abandon();
        });
        EXPECT_THROW(gif::EncodeFollowing(table, pixels.data(), 100000, 8, progress, {}), gif::DecodeAbandoned);
        decoder.join();
        EXPECT_EQ(encodedWithTable(), before);
    }
    // An index that code size 2 cannot hold arrives late: the same refusal
    // as when it is there from the start.
    {
        auto fourColours = noise(100000, 4, 11);
        fourColours[90000] = 9;
        const std::string refusal = failureOf([&] { gif::EncodeSequence(fourColours.data(), 100000, 2); });
        ASSERT_NE(refusal, "");
        gif::DecodeProgress progress;
        progress.Publish(100000);
        EXPECT_EQ(failureOf([&] { gif::EncodeFollowing(table, fourColours.data(), 100000, 2, progress, {}); }),
                  refusal);
        gif::DecodeProgress slowly;
        std::thread decoder([&] {
            for (std::int64_t done = 1000; done <= 100000; done += 1000)
                slowly.Publish(done);
        });
        EXPECT_EQ(failureOf([&] { gif::EncodeFollowing(table, fourColours.data(), 100000, 2, slowly, {}); }),
                  refusal);
        decoder.join();
        EXPECT_EQ(encodedWithTable(), before);
    }
    // The same table at another code size, after a stream that ended well.
    EXPECT_EQ(streamOf(gif::EncodeSequence(table, pixels.data(), 5000, 9, nullptr, {})), encoded(
        std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 5000), 9));
    EXPECT_EQ(encodedWithTable(), before);
}

TEST(Resave, DecoderPublishesEveryPixelOrAbandons)
{
    const auto pixels = noise(512 * 300, 256, 12);
    const std::string stream = encoded(pixels, 8);
    struct Case {
        const char* name;
        std::string stream;
        bool interlaced;
        bool fails;
    };
    std::string broken = stream;
    std::fill_n(broken.begin() + static_cast<std::ptrdiff_t>(broken.size() / 2), 64, '\xFF');
    const std::vector<Case> cases = {
        {"a whole stream", stream, false, false},
        {"an interlaced image, published at the end", stream, true, false},
        {"a stream that ends early", stream.substr(0, stream.size() / 2), false, true},
        {"a bad code half way", broken, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gif::TGifFile file;
        gif::TGifSubImage image(256, &file);
        image.Width = 512;
        image.Height = 300;
        image.Interlaced = c.interlaced;
        image.CodeSize = 8;
        image.Data = bufferOf(c.stream);
        image.Pixels = gif::TByteArray2D::Uninitialised(512, 300);
        // A follower copies each pixel once it is published: what it saw
        // must be what the matrix ends with.
        constexpr std::int64_t kCount = 512 * 300;
        const std::uint8_t* const cells = image.Pixels.Cells().Memory();
        std::vector<std::uint8_t> seen(kCount);
        std::int64_t seenUpTo = 0;
        bool abandoned = false;
        gif::DecodeProgress progress;
        std::thread follower([&] {
            try {
                while (seenUpTo < kCount) {
                    const std::int64_t ready = progress.WaitFor(seenUpTo + 1);
                    std::copy(cells + seenUpTo, cells + ready, seen.begin() + seenUpTo);
                    seenUpTo = ready;
                }
            } catch (const gif::DecodeAbandoned&) {
                abandoned = true;
            }
        });
        const std::string failure = failureOf([&] { gif::DecodePublishing(image, progress, {}); });
        follower.join();
        EXPECT_EQ(failure != "", c.fails) << failure;
        EXPECT_EQ(abandoned, c.fails);
        EXPECT_EQ(seenUpTo == kCount, !c.fails);
        EXPECT_TRUE(std::equal(seen.begin(), seen.begin() + seenUpTo, cells)) << seenUpTo << " pixels seen";
        if (c.fails) {
            EXPECT_THROW(progress.WaitFor(1), gif::DecodeAbandoned);
        }
    }
}
