// Damaged and unusual files: every one is refused with its message or read
// with every pixel defined, never a crash, a hang or runaway memory.
#include "gif_test_support.h"

#include "gif/pixel_arrays.h"
#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

using Codes = std::vector<std::pair<std::uint32_t, int>>;


// Copies the decoded cells in the order the array stores them, so a whole image compares with one
// EXPECT_EQ; a 2 x 2 image decoded from 1, 2, 3, 0 gives {1, 2, 3, 0}.
std::vector<std::uint8_t> pixelsOf(const gif::TGifSubImage& image)
{
    const auto& cells = image.Pixels.Cells();
    return std::vector<std::uint8_t>(cells.Memory(), cells.Memory() + cells.Count());
}

// A file of 4-colour images: code size 2, clear 4, end 5.
std::string fileWith(std::uint16_t width, std::uint16_t height, std::uint8_t codeSize, const std::string& stream,
                     std::uint8_t imageFlags = 0)
{
    // Screen flags 0x81 set the global-table bit with a size field of 1, so 2^(1+1) = 4 entries,
    // which table(4) supplies; the screen stays 4 x 2 whatever size the image claims.
    GifBuilder b;
    b.header().screen(4, 2, 0x81).table(4).image(0, 0, width, height, imageFlags).data(codeSize, stream).trailer();
    return b.bytes;
}

// Codes that fill the table of code size 2 and then `last`.
std::string fullTableThen(std::uint32_t last)
{
    // Clear code 4, then a first code 0 that adds no entry, both at 3 bits, the starting width for
    // code size 2.
    Codes codes{{4, 3}, {0, 3}};
    int width = 3;
    // Every later code adds one entry, so the loop pushes 4096 - 6 = 4090 codes of 0, one pixel
    // each.
    for (std::uint32_t nextFree = 6; nextFree < 4096;) {
        codes.push_back({0, width});
        ++nextFree;
        // The width grows when the next free code reaches 2^width (8, 16, ... 2048) and stops at
        // 12, so the last codes before 4096 are all 12 bits wide.
        if (nextFree == (1u << width) && width < 12)
            ++width;
    }
    // With the table full, `last` adds no entry and the width stays 12; a literal `last` makes 1 +
    // 4090 + 1 = 4092 pixels, the width the caller passes to fileWith.
    codes.push_back({last, 12});
    codes.push_back({5, 12});
    return packCodes(codes);
}

} // namespace

TEST(BadInput, TruncatedAtEveryLength)
{
    GifBuilder b;
    b.header().screen(40, 30, 0x81).table(4);
    // A comment extension (introducer 0x21, label 0xFE, one 3-byte sub-block, terminator), so some
    // cuts fall inside an extension rather than inside image data.
    b.raw(std::string("!\xFE\x03" "abc" "\x00", 7));
    const auto pixels = noise(40 * 30, 4, 5);
    const auto stream = referenceEncode(pixels, 2); // several sub-blocks
    // More than 255 bytes need at least two sub-blocks, so some cuts land on a length byte in the
    // middle of the data.
    ASSERT_GT(stream.size(), 255u);
    b.image(0, 0, 40, 30).data(2, std::string(stream.begin(), stream.end()));
    // Flags 0x81 give this image a local table of 4 entries. After 1, 2 and 3 the next free code
    // is 8 = 2^3, so 0 and the end code 5 take 4 bits; the pixels are 1, 2, 3, 0.
    b.image(1, 1, 2, 2, 0x81).table(4).data(2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}));
    b.trailer();
    gif::TGifFile whole;
    ASSERT_EQ(loadOutcome(b.bytes, whole), "");
    ASSERT_EQ(whole.Images.size(), 2u);
    EXPECT_EQ(pixelsOf(*whole.Images[0]), pixels);
    // Every proper prefix, the empty one and the one missing only the trailer included, must fail
    // with the same message, so a load needs even the final trailer byte.
    for (std::size_t length = 0; length < b.bytes.size(); ++length) {
        gif::TGifFile file;
        ASSERT_EQ(loadOutcome(b.bytes.substr(0, length), file), "EInOutError: Read beyond end of file")
            << "cut after " << length << " bytes";
    }
}

