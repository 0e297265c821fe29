// The LZW coder: exact code streams, the indexed encoder against the linear
// reference, the decoder's tolerances and refusals against the reference
// decoder, interlacing, blocks and the two hooks.
#include "gif_test_support.h"

#include "gif/byte_buffer.h"
#include "gif/gif_exception.h"
#include "gif/interlace.h"
#include "gif/lzw_decoder.h"
#include "gif/lzw_encoder.h"
#include "gif/codec_options.h"
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace testsupport;

namespace {

std::vector<std::uint8_t> bytesOf(const gif::TByteBuffer& buffer)
{
    std::string s = streamOf(buffer);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& pixels, int codeSize)
{
    return bytesOf(gif::EncodeSequence(pixels.data(), static_cast<std::int64_t>(pixels.size()), codeSize));
}

// Walks a code stream with the decoder's width rules and lists (code, width).
std::vector<std::pair<std::uint32_t, int>> traceCodes(const std::vector<std::uint8_t>& stream, int c)
{
    std::vector<std::pair<std::uint32_t, int>> codes;
    const std::uint32_t clear = 1u << c, end = clear + 1;
    int width = c + 1;
    std::uint32_t nextFree = end + 1;
    bool afterClear = false;
    std::size_t bit = 0;
    while (bit + width <= stream.size() * 8) {
        std::uint32_t code = 0;
        for (int k = 0; k < width; ++k, ++bit)
            code |= std::uint32_t((stream[bit / 8] >> (bit % 8)) & 1) << k;
        codes.emplace_back(code, width);
        if (code == end)
            break;
        if (code == clear) {
            width = c + 1;
            nextFree = end + 1;
            afterClear = true;
            continue;
        }
        if (!afterClear && nextFree < 4096) {
            ++nextFree;
            if (nextFree == (1u << width) && width < 12)
                ++width;
        }
        afterClear = false;
    }
    return codes;
}

} // namespace

TEST(LzwEncoder, SmallEncodingsHaveExactBytes)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pixels;
        int codeSize;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<Case> cases = {
        // clear 4, pixel 1, end 5 in 3 bits each: 100 001 101
        {"one pixel, code size 2", {1}, 2, {0x4C, 0x01}},
        // clear 256, pixel 7, end 257 in 9 bits each
        {"one pixel, code size 8", {7}, 8, {0x00, 0x0F, 0x04, 0x04}},
        // clear, 0, then 6 = "0 0" (added before it is used), end: widths 3 3 3 3
        {"three equal pixels, code size 2", {0, 0, 0}, 2, {0x84, 0x0B}},
        // clear 4, 1, 2, 3 in 3 bits; the entry added for the last pixel makes
        // NextFree 9 > 2^3, so 0 and the end code 5 take 4 bits
        {"four pixels, code size 2", {1, 2, 3, 0}, 2, {0x8C, 0x06, 0x05}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.pixels, c.codeSize), c.expected);
        EXPECT_EQ(referenceEncode(c.pixels, c.codeSize), c.expected);
        std::vector<std::uint8_t> decoded;
        std::string stream(c.expected.begin(), c.expected.end());
        EXPECT_EQ(fastDecode(stream, c.codeSize, static_cast<int>(c.pixels.size()), 1, false, decoded), "");
        EXPECT_EQ(decoded, c.pixels);
    }
}

TEST(LzwEncoder, FullTableWritesTwelveBitClearThenRootCode)
{
    for (int codeSize : {2, 8}) {
        SCOPED_TRACE(codeSize);
        const auto pixels = noise(codeSize == 2 ? 200000 : 40000, 1 << codeSize, 7);
        const auto stream = encode(pixels, codeSize);
        const auto codes = traceCodes(stream, codeSize);
        const std::uint32_t clear = 1u << codeSize;
        ASSERT_EQ(codes.front(), std::make_pair(clear, codeSize + 1));
        int resets = 0;
        std::size_t lastClear = 0;
        for (std::size_t i = 1; i < codes.size(); ++i) {
            if (codes[i].first != clear)
                continue;
            ++resets;
            EXPECT_EQ(codes[i].second, 12);
            // The codes since the last clear filled the table exactly: the
            // first (a root) adds nothing, every later one adds one entry.
            EXPECT_EQ(i - lastClear - 2, 4096u - (clear + 2) - 1 + 1);
            ASSERT_LT(i + 1, codes.size());
            EXPECT_EQ(codes[i + 1].second, codeSize + 1);
            EXPECT_LT(codes[i + 1].first, clear);
            lastClear = i;
        }
        EXPECT_GE(resets, 3);
        EXPECT_EQ(codes.back().first, clear + 1);
    }
}

