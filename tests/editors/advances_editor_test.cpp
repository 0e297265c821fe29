// The advances editor: its controls, moving between records and
// prerequisites outside the list (what Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"
#include "focus_order.h"

#include "editors/advances_editor.h"

#include "controls/limited_line_edit.h"
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace editors;
using namespace testsupport;

namespace {

// Adds accessors for the name and the two number fields by object name. advance(number) takes a
// record number from 1 and reads records[number - 1], so advance(3) is records[2]; nothing checks
// the range.
struct CivilizeFixture : EditorFixture<TFormCivilize> {
    controls::LimitedLineEdit* name() { return child<controls::LimitedLineEdit>(&form, "Edit1"); }
    controls::TVelNumericEdit* aiValue() { return number("Edit2"); }
    controls::TVelNumericEdit* modifier() { return number("Edit3"); }
    rules::Advance& advance(int number) { return doc.advances.records[static_cast<size_t>(number - 1)]; }
};

} // namespace

// Checks the window's title and size, each field's limits and range, the entries of all four
// choice lists, the label texts, the buttons, and the keyboard order from the list onwards.
TEST(CivilizeEditor, Controls)
{
    CivilizeFixture f;
    EXPECT_EQ(f.form.windowTitle(), "Tarvenor Advances");
    EXPECT_EQ(f.form.size(), QSize(433, 265));
    EXPECT_EQ(f.name()->typingLimit(), 19);

    // Each row pairs a number field with its character limit and range. Its spin button is found
    // by appending "Spin" to the field's name, so "Edit2" gives "Edit2Spin". The spin button must
    // be tied to that field and share its range.
    struct Number { const char* name; int limit; double min; double max; };
    for (const Number& n : {Number{"Edit2", 1, 1, 8}, Number{"Edit3", 2, -2, 2}}) {
        controls::TVelNumericEdit* edit = child<controls::TVelNumericEdit>(&f.form, n.name);
        EXPECT_EQ(edit->maxLength(), n.limit) << n.name;
        EXPECT_EQ(edit->minValue(), n.min) << n.name;
        EXPECT_EQ(edit->maxValue(), n.max) << n.name;
        EXPECT_EQ(edit->decimals(), 0) << n.name;
        controls::SpinButton* spin = child<controls::SpinButton>(&f.form, (std::string(n.name) + "Spin").c_str());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->associate(), edit);
        EXPECT_EQ(spin->min(), n.min) << n.name;
        EXPECT_EQ(spin->max(), n.max) << n.name;
    }

    // Both prerequisite lists hold 95 fixed entries. Entry 0 is "No Prerequisite" and entry 94 is
    // "Not used". PrerequisiteChoices relies on these indices: entry k stores reference k.
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        const QStringList e = entries(f.choice(name));
        ASSERT_EQ(e.size(), 95) << name;
        EXPECT_EQ(e[0], "No Prerequisite");
        EXPECT_EQ(e[1], "Advanced Flight");
        EXPECT_EQ(e[89], "Writing");
        EXPECT_EQ(e[90], "Future Technology");
        EXPECT_EQ(e[93], "User Def Tech C");
        EXPECT_EQ(e[94], "Not used");
        EXPECT_FALSE(f.choice(name)->isEditable());
    }
    EXPECT_EQ(entries(f.choice("ComboBox3")),
              (QStringList{"Ancient", "Renaissance", "Industrial Revolution", "Modern"}));
    EXPECT_EQ(entries(f.choice("ComboBox4")), (QStringList{"Military", "Economic", "Social", "Academic", "Applied"}));

    QStringList labels;
    // Labels are matched by their text alone; their position and their buddy are not checked here.
    for (QLabel* l : f.form.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"Description", "AI Value", "Tarvenor Modifier", "Prerequisite 1", "Prerequisite 2",
                             "Epoch", "Category"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_EQ(child<QPushButton>(&f.form, "BitBtn3")->text(), "Save All");
    EXPECT_TRUE(child<QPushButton>(&f.form, "BitBtn3")->isDefault());
    EXPECT_EQ(child<QPushButton>(&f.form, "BitBtn1")->text(), "Cancel");

    // The expected chain starts at the record list. It runs through the fields and the choices,
    // then Save All and Cancel, and ends at the two spin buttons.
    std::vector<QWidget*> order = {
        f.list(), f.name(), f.aiValue(), f.modifier(), f.choice("ComboBox1"), f.choice("ComboBox2"),
        f.choice("ComboBox3"), f.choice("ComboBox4"), child<QPushButton>(&f.form, "BitBtn3"),
        child<QPushButton>(&f.form, "BitBtn1"), child<controls::SpinButton>(&f.form, "Edit2Spin"),
        child<controls::SpinButton>(&f.form, "Edit3Spin")};
    // The Tree button, where the tech tree is built, comes after the specified order.
    if (auto* tree = f.form.findChild<QPushButton*>(QStringLiteral("TreeButton")))
        order.push_back(tree);
    EXPECT_EQ(tabOrder(f.list()), order);
}

