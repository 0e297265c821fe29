// The unit types editor: moving between records, flags, icons, Copy and
// Paste, and what its snapshot covers.
#include "editor_test_support.h"

#include "editors/units_editor.h"

#include "controls/numeric_edit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editors;
using namespace edtest;

namespace {

struct UnitsFixture : EditorFixture<TFormLstUnits> {
    QCheckBox* flagBox(int bit) { return child<QCheckBox>(&form, QStringLiteral("CheckBox%1").arg(bit + 1).toLatin1()); }
    rules::UnitType& unit(int number) { return doc.units.records[static_cast<size_t>(number - 1)]; }
};

// A picture the size of the game's icon sheet whose every cell has its own colour index.
QImage iconSheet()
{
    QImage sheet(9 * 65 + 1, 6 * 49 + 1, QImage::Format_Indexed8);
    QVector<QRgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, 255 - i, (i * 7) & 255);
    sheet.setColorTable(palette);
    sheet.fill(0);
    for (int n = 1; n <= 54; ++n) {
        const QPoint cell = TFormLstUnits::iconCell(n);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                sheet.setPixel(cell.x() + x, cell.y() + y, static_cast<uint>(n + (x == y ? 100 : 0)));
    }
    return sheet;
}

QImage cellOf(const QImage& sheet, int number)
{
    const QPoint c = TFormLstUnits::iconCell(number);
    return sheet.copy(c.x(), c.y(), 64, 48);
}

} // namespace

TEST(UnitsEditor, OpensOnTheFirstRecordAndKeepsTheSelection)
{
    UnitsFixture f;
    f.open();
    EXPECT_EQ(f.form.windowTitle(), "Units");
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(child<QLineEdit>(&f.form, "Edit1")->text(), QString::fromStdString(f.doc.units.names[0]));
    f.select(7);
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 7) << "reopens on the record last shown";
    f.form.documentReloaded();
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1) << "a new file starts on record 1 again";
}

TEST(UnitsEditor, MovingBetweenRecordsKeepsEnteredValues)
{
    UnitsFixture f;
    f.open();
    f.select(5);
    f.number("Edit4")->setAsInteger(7);   // Attack
    f.number("Edit2")->setAsInteger(12);  // Move
    child<QLineEdit>(&f.form, "Edit1")->setText("Renamed");
    child<QComboBox>(&f.form, "ComboBox3")->setCurrentIndex(2);
    f.select(6);
    EXPECT_EQ(f.unit(5).att, 7);
    EXPECT_EQ(f.unit(5).move, 12);
    EXPECT_EQ(f.unit(5).role, 2);
    EXPECT_EQ(f.doc.units.names[4], "Renamed");
    EXPECT_EQ(f.list()->item(4)->text(), "Renamed") << "the list shows the new name at once";
    f.select(5);
    EXPECT_EQ(f.number("Edit4")->asInteger(), 7);
    EXPECT_EQ(f.number("Edit2")->asInteger(), 12);
}

TEST(UnitsEditor, TypedNumbersKeepTheirLimitAndSign)
{
    UnitsFixture f;
    f.open();
    TVelNumericEdit* attack = f.number("Edit4");
    attack->setFocus();
    attack->selectAll();
    QTest::keyClicks(attack, "123");
    EXPECT_EQ(attack->text(), "12") << "a third digit is refused";
    QTest::keyClicks(attack, "-");
    EXPECT_EQ(attack->text(), "-12");
    f.select(2);
    EXPECT_EQ(f.unit(1).att, -12) << "no range correction in this editor";
}

