// The icon sheet: where each unit's icon lies, fitting colours into a table
// that may only grow, and putting icons into a picture's first image.
#include "icon_test_support.h"

#include "gif/icon_sheet.h"
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gif;
using namespace testsupport;

namespace {

std::vector<std::uint8_t> cellsOf(const TGifFile& file)
{
    const TBigByteArray& cells = file.Images.front()->Pixels.Cells();
    return {cells.Memory(), cells.Memory() + cells.Count()};
}

std::uint8_t indexAt(const TGifFile& file, int number, int x, int y)
{
    const IconCell cell = iconCell(number);
    return file.Images.front()->Pixels.Cells().Memory()[std::size_t(cell.y + y) * kSheetWidth + std::size_t(cell.x + x)];
}

} // namespace

TEST(IconSheet, CellsLieInNineColumnsWithOnePixelLines)
{
    struct Case {
        int number;
        IconCell topLeft;
    };
    for (const Case& c : {Case{1, {1, 1}}, Case{2, {66, 1}}, Case{9, {521, 1}}, Case{10, {1, 50}},
                          Case{46, {1, 246}}, Case{54, {521, 246}}})
        EXPECT_EQ(iconCell(c.number), c.topLeft) << c.number;
    EXPECT_EQ(kSheetWidth, 586);
    EXPECT_EQ(kSheetHeight, 295);
    for (int wrong : {0, -1, 55})
        EXPECT_THROW(iconCell(wrong), runtime::EListError) << wrong;
}

