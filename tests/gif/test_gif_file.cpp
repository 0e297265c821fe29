// The file structure: what is read, kept, dropped and written, the colour
// table routines, and saving through a temporary file.
#include "gif_test_support.h"

#include "gif/color_table.h"
#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace testsupport;

namespace {

// A 4 x 2 image of code size 2: pixels 0 1 2 3 / 3 2 1 0.
const std::vector<std::uint8_t> kPixels{0, 1, 2, 3, 3, 2, 1, 0};

// Packs the reference encoder's compressed stream for kPixels into a string, the form the
// builder's data call takes here; the default code size 2 covers the indices 0..3.
std::string pixelStream(int codeSize = 2)
{
    auto bytes = referenceEncode(kPixels, codeSize);
    return std::string(bytes.begin(), bytes.end());
}

// Copies the cells in the order they are stored, so for the 4 x 2 fixture the result compares
// directly with kPixels.
std::vector<std::uint8_t> pixelsOf(const gif::TGifSubImage& image)
{
    const auto& cells = image.Pixels.Cells();
    return std::vector<std::uint8_t>(cells.Memory(), cells.Memory() + cells.Count());
}


} // namespace

TEST(ColorTable, InitAndFind)
{
    gif::TColorTable table;
    // A 16-entry table gets a fixed palette: entry 1 is (128, 0, 0), entry 8 is (192, 192, 192)
    // and entry 15 is white.
    gif::InitColorTable(table, 16);
    EXPECT_EQ(table.Count, 16);
    EXPECT_EQ(table.Entries[1], (gif::ColorEntry{128, 0, 0}));
    EXPECT_EQ(table.Entries[8], (gif::ColorEntry{192, 192, 192}));
    EXPECT_EQ(table.Entries[15], (gif::ColorEntry{255, 255, 255}));
    // Re-initialising with 2 entries rewrites only the first two: entry 1 becomes white, while
    // entry 8 keeps its 16-colour value.
    gif::InitColorTable(table, 2);
    EXPECT_EQ(table.Entries[1], (gif::ColorEntry{255, 255, 255}));
    EXPECT_EQ(table.Entries[8], (gif::ColorEntry{192, 192, 192})); // left as it was
    // A count of 5 is stored as Count even though it is no GIF table size, and its entry 1 is
    // white, as with 2 entries.
    gif::InitColorTable(table, 5);
    EXPECT_EQ(table.Count, 5);
    EXPECT_EQ(table.Entries[1], (gif::ColorEntry{255, 255, 255}));
    // With 256 entries, entry 200 is the grey (200, 200, 200).
    gif::InitColorTable(table, 256);
    EXPECT_EQ(table.Entries[200], (gif::ColorEntry{200, 200, 200}));

    // Colour values: red in the lowest byte.
    gif::InitColorTable(table, 16);
    // Red is in the lowest byte, so 0x000080 means r = 0x80, g = 0, b = 0, which is (128, 0, 0)
    // and is found at entry 1; 0x800000 is blue and is found at entry 4.
    EXPECT_EQ(gif::FindColor(table, 0x000080), 1);  // (128, 0, 0)
    EXPECT_EQ(gif::FindColor(table, 0x800000), 4);  // (0, 0, 128)
    EXPECT_EQ(gif::FindColor(table, 0xFFFFFF), 15);
    // Only exact matches count: (1, 1, 1) is in no entry, so the result is -1 rather than the
    // nearest colour.
    EXPECT_EQ(gif::FindColor(table, 0x010101), -1);
    // Entry 20 lies beyond Count 16, and entry 5 is the lower of the two equal entries, so the
    // search returns 5.
    table.Entries[5] = {9, 9, 9};
    table.Entries[20] = {9, 9, 9};
    EXPECT_EQ(gif::FindColor(table, 0x090909), 5); // the first equal entry
    // Lowering Count to 5 puts entry 5 out of the searched range 0..4, so the same colour is no
    // longer found.
    table.Count = 5;
    EXPECT_EQ(gif::FindColor(table, 0x090909), -1); // only entries below Count
}

