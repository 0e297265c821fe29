// The icon sheet: where each unit's icon lies, fitting colours into a table
// that may only grow, and putting icons into a picture's first image.
#include "icon_test_support.h"

#include "gif/icon_sheet.h"
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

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

// A table full of entries that no pixel uses has room: the sample picture's
// 256 entries hold 14 colours in use.
TEST(IconSheet, EntriesNoPixelUsesAreFreeForNewColours)
{
    TColorTable table;
    InitColorTable(table, 256); // the grey ramp: 0x000000, 0x010101, ...
    const std::unordered_set<Rgb> used{0x000000, 0x050505, 0xFFFFFF};

    struct Case {
        const char* what;
        std::vector<Rgb> taken;
        std::vector<std::pair<int, Rgb>> entries; // entries that change, and to what
        std::vector<Rgb> left;
    };
    const Case cases[] = {
        {"a colour in use takes nothing", {0x050505, 0xFFFFFF}, {}, {}},
        {"new colours take the lowest free entries", {0xFF0000, 0x00FF00, 0xFF0000},
         {{1, 0xFF0000}, {2, 0x00FF00}}, {}},
        {"a colour a free entry still holds keeps that entry", {0xFF0000, 0x030303}, {{1, 0xFF0000}}, {}},
        {"an entry in use is skipped", {0xA, 0xB, 0xC, 0xD, 0xE},
         {{1, 0xA}, {2, 0xB}, {3, 0xC}, {4, 0xD}, {6, 0xE}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColourRoom room(table, used);
        EXPECT_EQ(room.free(), 253);
        EXPECT_EQ(room.take(c.taken), c.left);
        std::vector<Rgb> expected;
        for (int i = 0; i < 256; ++i)
            expected.push_back(rgbOf(table.Entries[std::size_t(i)]));
        for (const auto& [entry, colour] : c.entries)
            expected[std::size_t(entry)] = colour;
        EXPECT_EQ(room.held(), expected);
        const TColorTable result = room.tableOf(table);
        EXPECT_EQ(result.Count, 256);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(rgbOf(result.Entries[std::size_t(i)]), expected[std::size_t(i)]) << i;
    }

    // Only when every free entry is taken does a colour find no room.
    ColourRoom room(table, used);
    std::vector<Rgb> many;
    for (Rgb i = 0; i < 254; ++i)
        many.push_back(0x800000 + i);
    EXPECT_EQ(room.take(many), std::vector<Rgb>{0x800000 + 253});
    EXPECT_EQ(room.free(), 0);
    // The nearest colour is one in use or taken, never a free entry's old colour.
    std::vector<Rgb> grey{0x060606};
    ColourRoom fresh(table, used);
    fresh.useNearest(grey);
    EXPECT_EQ(grey[0], 0x050505u);
}

TEST(IconSheet, TheTableToSaveWithReusesFreeEntriesBeforeGrowing)
{
    // 16 entries, four of them in use: two new colours go into entries 0 and 2.
    TColorTable table;
    InitColorTable(table, 16);
    const Rgb inUse[] = {rgbOf(table.Entries[1]), rgbOf(table.Entries[3]), rgbOf(table.Entries[4]),
                         rgbOf(table.Entries[15])};
    std::unordered_set<Rgb> colours(std::begin(inUse), std::end(inUse));
    colours.insert({0x123456, 0x654321});
    TColorTable saved = tableForColours(table, colours);
    EXPECT_EQ(saved.Count, 16) << "the table does not grow while it has free entries";
    EXPECT_EQ(rgbOf(saved.Entries[0]), 0x123456u);
    EXPECT_EQ(rgbOf(saved.Entries[2]), 0x654321u);
    for (int i : {1, 3, 4, 15})
        EXPECT_EQ(saved.Entries[std::size_t(i)], table.Entries[std::size_t(i)]) << "entry in use " << i;

    // An entry another image uses is not free either: the colours skip it.
    ColourRoom::EntriesInUse otherImages{};
    otherImages[0] = true;
    saved = tableForColours(table, colours, otherImages);
    EXPECT_EQ(saved.Entries[0], table.Entries[0]);
    EXPECT_EQ(rgbOf(saved.Entries[2]), 0x123456u);
    EXPECT_EQ(rgbOf(saved.Entries[5]), 0x654321u);

    // More colours than the table has entries: it grows to 256, its used entries staying.
    for (Rgb i = 0; i < 20; ++i)
        colours.insert(0xA00000 + i);
    saved = tableForColours(table, colours);
    EXPECT_EQ(saved.Count, 256);
    for (int i : {1, 3, 4, 15})
        EXPECT_EQ(saved.Entries[std::size_t(i)], table.Entries[std::size_t(i)]) << "entry in use " << i;

    // 257 colours cannot be held: nothing is returned.
    std::unordered_set<Rgb> tooMany;
    for (Rgb i = 0; i < 257; ++i)
        tooMany.insert(0x400000 + i);
    EXPECT_THROW(tableForColours(table, tooMany), EColoursDoNotFit);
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

// The sheet's entries are all in use but for those no pixel stands on once
// the new icon is in: the entries of the line above the grid, which is drawn
// in entry 0 here, one that only the replaced cell used, never one that a
// second image drawn with the same table uses, nor the repeated entry the
// diagonals use (its colour is also in an earlier entry).
TEST(IconSheet, NewColoursTakeTheEntriesNoPixelStandsOnOnceTheIconIsIn)
{
    constexpr int kUnit = 7;
    struct Case {
        const char* what;
        int onlyInTheCell;     // an entry only the replaced cell uses, or -1
        int inASecondImage;    // an entry only a second image uses, or -1
    };
    const Case cases[] = {
        {"entries no pixel uses", -1, -1},
        {"and one only the replaced cell used", 200, -1},
        {"but not one a second image uses", -1, 100},
    };
    for (const Case& c : cases) {
        for (const int beyond : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (beyond ? ", one colour too many" : ", as many colours as fit"));
            auto file = makeSheet(256);
            std::uint8_t* cells = file->Images.front()->Pixels.Cells().Memory();
            std::fill(cells, cells + kSheetWidth, std::uint8_t{0});
            if (c.onlyInTheCell >= 0)
                cells[std::size_t(iconCell(kUnit).y + 3) * kSheetWidth + std::size_t(iconCell(kUnit).x + 5)] =
                    static_cast<std::uint8_t>(c.onlyInTheCell);
            if (c.inASecondImage >= 0) {
                auto second = std::make_unique<TGifSubImage>(256, file.get());
                second->Width = 4;
                second->Height = 4;
                second->Pixels = TByteArray2D(4, 4);
                std::memset(second->Pixels.Cells().Memory(), c.inASecondImage, 16);
                file->Images.push_back(std::move(second));
            }

            // The entries a pixel stands on once the icon is in.
            std::vector<bool> inUse(256, false);
            const IconCell cell = iconCell(kUnit);
            for (int y = 0; y < kSheetHeight; ++y)
                for (int x = 0; x < kSheetWidth; ++x) {
                    const bool replaced =
                        x >= cell.x && x < cell.x + kIconWidth && y >= cell.y && y < cell.y + kIconHeight;
                    if (!replaced)
                        inUse[cells[std::size_t(y) * kSheetWidth + std::size_t(x)]] = true;
                }
            if (c.inASecondImage >= 0)
                inUse[std::size_t(c.inASecondImage)] = true;
            const auto free = static_cast<int>(std::count(inUse.begin(), inUse.end(), false));
            ASSERT_GT(free, 100);

            // That many colours the table lacks (and one more).
            const TColorTable table = file->GlobalColorTable;
            std::unordered_set<Rgb> held;
            for (const ColorEntry& entry : table.Entries)
                held.insert(rgbOf(entry));
            std::vector<Rgb> fresh;
            for (Rgb colour = 0x102030; static_cast<int>(fresh.size()) < free + beyond; colour += 0x010101) {
                if (!held.contains(colour))
                    fresh.push_back(colour);
            }
            IconPixels icon(std::size_t(kIconWidth) * kIconHeight);
            for (std::size_t i = 0; i < icon.size(); ++i)
                icon[i] = fresh[i % fresh.size()];

            IconSheet sheet(*file);
            std::vector<IconPixels> before;
            for (int n = 1; n <= kIconCount; ++n)
                before.push_back(sheet.icon(n));
            const std::vector<std::uint8_t> cellsBefore = cellsOf(*file);
            if (beyond) {
                EXPECT_THROW(sheet.put({{kUnit, icon}}, false), EColoursDoNotFit);
                EXPECT_EQ(cellsOf(*file), cellsBefore);
                EXPECT_EQ(file->GlobalColorTable, table);
                continue;
            }
            sheet.put({{kUnit, icon}}, false);
            EXPECT_EQ(sheet.icon(kUnit), icon) << "every new colour kept exactly";
            EXPECT_EQ(file->GlobalColorTable.Count, 256);
            for (int n = 1; n <= kIconCount; ++n) {
                if (n != kUnit) {
                    EXPECT_EQ(sheet.icon(n), before[std::size_t(n - 1)]) << "icon " << n;
                }
            }
            for (std::size_t i = 0; i < 256; ++i) {
                if (inUse[i]) {
                    EXPECT_EQ(file->GlobalColorTable.Entries[i], table.Entries[i]) << "entry in use " << i;
                }
            }
            // Written and read back, it is all still there.
            TGifFile reread;
            reread.LoadFromMemory(file->SaveToMemory());
            EXPECT_EQ(IconSheet(reread).icon(kUnit), icon);
            if (c.inASecondImage >= 0) {
                EXPECT_EQ(reread.GlobalColorTable.Entries[std::size_t(c.inASecondImage)],
                          table.Entries[std::size_t(c.inASecondImage)]);
            }
        }
    }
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
