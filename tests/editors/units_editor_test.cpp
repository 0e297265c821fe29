// The unit types editor: moving between records, flags, icons, Copy and
// Paste (what Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"

#include "editors/units_editor.h"

#include "controls/numeric_edit.h"
#include "gif/qt/gif_qt.h"
#include "gif/qt/icon_picture.h"

#include <QCheckBox>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace editors;
using namespace testsupport;

namespace {

// Two lookups added to EditorFixture. flagBox maps a zero-based flag bit to its check box, whose
// names count from 1 (bit 0 is CheckBox1, bit 14 is CheckBox15). unit maps a record number from 1
// to doc.units.records.
struct UnitsFixture : EditorFixture<TFormLstUnits> {
    QCheckBox* flagBox(int bit) { return child<QCheckBox>(&form, QStringLiteral("CheckBox%1").arg(bit + 1).toLatin1()); }
    rules::UnitType& unit(int number) { return doc.units.records[static_cast<size_t>(number - 1)]; }
};

// Top-left pixel of unit icon `number`'s cell in the sheet, as gif::iconCell places it.
QPoint topLeftOf(int number)
{
    const gif::IconCell cell = gif::iconCell(number);
    return {cell.x, cell.y};
}

// A picture the size of the game's icon sheet whose every cell has its own colour index.
QImage iconSheet()
{
    // 9 columns of 65 pixels and 6 rows of 49, plus one, give 586 × 295. The 9 × 6 = 54 cells
    // filled below are the units' icons.
    QImage sheet(9 * 65 + 1, 6 * 49 + 1, QImage::Format_Indexed8);
    // Red equals the index, so all 256 entries differ and a pixel's colour tells which index it
    // holds.
    QVector<QRgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, 255 - i, (i * 7) & 255);
    sheet.setColorTable(palette);
    sheet.fill(0);
    // Cell n is filled with index n and its diagonal x == y with n + 100. Cells 1 to 54 thus use
    // indices 1 to 54 and 101 to 154, and no cell is uniform, so a copy taken from the wrong place
    // shows.
    for (int n = 1; n <= 54; ++n) {
        const QPoint cell = topLeftOf(n);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                sheet.setPixel(cell.x() + x, cell.y() + y, static_cast<uint>(n + (x == y ? 100 : 0)));
    }
    return sheet;
}

// The colour table of iconSheet() as a file may hold it: 200 entries in use
// (the sheet uses entries 0 to 154), room for 56 more.
gif::TColorTable tableWithRoom()
{
    // A table built from the sheet's own palette, so the sheet's pixels keep their indices in it.
    gif::TColorTable table = gif::tableOfPalette(iconSheet());
    // Count 200 of 256 entries leaves 56 free, which is the room a new colour can take.
    table.Count = 200;
    return table;
}

// iconSheet() with every entry of its table in use: the top line of the grid
// shows every entry, so that none is free for a new colour.
QImage fullSheet()
{
    // Starts from iconSheet(), so cells 1 to 54 keep the same indices as there.
    QImage sheet = iconSheet();
    // Row 0 is 586 pixels wide, so x % 256 writes every index from 0 to 255 at least once.
    for (int x = 0; x < sheet.width(); ++x)
        sheet.setPixel(x, 0, static_cast<uint>(x % 256));
    return sheet;
}

// The 64 × 48 cell of unit `number`, used to compare single icons between pictures.
QImage cellOf(const QImage& sheet, int number)
{
    const QPoint c = topLeftOf(number);
    return sheet.copy(c.x(), c.y(), 64, 48);
}

} // namespace

// Selection survives Save and reopening, but documentReloaded resets it to record 1.
TEST(UnitsEditor, OpensOnTheFirstRecordAndKeepsTheSelection)
{
    UnitsFixture f;
    f.open();
    EXPECT_EQ(f.form.windowTitle(), "Units");
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(child<QLineEdit>(&f.form, "Edit1")->text(), QString::fromStdString(f.doc.units.names[0]));
    // Record 7 is selected and then saved, so reopening has a remembered record to return to.
    f.select(7);
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 7) << "reopens on the record last shown";
    // Announcing a reloaded document is what makes the next opening start over on record 1.
    f.form.documentReloaded();
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1) << "a new file starts on record 1 again";
}

