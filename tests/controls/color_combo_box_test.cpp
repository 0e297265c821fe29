/*
 * Tests the colour combo box TVelComboColor: how its sort setting orders entries, how a selection
 * made by colour survives a re-sort, its defaults and colour-width limit, how a stored colour
 * value maps to a QColor, and how each entry is painted, checked pixel by pixel both alone and in
 * the closed box. Each test builds its own combo, so no state passes between tests. The entries
 * helper turns the list into "text:colour" strings so a whole order is compared in one
 * expectation. The last test reads the selected colour's name through the accessibility interface.
 */
#include "controls/color_combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint32 kBlue = 16711680;  // 0x00FF0000: blue in the high colour byte
// Numerically far smaller than kBlue, which is why a colour sort puts Yellow before Blue.
constexpr qint32 kYellow = 65535;   // red and green

// The entries as "text:colour", in list order.
std::vector<std::string> entries(const controls::TVelComboColor& c)
{
    // Reads count, itemText and colorAt by index, so the result is the order the combo holds right
    // now, including after any re-sort.
    std::vector<std::string> out;
    for (int i = 0; i < c.count(); ++i)
        out.push_back(c.itemText(i).toStdString() + ":" + std::to_string(c.colorAt(i)));
    return out;
}

// One ordering scenario: the sort mode in force while entries are added, the (text, colour) pairs
// in adding order, further sort modes applied afterwards in sequence, and the expected
// "text:colour" list.
struct OrderCase {
    const char* name;
    controls::TSortBy addWith;
    std::vector<std::pair<const char*, qint32>> adds;
    std::vector<controls::TSortBy> thenSortBy;
    std::vector<std::string> expected;
};

TEST(VelComboColor, Ordering)
{
    using enum controls::TSortBy;
    // The cases pin down that both sorts are stable, so ties keep their adding order, that the
    // text sort ignores case and puts a prefix before a longer text, that colours compare as
    // signed 32-bit values, and that going back to ccsUnsorted keeps whatever order the last sort
    // left. In the last case the text sort gives a:3, b:2, c:1, the colour sort then gives c:1,
    // b:2, a:3, and unsorted keeps that order.
    const std::vector<OrderCase> cases = {
        {"unsorted keeps the order of adding", ccsUnsorted, {{"Blue", kBlue}, {"Yellow", kYellow}}, {},
         {"Blue:16711680", "Yellow:65535"}},
        {"by colour puts yellow first", ccsColor, {{"Blue", kBlue}, {"Yellow", kYellow}}, {},
         {"Yellow:65535", "Blue:16711680"}},
        {"by text", ccsText, {{"Yellow", kYellow}, {"Blue", kBlue}}, {}, {"Blue:16711680", "Yellow:65535"}},
        {"by text ignores case", ccsText, {{"banana", 1}, {"Apple", 2}, {"cherry", 3}}, {},
         {"Apple:2", "banana:1", "cherry:3"}},
        {"by text, a prefix first", ccsText, {{"Red2", 1}, {"Red", 2}}, {}, {"Red:2", "Red2:1"}},
        {"equal colours keep the order of adding", ccsColor, {{"A", 5}, {"B", 5}, {"C", 1}, {"D", 5}}, {},
         {"C:1", "A:5", "B:5", "D:5"}},
        {"equal texts keep the order of adding", ccsText, {{"Red", 1}, {"red", 2}, {"Blue", 3}, {"RED", 4}}, {},
         {"Blue:3", "Red:1", "red:2", "RED:4"}},
        {"colours compare as signed numbers", ccsColor, {{"zero", 0}, {"minus", -1}, {"big", 0x7fffffff}}, {},
         {"minus:-1", "zero:0", "big:2147483647"}},
        {"switching to colour is stable", ccsUnsorted, {{"X", 5}, {"Y", 1}, {"Z", 5}, {"W", 1}}, {ccsColor},
         {"Y:1", "W:1", "X:5", "Z:5"}},
        {"switching to text is stable", ccsUnsorted, {{"b", 1}, {"A", 2}, {"B", 3}, {"a", 4}}, {ccsText},
         {"A:2", "a:4", "b:1", "B:3"}},
        {"back to unsorted keeps the last sort", ccsUnsorted, {{"Blue", kBlue}, {"Yellow", kYellow}, {"Ant", 7}},
         {ccsColor, ccsUnsorted}, {"Ant:7", "Yellow:65535", "Blue:16711680"}},
        {"text then colour then unsorted", ccsUnsorted, {{"c", 1}, {"a", 3}, {"b", 2}},
         {ccsText, ccsColor, ccsUnsorted}, {"c:1", "b:2", "a:3"}},
    };
    // A fresh combo for each case, so no order carries over; the case name is streamed into the
    // failure message to show which case broke.
    for (const OrderCase& c : cases) {
        controls::TVelComboColor combo;
        // The mode is set before adding, so addColor itself has to place each entry; thenSortBy
        // then re-sorts entries that are already in the list.
        combo.setSortBy(c.addWith);
        for (const auto& [text, color] : c.adds)
            combo.addColor(text, color);
        for (controls::TSortBy s : c.thenSortBy)
            combo.setSortBy(s);
        EXPECT_EQ(entries(combo), c.expected) << c.name;
    }
}

