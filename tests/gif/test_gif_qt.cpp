// AsBitmap and BitmapToPixels: the palette, the pixels, the growing colour
// table with its rounding, the 257th colour and the progress reports.
#include "gif_test_support.h"

#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "gif/qt/gif_qt.h"
#include "gif/codec_options.h"
#include "runtime/exceptions.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A file whose first image is 3 x 2 with indices 0..5, a global table of 16
// and, when asked, a local table of 8 entries.
void loadSample(gif::TGifFile& file, bool local)
{
    // The screen flags 0x83 give a global table of 16. The image flags 0x82 add a local table
    // whose size field 2 means 8 entries. The indices 0..5 are encoded with code size 4.
    GifBuilder b;
    b.header().screen(3, 2, 0x83).table(16);
    b.image(0, 0, 3, 2, local ? 0x82 : 0x00);
    if (local)
        b.table(8);
    b.data(4, [] {
        auto bytes = referenceEncode({0, 1, 2, 3, 4, 5}, 4);
        return std::string(bytes.begin(), bytes.end());
    }());
    b.trailer();
    file.LoadFromMemory(b.bytes);
}

} // namespace

TEST(GifQt, AsBitmapUsesAll256EntriesOfTheTable)
{
    // The test runs once with the global table and once with the local table that the first image
    // uses.
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        gif::TGifFile file;
        loadSample(file, local);
        // Entries beyond Count are copied too.
        gif::TColorTable& table = local ? *file.Images[0]->LocalColorTable : file.GlobalColorTable;
        table.Entries[200] = {7, 8, 9};
        const QImage bitmap = gif::AsBitmap(file);
        ASSERT_EQ(bitmap.format(), QImage::Format_Indexed8);
        EXPECT_EQ(bitmap.width(), 3);
        EXPECT_EQ(bitmap.height(), 2);
        // The bitmap always has a palette of 256 colours, whatever Count is.
        ASSERT_EQ(bitmap.colorCount(), 256);
        EXPECT_EQ(bitmap.color(200), qRgb(7, 8, 9));
        EXPECT_EQ(bitmap.color(3), qRgb(3, 6, 9));
        if (!local) {
            // The global table of 16: entries 16.. keep the defaults of a new table (zero).
            EXPECT_EQ(bitmap.color(20), qRgb(0, 0, 0));
        }
        // Each table index becomes the bitmap's pixel index unchanged, row by row.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(bitmap.pixelIndex(x, y), y * 3 + x);
    }
    // A file with no images fails with the list index error for index 0.
    gif::TGifFile empty;
    try {
        gif::AsBitmap(empty);
        FAIL();
    } catch (const runtime::EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
}

TEST(GifQt, BitmapToPixelsGrowsTheTable)
{
    struct Case {
        const char* name;
        int startCount;
        std::vector<QRgb> colours; // pixels of a 1-row bitmap
        int endCount;
        std::vector<std::uint8_t> indices;
    };
    // As the cases show, a count of 2 is kept for 2 colours, 3 colours in an empty table give 16,
    // and 16 entries plus 3 new colours give 256.
    const std::vector<Case> cases = {
        {"all colours known", 16, {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 0, 0)}, 16, {0, 15, 1}},
        {"three new colours after 16", 16,
         {qRgb(1, 2, 3), qRgb(0, 0, 0), qRgb(4, 5, 6), qRgb(1, 2, 3), qRgb(7, 8, 9)}, 256, {16, 0, 17, 16, 18}},
        {"two colours stay 2", 0, {qRgb(9, 9, 9), qRgb(8, 8, 8)}, 2, {0, 1}},
        {"three colours become 16", 0, {qRgb(9, 9, 9), qRgb(8, 8, 8), qRgb(7, 7, 7)}, 16, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gif::TColorTable table;
        // The table is filled with defaults first; Count is then set to the starting value, which
        // may be 0.
        gif::InitColorTable(table, c.startCount == 0 ? 2 : c.startCount);
        table.Count = c.startCount;
        const gif::TColorTable before = table;
        QImage bitmap(static_cast<int>(c.colours.size()), 1, QImage::Format_RGB32);
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.setPixel(x, 0, c.colours[x]);
        // Known colours keep their first index. New colours are appended in the order they are
        // met, so the repeated (1, 2, 3) reuses index 16. The matrix is read back from (1, 1).
        gif::TByteArray2D pixels = gif::BitmapToPixels(bitmap, table);
        EXPECT_EQ(table.Count, c.endCount);
        ASSERT_EQ(pixels.Columns(), bitmap.width());
        ASSERT_EQ(pixels.Rows(), 1);
        for (int x = 0; x < bitmap.width(); ++x)
            EXPECT_EQ(pixels.GetCell(x + 1, 1), c.indices[x]) << x;
        // Entries that were in use are unchanged.
        for (int i = 0; i < c.startCount; ++i)
            EXPECT_EQ(table.Entries[i], before.Entries[i]);
        if (c.startCount == 16 && c.endCount == 256) {
            EXPECT_EQ(table.Entries[16], (gif::ColorEntry{1, 2, 3}));
            EXPECT_EQ(table.Entries[17], (gif::ColorEntry{4, 5, 6}));
            EXPECT_EQ(table.Entries[18], (gif::ColorEntry{7, 8, 9}));
        }
    }
}