// Values entered on one record are stored when another record is selected, and shown again when it
// is selected once more.
TEST(UnitsEditor, MovingBetweenRecordsKeepsEnteredValues)
{
    UnitsFixture f;
    f.open();
    f.select(5);
    f.number("Edit4")->setAsInteger(7);   // Attack
    f.number("Edit2")->setAsInteger(12);  // Move
    child<QLineEdit>(&f.form, "Edit1")->setText("Renamed");
    child<QComboBox>(&f.form, "ComboBox3")->setCurrentIndex(2);
    // Leaving record 5 is the step that writes the four edits into unit 5 and renames its list
    // row.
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

// The attack field refuses a third digit, still takes a minus sign, and its value is stored as
// typed.
TEST(UnitsEditor, TypedNumbersKeepTheirLimitAndSign)
{
    UnitsFixture f;
    f.open();
    controls::TVelNumericEdit* attack = f.number("Edit4");
    attack->setFocus();
    attack->selectAll();
    // The field holds two characters at most, so "123" becomes "12".
    QTest::keyClicks(attack, "123");
    EXPECT_EQ(attack->text(), "12") << "a third digit is refused";
    // The minus goes in front of the digits rather than at the cursor, giving "-12".
    QTest::keyClicks(attack, "-");
    EXPECT_EQ(attack->text(), "-12");
    // Selecting another record stores the value; -12 is kept without being clamped.
    f.select(2);
    EXPECT_EQ(f.unit(1).att, -12) << "no range correction in this editor";
}

// A flags string is read from left to right with its first character as the highest bit. In "101",
// position 0 is bit 14 and position 2 is bit 12. Written back, the string always has 15
// characters, and any character other than 1 becomes 0.
TEST(UnitsEditor, Flags)
{
    struct Case { std::string stored; std::vector<int> tickedBits; std::string writtenBack; };
    // In "012000000000010" the 2 at position 2 is dropped. Only positions 1 and 13, that is bits
    // 13 and 1, stay set.
    const std::vector<Case> cases = {
        {"100000000000001", {14, 0}, "100000000000001"},
        {"000000000000000", {}, "000000000000000"},
        {"012000000000010", {13, 1}, "010000000000010"}, // a character other than 0 or 1 becomes 0
        {"101", {14, 12}, "101000000000000"},            // missing positions show unticked
        {"", {}, "000000000000000"},
    };
    // A fresh fixture for each case, so that no earlier write-back changes unit 3's starting
    // flags.
    for (const Case& c : cases) {
        UnitsFixture f;
        f.unit(3).flags = c.stored;
        f.open();
        f.select(3);
        // Every box is checked, the unticked ones too, so a stray tick also fails the case.
        for (int bit = 0; bit < rules::kFlagCount; ++bit) {
            const bool expected = std::find(c.tickedBits.begin(), c.tickedBits.end(), bit) != c.tickedBits.end();
            EXPECT_EQ(f.flagBox(bit)->isChecked(), expected) << c.stored << " bit " << bit;
        }
        // Moving to record 4 writes the boxes back as a full-length string.
        f.select(4);
        EXPECT_EQ(f.unit(3).flags, c.writtenBack) << c.stored;
    }
    // Ticking bits 0, 8 and 14 writes 1s at positions 14, 6 and 0 of "100000100000001".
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

// A stored code that has no entry in its combo box shows as no selection. It is written back
// unchanged rather than as -1.
TEST(UnitsEditor, ChoiceOutsideItsListIsKept)
{
    UnitsFixture f;
    f.unit(2).until = 94;   // "no" has no entry in the Until list
    f.unit(2).preq = 95;    // nor has the empty code in the Prereq list
    f.unit(2).role = 11;
    f.open();
    f.select(2);
    // Index -1 means no entry is current; ComboBox1 holds Until and ComboBox4 holds Prereq.
    EXPECT_EQ(child<QComboBox>(&f.form, "ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(&f.form, "ComboBox4")->currentIndex(), -1);
    f.select(3);
    EXPECT_EQ(f.unit(2).until, 94);
    EXPECT_EQ(f.unit(2).preq, 95);
    EXPECT_EQ(f.unit(2).role, 11);
    f.select(2);
    // Picking index 94 in the Prereq list stores the value 94.
    child<QComboBox>(&f.form, "ComboBox4")->setCurrentIndex(94);
    f.select(3);
    EXPECT_EQ(f.unit(2).preq, 94) << "Not used stores 94";
}

// Return in the list saves everything and closes the dialog as accepted, storing the pending combo
// change on the way.
TEST(UnitsEditor, EnterSavesAll)
{
    UnitsFixture f;
    f.open();
    f.select(2);
    child<QComboBox>(&f.form, "ComboBox2")->setCurrentIndex(1);
    // The key goes to the list widget, not to a button.
    QTest::keyClick(f.list(), Qt::Key_Return);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.unit(2).domain, 1);
}

// Cells 1, 9, 10 and 54 are the first cell, the end of the first row of nine, the start of the
// second row, and the last cell.
TEST(UnitsEditor, IconCells)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    // Each selected unit must show exactly its own cell of the sheet.
    for (int n : {1, 9, 10, 54}) {
        f.select(n);
        EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, n)) << n;
    }
    EXPECT_TRUE(child<QPushButton>(&f.form, "SpeedButton1")->isEnabled());
}