TEST(BadInput, RefusedWithTheirMessages)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string outcome;
    };
    // The 2 x 2 stream of pixels 1, 2, 3, 0 that most cases below wrap.
    const std::string good = packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}});
    GifBuilder unknownLabel, unknownLabelHigh, pastEnd, badIntroducer, huge, manyHuge;
    // Labels 0x02 and 0xAB are not ones the loader knows; each extension has only its 0
    // terminator.
    unknownLabel.header().screen(4, 2, 0x81).table(4).raw(std::string("!\x02\x00", 3)).trailer();
    unknownLabelHigh.header().screen(4, 2, 0x81).table(4).raw(std::string("!\xAB\x00", 3)).trailer();
    // The length byte 9 promises nine data bytes, but the 20 bits of `good` fill only three and
    // nothing follows them.
    pastEnd.header().screen(4, 2, 0x81).table(4).image(0, 0, 2, 2).raw(std::string("\x02\x09", 2) + good);
    // A 0 byte stands where the next block introducer or the trailer should be.
    badIntroducer.header().screen(4, 2, 0x81).table(4).image(0, 0, 2, 2).data(2, good).raw(std::string(1, '\0'));
    // 8192 x 4096 would be 33,554,432 pixels from a single decoded pixel; the load is refused
    // instead of filling them.
    huge.header().screen(4, 2, 0x81).table(4).image(0, 0, 8192, 4096).data(2, packCodes({{4, 3}, {1, 3}, {5, 3}}))
        .trailer();
    // Images that the data cannot fill may claim only so many zero pixels in all.
    manyHuge.header().screen(4, 2, 0x81).table(4);
    // Sixteen images of 16 MiB each, 256 MiB in all, every stream only an end code.
    for (int i = 0; i < 16; ++i)
        manyHuge.image(0, 0, 4096, 4096).data(2, packCodes({{5, 3}}));
    manyHuge.trailer();

    // Each outcome holds the exception kind as well as the message. In the bad-code case the next
    // free code after 1, 2 and 3 is 8, so 9 at 4 bits lies above it. Code sizes 0 and 1 and 10 and
    // 255 all draw the same message. The full-table case is 4092 x 1 to match the 4092 pixels of
    // fullTableThen.
    const std::vector<Case> cases = {
        {"wrong version", fileWith(2, 2, 2, good).replace(3, 3, "88a"), "EGifException: Gif Version must be 87a or 89a"},
        {"unknown extension label", unknownLabel.bytes, "EGifException: Unrecognized extension block.\r\nCode = $02"},
        {"unknown extension label, high", unknownLabelHigh.bytes,
         "EGifException: Unrecognized extension block.\r\nCode = $AB"},
        {"sub-block running past the end of the file", pastEnd.bytes, "EInOutError: Read beyond end of file"},
        {"unknown block introducer", badIntroducer.bytes, "EGifException: Unrecognized block.\r\nCode = $00"},
        {"code size 0", fileWith(2, 2, 0, good), "EGifException: Bad code Size"},
        {"code size 1", fileWith(2, 2, 1, good), "EGifException: Bad code Size"},
        {"code size 10", fileWith(2, 2, 10, good), "EGifException: Bad code Size"},
        {"code size 255", fileWith(2, 2, 255, good), "EGifException: Bad code Size"},
        {"end code right after a clear code", fileWith(2, 2, 2, packCodes({{4, 3}, {5, 3}})), "EGifException: Bad code"},
        {"code above the next free code later on", fileWith(8, 2, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {9, 4}, {5, 4}})),
         "EGifException: Bad code"},
        // A deferred clear: codes after a full table are read without adding entries.
        {"full table followed by a code, not a clear code", fileWith(4092, 1, 2, fullTableThen(1)), ""},
        {"data running out before the end code", fileWith(3, 2, 2, packCodes({{4, 3}, {1, 3}, {2, 3}})),
         "EListError: List index out of bounds (1)"},
        {"no data sub-block at all", fileWith(2, 2, 2, ""), "EListError: List index out of bounds (0)"},
        {"more pixel data than the image holds", fileWith(2, 1, 2, good),
         "EIndexOutOfBounds: Dynamic array index out of bounds"},
        {"8192 x 4096 with little data", huge.bytes, "EGifException: Image data too short for an image of 8192 x 4096"},
        {"many large images without data", manyHuge.bytes,
         "EGifException: Image data too short for an image of 4096 x 4096"},
    };
    // A fresh TGifFile for each case, so nothing from an earlier load carries over.
    for (const auto& c : cases) {
        gif::TGifFile file;
        EXPECT_EQ(loadOutcome(c.bytes, file), c.outcome) << c.name;
    }
}