TEST(LzwEncoder, IndexedEncoderMatchesLinearReference)
{
    struct Case {
        std::string name;
        std::vector<std::uint8_t> pixels;
        int codeSize;
    };
    std::vector<Case> cases;
    cases.push_back({"noise 2", noise(30000, 2, 1), 2});
    cases.push_back({"noise 4", noise(20000, 4, 2), 2});
    cases.push_back({"noise 16", noise(40000, 16, 3), 4});
    cases.push_back({"noise 256", noise(60000, 256, 4), 8});
    cases.push_back({"noise 256 at code size 9", noise(20000, 256, 5), 9});
    cases.push_back({"flat", std::vector<std::uint8_t>(200000, 3), 4});
    std::vector<std::uint8_t> gradient(256 * 300);
    for (std::size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = static_cast<std::uint8_t>((i % 256 + i / 256 / 8) & 0xFF);
    cases.push_back({"gradient", gradient, 8});
    std::vector<std::uint8_t> stripes(50000);
    for (std::size_t i = 0; i < stripes.size(); ++i)
        stripes[i] = static_cast<std::uint8_t>((i / 37) % 5);
    cases.push_back({"stripes", stripes, 4});
    // Runs of every length, from one pixel to longer than any run the table
    // can hold, so that matched runs stop at the table's longest, at the end
    // of the run and at the end of the data.
    std::mt19937 random(9);
    std::vector<std::uint8_t> runs;
    while (runs.size() < 400000) {
        const auto colour = static_cast<std::uint8_t>(random() % 6);
        runs.insert(runs.end(), random() % 5 == 0 ? random() % 5000 : 1 + random() % 40, colour);
    }
    cases.push_back({"runs of random lengths", runs, 4});
    std::vector<std::uint8_t> wideRuns(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        wideRuns[i] = static_cast<std::uint8_t>(runs[i] * 51);
    cases.push_back({"runs of random lengths at code size 9", wideRuns, 9});
    std::vector<std::uint8_t> sheet(200 * 500, 255); // cells with a frame and a filled shape
    for (std::size_t y = 0; y < 500; ++y)
        for (std::size_t x = 0; x < 200; ++x) {
            if (x % 50 == 0 || y % 40 == 0)
                sheet[y * 200 + x] = 0;
            else if ((x % 50 - 25) * (x % 50 - 25) + (y % 40 - 20) * (y % 40 - 20) < 150)
                sheet[y * 200 + x] = static_cast<std::uint8_t>(20 + (x / 50) * 7 + (y / 40) + (x % 8 < 4));
        }
    cases.push_back({"icon cells", sheet, 8});
    cases.push_back({"two pixels", {1, 1}, 2});
    cases.push_back({"repeats of one pattern", std::vector<std::uint8_t>{0, 1, 0, 1, 0, 1, 0, 1, 1, 0}, 2});
    for (int n = 1; n < 40; ++n)
        cases.push_back({"short noise " + std::to_string(n), noise(std::size_t(n), 3, 100u + n), 2});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ours = encode(c.pixels, c.codeSize);
        ASSERT_EQ(ours, referenceEncode(c.pixels, c.codeSize));
        std::vector<std::uint8_t> decoded;
        ASSERT_EQ(fastDecode(std::string(ours.begin(), ours.end()), c.codeSize, static_cast<int>(c.pixels.size()), 1,
                             false, decoded),
                  "");
        EXPECT_EQ(decoded, c.pixels);
    }
}

// A stream saved again goes into the memory of the old one; the bytes are the
// same as from fresh memory, also when the new stream is far longer than the
// old one and the memory must grow on the way.
TEST(LzwEncoder, ReusesTheMemoryOfTheStreamItReplaces)
{
    const std::vector<std::uint8_t> noisy = noise(300000, 256, 21);
    const std::vector<std::uint8_t> flat(300000, 7);
    const auto encodeInto = [](const std::vector<std::uint8_t>& pixels, gif::TByteBuffer* recycle) {
        return gif::EncodeSequence(pixels.data(), static_cast<std::int64_t>(pixels.size()), 8, recycle);
    };
    // nullptr: an old stream of ten bytes, as read from a file, whose memory
    // holds no more than that.
    const std::vector<std::pair<const std::vector<std::uint8_t>*, const std::vector<std::uint8_t>*>> cases{
        {nullptr, &noisy}, {nullptr, &flat}, {&noisy, &noisy}, {&noisy, &flat}};
    for (const auto& [before, after] : cases) {
        gif::TByteBuffer old;
        if (before)
            old = encodeInto(*before, nullptr);
        else
            old.AddSubBlocks(std::string("\x0a") + std::string(10, 'x'));
        const gif::TByteBuffer fresh = encodeInto(*after, nullptr);
        const gif::TByteBuffer reused = encodeInto(*after, &old);
        EXPECT_EQ(streamOf(reused), streamOf(fresh));
        EXPECT_EQ(reused.BlockCount(), fresh.BlockCount());
        EXPECT_EQ(old.Size(), 0);
    }

    // A refused sequence leaves the old stream as it was.
    gif::TByteBuffer old = encodeInto(flat, nullptr);
    const std::string before = streamOf(old);
    EXPECT_THROW(gif::EncodeSequence(noisy.data(), static_cast<std::int64_t>(noisy.size()), 2, &old),
                 gif::EGifException);
    EXPECT_EQ(streamOf(old), before);
}

TEST(LzwEncoder, RefusesEmptySequenceAndIndicesBeyondCodeSize)
{
    std::uint8_t pixel = 0;
    EXPECT_THROW(gif::EncodeSequence(&pixel, 0, 2), gif::EIndexOutOfBounds);
    std::vector<std::uint8_t> pixels{1, 2, 4};
    try {
        gif::EncodeSequence(pixels.data(), 3, 2);
        FAIL() << "an index of 4 at code size 2 was encoded";
    } catch (const gif::EGifException& e) {
        EXPECT_STREQ(e.what(), "Color index 4 does not fit code size 2");
    }
}

TEST(LzwEncoder, BlocksHold255BytesExceptTheLast)
{
    for (std::size_t count : {1u, 300u, 5000u, 70000u}) {
        SCOPED_TRACE(count);
        const auto pixels = noise(count, 256, 9);
        gif::TByteBuffer buffer = gif::EncodeSequence(pixels.data(), static_cast<std::int64_t>(count), 8);
        ASSERT_GE(buffer.BlockCount(), 1);
        for (int b = 1; b < buffer.BlockCount(); ++b)
            EXPECT_EQ(buffer.GetBlock(b).size(), 255u);
        const auto last = buffer.GetBlock(buffer.BlockCount()).size();
        EXPECT_GE(last, 1u);
        EXPECT_LE(last, 255u);
        EXPECT_EQ(buffer.Size(), std::int64_t(255) * (buffer.BlockCount() - 1) + std::int64_t(last));
    }
}

TEST(LzwEncoder, ReportsProgressAtStartResetsAndEnd)
{
    std::vector<float> reports;
    gif::CodecOptions options;
    options.progress = [&](float f) { reports.push_back(f); };
    const auto pixels = noise(30000, 256, 11);
    gif::EncodeSequence(pixels.data(), 30000, 8, nullptr, options);
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front(), 0.0f);
    EXPECT_EQ(reports.back(), 1.0f);
    for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
        EXPECT_GT(reports[i], reports[i - 1]);
        EXPECT_LT(reports[i], 1.0f);
    }
}