// With no picture set, both icon buttons are off and a 64 × 48 placeholder is shown.
TEST(UnitsEditor, PlaceholderWhileNoPictureIsLoaded)
{
    UnitsFixture f;
    f.open();
    EXPECT_FALSE(child<QPushButton>(&f.form, "SpeedButton1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&f.form, "SpeedButton2")->isEnabled());
    // The placeholder has red pixels at three corners and white pixels at (10, 0) and (32, 10).
    const QImage icon = f.form.shownIcon();
    ASSERT_EQ(icon.size(), QSize(64, 48));
    EXPECT_EQ(icon.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(63, 0), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(63, 47), qRgb(255, 0, 0));
    EXPECT_EQ(icon.pixel(10, 0), qRgb(255, 255, 255));
    EXPECT_EQ(icon.pixel(32, 10), qRgb(255, 255, 255));
}

// Selecting all 54 units and saving must leave the picture equal to the loaded sheet, so showing
// an icon writes nothing back.
TEST(UnitsEditor, ShowingAUnitLeavesItsCellAsItWas)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    // Each unit is selected in turn, so every cell is shown once.
    for (int n = 1; n <= 54; ++n)
        f.select(n);
    f.form.SaveAllClick();
    EXPECT_EQ(f.form.picture(), sheet);
}

// A pasted icon is shown at once but written into the picture only when the record is left.
TEST(UnitsEditor, CopyOnOneUnitPasteOnAnother)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    f.select(4);
    child<QPushButton>(&f.form, "SpeedButton1")->click(); // Copy
    f.select(20);
    // SpeedButton2 pastes the icon that SpeedButton1 copied from unit 4.
    child<QPushButton>(&f.form, "SpeedButton2")->click(); // Paste
    EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, 4));
    // Cell 20 of the picture is still the sheet's own right after the paste.
    EXPECT_EQ(cellOf(f.form.picture(), 20), cellOf(sheet, 20)) << "not in the picture before the record is left";
    f.select(30);
    EXPECT_EQ(cellOf(f.form.picture(), 20), cellOf(sheet, 4));
    // Both cells come from one palette, so the paste copies indices and the picture stays indexed.
    EXPECT_EQ(f.form.picture().format(), QImage::Format_Indexed8) << "same palette: indices copied";
    for (int n = 1; n <= 54; ++n) {
        if (n != 20) {
            EXPECT_EQ(cellOf(f.form.picture(), n), cellOf(sheet, n)) << n;
        }
    }
}

// With nothing copied and the clipboard empty, Paste reports exactly one error and leaves the
// shown icon alone.
TEST(UnitsEditor, PasteBeforeAnyCopyIsRefused)
{
    QApplication::clipboard()->clear(); // no image of another program either
    UnitsFixture f;
    f.form.setPicture(iconSheet(), "/pictures/units.gif");
    f.open();
    f.select(2);
    const QImage shown = f.form.shownIcon();
    // SpeedButton2 is Paste.
    child<QPushButton>(&f.form, "SpeedButton2")->click();
    EXPECT_EQ(f.errors.messages.size(), 1);
    EXPECT_EQ(f.form.shownIcon(), shown);
}

// An icon copied from a picture with a different palette is pasted by colour, not by index.
TEST(UnitsEditor, IconFromAnotherPictureKeepsItsColours)
{
    UnitsFixture f;
    QImage other = iconSheet();
    QVector<QRgb> palette = other.colorTable();
    // Index 4 is the fill of cell 4 in the copied picture, so that cell's off-diagonal pixels
    // carry this new colour.
    palette[4] = qRgb(1, 2, 3);   // a colour the first picture lacks
    other.setColorTable(palette);
    f.form.setPicture(other, "/pictures/other.gif");
    f.open();
    f.select(4);
    child<QPushButton>(&f.form, "SpeedButton1")->click();
    // The target picture gets a table with 56 free entries, so the new colour can be added without
    // a question.
    f.form.setPicture(iconSheet(), "/pictures/units.gif", tableWithRoom());
    f.select(5);
    child<QPushButton>(&f.form, "SpeedButton2")->click();
    f.select(6);
    const QImage cell = cellOf(f.form.picture(), 5);
    EXPECT_EQ(cell.pixel(1, 0), qRgb(1, 2, 3));
    // Pixel (0, 0) lies on the diagonal, index 104, whose colour is the same in both palettes.
    EXPECT_EQ(cell.pixel(0, 0), palette[104]);
    // Cell 7 was not touched, so it keeps index 7's colour.
    EXPECT_EQ(cellOf(f.form.picture(), 7).pixel(1, 0), iconSheet().color(7));
}

// A document with no units: no record is current, and Save runs without an error.
TEST(UnitsEditor, EmptyListDoesNotCrash)
{
    CollectedErrors errors;
    rules::RulesDocument doc;
    // Built and shown without documentReloaded, straight over the empty document.
    TFormLstUnits form(doc);
    form.show();
    EXPECT_EQ(form.currentRecord(), 0);
    form.SaveAllClick();
    EXPECT_TRUE(errors.messages.isEmpty());
}