TEST(GifQt, BitmapToPixelsRefusesA257thColourSayingHowManyDoNotFit)
{
    QImage bitmap(259, 2, QImage::Format_RGB32);
    for (int x = 0; x < 259; ++x) {
        // Row 0 holds 259 distinct colours; row 1 repeats the colour of pixel 0. So 3 colours find
        // no room, and the message names that number.
        bitmap.setPixel(x, 0, qRgb(x % 256, x / 256, 7));
        bitmap.setPixel(x, 1, qRgb(0, 0, 7));
    }
    gif::TColorTable table;
    table.Count = 0;
    try {
        gif::BitmapToPixels(bitmap, table);
        FAIL() << "a 257th colour was accepted";
    } catch (const gif::EGifException& e) {
        EXPECT_STREQ(e.what(), "3 colours do not fit in the picture's colour table, which holds 256 colours at most");
    }
    // The table is left full before the error. Its last entry is pixel 255's colour, (255, 0, 7).
    EXPECT_EQ(table.Count, 256);
    EXPECT_EQ(table.Entries[255], (gif::ColorEntry{255, 0, 7}));
}

TEST(GifQt, ConversionsRoundTripAndReportProgress)
{
    // An indexed bitmap of a loaded file converts back to the same indices
    // when the table holds no colour twice.
    GifBuilder b;
    // A 40 x 30 image of noise indices below 256 is encoded with code size 8 under a 256-entry
    // global table (flags 0xF7).
    const auto indices = noise(40 * 30, 256, 3);
    auto stream = referenceEncode(indices, 8);
    b.header().screen(40, 30, 0xF7).table(256).image(0, 0, 40, 30).data(8, std::string(stream.begin(), stream.end()))
        .trailer();
    gif::TGifFile file;
    file.LoadFromMemory(b.bytes);
    // Distinct entries make each bitmap colour map back to exactly one index.
    for (int i = 0; i < 256; ++i) // make the ramp colours distinct
        file.GlobalColorTable.Entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 1};
    const QImage bitmap = gif::AsBitmap(file);

    std::vector<float> reports;
    gif::CodecOptions options;
    // Progress is reported once before the first row and once after each of the 30 rows: 31
    // reports from 0 to 1, the second being 1/30.
    options.progress = [&](float f) { reports.push_back(f); };
    gif::TColorTable table = file.GlobalColorTable;
    gif::TByteArray2D pixels = gif::BitmapToPixels(bitmap, table, options);

    // Every colour is already in the table, so it is unchanged.
    EXPECT_EQ(table, file.GlobalColorTable);
    const auto& cells = pixels.Cells();
    EXPECT_EQ(std::vector<std::uint8_t>(cells.Memory(), cells.Memory() + cells.Count()), indices);
    ASSERT_EQ(reports.size(), 31u);
    EXPECT_EQ(reports.front(), 0.0f);
    EXPECT_FLOAT_EQ(reports[1], 1.0f / 30);
    EXPECT_EQ(reports.back(), 1.0f);

    // The picture saved through ReplaceFirstImage loads back the same.
    file.ReplaceFirstImage(table, std::move(pixels));
    gif::TGifFile again;
    again.LoadFromMemory(file.SaveToMemory());
    const auto& back = again.Images[0]->Pixels.Cells();
    EXPECT_EQ(std::vector<std::uint8_t>(back.Memory(), back.Memory() + back.Count()), indices);
}