// The table on its own, against a plain list of its entries searched from the
// first code: a pair added twice is found as its first code, a full table
// takes nothing more, a reset forgets everything, wherever its memory lies.
TEST(LzwEncoder, CodeTableFindsWhatALinearScanFinds)
{
    // Small pictures' tables come from the heap, large ones' from huge pages.
    for (const std::int64_t pixels : {std::int64_t(1000), std::int64_t(1) << 22}) {
        SCOPED_TRACE(pixels);
        std::mt19937 random(11);
        gif::TCodeTable table(pixels);
        for (int generation = 0; generation < 3; ++generation) {
            table.ResetTable(generation == 1 ? 3 : 9);
            const std::uint32_t first = table.FirstFree;
            std::vector<std::pair<std::uint32_t, std::uint8_t>> entries; // entries[k] is code first + k
            const auto scan = [&](std::uint32_t prefix, std::uint8_t suffix) -> std::int64_t {
                for (std::size_t k = 0; k < entries.size(); ++k)
                    if (entries[k] == std::make_pair(prefix, suffix))
                        return first + static_cast<std::int64_t>(k);
                return -1;
            };
            // Few suffixes and prefixes among the codes so far, so that pairs repeat.
            for (int i = 0; i < 5000; ++i) {
                const std::uint32_t prefix = random() % (table.NextFree < 64 ? table.NextFree : 64);
                const auto suffix = static_cast<std::uint8_t>(random() % 4);
                const std::uint32_t before = table.NextFree;
                table.AddEntry(prefix, suffix);
                if (before < gif::kMaxCodes)
                    entries.emplace_back(prefix, suffix);
                EXPECT_EQ(table.NextFree, std::min<std::uint32_t>(before + 1, gif::kMaxCodes));
            }
            EXPECT_TRUE(table.Full);
            EXPECT_EQ(table.CodeWidth, 12);
            for (std::uint32_t prefix = 0; prefix < 70; ++prefix)
                for (std::uint8_t suffix = 0; suffix < 5; ++suffix) {
                    std::uint32_t code = prefix;
                    const bool found = table.FindEntry(code, suffix);
                    const std::int64_t expected = scan(prefix, suffix);
                    ASSERT_EQ(found, expected >= 0) << prefix << " " << int(suffix);
                    if (found)
                        ASSERT_EQ(code, expected);
                    else
                        ASSERT_EQ(code, prefix);
                }
        }
        table.ResetTable(9);
        std::uint32_t code = 5;
        EXPECT_FALSE(table.FindEntry(code, 1));
        EXPECT_EQ(table.CodeWidth, 9);
        EXPECT_FALSE(table.Full);
    }
}

