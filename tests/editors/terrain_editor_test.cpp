// The terrain editor: the factors of every record, the change controls that
// only the base terrain types use, the keyboard order and what fits (what
// Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"

#include "editors/terrain_editor.h"

#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace editors;
using namespace testsupport;

namespace {

// Takes the 1-based record number the list shows and reads the record at index number - 1.
struct TerrainFixture : EditorFixture<TFormTerrain> {
    rules::Terrain& terrain(int number) { return doc.terrain.records[static_cast<size_t>(number - 1)]; }
};

// The number and choice controls of the irrigation, mining and transform changes. Records beyond
// 11 disable them.
const char* const kChangeNumbers[] = {"Edit6", "Edit7", "Edit8", "Edit9"};
const char* const kChangeChoices[] = {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5"};

} // namespace

TEST(TerrainEditor, WindowAndFields)
{
    TerrainFixture f;
    EXPECT_EQ(f.form.windowTitle(), "Terrain");
    EXPECT_EQ(f.form.size(), QSize(553, 297));
    EXPECT_EQ(f.form.minimumSize(), f.form.maximumSize()) << "fixed size";
    EXPECT_EQ(child<QPushButton>(&f.form, "BitBtn1")->text(), "Save All");
    EXPECT_EQ(child<QPushButton>(&f.form, "BitBtn2")->text(), "Cancel");

    // typingLimit is checked as maxLength. The turns fields Edit7 and Edit9 take two characters up
    // to 99, and the rest take one up to 9. Move cost starts at 1 and defence at 2.
    struct Field { const char* name; int typingLimit; double minValue; double maxValue; };
    const Field fields[] = {
        {"Edit1", 1, 1, 9}, {"Edit2", 1, 2, 9}, {"Edit3", 1, 0, 9}, {"Edit4", 1, 0, 9}, {"Edit5", 1, 0, 9},
        {"Edit6", 1, 0, 9}, {"Edit7", 2, 0, 99}, {"Edit8", 1, 0, 9}, {"Edit9", 2, 0, 99},
    };
    for (const Field& c : fields) {
        controls::TVelNumericEdit* edit = f.number(c.name);
        EXPECT_EQ(edit->decimals(), 0) << c.name;
        EXPECT_EQ(edit->maxLength(), c.typingLimit) << c.name;
        EXPECT_EQ(edit->minValue(), c.minValue) << c.name;
        EXPECT_EQ(edit->maxValue(), c.maxValue) << c.name;
        // Each number field has a spin button named after it with "Spin". Its range is 0 to 100
        // whatever the field's own range, which is why a later test steps past 9.
        auto* spin = f.form.findChild<controls::SpinButton*>(QString::fromLatin1(c.name) + "Spin");
        ASSERT_NE(spin, nullptr) << c.name;
        EXPECT_EQ(spin->associate(), edit);
        EXPECT_EQ(spin->min(), 0);
        EXPECT_EQ(spin->max(), 100);
    }

    // Effect lists begin "Yes", "No" and then the terrain names. The transform list (ComboBox5)
    // drops "Yes", so its entry 0 is "No".
    const QStringList effects{"Yes",       "No",    "Desert",  "Plains", "Grassland", "Forrest", "Hills",
                              "Mountains", "Tundra", "Glacier", "Swamp",  "Jungle",    "Ocean"};
    const QStringList governments{"Never",          "Despotism", "Monarchy", "Communism",
                                  "Fundamentalism", "Republic",  "Democracy"};
    EXPECT_EQ(entries(f.choice("ComboBox1")), effects);
    EXPECT_EQ(entries(f.choice("ComboBox2")), effects);
    EXPECT_EQ(entries(f.choice("ComboBox3")), governments);
    EXPECT_EQ(entries(f.choice("ComboBox4")), governments);
    EXPECT_EQ(entries(f.choice("ComboBox5")), effects.mid(1));
    // None of these lists can be edited, so a choice can only be stored as a position in its list.
    for (const char* name : kChangeChoices)
        EXPECT_FALSE(f.choice(name)->isEditable()) << name;

    // The two framed groups hold their effect list, bonus, turns and government list.
    struct Group { const char* name; const char* caption; std::vector<const char*> members; };
    const Group groups[] = {{"GroupBox1", "Irrigation", {"ComboBox1", "Edit6", "Edit7", "ComboBox3"}},
                            {"GroupBox2", "Mining", {"ComboBox2", "Edit8", "Edit9", "ComboBox4"}}};
    for (const Group& g : groups) {
        auto* box = child<QGroupBox>(&f.form, g.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), g.caption);
        for (const char* member : g.members)
            EXPECT_EQ(child<QWidget>(&f.form, member)->parentWidget(), box) << member;
    }
    // The Irrigation group sits above the Mining group.
    EXPECT_LT(child<QGroupBox>(&f.form, "GroupBox1")->y(), child<QGroupBox>(&f.form, "GroupBox2")->y());
}