// Changing the attack value and one flag of unit 12 must change only that unit's line of the saved
// text.
TEST(UnitsEditor, SavedFileDiffersExactlyInTheEditedUnitsLine)
{
    UnitsFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(12);
    f.number("Edit4")->setAsInteger(9);
    f.flagBox(3)->setChecked(!f.flagBox(3)->isChecked());
    f.form.SaveAllClick();
    // lineOf finds the unit's line by its name followed by a comma. A result above 0 means the
    // line was found.
    const int line = lineOf(before, before.units.names[11] + ",");
    ASSERT_GT(line, 0);
    // differingLines compares the texts of the two documents and returns the numbers of the lines
    // that differ.
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}

namespace {

// Answers the next message box with `answer` and keeps its text; while no
// message box shows the text stays empty. Stops with the object, so that an
// answer left unused does not reach the next test case.
class QuestionAnswerer {
public:
    // The answer is captured by value into the timeout handler, which runs at most once.
    explicit QuestionAnswerer(QMessageBox::StandardButton answer)
    {
        // Single-shot, so only the first message box that appears is answered.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            // Started at 0 ms, the timer fires on the first pass of an event loop. When the code
            // under test opens a message box, that pass happens inside the box's own loop, where
            // the box is the active modal widget. If no modal box is active then, nothing is
            // clicked and text stays empty.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->button(answer)->click();
            }
        });
        m_timer.start(0);
    }
    // Read by the test after the action: an empty text means no question was asked.
    QString text;

private:
    QTimer m_timer;
};

// An icon with three colours that iconSheet() lacks, framed in one it has.
QImage foreignIcon()
{
    // The frame keeps iconSheet()'s colour of index 5. Inside it, columns 1 to 19, 20 to 39 and 40
    // to 62 hold one colour each, so points at x 5, 25 and 45 sample each stripe.
    QImage icon(64, 48, QImage::Format_RGB32);
    icon.fill(iconSheet().color(5));
    for (int y = 1; y < 47; ++y)
        for (int x = 1; x < 63; ++x)
            icon.setPixel(x, y, x < 20 ? qRgb(1, 2, 3) : x < 40 ? qRgb(250, 0, 0) : qRgb(0, 0, 250));
    return icon;
}