TEST(ByteBuffer, WritesAndReadsBlocks)
{
    gif::TByteBuffer buffer;
    for (int i = 0; i < 255; ++i)
        buffer.AddByte(static_cast<std::uint8_t>(i));
    // A full block moves to the list only when the next byte arrives.
    EXPECT_EQ(buffer.BlockCount(), 0);
    buffer.AddByte(7);
    EXPECT_EQ(buffer.BlockCount(), 1);
    buffer.CloseBlock();
    EXPECT_EQ(buffer.BlockCount(), 2);
    EXPECT_EQ(buffer.GetBlock(2), std::string(1, '\x07'));
    EXPECT_EQ(buffer.Size(), 256);
    buffer.Rewind();
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(buffer.ReadByte(), i);
    EXPECT_EQ(buffer.ReadByte(), 7);
    try {
        buffer.ReadByte();
        FAIL();
    } catch (const runtime::EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(buffer.GetBlock(3), runtime::EListError);
    gif::TByteBuffer empty;
    EXPECT_THROW(empty.Rewind(), runtime::EListError);
}

TEST(Interlace, RowOrder)
{
    struct Case {
        int height;
        std::vector<int> rows; // 0-based, in the order taken
    };
    const std::vector<Case> cases = {
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {4, {0, 2, 1, 3}},
        {5, {0, 4, 2, 1, 3}},
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {17, {0, 8, 16, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        std::vector<int> taken;
        int row = 0, pass = 1;
        for (int k = 0; k < c.height; ++k) {
            taken.push_back(row);
            row = gif::NextInterlacedRow(row, c.height, pass);
        }
        EXPECT_EQ(taken, c.rows);
        EXPECT_GE(row, c.height); // nothing left after the last pass

        // PixelsToSequence takes rows in that order; the decoder puts them back.
        gif::TByteArray2D matrix(3, c.height);
        for (int r = 1; r <= c.height; ++r)
            for (int col = 1; col <= 3; ++col)
                matrix.SetCell(col, r, static_cast<std::uint8_t>(r));
        gif::TBigByteArray sequence = gif::PixelsToSequence(matrix, true);
        for (int k = 0; k < c.height; ++k)
            EXPECT_EQ(sequence.GetByte(std::int64_t(k) * 3 + 1), c.rows[k] + 1);
        gif::TByteArray2D back(3, c.height);
        gif::DecodeImage(gif::EncodeSequence(sequence.Memory(), sequence.Count(), 8), 8, true, back);
        EXPECT_EQ(std::vector<std::uint8_t>(back.Cells().Memory(), back.Cells().Memory() + back.Cells().Count()),
                  std::vector<std::uint8_t>(matrix.Cells().Memory(),
                                            matrix.Cells().Memory() + matrix.Cells().Count()));
    }
}

// Streams built code by code; each case is decoded by our decoder and by the
// reference decoder, which must agree on the outcome and on every pixel.
TEST(LzwDecoder, TolerancesAndRefusals)
{
    struct Case {
        const char* name;
        int codeSize, width, height;
        bool interlaced;
        std::string stream;
        std::string outcome;             // "" for success
        std::vector<std::uint8_t> pixels; // empty: not checked beyond agreement
    };
    // Code size 2: clear 4, end 5, first table code 6.
    const std::vector<Case> cases = {
        {"several clear codes at the start", 2, 2, 1, false, packCodes({{4, 3}, {4, 3}, {4, 3}, {1, 3}, {2, 3}, {5, 3}}),
         "", {1, 2}},
        {"first code after a clear above the end code is 0", 2, 2, 1, false,
         packCodes({{4, 3}, {7, 3}, {3, 3}, {5, 3}}), "", {0, 3}},
        {"end code before the image is full", 2, 2, 3, false, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}), "",
         {1, 2, 0, 0, 0, 0}},
        {"a partial last row stays zero", 2, 2, 2, false, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}), "",
         {1, 2, 0, 0}},
        {"code equal to the next free code", 2, 4, 1, false, packCodes({{4, 3}, {1, 3}, {6, 3}, {1, 3}, {5, 4}}), "",
         {1, 1, 1, 1}},
        // Read as if a clear code came first: 2 adds no entry, so 6 is the
        // next free code, 2 followed by its own first byte.
        {"no clear code at the start", 2, 4, 1, false, packCodes({{2, 3}, {6, 3}, {3, 3}, {5, 4}}), "",
         {2, 2, 2, 3}},
        {"no clear code, first code above the end code is 0", 2, 2, 1, false, packCodes({{7, 3}, {1, 3}, {5, 3}}), "",
         {0, 1}},
        {"no clear code, first code the next free code is 0", 2, 1, 1, false, packCodes({{6, 3}, {5, 3}}), "", {0}},
        {"no clear code at the start, a clear code later", 2, 3, 1, false,
         packCodes({{1, 3}, {2, 3}, {4, 3}, {3, 3}, {5, 3}}), "", {1, 2, 3}},
        {"an end code first is an empty stream", 2, 2, 1, false, packCodes({{5, 3}}), "", {0, 0}},
        {"end code right after a clear code", 2, 2, 1, false, packCodes({{4, 3}, {5, 3}}), "EGifException: Bad code",
         {}},
        {"end code after repeated clears", 2, 2, 1, false, packCodes({{4, 3}, {4, 3}, {5, 3}}),
         "EGifException: Bad code", {}},
        {"code above the next free code later on", 2, 8, 1, false, packCodes({{4, 3}, {1, 3}, {7, 3}, {5, 3}}),
         "EGifException: Bad code", {}},
        {"code size 1", 1, 2, 1, false, packCodes({{2, 2}, {1, 2}, {3, 2}}), "EGifException: Bad code Size", {}},
        {"code size 0", 0, 2, 1, false, "\x01", "EGifException: Bad code Size", {}},
        {"code size 10", 10, 2, 1, false, "\x01\x02", "EGifException: Bad code Size", {}},
        {"code size 255", 255, 2, 1, false, "\x01\x02", "EGifException: Bad code Size", {}},
        {"code size 9 is accepted", 9, 2, 1, false, packCodes({{512, 10}, {200, 10}, {7, 10}, {513, 10}}), "",
         {200, 7}},
        {"data running out before the end code", 2, 8, 1, false, packCodes({{4, 3}, {1, 3}, {2, 3}}),
         "EListError: List index out of bounds (1)", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no data at all", 2, 4, 1, false, "", "EListError: List index out of bounds (0)", {}},
        // The padding bits read as one more code 0, a partial extra row.
        {"data ends after the last pixel without end code", 2, 3, 1, false,
         packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}}), "", {1, 2, 3}},
        // Entry 15 makes the decoder's width 5 after the eleventh pixel; the
        // end code comes in 4 bits and the data ends with it.
        {"end code one bit narrower than expected", 2, 11, 1, false,
         packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 4},
                    {5, 4}}),
         "", {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {"more pixel data than the image holds", 2, 2, 1, false,
         packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}), "EIndexOutOfBounds: Dynamic array index out of bounds",
         {1, 2}},
        {"a partial extra row is not an error", 2, 2, 1, false, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}), "",
         {1, 2}},
        {"width 0 with only an end code", 2, 0, 5, false, packCodes({{5, 3}}), "", {}},
        {"width 0 with a pixel", 2, 0, 5, false, packCodes({{4, 3}, {1, 3}, {5, 3}}),
         "EIndexOutOfBounds: Dynamic array index out of bounds", {}},
        {"height 0 with a whole row", 2, 2, 0, false, packCodes({{4, 3}, {1, 3}, {2, 3}, {5, 3}}),
         "EIndexOutOfBounds: Dynamic array index out of bounds", {}},
        {"interlaced, 3 rows", 2, 1, 3, true, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}), "", {1, 3, 2}},
        {"interlaced, 4 rows", 2, 1, 4, true, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}), "",
         {1, 3, 2, 0}},
        {"interlaced, one row too many", 2, 1, 2, true, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}),
         "EIndexOutOfBounds: Dynamic array index out of bounds", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> reference, ours;
        const std::string expected = referenceDecode(c.stream, c.codeSize, c.width, c.height, c.interlaced, reference);
        EXPECT_EQ(expected, c.outcome) << "the reference decoder disagrees with the case";
        EXPECT_EQ(fastDecode(c.stream, c.codeSize, c.width, c.height, c.interlaced, ours), c.outcome);
        EXPECT_EQ(ours, reference);
        if (!c.pixels.empty()) {
            EXPECT_EQ(ours, c.pixels);
        }
    }
}