TEST(BadInput, ReadWithEveryPixelDefined)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(gif::TGifFile&)> check;
    };
    GifBuilder outside, bigger, zeroWidth, zeroHeight, background, tiny;
    const std::string fourPixels = packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}});
    // The image at (100, 200) lies off the 4 x 2 screen and loads with that offset kept.
    outside.header().screen(4, 2, 0x81).table(4).image(100, 200, 2, 2).data(2, fourPixels).trailer();
    // A 4 x 1 image on a 1 x 1 screen keeps all four pixels; it is not cut to the screen.
    bigger.header().screen(1, 1, 0x81).table(4).image(0, 0, 4, 1).data(2, fourPixels).trailer();
    // Zero-sized images whose stream is only the end code load with no cells instead of failing.
    zeroWidth.header().screen(4, 2, 0x81).table(4).image(0, 0, 0, 7).data(2, packCodes({{5, 3}})).trailer();
    zeroHeight.header().screen(4, 2, 0x81).table(4).image(0, 0, 9, 0).data(2, packCodes({{5, 3}})).trailer();
    // Flags 0x83 give a global table of 2^(3+1) = 16 entries, and background index 200 lies past
    // it. Saved byte 11 is that index: 6 header bytes, width and height at 2 bytes each, then the
    // flags byte.
    background.header().screen(4, 2, 0x83, 200).table(16).image(0, 0, 2, 2).data(2, fourPixels).trailer();
    tiny.header().screen(1, 1, 0x81).table(4);
    // 3000 one-pixel images, each stream clear, the pixel i % 4 and end at 3 bits.
    for (int i = 0; i < 3000; ++i)
        tiny.image(0, 0, 1, 1).data(2, packCodes({{4, 3}, {static_cast<std::uint32_t>(i % 4), 3}, {5, 3}}));
    tiny.trailer();

    // In the first case 7 follows a clear with no earlier string, and the expected {0, 3} show it
    // read as pixel 0. In the interlaced case the rows come in file order 0, 2, 1, so the values
    // 1, 2, 3 land as {1, 3, 2}; after 1, 2 and 3 the next free code is 8, hence the end code at 4
    // bits.
    const std::vector<Case> cases = {
        {"first code after a clear above the end code", fileWith(2, 1, 2, packCodes({{4, 3}, {7, 3}, {3, 3}, {5, 3}})),
         [](gif::TGifFile& f) { EXPECT_EQ(pixelsOf(*f.Images[0]), (std::vector<std::uint8_t>{0, 3})); }},
        {"end code before the image is full", fileWith(3, 3, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}})),
         [](gif::TGifFile& f) {
             EXPECT_EQ(pixelsOf(*f.Images[0]), (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 0, 0, 0}));
         }},
        {"image outside the logical screen", outside.bytes,
         [](gif::TGifFile& f) {
             EXPECT_EQ(f.Images[0]->Left, 100);
             EXPECT_EQ(pixelsOf(*f.Images[0]), (std::vector<std::uint8_t>{1, 2, 3, 0}));
         }},
        {"image larger than the logical screen", bigger.bytes,
         [](gif::TGifFile& f) { EXPECT_EQ(pixelsOf(*f.Images[0]), (std::vector<std::uint8_t>{1, 2, 3, 0})); }},
        {"width 0 with no pixel data", zeroWidth.bytes,
         [](gif::TGifFile& f) { EXPECT_EQ(f.Images[0]->Pixels.Cells().Count(), 0); }},
        {"height 0 with no pixel data", zeroHeight.bytes,
         [](gif::TGifFile& f) { EXPECT_EQ(f.Images[0]->Pixels.Cells().Count(), 0); }},
        {"interlaced image of 3 rows", fileWith(1, 3, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}), 0x40),
         [](gif::TGifFile& f) { EXPECT_EQ(pixelsOf(*f.Images[0]), (std::vector<std::uint8_t>{1, 3, 2})); }},
        {"background index beyond the colour table", background.bytes,
         [](gif::TGifFile& f) {
             EXPECT_EQ(f.BackgroundIndex, 200);
             EXPECT_EQ(f.SaveToMemory().at(11), '\xC8') /* written back as read */;
         }},
        {"thousands of tiny images", tiny.bytes,
         [](gif::TGifFile& f) {
             ASSERT_EQ(f.Images.size(), 3000u);
             // GetCell is 1-based: (1, 1) is the only pixel of each image.
             for (int i = 0; i < 3000; ++i)
                 ASSERT_EQ(f.Images[i]->Pixels.GetCell(1, 1), i % 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gif::TGifFile file;
        // Every case must load, and Images[0] is indexed by the check only once it is known to
        // exist.
        ASSERT_EQ(loadOutcome(c.bytes, file), "");
        ASSERT_FALSE(file.Images.empty());
        c.check(file);
    }
}