// An empty document has no record, so currentRecord is 0 and AI Value shows "1", the low end of
// its range. Save All must still close the dialog, report no message and leave the document equal
// to a default one.
TEST(CivilizeEditor, AiValueShowsOneBeforeAnyRecord)
{
    CollectedErrors errors;
    rules::RulesDocument empty;
    TFormCivilize form(empty);
    form.show();
    EXPECT_EQ(form.currentRecord(), 0);
    EXPECT_EQ(child<controls::TVelNumericEdit>(&form, "Edit2")->text(), "1");
    form.SaveAllClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(empty, rules::RulesDocument{});
}

// Records count from 1 and list rows from 0, so record 40 is row 39. After Cancel, the next
// opening comes back to record 40 instead of the first record.
TEST(CivilizeEditor, OpensOnTheFirstRecordAndReopensOnTheLastShown)
{
    CivilizeFixture f;
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.name()->text(), "Advanced Flight");
    EXPECT_EQ(f.list()->count(), static_cast<int>(f.doc.advances.names.size()));
    EXPECT_EQ(f.form.focusWidget(), f.list());
    f.select(40);
    f.form.CancelClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 40);
    EXPECT_EQ(f.list()->currentRow(), 39);
}

TEST(CivilizeEditor, MovingBetweenRecordsKeepsEveryField)
{
    CivilizeFixture f;
    f.open();
    // The edits on record 3 are only written back when record 4 is selected. The check then
    // compares the stored Advance with the values set here, in the same order.
    f.select(3);
    f.name()->setText("Landings");
    f.aiValue()->setAsInteger(7);
    f.modifier()->setAsInteger(-2);
    f.choice("ComboBox1")->setCurrentIndex(0);    // No Prerequisite
    f.choice("ComboBox2")->setCurrentIndex(90);   // Future Technology
    f.choice("ComboBox3")->setCurrentIndex(2);
    f.choice("ComboBox4")->setCurrentIndex(4);
    f.select(4);
    // Row 2 of the list is record 3.
    EXPECT_EQ(f.list()->item(2)->text(), "Landings") << "the list shows the new name at once";
    EXPECT_EQ(f.doc.advances.names[2], "Landings");
    EXPECT_EQ(f.advance(3), (rules::Advance{7, -2, 0, 90, 2, 4}));
    f.select(3);
    EXPECT_EQ(f.name()->text(), "Landings");
    EXPECT_EQ(f.aiValue()->asInteger(), 7);
    EXPECT_EQ(f.modifier()->asInteger(), -2);
    EXPECT_EQ(f.choice("ComboBox2")->currentText(), "Future Technology");
}