// A new file is 87a with a 2-entry global table and GlobalBits 1; its saved form has 0x80 as the
// flags byte and the table as black then white.
TEST(GifFile, NewObjectDefaultsAndSaving)
{
    gif::TGifFile file;
    EXPECT_EQ(file.Version, "87a");
    EXPECT_TRUE(file.HasGlobalColorTable);
    EXPECT_EQ(file.GlobalColorTable.Count, 2);
    EXPECT_EQ(file.GlobalBits, 1);
    // A new object with no image writes header, screen, black and white, trailer.
    EXPECT_EQ(file.SaveToMemory(), std::string("GIF87a\0\0\0\0\x80\0\0\0\0\0\xFF\xFF\xFF;", 20));
}

// Only the version is checked. Any three signature bytes load ("XYZ"), the version letter may be
// upper case, and any other version, such as 89b or 90a, is refused.
TEST(GifFile, VersionsAndSignature)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GIF89a", ""}, {"GIF87a", ""}, {"GIF87A", ""}, {"GIF89A", ""}, {"XYZ89a", ""},
        {"GIF89b", "EGifException: Gif Version must be 87a or 89a"},
        {"GIF90a", "EGifException: Gif Version must be 87a or 89a"},
    };
    for (const auto& [header, expected] : cases) {
        GifBuilder b;
        // Flags 0x81 mark a global table whose size field 1 means 4 entries, matching table(4).
        b.header(header).screen(4, 2, 0x81).table(4).image(0, 0, 4, 2).data(2, pixelStream()).trailer();
        // An empty outcome means the load succeeded; otherwise the outcome is the exception class
        // and its message, as the expected strings show.
        EXPECT_EQ(loadOutcome(b.bytes), expected) << header;
        // After a successful load, the signature and version are kept exactly as read, letter case
        // included.
        if (expected.empty()) {
            gif::TGifFile file;
            file.LoadFromMemory(b.bytes);
            EXPECT_EQ(file.Signature + file.Version, header);
        }
    }
}

// Every table size GIF allows loads and saves: the screen and the table as
// read, the flags with the colour resolution of the table's size, and an image
// made for that many colours gets the smallest code size that fits.
TEST(GifFile, GlobalTableSizes)
{
    for (int bits = 1; bits <= 8; ++bits) {
        SCOPED_TRACE(bits);
        const int entries = 1 << bits;
        GifBuilder b;
        // The flags set the table bit and a size field of bits - 1 (for example 4 bits gives 0x83
        // and 16 entries), with the colour resolution field left at 0.
        b.header().screen(4, 2, static_cast<std::uint8_t>(0x80 | (bits - 1))).table(entries);
        // A file holding only the header, screen, table and trailer must load too.
        const std::string withoutImage = b.bytes + ";";
        // The same code-size-2 stream is used for every table size.
        b.image(0, 0, 4, 2).data(2, pixelStream()).trailer();
        EXPECT_EQ(loadOutcome(withoutImage), "");
        gif::TGifFile file;
        ASSERT_EQ(loadOutcome(b.bytes, file), "");
        EXPECT_EQ(file.GlobalColorTable.Count, entries);
        // The builder's table holds (1, 2, 3) at entry 1, whatever its size.
        EXPECT_EQ(file.GlobalColorTable.Entries[1], (gif::ColorEntry{1, 2, 3}));
        // The code size stays as read, 2, even under an 8-bit table.
        EXPECT_EQ(file.Images.at(0)->CodeSize, 2); // as read

        // Saving copies the signature, version and screen size (bytes 0..9) unchanged, but
        // rewrites the flags.
        const std::string saved = file.SaveToMemory();
        EXPECT_EQ(saved.substr(0, 10), b.bytes.substr(0, 10));
        // The resolution field is filled from the table size. For bits = 4 that gives 0x80 | 0x30
        // | 0x03 = 0xB3 instead of the 0x83 that was read.
        EXPECT_EQ(static_cast<std::uint8_t>(saved[10]), 0x80 | ((bits - 1) << 4) | (bits - 1));
        // The table starts at byte 13, after the 6-byte header and the 7-byte screen descriptor,
        // and takes 3 bytes per entry.
        EXPECT_EQ(saved.substr(13, 3 * entries), b.bytes.substr(13, 3 * entries));
        gif::TGifFile again;
        // Loading the saved bytes gives the same pixels, and saving that again is byte-identical,
        // so load-save-load is stable.
        ASSERT_EQ(loadOutcome(saved, again), "");
        EXPECT_EQ(pixelsOf(*again.Images.at(0)), kPixels);
        EXPECT_EQ(again.SaveToMemory(), saved);

        // An image made for a colour count takes Bits from the count and a code size of at least
        // 2. For bits = 1 the code size is 2; for bits = 5 it is 5.
        gif::TGifSubImage made(entries, &file);
        EXPECT_EQ(made.Bits, bits);
        EXPECT_EQ(made.CodeSize, std::max(2, bits));
        EXPECT_FALSE(made.LocalColorTable);
    }
    // Counts that are no table size.
    gif::TGifFile file;
    // Counts that are not a power of two from 2 to 256 are refused, with different messages by the
    // image constructor and by PackScreenFlags.
    for (int count : {0, 1, 3, 5, 48, 255, 257, 512}) {
        SCOPED_TRACE(count);
        try {
            gif::TGifSubImage image(count, &file);
            ADD_FAILURE() << "made an image for " << count << " colours";
        } catch (const gif::EGifException& e) {
            EXPECT_STREQ(e.what(), "Number of colors must be 2, 4, 8, 16, 32, 64, 128 or 256");
        }
        // Count is set directly, bypassing any check, so that PackScreenFlags meets the bad value.
        file.GlobalColorTable.Count = count;
        try {
            file.PackScreenFlags();
            ADD_FAILURE() << "packed a global table of " << count << " colours";
        } catch (const gif::EGifException& e) {
            EXPECT_STREQ(e.what(), "unexpected number of colors");
        }
    }
}