// A full table is cleared later, not at once: codes after it are read at 12
// bits and add no entry until the clear code (a "deferred clear"), or the
// stream ends.
TEST(LzwDecoder, FullTableReadsOnAtTwelveBitsUntilClear)
{
    // 4094 codes after the clear fill a table of code size 2 (first code 6).
    auto streamWith = [](std::uint32_t last) {
        std::vector<std::pair<std::uint32_t, int>> codes{{4, 3}};
        int width = 3;
        std::uint32_t nextFree = 6;
        codes.push_back({0, 3});
        while (nextFree < 4096) {
            codes.push_back({0, width});
            ++nextFree;
            if (nextFree == (1u << width) && width < 12)
                ++width;
        }
        codes.push_back({last, 12});
        if (last == 4)
            codes.push_back({1, 3});
        codes.push_back({5, last == 4 ? 3 : 12});
        return packCodes(codes);
    };
    // 4091 pixels of 0 fill the table; then what the last code adds.
    const int pixels = 4092, filled = 4091;
    std::vector<std::uint8_t> reference, ours;
    for (auto [last, tail] : std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>{
             {1, {1}}, {6, {0, 0}}, {4095, {0, 0}}, {5, {}}, {4, {1}}}) {
        SCOPED_TRACE(last);
        const std::string stream = streamWith(last);
        EXPECT_EQ(referenceDecode(stream, 2, pixels, 2, false, reference), "");
        EXPECT_EQ(fastDecode(stream, 2, pixels, 2, false, ours), "");
        EXPECT_EQ(ours, reference);
        std::vector<std::uint8_t> expected(pixels * 2, 0);
        std::copy(tail.begin(), tail.end(), expected.begin() + filled);
        EXPECT_EQ(ours, expected);
    }

    // Roots in a pattern, then old entries and roots at 12 bits, a clear code
    // and codes at 3 bits again.
    const std::string stream = deferredClearStream();
    std::vector<std::uint8_t> expected;
    for (std::uint32_t i = 0; i < 4091; ++i)
        expected.push_back(static_cast<std::uint8_t>((i * 7 + i / 5) % 4));
    auto entry = [&](std::size_t k) { return std::vector<std::uint8_t>{expected[k - 6], expected[k - 5]}; };
    for (const auto& piece : {entry(6), entry(4095), std::vector<std::uint8_t>{1}, entry(2000),
                              std::vector<std::uint8_t>{3, 2, 2, 2}})
        expected.insert(expected.end(), piece.begin(), piece.end());
    ASSERT_EQ(expected.size(), std::size_t(kDeferredClearPixels));
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        EXPECT_EQ(referenceDecode(stream, 2, kDeferredClearPixels / 2, 2, interlaced, reference), "");
        EXPECT_EQ(fastDecode(stream, 2, kDeferredClearPixels / 2, 2, interlaced, ours), "");
        EXPECT_EQ(ours, reference);
        EXPECT_EQ(ours, expected); // two rows come in the same order interlaced
    }
}