TEST(IconSheet, RoomAddsMissingColoursInTheOrderMetAndLeavesTheTableAlone)
{
    TColorTable table;
    InitColorTable(table, 16);
    ColourRoom room(table);
    EXPECT_EQ(room.free(), 240);
    const std::vector<Rgb> pixels{0x000000, 0x123456, 0xFFFFFF, 0x654321, 0x123456};
    EXPECT_TRUE(room.take(pixels).empty());
    ASSERT_EQ(room.held().size(), 18u);
    EXPECT_EQ(room.held()[16], 0x123456u);
    EXPECT_EQ(room.held()[17], 0x654321u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(room.held()[std::size_t(i)], rgbOf(table.Entries[std::size_t(i)])) << i;
}

TEST(IconSheet, AFullTableNamesWhatFindsNoRoomAndDrawsItInTheNearestColour)
{
    TColorTable table;
    InitColorTable(table, 256); // the grey ramp
    ColourRoom room(table);
    EXPECT_EQ(room.free(), 0);
    std::vector<Rgb> pixels{0x101010, 0xFF0000, 0x102030, 0xFF0000, 0x0A0B0D};
    EXPECT_EQ(room.take(pixels), (std::vector<Rgb>{0xFF0000, 0x102030, 0x0A0B0D}));
    room.useNearest(pixels);
    // Red (255,0,0) is nearest to grey 85: (255-g)^2 + 2g^2 is smallest there.
    EXPECT_EQ(pixels, (std::vector<Rgb>{0x101010, 0x555555, 0x202020, 0x555555, 0x0B0B0B}));

    // A tie goes to the first entry.
    TColorTable two;
    two.Count = 2;
    two.Entries[0] = {0, 0, 0};
    two.Entries[1] = {2, 2, 2};
    ColourRoom small(two);
    std::vector<Rgb> filler;
    for (Rgb i = 0; i < 254; ++i)
        filler.push_back(0x800000 + i);
    EXPECT_TRUE(small.take(filler).empty());
    EXPECT_EQ(small.free(), 0);
    std::vector<Rgb> tie{0x010101};
    EXPECT_EQ(small.take(tie).size(), 1u);
    small.useNearest(tie);
    EXPECT_EQ(tie[0], 0x000000u);
}

TEST(IconSheet, PuttingBackEveryIconUnchangedKeepsEveryIndex)
{
    for (int count : {16, 256}) {
        auto file = makeSheet(count);
        const std::vector<std::uint8_t> before = cellsOf(*file);
        const TColorTable table = file->GlobalColorTable;
        IconSheet sheet(*file);
        std::vector<std::pair<int, IconPixels>> icons;
        for (int n = 1; n <= kIconCount; ++n)
            icons.emplace_back(n, sheet.icon(n));
        EXPECT_EQ(indexAt(*file, 5, 7, 7), count - 1) << "the fixture uses the repeated entry";
        sheet.put(icons, false);
        EXPECT_EQ(cellsOf(*file), before) << count;
        EXPECT_EQ(file->GlobalColorTable, table) << count;
    }
}

TEST(IconSheet, ForeignColoursAreAddedWhileThereIsRoom)
{
    auto file = makeSheet(16);
    const std::vector<std::uint8_t> before = cellsOf(*file);
    const Rgb known = rgbOf(file->GlobalColorTable.Entries[3]);
    IconSheet sheet(*file);
    sheet.put({{7, framedIcon(0xFA0102, known)}, {8, framedIcon(0x0203FB, 0xFA0102)}}, false);

    const TColorTable& table = file->GlobalColorTable;
    EXPECT_EQ(table.Count, 256) << "18 colours need the next table size";
    EXPECT_EQ(rgbOf(table.Entries[16]), 0xFA0102u);
    EXPECT_EQ(rgbOf(table.Entries[17]), 0x0203FBu);
    EXPECT_EQ(file->GlobalBits, 8);
    EXPECT_EQ(file->Images.front()->CodeSize, 8);
    EXPECT_EQ(indexAt(*file, 7, 10, 10), 16);
    EXPECT_EQ(indexAt(*file, 7, 0, 5), 3) << "a known colour takes its first entry";
    EXPECT_EQ(indexAt(*file, 7, 0, 0), 15) << "where the repeated entry stands already, it stays";
    EXPECT_EQ(indexAt(*file, 8, 10, 10), 17);
    EXPECT_EQ(indexAt(*file, 8, 0, 5), 16);
    EXPECT_EQ(sheet.icon(7), framedIcon(0xFA0102, known));

    // Other cells and the lines between them stay as they were.
    const std::vector<std::uint8_t> after = cellsOf(*file);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        changed += after[i] != before[i];
    EXPECT_LE(changed, std::size_t(2 * kIconWidth * kIconHeight));
    EXPECT_EQ(indexAt(*file, 6, 10, 10), before[std::size_t(iconCell(6).y + 10) * kSheetWidth + std::size_t(iconCell(6).x + 10)]);

    // Written and read back, the new colours are there.
    TGifFile reread;
    reread.LoadFromMemory(file->SaveToMemory());
    EXPECT_EQ(IconSheet(reread).icon(8), framedIcon(0x0203FB, 0xFA0102));
}

TEST(IconSheet, ColoursBeyondAFullTableFailBeforeAnythingChangesOrTakeTheNearest)
{
    auto file = makeSheet(256);
    const std::vector<std::uint8_t> before = cellsOf(*file);
    const TColorTable table = file->GlobalColorTable;
    IconSheet sheet(*file);
    const Rgb near10 = rgbOf(table.Entries[10]) ^ 0x000001; // one step from entry 10
    const Rgb exact = rgbOf(table.Entries[20]);
    const std::vector<std::pair<int, IconPixels>> icons{{1, framedIcon(near10, exact)},
                                                        {2, framedIcon(near10 ^ 0x000100, near10)}};
    try {
        sheet.put(icons, false);
        FAIL() << "no exception";
    } catch (const EColoursDoNotFit& e) {
        EXPECT_EQ(e.count(), 2);
        EXPECT_STREQ(e.what(), "2 colours do not fit in the picture's colour table, which holds 256 colours at most");
    }
    EXPECT_EQ(cellsOf(*file), before);
    EXPECT_EQ(file->GlobalColorTable, table);

    sheet.put(icons, true);
    EXPECT_EQ(file->GlobalColorTable, table) << "existing entries never change";
    EXPECT_EQ(indexAt(*file, 1, 10, 10), 10);
    EXPECT_EQ(indexAt(*file, 1, 0, 0), 20);
    EXPECT_EQ(indexAt(*file, 2, 0, 0), 10);
}

TEST(IconSheet, APictureTooSmallForTheGridIsRefusedNamingBothSizes)
{
    TGifFile file;
    file.Images.push_back(std::make_unique<TGifSubImage>(2, &file));
    file.Images.front()->Pixels = TByteArray2D(586, 294);
    try {
        IconSheet sheet(file);
        FAIL() << "no exception";
    } catch (const EGifException& e) {
        EXPECT_STREQ(e.what(), "The picture is 586 x 294; the 54 unit icons need at least 586 x 295.");
    }
    TGifFile empty;
    EXPECT_THROW(IconSheet{empty}, EGifException);
}