TEST(UnitsEditor, Flags)
{
    struct Case { std::string stored; std::vector<int> tickedBits; std::string writtenBack; };
    const std::vector<Case> cases = {
        {"100000000000001", {14, 0}, "100000000000001"},
        {"000000000000000", {}, "000000000000000"},
        {"012000000000010", {13, 1}, "010000000000010"}, // a character other than 0 or 1 becomes 0
        {"101", {14, 12}, "101000000000000"},            // missing positions show unticked
        {"", {}, "000000000000000"},
    };
    for (const Case& c : cases) {
        UnitsFixture f;
        f.unit(3).flags = c.stored;
        f.open();
        f.select(3);
        for (int bit = 0; bit < rules::kFlagCount; ++bit) {
            const bool expected = std::find(c.tickedBits.begin(), c.tickedBits.end(), bit) != c.tickedBits.end();
            EXPECT_EQ(f.flagBox(bit)->isChecked(), expected) << c.stored << " bit " << bit;
        }
        f.select(4);
        EXPECT_EQ(f.unit(3).flags, c.writtenBack) << c.stored;
    }
    UnitsFixture f;
    f.open();
    f.flagBox(0)->setChecked(true);   // Two Space Visibility
    f.flagBox(14)->setChecked(true);  // Unit can spot submarines
    f.flagBox(8)->setChecked(true);   // Can Make Paradrops
    EXPECT_EQ(f.flagBox(0)->text(), "Two Space Visibility");
    EXPECT_EQ(f.flagBox(8)->text(), "Can Make Paradrops");
    f.form.SaveAllClick();
    EXPECT_EQ(f.unit(1).flags, "100000100000001");
}

TEST(UnitsEditor, ChoiceOutsideItsListIsKept)
{
    UnitsFixture f;
    f.unit(2).until = 94;   // "no" has no entry in the Until list
    f.unit(2).preq = 95;    // nor has the empty code in the Prereq list
    f.unit(2).role = 11;
    f.open();
    f.select(2);
    EXPECT_EQ(child<QComboBox>(&f.form, "ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(&f.form, "ComboBox4")->currentIndex(), -1);
    f.select(3);
    EXPECT_EQ(f.unit(2).until, 94);
    EXPECT_EQ(f.unit(2).preq, 95);
    EXPECT_EQ(f.unit(2).role, 11);
    f.select(2);
    child<QComboBox>(&f.form, "ComboBox4")->setCurrentIndex(94);
    f.select(3);
    EXPECT_EQ(f.unit(2).preq, 94) << "Not used stores 94";
}

TEST(UnitsEditor, CancelRestoresTheSnapshot)
{
    UnitsFixture f;
    const rules::RulesDocument original = f.doc;
    f.open();
    f.select(3);
    child<QLineEdit>(&f.form, "Edit1")->setText("Other name");
    f.number("Edit5")->setAsInteger(42);
    f.select(10);
    f.number("Edit9")->setAsInteger(8);
    f.select(11);
    f.number("Edit9")->setAsInteger(6); // pending on the shown record
    child<QPushButton>(&f.form, "BitBtn2")->click();
    EXPECT_EQ(f.form.result(), QDialog::Rejected);
    EXPECT_EQ(f.doc, original);
    EXPECT_EQ(f.list()->item(2)->text(), QString::fromStdString(original.units.names[2]));
}

TEST(UnitsEditor, EscapeCancelsAndEnterSavesAll)
{
    UnitsFixture f;
    const rules::RulesDocument original = f.doc;
    f.open();
    f.number("Edit5")->setAsInteger(42);
    f.select(2);
    QTest::keyClick(f.list(), Qt::Key_Escape);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.doc, original);

    f.open();
    child<QComboBox>(&f.form, "ComboBox2")->setCurrentIndex(1);
    QTest::keyClick(f.list(), Qt::Key_Return);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.unit(2).domain, 1);
}

TEST(UnitsEditor, IconCells)
{
    struct Case { int number; QPoint topLeft; };
    for (const Case& c : {Case{1, {1, 1}}, Case{9, {521, 1}}, Case{10, {1, 50}}, Case{54, {521, 246}}})
        EXPECT_EQ(TFormLstUnits::iconCell(c.number), c.topLeft) << c.number;

    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    for (int n : {1, 9, 10, 54}) {
        f.select(n);
        EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, n)) << n;
    }
    EXPECT_TRUE(child<QPushButton>(&f.form, "SpeedButton1")->isEnabled());
}