// Returns the entry with the smallest squared RGB distance to `colour`. The palette must not be
// empty, since it starts from palette[0].
QRgb nearestOf(const QList<QRgb>& palette, QRgb colour)
{
    QRgb best = palette[0];
    // -1 stands for no distance seen yet. The strict < keeps the first entry among equally near
    // ones.
    long bestDistance = -1;
    for (QRgb candidate : palette) {
        const long dr = qRed(candidate) - qRed(colour), dg = qGreen(candidate) - qGreen(colour),
                   db = qBlue(candidate) - qBlue(colour);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QImage asRgb(const QImage& image)
{
    // Indexed and RGB images compare unequal even with the same colours. Converting both sides
    // lets the tests compare colours alone.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// An icon with colours the picture lacks arrives by Paste, Import or Drop. With free entries it is
// taken as it is. With a full table, one question names the count of colours that do not fit; No
// keeps the cell, and Yes maps each of those colours to its nearest table entry.
TEST(UnitsEditor, IconsThatComeInFitTheirColoursOrAsk)
{
    enum class Way { Paste, Import, Drop };
    struct Case {
        const char* name;
        Way way;
        bool room;
        QMessageBox::StandardButton answer;
    };
    // Every way is tried with Yes and No on a full table. Drop is tried only with Yes.
    const Case cases[] = {
        {"paste, room", Way::Paste, true, QMessageBox::No},
        {"paste, full, Yes", Way::Paste, false, QMessageBox::Yes},
        {"paste, full, No", Way::Paste, false, QMessageBox::No},
        {"import, room", Way::Import, true, QMessageBox::No},
        {"import, full, Yes", Way::Import, false, QMessageBox::Yes},
        {"import, full, No", Way::Import, false, QMessageBox::No},
        {"drop, full, Yes", Way::Drop, false, QMessageBox::Yes},
    };
    // One PNG is written and shared by the Import and Drop cases.
    QTemporaryDir dir;
    const QString png = dir.filePath("foreign.png");
    ASSERT_TRUE(foreignIcon().save(png, "PNG"));
    for (const Case& c : cases) {
        // Room: free entries; full: every entry is used by some pixel.
        const QImage sheet = c.room ? iconSheet() : fullSheet();
        // A fresh fixture per case. For Paste it first holds a picture of its own to copy from.
        UnitsFixture f;
        if (c.way == Way::Paste) {
            // Copy the icon out of a picture of its own.
            QImage other(sheet.size(), QImage::Format_RGB32);
            // Black everywhere except cell 4, where the foreign icon is drawn, so copying unit 4
            // copies that icon.
            other.fill(Qt::black);
            QPainter(&other).drawImage(topLeftOf(4), foreignIcon());
            f.form.setPicture(other, "/pictures/other.gif");
            f.open();
            f.select(4);
            f.form.SpeedButton1Click();
            // The first session ends with Save before the target picture is set and the form is
            // opened again.
            f.form.SaveAllClick();
        }
        // Room means the sheet with a table of 56 free entries. Full means fullSheet(), whose
        // palette has every index in use.
        if (c.room)
            f.form.setPicture(sheet, "/pictures/units.gif", tableWithRoom());
        else
            f.form.setPicture(sheet, "/pictures/units.gif");
        f.open();
        f.select(5);
        // Set up just before the action, so that its zero timer fires inside the question's loop
        // if a question is asked.
        QuestionAnswerer answerer(c.answer);
        const QString& question = answerer.text;
        if (c.way == Way::Paste) {
            child<QPushButton>(&f.form, "SpeedButton2")->click();
        } else if (c.way == Way::Import) {
            f.form.importIconFile(png);
        } else {
            auto* display = child<QLabel>(&f.form, "Image1");
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(png)});
            // The display has to accept the drag enter; the drop then carries the same file URL.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(display, &enter);
            EXPECT_TRUE(enter.isAccepted()) << c.name;
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(display, &drop);
        }
        // A question is not an error: no case may report one.
        EXPECT_TRUE(f.errors.messages.isEmpty()) << c.name << ": " << f.errors.messages.join(", ").toStdString();
        const QImage shown = asRgb(f.form.shownIcon());
        // With room, no question is asked and the icon shows exactly as it came in.
        if (c.room) {
            EXPECT_EQ(question, "") << c.name;
            EXPECT_EQ(shown, asRgb(foreignIcon())) << c.name;
        } else {
            // The count 3 is the three stripe colours. The frame colour is already in the table.
            EXPECT_EQ(question, "The icon has 3 colours that the picture's colour table cannot hold. "
                                "Use the nearest colours of the table?")
                << c.name;
            if (c.answer == QMessageBox::No) {
                EXPECT_EQ(shown, asRgb(cellOf(sheet, 5))) << c.name;
            } else {
                const QList<QRgb> palette = sheet.colorTable();
                // The frame pixel at (0, 0) already matches index 5 and must keep its colour.
                EXPECT_EQ(shown.pixel(0, 0), sheet.color(5)) << c.name << ": a colour the table holds stays";
                for (QPoint p : {QPoint(5, 5), QPoint(25, 5), QPoint(45, 5)})
                    EXPECT_EQ(shown.pixel(p), nearestOf(palette, asRgb(foreignIcon()).pixel(p))) << c.name;
            }
        }
        // Moving on writes the icon into the cell, and saving finds room for it.
        f.select(6);
        // Leaving unit 5 writes the shown icon into the picture.
        EXPECT_EQ(asRgb(cellOf(f.form.picture(), 5)), shown) << c.name;
        // The table the picture is saved against: the one with room, or the full sheet's own.
        gif::TColorTable table = c.room ? tableWithRoom() : gif::tableOfPalette(sheet);
        // BitmapToPixels turning the picture back into the table's indices must not throw. New
        // colours took free entries, were mapped to existing ones, or the cell was kept.
        EXPECT_NO_THROW(gif::BitmapToPixels(f.form.picture(), table)) << c.name;
    }
}

// An import of the wrong size is refused with a message naming both sizes. A missing file also
// throws, and the shown icon stays as it was.
TEST(UnitsEditor, ImportRefusesAnotherSizeNamingBoth)
{
    UnitsFixture f;
    f.form.setPicture(iconSheet(), "/pictures/units.gif");
    f.open();
    f.select(3);
    QTemporaryDir dir;
    // One column too wide, so only the width differs from 64 × 48.
    QImage wide(65, 48, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
    try {
        f.form.importIconFile(dir.filePath("wide.png"));
        FAIL() << "a 65 x 48 image was taken";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The icon is 65 x 48; unit icons are 64 x 48.");
    }
    // A file that does not exist throws as well, with no message checked.
    EXPECT_THROW(f.form.importIconFile(dir.filePath("missing.png")), std::exception);
    EXPECT_EQ(f.form.shownIcon(), cellOf(iconSheet(), 3));
}

// Export writes the shown icon as a PNG of the same colours. An unwritable path throws, and an
// exported icon imports back unchanged.
TEST(UnitsEditor, ExportWritesTheShownIconAsPng)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    f.select(12);
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.png");
    // Unit 12's icon is written to a temporary folder.
    f.form.exportIconFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first bytes are the PNG file signature.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    EXPECT_EQ(asRgb(QImage(path)), asRgb(cellOf(sheet, 12)));
    // Export to a folder that does not exist throws.
    EXPECT_THROW(f.form.exportIconFile(dir.filePath("no/such/folder/unit.png")), std::exception);

    // Exported and imported onto another unit, the icon comes back unchanged.
    f.select(13);
    // The icon is imported onto unit 13 and written into its cell when unit 14 is selected.
    f.form.importIconFile(path);
    f.select(14);
    EXPECT_EQ(asRgb(cellOf(f.form.picture(), 13)), asRgb(cellOf(sheet, 12)));
}

// The menu lists Copy, Paste, Import... and Export... in that order. A disabled entry is recorded
// with " (off)", and Paste is chosen from it.
TEST(UnitsEditor, IconContextMenuOffersCopyPasteImportExport)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    f.select(8);
    f.form.SpeedButton1Click();
    f.select(9);
    QStringList captions;
    // Fires inside the menu's own loop, reads its entries, and picks the second one, Paste, by
    // Return, which closes the menu.
    QTimer::singleShot(0, [&captions] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            captions << action->text() + (action->isEnabled() ? "" : " (off)");
        menu->setActiveAction(menu->actions().at(1)); // Paste
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Emitting the display's signal opens the menu as a right click would.
    emit child<QLabel>(&f.form, "Image1")->customContextMenuRequested(QPoint(4, 4));
    EXPECT_EQ(captions, QStringList({"Copy", "Paste", "Import...", "Export..."}));
    EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, 8)) << "Paste from the menu";

    // Without a picture there is nothing to take or give.
    UnitsFixture g;
    g.open();
    // A second fixture with no picture set: all four entries must be off.
    QStringList off;
    QTimer::singleShot(0, [&off] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                off << action->text() + (action->isEnabled() ? "" : " (off)");
            menu->close();
        }
    });
    // The handler only records the entries and closes the menu, so nothing is chosen.
    emit child<QLabel>(&g.form, "Image1")->customContextMenuRequested(QPoint(4, 4));
    EXPECT_EQ(off, QStringList({"Copy (off)", "Paste (off)", "Import... (off)", "Export... (off)"}));
}