// The limit of 19 applies to typing only. A 34-character name loaded from the document is shown
// whole and stored unchanged after moving to another record. Typing 26 letters over a selection
// keeps only the first 19.
TEST(CivilizeEditor, NameTypingLimitDoesNotCutALoadedName)
{
    CivilizeFixture f;
    const std::string longName = "Advanced Aerodynamic Flight Theory";   // 34 characters
    f.doc.advances.names[0] = longName;
    // The form is told of the changed name before it is opened.
    f.form.documentReloaded();
    f.open();
    EXPECT_EQ(f.name()->text(), QString::fromStdString(longName));
    f.select(2);
    EXPECT_EQ(f.doc.advances.names[0], longName);

    f.name()->setFocus();
    f.name()->selectAll();
    QTest::keyClicks(f.name(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(f.name()->text(), "ABCDEFGHIJKLMNOPQRS") << "typing stops at 19 characters";
}

TEST(CivilizeEditor, TypedNamesKeepTheRecordLineWhole)
{
    // A comma would split the saved name, and a leading ";" or "@" would end
    // the section for the reader: such characters are refused where they would.
    struct Case { const char* typed; const char* pasted; const char* shown; };
    // Typed commas are dropped: "Sea, Land" becomes "Sea Land". A leading ";" or "@" is dropped,
    // while the same characters inside the name are kept. A paste that contains a comma is refused
    // as a whole, so "Sea" stays. A paste without a comma is appended.
    const Case cases[] = {
        {"Sea, Land", nullptr, "Sea Land"},
        {";Sea", nullptr, "Sea"},
        {"@Sea", nullptr, "Sea"},
        {"Sea;Land@", nullptr, "Sea;Land@"},
        {"Sea", " Land,Air", "Sea"},
        {"Sea", " Land", "Sea Land"},
    };
    // Each case gets a fresh fixture, so the typing replaces the whole name of record 8.
    for (const Case& c : cases) {
        CivilizeFixture f;
        f.open();
        f.select(8);
        f.name()->setFocus();
        f.name()->selectAll();
        QTest::keyClicks(f.name(), c.typed);
        if (c.pasted != nullptr) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            f.name()->paste();
        }
        EXPECT_EQ(f.name()->text(), c.shown) << c.typed;
        f.form.SaveAllClick();
        // The document is written to text and read back; it must give the same names and records.
        // A character that split the line would show up here as a mismatch.
        rules::RulesDocument back;
        rules::readRules(rules::rulesText(f.doc), back);
        EXPECT_EQ(back.advances.names, f.doc.advances.names) << c.typed;
        EXPECT_EQ(back.advances.records, f.doc.advances.records) << c.typed;
    }
}

TEST(CivilizeEditor, TypedNumbersAreStoredAsTyped)
{
    // Only the spin buttons keep to the ranges; typed values outside them are
    // stored, since modders may mean them.
    struct Case { const char* field; const char* typed; const char* shown; std::int32_t rules::Advance::*member; int stored; };
    // maxLength limits what is typed. "12" in Edit2, which takes one character, keeps "1"; "-25"
    // in Edit3, which takes two, keeps "-2". Values outside the range, such as 0, 9 or 12, are
    // kept as typed.
    const Case cases[] = {
        {"Edit2", "0", "0", &rules::Advance::aiValue, 0},
        {"Edit2", "9", "9", &rules::Advance::aiValue, 9},
        {"Edit2", "12", "1", &rules::Advance::aiValue, 1},      // one character only
        {"Edit3", "12", "12", &rules::Advance::modifier, 12},
        {"Edit3", "-2", "-2", &rules::Advance::modifier, -2},
        {"Edit3", "-25", "-2", &rules::Advance::modifier, -2},  // two characters only
    };
    for (const Case& c : cases) {
        CivilizeFixture f;
        f.open();
        f.select(5);
        controls::TVelNumericEdit* edit = child<controls::TVelNumericEdit>(&f.form, c.field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown) << c.field << " " << c.typed;
        // Moving to record 6 writes record 5 back. The member pointer then reads the field that
        // the case names.
        f.select(6);
        EXPECT_EQ(f.advance(5).*c.member, c.stored) << c.field << " " << c.typed;
    }
}

// Three steps up from 7 stop at the maximum 8. Three steps down from -1 stop at the minimum -2.
TEST(CivilizeEditor, SpinButtonsKeepToTheirRanges)
{
    CivilizeFixture f;
    f.open();
    auto* aiSpin = child<controls::SpinButton>(&f.form, "Edit2Spin");
    auto* modSpin = child<controls::SpinButton>(&f.form, "Edit3Spin");
    f.aiValue()->setAsInteger(7);
    for (int i = 0; i < 3; ++i)
        aiSpin->stepUp();
    EXPECT_EQ(f.aiValue()->asInteger(), 8);
    f.modifier()->setAsInteger(-1);
    for (int i = 0; i < 3; ++i)
        modSpin->stepDown();
    EXPECT_EQ(f.modifier()->asInteger(), -2);
}

TEST(CivilizeEditor, PrerequisiteChoices)
{
    // Entry k stores advance reference k; a reference with no entry shows
    // none and is written back as it was.
    struct Case { rules::AdvanceRef stored; int shownEntry; int chosenEntry; rules::AdvanceRef written; };
    // Each case gives the stored reference, the entry shown (-1 for none), the entry chosen (-1
    // for no choice) and the reference written. A stored 95 lies past the last entry, 94, so no
    // entry is shown and 95 is written back. Choosing entry 90 for it writes 90.
    const Case cases[] = {
        {0, 0, -1, 0},
        {12, 12, 94, 94},                     // "Not used" stores 94
        {94, 94, -1, 94},
        {95, -1, -1, 95},                     // an empty code
        {rules::kFirstUnknownAdvance, -1, -1, rules::kFirstUnknownAdvance},
        {-3, -1, -1, -3},
        {95, -1, 90, 90},                     // Future Technology
    };
    for (const char* boxName : {"ComboBox1", "ComboBox2"}) {
        for (const Case& c : cases) {
            CivilizeFixture f;
            f.doc.unknownAdvanceCodes = {"Zzz"};
            // The field is a reference into record 7 of the fixture's document, so after Save All
            // it holds what the form wrote.
            rules::AdvanceRef& field = std::string(boxName) == "ComboBox1" ? f.advance(7).preq1 : f.advance(7).preq2;
            field = c.stored;
            f.open();
            f.select(7);
            EXPECT_EQ(f.choice(boxName)->currentIndex(), c.shownEntry) << boxName << " " << c.stored;
            if (c.chosenEntry >= 0)
                f.choice(boxName)->setCurrentIndex(c.chosenEntry);
            f.form.SaveAllClick();
            EXPECT_EQ(field, c.written) << boxName << " " << c.stored;
        }
    }
}

TEST(CivilizeEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    CivilizeFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(20);
    // Record 20's second prerequisite moves between entries 1 and 2, so its value always changes.
    // The only differing line must then be the one that starts with record 20's name followed by a
    // comma.
    f.choice("ComboBox2")->setCurrentIndex(f.choice("ComboBox2")->currentIndex() == 1 ? 2 : 1);
    f.form.SaveAllClick();
    const int line = lineOf(before, before.advances.names[19] + ",");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}