TEST(TerrainEditor, KeyboardOrderPassesTheArrowsBy)
{
    TerrainFixture f;
    // The focus chain from the list round to it again, controls Tab stops on only.
    QStringList chain;
    // The walk follows nextInFocusChain from the list until it comes back to it, and keeps only
    // widgets that take Tab focus. chain.isEmpty() lets the first pass start on the list itself.
    for (QWidget* w = f.list(); chain.isEmpty() || w != f.list(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    }
    // After the five factor fields comes the transform list. Then comes each group in its framed
    // order, then the two buttons.
    const QStringList expected{"ListBox1",  "Edit1", "Edit2", "Edit3",     "Edit4",     "Edit5",
                               "ComboBox5", "ComboBox1", "Edit6", "Edit7", "ComboBox3",
                               "ComboBox2", "Edit8", "Edit9", "ComboBox4", "BitBtn1", "BitBtn2"};
    EXPECT_EQ(chain, expected);
    // Spin buttons take no focus, so Tab passes them by.
    for (controls::SpinButton* spin : f.form.findChildren<controls::SpinButton*>())
        EXPECT_EQ(spin->focusPolicy(), Qt::NoFocus) << spin->objectName().toStdString();
}

TEST(TerrainEditor, CaptionsAndThreeDigitValuesFit)
{
    // The arrows step every field up to 100.
    TerrainFixture f;
    f.open();
    for (controls::TVelNumericEdit* edit : f.form.findChildren<controls::TVelNumericEdit*>()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // The room QLineEdit gives its text: inside the frame and the text
        // margins, two pixels free on either side; a text wider than that,
        // with the caret and the font's widest overhang, scrolls out of sight.
        QStyleOptionFrame option;
        // The frame options are set up as the line edit would set them, so subElementRect returns
        // the same contents rectangle it draws in.
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const int room = contents.width() - edit->textMargins().left() - edit->textMargins().right() - 2 * 2;
        const QFontMetrics metrics = edit->fontMetrics();
        // The text "100" plus one pixel for the caret plus any overhang must fit. Example: an
        // advance of 21 px and a minRightBearing of -1 need a room of at least 23 px.
        EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("100")) + 1 + std::max(0, -metrics.minRightBearing()), room);
        // Its caption ends a few pixels before it, on the same row.
        for (QLabel* label : edit->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // A label that overlaps the field vertically and starts left of it counts as its
            // caption. The caption must end 4 px before the field and be no narrower than its size
            // hint, or its text would be cut.
            if (label->geometry().top() < edit->geometry().bottom() && label->geometry().bottom() > edit->geometry().top()
                && label->x() < edit->x()) {
                EXPECT_LE(label->x() + label->sizeHint().width() + 4, edit->x()) << label->text().toStdString();
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
    }
    QStringList captions;
    for (QLabel* label : f.form.findChildren<QLabel*>())
        captions << label->text();
    // The caption appears twice, once in each group.
    EXPECT_EQ(captions.count("Extra Production From That Change"), 2);
}

TEST(TerrainEditor, BaseTypesOnlyUseTheChangeControls)
{
    // Records 12, 20 and 33 lie past 11. Their change values are set to non-zero first, so a shown
    // 0 proves the controls were reset and not read.
    for (int number : {12, 20, 33}) {
        TerrainFixture f;
        // Change values of a record beyond 11 are neither shown nor touched.
        f.terrain(number).irrigate = 4;
        f.terrain(number).mineTurns = 7;
        f.terrain(number).transform = 3;
        const rules::Terrain before = f.terrain(number);
        f.open();
        // Record 3 comes first so the controls are enabled and filled before the move to a later
        // record.
        f.select(3);
        f.select(number);
        EXPECT_EQ(f.number("Edit1")->asInteger(), before.movecost) << number;
        EXPECT_EQ(f.number("Edit5")->asInteger(), before.trade) << number;
        for (const char* name : kChangeChoices) {
            EXPECT_FALSE(f.choice(name)->isEnabled()) << name;
            EXPECT_EQ(f.choice(name)->currentIndex(), 0) << name;
        }
        for (const char* name : kChangeNumbers) {
            EXPECT_FALSE(f.number(name)->isEnabled()) << name;
            EXPECT_FALSE(f.form.findChild<controls::SpinButton*>(QString::fromLatin1(name) + "Spin")->isEnabled()) << name;
            EXPECT_EQ(f.number(name)->text(), "0") << name;
        }
        EXPECT_EQ(f.choice("ComboBox1")->currentText(), "Yes");
        EXPECT_EQ(f.choice("ComboBox3")->currentText(), "Never");
        EXPECT_EQ(f.choice("ComboBox5")->currentText(), "No");

        f.number("Edit3")->setAsInteger(6);
        // Record 33 is the last of the list, so it moves back to 32 instead.
        f.select(number == 33 ? 32 : number + 1);
        rules::Terrain expected = before;
        expected.food = 6;
        EXPECT_EQ(f.terrain(number), expected) << "only the five factors are stored";
    }
}

// Going 3, then 12, then 3 again must re-enable the change controls and show record 3's values
// again. Save All then leaves the record as it was.
TEST(TerrainEditor, ChangeControlsComeBackWithTheirRecord)
{
    TerrainFixture f;
    const rules::Terrain three = f.terrain(3);
    f.open();
    f.select(3);
    f.select(12);
    f.select(3);
    for (const char* name : kChangeChoices)
        EXPECT_TRUE(f.choice(name)->isEnabled()) << name;
    for (const char* name : kChangeNumbers)
        EXPECT_TRUE(f.number(name)->isEnabled()) << name;
    EXPECT_EQ(f.choice("ComboBox1")->currentIndex(), three.irrigate);
    EXPECT_EQ(f.number("Edit6")->asInteger(), three.irrigateBonus);
    EXPECT_EQ(f.number("Edit7")->asInteger(), three.irrigateTurns);
    EXPECT_EQ(f.choice("ComboBox3")->currentIndex(), three.aiIrrigate);
    EXPECT_EQ(f.choice("ComboBox2")->currentIndex(), three.mine);
    EXPECT_EQ(f.number("Edit8")->asInteger(), three.mineBonus);
    EXPECT_EQ(f.number("Edit9")->asInteger(), three.mineTurns);
    EXPECT_EQ(f.choice("ComboBox4")->currentIndex(), three.aiMine);
    EXPECT_EQ(f.choice("ComboBox5")->currentIndex(), three.transform);
    f.form.SaveAllClick();
    EXPECT_EQ(f.terrain(3), three);
}

TEST(TerrainEditor, EntryTextsAndTheirValues)
{
    // Effect lists count from "Yes", the transform list from "No".
    struct Case { const char* box; std::int32_t rules::Terrain::*field; std::int32_t value; const char* shown; };
    const Case cases[] = {
        {"ComboBox5", &rules::Terrain::transform, 1, "Desert"},
        {"ComboBox5", &rules::Terrain::transform, 0, "No"},
        {"ComboBox5", &rules::Terrain::transform, 11, "Ocean"},
        {"ComboBox1", &rules::Terrain::irrigate, 1, "No"},
        {"ComboBox1", &rules::Terrain::irrigate, 0, "Yes"},
        {"ComboBox2", &rules::Terrain::mine, 5, "Forrest"},
        {"ComboBox2", &rules::Terrain::mine, 12, "Ocean"},
        {"ComboBox4", &rules::Terrain::aiMine, 6, "Democracy"},
        {"ComboBox3", &rules::Terrain::aiIrrigate, 4, "Fundamentalism"},
    };
    for (const Case& c : cases) {
        TerrainFixture f;
        f.terrain(5).*c.field = c.value;
        f.open();
        f.select(5);
        EXPECT_EQ(f.choice(c.box)->currentText(), c.shown) << c.box << " " << c.value;
        // Choosing the entry stores its position.
        f.select(6);
        // The value is overwritten while another record is shown. The final check can then only
        // pass if choosing the entry stored its position.
        f.terrain(5).*c.field = -7;
        f.select(5);
        f.choice(c.box)->setCurrentIndex(f.choice(c.box)->findText(c.shown));
        f.select(6);
        EXPECT_EQ(f.terrain(5).*c.field, c.value) << c.box << " " << c.shown;
    }
}

TEST(TerrainEditor, MovingBetweenRecordsKeepsEnteredValues)
{
    TerrainFixture f;
    f.open();
    f.select(2);
    const std::pair<const char*, int> numbers[] = {{"Edit1", 3}, {"Edit2", 5}, {"Edit3", 4}, {"Edit4", 2}, {"Edit5", 1},
                                                    {"Edit6", 2}, {"Edit7", 12}, {"Edit8", 3}, {"Edit9", 20}};
    for (const auto& [name, value] : numbers)
        f.number(name)->setAsInteger(value);
    const std::pair<const char*, int> choices[] = {
        {"ComboBox1", 4}, {"ComboBox3", 2}, {"ComboBox2", 1}, {"ComboBox4", 6}, {"ComboBox5", 7}};
    for (const auto& [name, value] : choices)
        f.choice(name)->setCurrentIndex(value);
    f.select(9);

    // The expected record holds the five factors, then irrigation's effect, bonus, turns and
    // government, then mining's four, then the transform. Example: ComboBox1 at 4 stores 4 next to
    // Edit6's 2.
    const rules::Terrain expected{3, 5, 4, 2, 1, 4, 2, 12, 2, 1, 3, 20, 6, 7};
    EXPECT_EQ(f.terrain(2), expected);
    f.select(2);
    for (const auto& [name, value] : numbers)
        EXPECT_EQ(f.number(name)->asInteger(), value) << name;
    for (const auto& [name, value] : choices)
        EXPECT_EQ(f.choice(name)->currentIndex(), value) << name;
}

// Ranges limit typing but not storing: values below the minimum are kept, and spin steps go past
// the one-character maximum.
TEST(TerrainEditor, ValuesOutsideTheRangesAreStoredAsTheyAre)
{
    TerrainFixture f;
    f.open();
    f.select(4);
    f.number("Edit1")->setAsInteger(0);   // move cost below 1
    f.number("Edit2")->setAsInteger(1);   // defence below 2
    // A spin button steps a one-character field past 9, up to 100 and no further.
    controls::SpinButton* spin = f.form.findChild<controls::SpinButton*>("Edit3Spin");
    f.number("Edit3")->setAsInteger(9);
    spin->stepUp();
    EXPECT_EQ(f.number("Edit3")->text(), "10");
    f.number("Edit4")->setAsInteger(99);
    controls::SpinButton* shields = f.form.findChild<controls::SpinButton*>("Edit4Spin");
    // The first step turns 99 into 100. The second stops at the spin button's maximum of 100.
    shields->stepUp();
    shields->stepUp();
    EXPECT_EQ(f.number("Edit4")->text(), "100");
    f.select(5);
    EXPECT_EQ(f.terrain(4).movecost, 0);
    EXPECT_EQ(f.terrain(4).defense, 1);
    EXPECT_EQ(f.terrain(4).food, 10);
    EXPECT_EQ(f.terrain(4).shields, 100);
    EXPECT_TRUE(f.errors.messages.isEmpty());
}

TEST(TerrainEditor, ChoicesOutsideTheirListsSurviveSaveAll)
{
    TerrainFixture f;
    // Each value lies outside its list. Effects have entries 0 to 12, the transform list 0 to 11
    // and governments 0 to 6. The lists show no entry, and Save All must store the numbers back
    // unchanged.
    f.terrain(6).irrigate = 13;
    f.terrain(6).aiMine = -1;
    f.terrain(6).transform = 12;
    f.terrain(6).aiIrrigate = 7;
    const rules::Terrain before = f.terrain(6);
    f.open();
    f.select(6);
    for (const char* name : {"ComboBox1", "ComboBox4", "ComboBox5", "ComboBox3"})
        EXPECT_EQ(f.choice(name)->currentIndex(), -1) << name << " shows no entry";
    f.form.SaveAllClick();
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.terrain(6), before);
}