// After switching back to unsorted, a new entry goes to the end even though its colour 0 would
// sort first, and the earlier colour order A, B stays as it was.
TEST(VelComboColor, AddingAfterSwitchingBackToUnsortedAppends)
{
    controls::TVelComboColor combo;
    combo.setSortBy(controls::TSortBy::ccsColor);
    combo.addColor("B", 2);
    combo.addColor("A", 1);
    combo.setSortBy(controls::TSortBy::ccsUnsorted);
    combo.addColor("C", 0);
    EXPECT_EQ(entries(combo), (std::vector<std::string>{"A:1", "B:2", "C:0"}));
}

TEST(VelComboColor, SelectionByColour)
{
    controls::TVelComboColor combo;
    // -1 stands for "no selection" here, both before any entry exists and after adding.
    EXPECT_EQ(combo.selectedColor(), -1);
    // The spy is attached before adding, so a count of 0 shows that addColor never emits
    // currentIndexChanged.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    combo.addColor("Blue", kBlue);
    combo.addColor("Yellow", kYellow);
    EXPECT_EQ(combo.currentIndex(), -1) << "adding does not select";
    EXPECT_EQ(combo.selectedColor(), -1);
    EXPECT_EQ(changed.count(), 0);

    // selectColor looks the value up among the entries and selects the matching row; Yellow was
    // added second, so it is at index 1.
    combo.selectColor(kYellow);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.selectedColor(), kYellow);
    combo.selectColor(12345);
    EXPECT_EQ(combo.selectedColor(), kYellow) << "an unknown colour leaves the selection";

    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.selectedColor(), kBlue);
    // Blue is at row 0 in adding order; the colour sort puts Yellow (65535) ahead of Blue
    // (16711680), and the selection moves with Blue to row 1 instead of staying on row 0.
    combo.setSortBy(controls::TSortBy::ccsColor);
    EXPECT_EQ(combo.currentIndex(), 1) << "the selected colour follows the sort";
    EXPECT_EQ(combo.currentText(), "Blue");

    // With nothing selected, the re-sort to text must not create a selection.
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.selectedColor(), -1);
    combo.setSortBy(controls::TSortBy::ccsText);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(VelComboColor, DefaultsAndColorWidthLimit)
{
    controls::TVelComboColor combo;
    EXPECT_EQ(combo.version(), "1.00.00");
    EXPECT_EQ(combo.sortBy(), controls::TSortBy::ccsUnsorted);
    EXPECT_EQ(combo.colorWidth(), 18);
    EXPECT_FALSE(combo.isEditable());
    // Widths below 5 are refused and leave the old value: 4 keeps 18, 5 is taken, and -3 then
    // keeps 5.
    combo.setColorWidth(4);
    EXPECT_EQ(combo.colorWidth(), 18);
    combo.setColorWidth(5);
    EXPECT_EQ(combo.colorWidth(), 5);
    combo.setColorWidth(-3);
    EXPECT_EQ(combo.colorWidth(), 5);
}

TEST(VelComboColor, ColourValuesHaveRedInTheLowByte)
{
    // The value holds red in its lowest byte, green in the next and blue in the third, the reverse
    // of QRgb's order, so 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(controls::TVelComboColor::colorFromValue(0x000000ff), QColor(255, 0, 0));
    EXPECT_EQ(controls::TVelComboColor::colorFromValue(kBlue), QColor(0, 0, 255));
    EXPECT_EQ(controls::TVelComboColor::colorFromValue(kYellow), QColor(255, 255, 0));
    EXPECT_EQ(controls::TVelComboColor::colorFromValue(0x00123456), QColor(0x56, 0x34, 0x12));
}