TEST(UnitsEditor, PlaceholderWhileNoPictureIsLoaded)
{
    UnitsFixture f;
    f.open();
    EXPECT_FALSE(child<QPushButton>(&f.form, "SpeedButton1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&f.form, "SpeedButton2")->isEnabled());
    const QImage icon = f.form.shownIcon();
    ASSERT_EQ(icon.size(), QSize(64, 48));
    EXPECT_EQ(icon.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(63, 0), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(63, 47), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(10, 0), qRgb(255, 255, 255));
    EXPECT_EQ(icon.pixel(32, 10), qRgb(255, 255, 255));
}

TEST(UnitsEditor, ShowingAUnitLeavesItsCellAsItWas)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    for (int n = 1; n <= 54; ++n)
        f.select(n);
    f.form.SaveAllClick();
    EXPECT_EQ(f.form.picture(), sheet);
}

TEST(UnitsEditor, CopyOnOneUnitPasteOnAnother)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    f.select(4);
    child<QPushButton>(&f.form, "SpeedButton1")->click(); // Copy
    f.select(20);
    child<QPushButton>(&f.form, "SpeedButton2")->click(); // Paste
    EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, 4));
    EXPECT_EQ(cellOf(f.form.picture(), 20), cellOf(sheet, 20)) << "not in the picture before the record is left";
    f.select(30);
    EXPECT_EQ(cellOf(f.form.picture(), 20), cellOf(sheet, 4));
    EXPECT_EQ(f.form.picture().format(), QImage::Format_Indexed8) << "same palette: indices copied";
    for (int n = 1; n <= 54; ++n) {
        if (n != 20) {
            EXPECT_EQ(cellOf(f.form.picture(), n), cellOf(sheet, n)) << n;
        }
    }
}

TEST(UnitsEditor, PasteBeforeAnyCopyIsRefused)
{
    UnitsFixture f;
    f.form.setPicture(iconSheet(), "/pictures/units.gif");
    f.open();
    f.select(2);
    const QImage shown = f.form.shownIcon();
    child<QPushButton>(&f.form, "SpeedButton2")->click();
    EXPECT_EQ(f.errors.messages.size(), 1);
    EXPECT_EQ(f.form.shownIcon(), shown);
}

TEST(UnitsEditor, IconFromAnotherPictureKeepsItsColours)
{
    UnitsFixture f;
    QImage other = iconSheet();
    QVector<QRgb> palette = other.colorTable();
    palette[4] = qRgb(1, 2, 3);   // a colour the first picture lacks
    other.setColorTable(palette);
    f.form.setPicture(other, "/pictures/other.gif");
    f.open();
    f.select(4);
    child<QPushButton>(&f.form, "SpeedButton1")->click();
    f.form.setPicture(iconSheet(), "/pictures/units.gif");
    f.select(5);
    child<QPushButton>(&f.form, "SpeedButton2")->click();
    f.select(6);
    const QImage cell = cellOf(f.form.picture(), 5);
    EXPECT_EQ(cell.pixel(1, 0), qRgb(1, 2, 3));
    EXPECT_EQ(cell.pixel(0, 0), palette[104]);
    EXPECT_EQ(cellOf(f.form.picture(), 7).pixel(1, 0), iconSheet().color(7));
}

TEST(UnitsEditor, EmptyListDoesNotCrash)
{
    CollectedErrors errors;
    rules::RulesDocument doc;
    TFormLstUnits form(doc);
    form.show();
    EXPECT_EQ(form.currentRecord(), 0);
    form.SaveAllClick();
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST(UnitsEditor, SavedFileDiffersExactlyInTheEditedUnitsLine)
{
    UnitsFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(12);
    f.number("Edit4")->setAsInteger(9);
    f.flagBox(3)->setChecked(!f.flagBox(3)->isChecked());
    f.form.SaveAllClick();
    const int line = lineOf(before, before.units.names[11] + ",");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}