// Random and damaged streams: our decoder (both copies of its loop) and the
// reference must agree on every outcome and every pixel.
TEST(LzwDecoder, AgreesWithReferenceOnRandomAndDamagedStreams)
{
    std::mt19937 random(20261212);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        const int codeSize = 2 + static_cast<int>(random() % 8);
        // One round in thirty large enough to be decoded in place, the others
        // through the staging buffer of small images.
        const bool large = round % 30 == 0;
        const int width = static_cast<int>(random() % 40) + (large ? 250 : 0);
        const int height = static_cast<int>(random() % 30) + (large ? 70 : 0);
        const bool interlaced = random() % 2 == 0;
        std::string stream;
        const int kind = static_cast<int>(random() % 3);
        if (kind == 0) {
            stream.resize(random() % 200);
            for (auto& ch : stream)
                ch = static_cast<char>(random());
        } else {
            const int colours = 1 << std::min(codeSize, 8);
            const auto pixels = noise(std::size_t(width + 1) * (height + 1) + random() % 20,
                                      1 + static_cast<int>(random() % colours), random());
            const auto encoded = referenceEncode(pixels, codeSize);
            stream.assign(encoded.begin(), encoded.end());
            if (kind == 2 && !stream.empty()) {
                for (int k = 0; k < 3; ++k)
                    stream[random() % stream.size()] ^= static_cast<char>(1u << (random() % 8));
                stream.resize(random() % (stream.size() + 1));
            }
        }
        std::vector<std::uint8_t> reference, ours;
        const std::string expected = referenceDecode(stream, codeSize, width, height, interlaced, reference);
        const std::string got = fastDecode(stream, codeSize, width, height, interlaced, ours);
        if (got != expected || ours != reference) {
            ADD_FAILURE() << "round " << round << ": expected '" << expected << "', got '" << got << "'";
            if (++failures > 5)
                return;
        }
    }
}