// The display comes after Cancel in the Tab order and before the list. It shows when it has focus
// and handles Ctrl+C, Ctrl+V, the Menu key and Shift+F10.
TEST(UnitsEditor, TheIconDisplayIsReachedLastAndAnswersTheClipboardKeys)
{
    QApplication::clipboard()->clear();
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    // Key clicks and focus need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    auto* display = child<QLabel>(&f.form, "Image1");
    QWidget* cancel = child<QPushButton>(&f.form, "BitBtn2");
    EXPECT_EQ(display->accessibleName(), "Unit icon");

    // Reached by Tab alone, right after the window's own stops: it shows the focus.
    f.select(4);
    // Focus starts on Cancel, the window's last own stop, and the display is grabbed while it does
    // not have focus.
    cancel->setFocus();
    const QImage unfocused = display->grab().toImage();
    // One Tab from Cancel must reach the display.
    QTest::keyClick(cancel, Qt::Key_Tab);
    ASSERT_TRUE(display->hasFocus()) << "Tab after Cancel";
    EXPECT_NE(display->grab().toImage(), unfocused) << "the focus shows";
    // One more Tab wraps round to the record list.
    QTest::keyClick(display, Qt::Key_Tab);
    EXPECT_TRUE(f.list()->hasFocus()) << "and on round to the list";
    display->setFocus();

    // Ctrl+C on unit 4, with the clipboard cleared before, leaves this program's own copy to be
    // pasted by Ctrl+V.
    QTest::keyClick(display, Qt::Key_C, Qt::ControlModifier);
    f.select(20);
    display->setFocus();
    QTest::keyClick(display, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, 4)) << "Ctrl+C on unit 4, Ctrl+V on unit 20";

    // The Menu key and Shift+F10 open the icon's menu.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        // Set by the zero timer, which only finds the menu if the key opened one, and closes it so
        // the test continues.
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                menu->close();
            }
        });
        // The Menu key is sent as a keyboard-reason context menu event. Shift+F10 is sent as a key
        // press.
        if (key == Qt::Key_Menu) {
            // What the platform sends for the Menu key.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, display->rect().center());
            QApplication::sendEvent(display, &event);
        } else {
            QTest::keyClick(display, key, modifiers);
        }
        EXPECT_TRUE(opened) << "key " << key;
    }
    // None of the keys may report an error.
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    // Cleared so that the copied icon does not reach a later test.
    QApplication::clipboard()->clear();
}