// Files that loaded and saved before every table size did save to exactly the
// same bytes as then: the seed files and the sample picture, against what the
// codec wrote for them before.
TEST(GifFile, FilesSavedBeforeSaveToTheSameBytes)
{
    // Each reference file in "resaved" names its source by file name: units.gif comes from the
    // samples folder and every other file from "seeds".
    const auto data = std::filesystem::path(TRE_TEST_DATA_DIR) / "gif";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "resaved")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto source = name == "units.gif" ? std::filesystem::path(TRE_SAMPLES_DIR) / name : data / "seeds" / name;
        gif::TGifFile file;
        file.LoadFromFile(source.string());
        EXPECT_EQ(file.SaveToMemory(), readFile(entry.path().string()));
        ++compared;
    }
    // Requiring exactly 9 comparisons catches a reference folder that is empty or that has gained
    // or lost files.
    EXPECT_EQ(compared, 9);
}

TEST(GifFile, WithoutGlobalTableCountComesFromFlags)
{
    GifBuilder b;
    // Screen flags 0x03 have no table bit but a size field of 3. The image flags 0x81 carry a
    // local table of 4 entries.
    b.header().screen(4, 2, 0x03).image(0, 0, 4, 2, 0x81).table(4).data(2, pixelStream()).trailer();
    gif::TGifFile file;
    file.LoadFromMemory(b.bytes);
    EXPECT_FALSE(file.HasGlobalColorTable);
    // The size field alone sets the global Count to 16, although no table bytes follow.
    EXPECT_EQ(file.GlobalColorTable.Count, 16);
    ASSERT_EQ(file.Images.size(), 1u);
    const auto& image = *file.Images[0];
    EXPECT_TRUE(image.HasLocalColorTable);
    EXPECT_EQ(image.Bits, 2);
    // The local table holds the 4 entries read; Bits is 2 to match.
    EXPECT_EQ(image.LocalColorTable->Count, 4);
    EXPECT_EQ(image.LocalColorTable->Entries[3], (gif::ColorEntry{3, 6, 9}));
    // The rest of the local table keeps the defaults of a 16-colour table.
    EXPECT_EQ(image.LocalColorTable->Entries[4], (gif::ColorEntry{0, 0, 128}));
    EXPECT_EQ(pixelsOf(image), kPixels);
    // Saved again: no global table, the local table of 4 entries, same pixels.
    const std::string saved = file.SaveToMemory();
    EXPECT_EQ(saved.substr(0, 10), b.bytes.substr(0, 10));
    // 0x33 is the table bit clear, resolution field 3 and size field 3, both taken from the
    // 16-entry global table.
    EXPECT_EQ(saved[10], '\x33'); // no table, resolution 4 from 16 colours, 2^4 entries
    gif::TGifFile again;
    again.LoadFromMemory(saved);
    EXPECT_EQ(pixelsOf(*again.Images[0]), kPixels);
    EXPECT_EQ(again.Images[0]->LocalColorTable->Entries[3], (gif::ColorEntry{3, 6, 9}));
}