TEST(TerrainEditor, AFieldThatIsNoNumberStoresNothingAndStaysOnTheRecord)
{
    TerrainFixture f;
    f.open();
    f.select(7);
    const rules::Terrain before = f.terrain(7);
    // Fields before the faulty one are changed too, to show that none of them is stored until
    // every field passes.
    f.number("Edit1")->setAsInteger(4);          // a field before the faulty one
    f.choice("ComboBox1")->setCurrentIndex(9);
    f.number("Edit8")->setText("");               // not through the key filter
    f.select(8);
    // Record 7 is row 6 of the list. After Edit8 holds a number, Save All stores all three
    // changes.
    EXPECT_EQ(f.errors.messages, QStringList{"'' is not a valid floating point value"});
    EXPECT_EQ(f.terrain(7), before) << "nothing of the record is stored";
    EXPECT_EQ(f.form.currentRecord(), 7);
    EXPECT_EQ(f.list()->currentRow(), 6) << "the list stays on the record";
    f.form.SaveAllClick();
    EXPECT_TRUE(f.form.isVisible()) << "Save All keeps the dialog open";
    f.number("Edit8")->setAsInteger(2);
    f.form.SaveAllClick();
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.terrain(7).movecost, 4);
    EXPECT_EQ(f.terrain(7).irrigate, 9);
    EXPECT_EQ(f.terrain(7).mineBonus, 2);
}