// An image another program put on the clipboard (its PNG) is pasted as an
// imported file is: the size checked, colours that do not fit asked about.
TEST(UnitsEditor, PasteTakesAnImageOfAnotherProgram)
{
    // Each case names the image offered, whether the picture's table is full, the error expected
    // if any, the answer to give, and whether a question must be asked.
    struct Case {
        const char* what;
        QImage image;
        bool full;                         // the picture's table has no free entry
        QString message;                   // refused with this
        QMessageBox::StandardButton answer;
        bool asked;
    };
    QImage wide(65, 48, QImage::Format_RGB32);
    wide.fill(Qt::red);
    // An icon that fits by adding colours, one that needs mapping with Yes, and one of the wrong
    // size.
    const Case cases[] = {
        {"an icon whose colours find room", foreignIcon(), false, {}, QMessageBox::No, false},
        {"an icon whose colours do not fit, Yes", foreignIcon(), true, {}, QMessageBox::Yes, true},
        {"an image of another size", wide, false, "The icon is 65 x 48; unit icons are 64 x 48.", QMessageBox::No,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitsFixture f;
        const QImage sheet = c.full ? fullSheet() : iconSheet();
        f.form.setPicture(sheet, "/pictures/units.gif");
        f.open();
        f.select(7);
        // As GIMP or a browser offers it: a PNG file and nothing of ours.
        auto* data = new QMimeData;
        // The image is encoded as PNG bytes in memory, in the form a clipboard offers it.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(c.image.save(&buffer, "PNG"));
        data->setData("image/png", png);
        // setMimeData takes ownership of data, which is why it is allocated with new and never
        // freed here.
        QApplication::clipboard()->setMimeData(data);

        // Answers the question if one comes. Whether it came is judged from its text.
        QuestionAnswerer answerer(c.answer);
        child<QPushButton>(&f.form, "SpeedButton2")->click();
        // Only the full table must make the paste ask.
        EXPECT_EQ(!answerer.text.isEmpty(), c.asked) << answerer.text.toStdString();
        // The wrong size is refused with its one message, and unit 7 keeps its own icon.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(f.errors.messages, QStringList{c.message});
            EXPECT_EQ(f.form.shownIcon(), cellOf(sheet, 7));
        } else if (c.full) {
            // The red stripe covers x 20 to 39, so (30, 5) must hold the table's nearest colour to
            // pure red.
            EXPECT_EQ(asRgb(f.form.shownIcon()).pixel(30, 5), nearestOf(sheet.colorTable(), qRgb(250, 0, 0)));
        } else {
            EXPECT_EQ(asRgb(f.form.shownIcon()), asRgb(c.image));
        }
    }
    QApplication::clipboard()->clear();
}

// Copy offers a PNG and an image on the clipboard. Pasting this program's own copy keeps the
// indices and the picture indexed.
TEST(UnitsEditor, CopyPutsAPngOnTheClipboardAndPasteKeepsTheIndices)
{
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    f.select(9);
    f.form.SpeedButton1Click();
    // The clipboard, not the form, is asked for what was put on it.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("image/png"));
    // The PNG decodes to the colours of unit 9's cell.
    EXPECT_EQ(asRgb(QImage::fromData(data->data("image/png"), "PNG")), asRgb(cellOf(sheet, 9)));
    // An image format is offered besides the PNG bytes.
    EXPECT_TRUE(data->hasImage());
    // Our own copy pastes index for index, the picture staying indexed.
    f.select(10);
    // Pasted on unit 10 and written into its cell by selecting unit 11.
    f.form.SpeedButton2Click();
    f.select(11);
    EXPECT_EQ(f.form.picture().format(), QImage::Format_Indexed8);
    EXPECT_EQ(cellOf(f.form.picture(), 10), cellOf(sheet, 9));
    QApplication::clipboard()->clear();
}

// The suggested export name is the unit's name with ".png", with a slash turned into an
// underscore. pngExportPath appends ".png" unless the path already ends in it, in any case of
// letters.
TEST(UnitsEditor, ExportSuggestsTheUnitsNameAsAPngFile)
{
    UnitsFixture f;
    f.form.setPicture(iconSheet(), "/pictures/units.gif");
    f.open();
    f.select(1);
    // Unit 1's name as it stands, with ".png".
    EXPECT_EQ(f.form.exportFileName(), QString::fromStdString(f.doc.units.names[0]) + ".png");
    // The rename is stored by moving to unit 2, then unit 1 is shown again.
    f.edit("Edit1")->setText("Mech. Inf/2");
    f.select(2);
    f.select(1);
    EXPECT_EQ(f.form.exportFileName(), "Mech. Inf_2.png") << "a slash makes no folder";

    // A dot inside the name ("Mech. Inf") or in a folder ("icons.d") does not count as an
    // extension, so ".png" is still added.
    const std::pair<const char*, const char*> paths[] = {
        {"/icons/pioneers", "/icons/pioneers.png"},     {"/icons/pioneers.png", "/icons/pioneers.png"},
        {"/icons/PIONEERS.PNG", "/icons/PIONEERS.PNG"}, {"/icons/Mech. Inf", "/icons/Mech. Inf.png"},
        {"/icons.d/pioneers", "/icons.d/pioneers.png"},
    };
    for (const auto& [chosen, written] : paths)
        EXPECT_EQ(pngExportPath(chosen), written) << chosen;
}