TEST(VelComboColor, DrawsAnEntry)
{
    controls::TVelComboColor combo;
    combo.setItemHeight(16); // as the leaders editor sets it
    const QRgb background = 0xffffff;
    const QRgb swatch = 0xff0000;
    // Drawn at an offset to show that everything is relative to the rectangle.
    const int left = 10, top = 20;
    // The 130 x 40 gray image leaves a margin around the 100 x 16 rectangle at (10, 20), so any
    // painting outside the rectangle shows up as a non-gray pixel.
    QImage img(130, 40, QImage::Format_RGB32);
    img.fill(Qt::gray);
    {
        // The inner block destroys the painter, which ends painting before any pixel is read.
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        combo.drawEntry(p, QRect(left, top, 100, 16), "Wide Red Text", 0x000000ff, QColor(background),
                        QColor(Qt::black));
    }
    // Masks off the alpha byte and adds the offset, so the checks below use coordinates relative
    // to the entry rectangle and plain 0xRRGGBB values.
    auto at = [&](int x, int y) { return img.pixel(left + x, top + y) & 0xffffff; };

    EXPECT_EQ(img.pixel(left - 1, top) & 0xffffff, QColor(Qt::gray).rgb() & 0xffffff) << "nothing outside";
    // The swatch: 16 x 14 pixels at (1, 1), outlined in the pen's black.
    for (int x = 1; x <= 16; ++x) {
        // Rows 1 and 14, columns 1 to 16, are the outline's top and bottom edges.
        EXPECT_EQ(at(x, 1), 0u) << x;
        EXPECT_EQ(at(x, 14), 0u) << x;
    }
    for (int y = 1; y <= 14; ++y) {
        EXPECT_EQ(at(1, y), 0u) << y;
        EXPECT_EQ(at(16, y), 0u) << y;
    }
    // Inside the outline, columns 2 to 15 and rows 2 to 13 (14 x 12 pixels) hold the swatch
    // colour: the value 0x000000ff has red in its low byte, so it shows as QRgb 0xff0000. ASSERT
    // stops at the first wrong pixel instead of reporting up to 168 failures.
    for (int y = 2; y <= 13; ++y)
        for (int x = 2; x <= 15; ++x)
            ASSERT_EQ(at(x, y), swatch) << x << "," << y;
    // Columns 0 and 17 beside the swatch, and rows 0 and 15 across the whole width, stay in the
    // background colour, so the swatch is inset by one pixel inside a background-filled rectangle.
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(at(0, y), background);
        EXPECT_EQ(at(17, y), background);
    }
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(at(x, 0), background);
        EXPECT_EQ(at(x, 15), background);
    }

    // The text begins 22 pixels from the left edge, within the rows 1 to 14,
    // centred vertically.
    int firstX = 100, minY = 16, maxY = -1;
    // Scans from column 18, just right of the swatch, for any non-background pixel and records the
    // leftmost column and the top and bottom rows the text reaches.
    for (int y = 0; y < 16; ++y) {
        for (int x = 18; x < 100; ++x) {
            if (at(x, y) != background) {
                firstX = std::min(firstX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_LT(firstX, 100) << "no text drawn";
    EXPECT_GE(firstX, 22);
    EXPECT_LE(firstX, 24); // the first glyph's own side bearing
    EXPECT_GE(minY, 1);
    EXPECT_LE(maxY, 14);
    // minY + maxY is twice the text's vertical middle; the rectangle's middle is 7.5, so twice
    // that is 15, and the text may sit up to 2 pixels off it either way.
    EXPECT_LE(std::abs((minY + maxY) - 15), 4) << "rows " << minY << " to " << maxY;
}

TEST(VelComboColor, ClosedBoxAndListUseTheEntryDrawing)
{
    controls::TVelComboColor combo;
    combo.setItemHeight(16);
    combo.addColor("Green", 0x008000);
    // Read with red in the low byte, this is red 255, green 128 and blue 64, which is the QRgb
    // 0xff8040 counted below; the count relies on nothing else in the grab having that exact
    // colour.
    combo.addColor("Orange", 255 | (128 << 8) | (64 << 16));
    combo.resize(140, combo.sizeHint().height());
    // The drop-down list's row height follows setItemHeight.
    EXPECT_EQ(combo.view()->sizeHintForRow(0), 16);

    // Renders the closed box to an image and counts the pixels of exactly the orange swatch
    // colour.
    auto countOrange = [&] {
        const QImage img = combo.grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xffffff) == 0xff8040)
                    ++n;
        return n;
    };
    EXPECT_EQ(countOrange(), 0) << "nothing selected, no swatch";
    combo.setCurrentIndex(1);
    // 14 * 12 = 168 is the swatch's inside without its one-pixel outline, the same area
    // DrawsAnEntry checks, which shows that the closed box paints its current item with the entry
    // drawing.
    EXPECT_EQ(countOrange(), 14 * 12) << "the inside of a 16 x 14 swatch";
}

} // namespace

// A screen reader hears the chosen colour's name as the box's value.
TEST(ColorComboBox, ReportsTheChosenColourThroughAccessibility)
{
    controls::TVelComboColor box;
    // Red has 0x0000FF and Blue 0xFF0000 because the colour value keeps red in its low byte.
    box.addColor(QStringLiteral("Red"), 0x0000FF);
    box.addColor(QStringLiteral("Blue"), 0xFF0000);
    box.selectColor(0xFF0000);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(face, nullptr);
    // The Value text is the selected entry's name, and it follows a later selectColor without
    // querying the interface again.
    EXPECT_EQ(face->text(QAccessible::Value), "Blue");
    box.selectColor(0x0000FF);
    EXPECT_EQ(face->text(QAccessible::Value), "Red");
}