// The list holds 33 records starting with "Desert". Record 15 is past 11, so it reopens with the
// change controls disabled. After a load it opens on record 1 with them enabled again.
TEST(TerrainEditor, OpensOnTheFirstRecordAfterALoad)
{
    TerrainFixture f;
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.list()->count(), 33);
    EXPECT_EQ(f.list()->item(0)->text(), "Desert");
    f.select(15);
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 15);
    EXPECT_FALSE(f.choice("ComboBox1")->isEnabled());
    f.form.SaveAllClick();
    f.form.documentReloaded();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_TRUE(f.choice("ComboBox1")->isEnabled());
}

TEST(TerrainEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    struct Case { int record; const char* field; int value; };
    // Record 4's irrigation turns and record 25's defence each change a single line. lineOf finds
    // that line by the record's name followed by a comma.
    for (const Case& c : {Case{4, "Edit7", 9}, Case{25, "Edit2", 5}}) {
        TerrainFixture f;
        const rules::RulesDocument before = f.doc;
        f.open();
        f.select(c.record);
        f.number(c.field)->setAsInteger(c.value);
        f.form.SaveAllClick();
        const int line = lineOf(before, before.terrain.names[static_cast<size_t>(c.record - 1)] + ",");
        ASSERT_GT(line, 0);
        EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line}) << c.record;
    }
}