// The list shows a focus frame in the highlight colour without moving its contents, and the frame
// goes when the focus leaves.
TEST(UnitsEditor, AFocusedRecordListShowsIt)
{
    UnitsFixture f;
    f.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    QListWidget* list = f.list();
    f.edit("Edit1")->setFocus();
    ASSERT_FALSE(list->hasFocus());
    // Grabbed while Edit1 has the focus, as the picture the list must return to.
    const QImage without = list->grab().toImage();
    // The viewport's place before focusing. An equal place afterwards means the frame did not push
    // the contents inward.
    const QRect viewport = list->viewport()->geometry();
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    const QImage with = list->grab().toImage();
    EXPECT_NE(with, without) << "the focus shows";
    EXPECT_EQ(list->viewport()->geometry(), viewport) << "nothing inside moves";
    // A frame pixel in the highlight colour.
    EXPECT_EQ(with.pixelColor(0, with.height() / 2), list->palette().color(QPalette::Active, QPalette::Highlight));
    // With the focus back on Edit1, the list must look exactly as before.
    f.edit("Edit1")->setFocus();
    EXPECT_EQ(list->grab().toImage(), without) << "and goes with it";
}

namespace {

// Runs xclip on the system clipboard while this program keeps answering it
// (xclip waits for our reply to its request). Returns what xclip printed.
QByteArray runXclip(const QStringList& arguments, bool* finished)
{
    // The loop below handles this program's events 20 ms at a time while waiting, so that this
    // program, as the clipboard's owner, can answer xclip's request.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    QElapsedTimer clock;
    clock.start();
    xclip.waitForStarted(5000);
    // Ends when xclip exits, or after 10 seconds.
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        xclip.waitForFinished(20);
    }
    *finished = xclip.state() == QProcess::NotRunning && xclip.exitCode() == 0;
    // A run still going after the time limit is killed.
    if (xclip.state() != QProcess::NotRunning)
        xclip.kill();
    return xclip.readAllStandardOutput();
}

} // namespace

// The real clipboard of an X display, with another program on the other end.
// Runs under tests/support/run-under-window-manager.sh; skipped elsewhere.
TEST(SystemClipboard, IconsGoToAndComeFromAnotherProgramAsPng)
{
    // Needs an X display (the xcb platform) and the xclip program; otherwise the test is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is missing";
    UnitsFixture f;
    const QImage sheet = iconSheet();
    f.form.setPicture(sheet, "/pictures/units.gif");
    f.open();
    f.select(12);

    // Copy: another program reads a PNG of the icon.
    f.form.SpeedButton1Click();
    bool finished = false;
    // TARGETS makes xclip print the formats the clipboard's owner offers.
    const QByteArray targets = runXclip({"-selection", "clipboard", "-t", "TARGETS", "-o"}, &finished);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    // Reads the image/png form and checks that it decodes to unit 12's cell.
    const QByteArray png = runXclip({"-selection", "clipboard", "-t", "image/png", "-o"}, &finished);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(asRgb(QImage::fromData(png, "PNG")), asRgb(cellOf(sheet, 12)));

    // Paste: an image another program offers lands on the unit shown.
    QTemporaryDir dir;
    const QString file = dir.filePath("foreign.png");
    ASSERT_TRUE(foreignIcon().save(file, "PNG"));
    // -i loads the PNG file into the clipboard as image/png, taking the clipboard from this
    // program.
    runXclip({"-selection", "clipboard", "-t", "image/png", "-i", file}, &finished);
    ASSERT_TRUE(finished) << "xclip keeps the selection in a process of its own";
    // The X server tells this program it lost the clipboard in its own time.
    for (int i = 0; i < 250 && QApplication::clipboard()->ownsClipboard(); ++i)
        QTest::qWait(20);
    // Waits up to 250 × 20 ms, that is 5 seconds, for this program to lose the clipboard. The
    // Paste that follows must then read xclip's image and not this program's own copy.
    ASSERT_FALSE(QApplication::clipboard()->ownsClipboard());
    // Pasted on unit 13, a unit other than the one copied.
    f.select(13);
    // Answers No if a question comes. None is expected, since the sheet's table has free entries.
    QuestionAnswerer answerer(QMessageBox::No);
    child<QPushButton>(&f.form, "SpeedButton2")->click();
    EXPECT_EQ(answerer.text, "") << "the sheet's table has free entries";
    EXPECT_EQ(asRgb(f.form.shownIcon()), asRgb(foreignIcon()));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(", ").toStdString();
    // Taking the clipboard back ends xclip's process.
    f.form.SpeedButton1Click();
}