TEST(GifFile, ExtensionsAreReadAndDroppedOnSave)
{
    GifBuilder b;
    b.header().screen(4, 2, 0x83).table(16);
    // For a graphic control extension, RawBytes holds the block size byte 4, the four data bytes
    // and the terminating 0, leaving no sub-blocks.
    b.raw(std::string("!\xF9\x04\x05\x0A\x00\x02\x00", 8));               // graphic control
    // A comment extension has no fixed block; its data arrives as sub-blocks "hello" and "abc",
    // each preceded by its length.
    b.raw(std::string("!\xFE\x05hello\x03" "abc\x00", 13));                   // comment
    // For an application extension, RawBytes is the length 0x0B plus the 11-byte identifier; the 3
    // data bytes form one sub-block.
    b.raw(std::string("!\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));    // application
    // A plain-text extension has a 12-byte header, so RawBytes is 13 bytes long with its length
    // byte; "hi" is its sub-block.
    b.raw(std::string("!\x01\x0C", 3) + std::string(12, '\x01') + std::string("\x02hi\x00", 4)); // plain text
    b.image(0, 0, 4, 2).data(2, pixelStream());
    // A comment that no image follows belongs to no image and is not kept.
    b.raw(std::string("!\xFE\x02zz\x00", 6)); // a comment before the trailer is discarded
    b.trailer();
    gif::TGifFile file;
    file.LoadFromMemory(b.bytes);
    ASSERT_EQ(file.Images.size(), 1u);
    // The extensions met before an image are attached to that image in the order read.
    const auto& ext = file.Images[0]->Extensions;
    ASSERT_EQ(ext.size(), 4u);
    EXPECT_EQ(ext[0].ExtensionKind, gif::ekGraphicControl);
    EXPECT_EQ(ext[0].RawBytes, std::string("\x04\x05\x0A\x00\x02\x00", 6));
    EXPECT_TRUE(ext[0].SubBlocks().empty());
    EXPECT_EQ(ext[1].ExtensionKind, gif::ekComment);
    EXPECT_EQ(ext[1].SubBlocks(), (std::vector<std::string>{"hello", "abc"}));
    EXPECT_EQ(ext[2].ExtensionKind, gif::ekApplication);
    EXPECT_EQ(ext[2].RawBytes, "\x0BNETSCAPE2.0");
    EXPECT_EQ(ext[2].SubBlocks(), (std::vector<std::string>{std::string("\x01\x00\x00", 3)}));
    EXPECT_EQ(ext[3].ExtensionKind, gif::ekPlainText);
    EXPECT_EQ(ext[3].RawBytes.size(), 13u);
    EXPECT_EQ(ext[3].SubBlocks(), (std::vector<std::string>{"hi"}));

    const std::string saved = file.SaveToMemory();
    // 13 header and screen bytes plus 48 table bytes (16 x 3) put the image separator at byte 61,
    // showing that no extension bytes were written.
    EXPECT_EQ(saved[13 + 48], ','); // the image right after the global table
    gif::TGifFile again;
    again.LoadFromMemory(saved);
    ASSERT_EQ(again.Images.size(), 1u);
    EXPECT_TRUE(again.Images[0]->Extensions.empty());
    EXPECT_EQ(pixelsOf(*again.Images[0]), kPixels);
}

TEST(GifFile, SeveralImagesAndReplaceFirstImage)
{
    GifBuilder b;
    // The screen is 10 x 5 with background index 7, aspect byte 49 and a global table of 16
    // entries.
    b.header("GIF89a").screen(10, 5, 0x83, 7, 49).table(16);
    b.image(1, 2, 4, 2).data(2, pixelStream());
    // Image flags 0x40 set only the interlace bit.
    b.image(3, 0, 4, 2, 0x40).data(2, pixelStream());
    // Image flags 0x81 give a local table of 4 entries.
    b.image(0, 0, 4, 2, 0x81).table(4).data(2, pixelStream());
    b.trailer();
    gif::TGifFile file;
    file.LoadFromMemory(b.bytes);
    ASSERT_EQ(file.Images.size(), 3u);
    EXPECT_EQ(file.Images[0]->Left, 1);
    EXPECT_EQ(file.Images[0]->Top, 2);
    EXPECT_TRUE(file.Images[1]->Interlaced);
    EXPECT_TRUE(file.Images[2]->HasLocalColorTable);
    for (const auto& image : file.Images)
        EXPECT_EQ(pixelsOf(*image), kPixels);

    // A smaller matrix leaves the screen alone; the new image stands at (0, 0).
    gif::TColorTable table;
    gif::InitColorTable(table, 16);
    table.Entries[15] = {1, 1, 1};
    gif::TByteArray2D small(3, 3);
    // SetCell addresses cells from 1, so (2, 2) is the second column of the second row.
    small.SetCell(2, 2, 15);
    file.ReplaceFirstImage(table, std::move(small));
    EXPECT_EQ(file.ScreenWidth, 10);
    EXPECT_EQ(file.ScreenHeight, 5);
    const auto& first = *file.Images[0];
    EXPECT_EQ(first.Left, 0);
    EXPECT_EQ(first.Top, 0);
    EXPECT_EQ(first.Width, 3);
    EXPECT_EQ(first.Height, 3);
    // The code size 4 follows the 16-entry table, and the image flags are cleared.
    EXPECT_EQ(first.Bits, 8);
    EXPECT_EQ(first.CodeSize, 4);
    EXPECT_EQ(first.ImageFlags, 0);
    EXPECT_FALSE(first.HasLocalColorTable);
    ASSERT_TRUE(first.LocalColorTable);
    EXPECT_EQ(*first.LocalColorTable, table);
    // The flags are packed again after the replacement: table bit, resolution 3 and size 3 from
    // the global Count of 16.
    EXPECT_EQ(file.ScreenFlags, 0x80 | 0x30 | 0x03);

    // A larger one grows the screen; the other images are untouched.
    gif::TByteArray2D large(12, 4);
    file.ReplaceFirstImage(table, std::move(large));
    EXPECT_EQ(file.ScreenWidth, 12);
    EXPECT_EQ(file.ScreenHeight, 5);
    ASSERT_EQ(file.Images.size(), 3u);
    EXPECT_EQ(file.Images[1]->Left, 3);
    EXPECT_EQ(pixelsOf(*file.Images[2]), kPixels);

    const std::string saved = file.SaveToMemory();
    // Saving does not change the object in a way that alters a second save.
    EXPECT_EQ(file.SaveToMemory(), saved); // saving twice writes the same bytes
    gif::TGifFile again;
    again.LoadFromMemory(saved);
    EXPECT_EQ(again.Version, "89a");
    EXPECT_EQ(again.BackgroundIndex, 7);
    EXPECT_EQ(again.AspectRatio, 49);
    EXPECT_EQ(again.ScreenWidth, 12);
    ASSERT_EQ(again.Images.size(), 3u);
    EXPECT_EQ(again.Images[0]->Width, 12);
    EXPECT_EQ(again.Images[0]->CodeSize, 4);
    // The 12 x 4 matrix was never written to, so all 48 cells read back as 0.
    EXPECT_EQ(pixelsOf(*again.Images[0]), std::vector<std::uint8_t>(48, 0));
    EXPECT_TRUE(again.Images[1]->Interlaced);
    EXPECT_EQ(pixelsOf(*again.Images[1]), kPixels);
    EXPECT_EQ(again.Images[2]->LocalColorTable->Entries[3], (gif::ColorEntry{3, 6, 9}));
}

TEST(GifFile, ReplaceFirstImageRefusals)
{
    gif::TGifFile empty;
    gif::TColorTable table;
    gif::InitColorTable(table, 2);
    // With no images, replacing the first one fails with the list index error for index 0.
    try {
        empty.ReplaceFirstImage(table, gif::TByteArray2D(2, 2));
        FAIL();
    } catch (const runtime::EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    GifBuilder b;
    b.header().screen(4, 2, 0x81).table(4).image(0, 0, 4, 2).data(2, pixelStream()).trailer();
    gif::TGifFile file;
    file.LoadFromMemory(b.bytes);
    table.Count = 3;
    try {
        // A new table of 3 entries is refused with the table-size message.
        file.ReplaceFirstImage(table, gif::TByteArray2D(2, 2));
        FAIL();
    } catch (const gif::EGifException& e) {
        EXPECT_STREQ(e.what(), "Number of colors must be 2, 4, 8, 16, 32, 64, 128 or 256");
    }
    // A global table whose count is no table size: the image is replaced,
    // then the flags fail.
    file.GlobalColorTable.Count = 5;
    // The replacement itself succeeds here, and only the repacking of the screen flags, which
    // meets the global Count of 5, throws.
    table.Count = 2;
    try {
        file.ReplaceFirstImage(table, gif::TByteArray2D(2, 2));
        FAIL();
    } catch (const gif::EGifException& e) {
        EXPECT_STREQ(e.what(), "unexpected number of colors");
    }
    // The new 2 x 2 image stays in place after that failure; nothing is rolled back.
    EXPECT_EQ(file.Images[0]->Width, 2);
}

TEST(GifFile, PackedFlags)
{
    gif::TGifFile file;
    struct Case {
        bool has;
        int count, bits;
        std::uint8_t expected;
    };
    // The resolution field comes from Count and the size field from GlobalBits. In the case
    // (false, 256, 2) that gives 0x70 | 0x01 = 0x71, with no table bit.
    for (const auto& c : std::vector<Case>{{true, 2, 1, 0x80}, {false, 2, 1, 0x00}, {true, 16, 4, 0xB3},
                                           {true, 256, 8, 0xF7}, {false, 256, 2, 0x71},
                                           {true, 4, 2, 0x91}, {true, 8, 3, 0xA2}, {true, 32, 5, 0xC4},
                                           {true, 64, 6, 0xD5}, {true, 128, 7, 0xE6}}) {
        file.HasGlobalColorTable = c.has;
        file.GlobalColorTable.Count = c.count;
        file.GlobalBits = static_cast<std::uint8_t>(c.bits);
        file.PackScreenFlags();
        EXPECT_EQ(file.ScreenFlags, c.expected) << c.count;
    }
    // An image made for 16 colours gets Bits 4 and code size 4, and its flags start at 0.
    gif::TGifSubImage image(16, &file);
    EXPECT_EQ(image.Bits, 4);
    EXPECT_EQ(image.CodeSize, 4);
    EXPECT_EQ(image.ImageFlags, 0);
    image.Interlaced = true;
    // Interlaced alone packs to 0x40.
    image.PackImageFlags();
    EXPECT_EQ(image.ImageFlags, 0x40);
    image.HasLocalColorTable = true;
    image.PackImageFlags();
    // Adding the local table sets 0x80 and the size field Bits - 1 = 3, so 0x40 | 0x80 | 0x03 =
    // 0xC3.
    EXPECT_EQ(image.ImageFlags, 0xC3);
    // The code size is never below 2: both 2 and 4 colours give 2.
    EXPECT_EQ(gif::TGifSubImage(2, &file).CodeSize, 2);
    EXPECT_EQ(gif::TGifSubImage(4, &file).CodeSize, 2);
    EXPECT_EQ(gif::TGifSubImage(256, &file).CodeSize, 8);
    EXPECT_EQ(gif::TGifSubImage(32, &file).CodeSize, 5);
    EXPECT_THROW(gif::TGifSubImage(24, &file), gif::EGifException);
}

TEST(GifFile, FailedLoadKeepsWholeImagesReadBefore)
{
    GifBuilder b;
    b.header().screen(4, 2, 0x81).table(4);
    b.image(0, 0, 4, 2).data(2, pixelStream());
    // The second image's stream is cut to its first byte, so decoding it runs out of data.
    b.image(0, 0, 4, 2).data(2, pixelStream().substr(0, 1));
    b.trailer();
    gif::TGifFile file;
    // The load fails with the list index error, but the first image, read in full, stays in
    // Images.
    EXPECT_THROW(file.LoadFromMemory(b.bytes), runtime::EListError);
    ASSERT_EQ(file.Images.size(), 1u);
    EXPECT_EQ(pixelsOf(*file.Images[0]), kPixels);
}

// A save writes elsewhere first and replaces the target only once the whole file has been written.
TEST(GifFile, SaveReplacesTheFileOnlyWhenComplete)
{
    TempDir dir;
    GifBuilder good;
    good.header().screen(4, 2, 0x81).table(4).image(0, 0, 4, 2).data(2, pixelStream()).trailer();
    const std::string target = dir.file("units.gif");
    writeFile(target, "old contents");
    ::chmod(target.c_str(), 0640);

    // A global table whose count is no table size fails while writing: the
    // old file stays.
    gif::TGifFile file;
    file.LoadFromMemory(good.bytes);
    // Count 3 makes flag packing throw during the save, before anything replaces the target.
    file.GlobalColorTable.Count = 3;
    EXPECT_THROW(file.SaveToFile(target), gif::EGifException);
    EXPECT_EQ(readFile(target), "old contents");

    // An image without pixels cannot be encoded: the old file stays.
    gif::TGifFile empty;
    // An image made for 2 colours but given no size or pixel matrix fails to encode with an index
    // error.
    empty.Images.push_back(std::make_unique<gif::TGifSubImage>(2, &empty));
    EXPECT_THROW(empty.SaveToFile(target), gif::EIndexOutOfBounds);
    EXPECT_EQ(readFile(target), "old contents");

    // A successful save replaces it, keeping its permissions; loading it back
    // from the file gives the same pixels.
    gif::TGifFile two;
    // The image is 3 x 1; SetCell(2, 1, 1) sets the middle cell, so the pixels read back as 0, 1,
    // 0.
    two.GlobalColorTable.Count = 2;
    two.Images.push_back(std::make_unique<gif::TGifSubImage>(2, &two));
    two.Images[0]->Width = 3;
    two.Images[0]->Height = 1;
    two.Images[0]->Pixels = gif::TByteArray2D(3, 1);
    two.Images[0]->Pixels.SetCell(2, 1, 1);
    two.SaveToFile(target);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The replaced file's mode 0640 carries over to the new file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    gif::TGifFile back;
    back.LoadFromFile(target);
    ASSERT_EQ(back.Images.size(), 1u);
    EXPECT_EQ(pixelsOf(*back.Images[0]), (std::vector<std::uint8_t>{0, 1, 0}));

    // Nothing else is left in the folder.
    int entries = 0;
    // Only units.gif remains, so the save left no temporary file behind.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path))
        ++entries;
    EXPECT_EQ(entries, 1);

    // A missing source file and a missing target folder both raise the I/O error.
    EXPECT_THROW(back.LoadFromFile(dir.file("missing.gif")), runtime::EInOutError);
    EXPECT_THROW(back.SaveToFile(dir.file("no/such/folder.gif")), runtime::EInOutError);
}

// A copy of a picture holds every field of the file and of each image, and
// stands alone: changing it leaves the original as it was.
TEST(GifFile, CopyHoldsEveryFieldAndStandsAlone)
{
    // The picture holds two extensions on the first image, an interlaced second image and a third
    // image with its own table.
    GifBuilder b;
    b.header("GIF89a").screen(10, 5, 0x83, 7, 49).table(16);
    b.raw(std::string("!\xFE\x05hello\x03" "abc\x00", 13));
    b.raw(std::string("!\xF9\x04\x05\x0A\x00\x02\x00", 8));
    b.image(1, 2, 4, 2).data(2, pixelStream());
    b.image(3, 0, 4, 2, 0x40).data(2, pixelStream());
    b.image(0, 1, 4, 2, 0x81).table(4).data(2, pixelStream());
    b.trailer();
    gif::TGifFile original;
    original.LoadFromMemory(b.bytes);

    // Every field is compared by value, except Owner, which must point at the compared file itself
    // rather than at the source.
    const auto expectSame = [](const gif::TGifFile& a, const gif::TGifFile& c) {
        EXPECT_EQ(c.Signature, a.Signature);
        EXPECT_EQ(c.Version, a.Version);
        EXPECT_EQ(c.ScreenWidth, a.ScreenWidth);
        EXPECT_EQ(c.ScreenHeight, a.ScreenHeight);
        EXPECT_EQ(c.ScreenFlags, a.ScreenFlags);
        EXPECT_EQ(c.BackgroundIndex, a.BackgroundIndex);
        EXPECT_EQ(c.AspectRatio, a.AspectRatio);
        EXPECT_EQ(c.HasGlobalColorTable, a.HasGlobalColorTable);
        EXPECT_EQ(c.GlobalColorTable, a.GlobalColorTable);
        EXPECT_EQ(c.GlobalBits, a.GlobalBits);
        ASSERT_EQ(c.Images.size(), a.Images.size());
        for (std::size_t i = 0; i < a.Images.size(); ++i) {
            SCOPED_TRACE(i);
            const gif::TGifSubImage& x = *a.Images[i];
            const gif::TGifSubImage& y = *c.Images[i];
            EXPECT_EQ(y.Owner, &c);
            EXPECT_EQ(y.CodeSize, x.CodeSize);
            // The compressed data must match both as one stream and in how it is split into
            // blocks.
            EXPECT_EQ(streamOf(y.Data), streamOf(x.Data));
            EXPECT_EQ(y.Data.BlockCount(), x.Data.BlockCount());
            EXPECT_EQ(y.Left, x.Left);
            EXPECT_EQ(y.Top, x.Top);
            EXPECT_EQ(y.Width, x.Width);
            EXPECT_EQ(y.Height, x.Height);
            EXPECT_EQ(y.ImageFlags, x.ImageFlags);
            EXPECT_EQ(y.Interlaced, x.Interlaced);
            EXPECT_EQ(y.HasLocalColorTable, x.HasLocalColorTable);
            ASSERT_EQ(y.Extensions.size(), x.Extensions.size());
            for (std::size_t e = 0; e < x.Extensions.size(); ++e) {
                EXPECT_EQ(y.Extensions[e].ExtensionKind, x.Extensions[e].ExtensionKind);
                EXPECT_EQ(y.Extensions[e].RawBytes, x.Extensions[e].RawBytes);
                EXPECT_EQ(y.Extensions[e].SubBlockChain, x.Extensions[e].SubBlockChain);
            }
            EXPECT_EQ(y.Bits, x.Bits);
            EXPECT_EQ(y.Pixels.Columns(), x.Pixels.Columns());
            EXPECT_EQ(y.Pixels.Rows(), x.Pixels.Rows());
            EXPECT_EQ(pixelsOf(y), pixelsOf(x));
            EXPECT_EQ(y.LocalColorTable, x.LocalColorTable);
            // An image with no local table must resolve ColorTable() to its own file's global
            // table, not the source's.
            EXPECT_EQ(&y.ColorTable() == &c.GlobalColorTable, &x.ColorTable() == &a.GlobalColorTable);
        }
    };
    ASSERT_EQ(original.Images.size(), 3u);
    ASSERT_EQ(original.Images[0]->Extensions.size(), 2u);
    ASSERT_TRUE(original.Images[2]->LocalColorTable);

    // Both the copy constructor and copy assignment are checked.
    gif::TGifFile copy(original);
    expectSame(original, copy);
    gif::TGifFile assigned;
    assigned = original;
    expectSame(original, assigned);
    EXPECT_EQ(copy.SaveToMemory(), original.SaveToMemory());

    // The copy's pixels, tables and images are its own.
    const std::string before = original.SaveToMemory();
    // Changing pixels, tables, extensions and the image list of the copy must leave the original's
    // saved bytes, image count, extensions and pixels as they were.
    copy.Images[0]->Pixels.SetCell(1, 1, 3);
    copy.Images[2]->LocalColorTable->Entries[0] = {9, 9, 9};
    copy.GlobalColorTable.Entries[0] = {8, 8, 8};
    copy.Images[0]->Extensions.clear();
    copy.Images.pop_back();
    EXPECT_EQ(original.SaveToMemory(), before);
    EXPECT_EQ(original.Images.size(), 3u);
    EXPECT_EQ(original.Images[0]->Extensions.size(), 2u);
    EXPECT_EQ(pixelsOf(*original.Images[0]), kPixels);
}