TEST(LzwDecoder, CallsRowHookOncePerRow)
{
    // Small images go through a buffer of their own, large ones straight
    // into the matrix: each row is told once, in order.
    for (const auto& [width, height] : {std::pair{50, 7}, std::pair{4000, 9}}) {
        const auto pixels = noise(std::size_t(width) * height, 16, 3);
        const auto stream = referenceEncode(pixels, 4);
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (interlaced ? " interlaced" : ""));
            std::vector<std::int32_t> rows;
            gif::CodecOptions options;
            options.rowDecoded = [&](std::int32_t done) { rows.push_back(done); };
            gif::TByteArray2D matrix = gif::TByteArray2D::Uninitialised(width, height);
            gif::DecodeImage(bufferOf(std::string(stream.begin(), stream.end())), 4, interlaced, matrix, options);
            std::vector<std::int32_t> expected(static_cast<std::size_t>(height));
            std::iota(expected.begin(), expected.end(), 1);
            EXPECT_EQ(rows, expected);
        }
    }
}

// When the code that fills the table (entry 4095) also takes the last pixel,
// the encoder writes the end code straight after it, in 12 bits, without a
// clear code. Such pictures must load again: noise cut at that length, for
// code sizes 2, 4 and 8, saved and loaded back to the same pixels.
TEST(LzwCoder, EndCodeRightAfterTheCodeThatFillsTheTable)
{
    for (int codeSize : {2, 4, 8}) {
        SCOPED_TRACE(codeSize);
        const auto long_noise = noise(200000, 1 << codeSize, 40u + codeSize);
        const std::size_t length = lengthWhereTableFills(long_noise, codeSize);
        ASSERT_GT(length, 0u);
        ASSERT_LE(length, 65535u);
        const std::vector<std::uint8_t> pixels(long_noise.begin(), long_noise.begin() + length);

        // The stream ends: the code that filled the table, then the end code.
        const auto stream = encode(pixels, codeSize);
        EXPECT_EQ(stream, referenceEncode(pixels, codeSize));
        const auto codes = traceCodes(stream, codeSize);
        const std::uint32_t clear = 1u << codeSize;
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ(codes.back(), std::make_pair(clear + 1, 12));
        EXPECT_NE(codes[codes.size() - 2].first, clear);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), std::make_pair(clear, codeSize + 1)), 1);
        EXPECT_EQ(codes.size(), 1u + (4096u - (clear + 2)) + 1u + 1u); // clear, a root, 4090.. codes, end

        // Saved and loaded as a file: the same pixels, and saved again the same bytes.
        gif::TGifFile file;
        file.GlobalColorTable.Count = 1 << codeSize;
        file.GlobalBits = static_cast<std::uint8_t>(codeSize);
        auto image = std::make_unique<gif::TGifSubImage>(1 << codeSize, &file);
        image->Width = static_cast<std::uint16_t>(length);
        image->Height = 1;
        image->Pixels = gif::TByteArray2D(static_cast<std::int32_t>(length), 1);
        std::copy(pixels.begin(), pixels.end(), image->Pixels.Cells().Memory());
        file.Images.push_back(std::move(image));
        const std::string saved = file.SaveToMemory();
        gif::TGifFile back;
        ASSERT_EQ(loadOutcome(saved, back), "");
        const auto& cells = back.Images.at(0)->Pixels.Cells();
        EXPECT_EQ(std::vector<std::uint8_t>(cells.Memory(), cells.Memory() + cells.Count()), pixels);
        EXPECT_EQ(back.SaveToMemory(), saved);
        std::vector<std::uint8_t> reference;
        EXPECT_EQ(referenceDecode(std::string(stream.begin(), stream.end()), codeSize, static_cast<int>(length), 1,
                                  false, reference),
                  "");
        EXPECT_EQ(reference, pixels);
    }
}
