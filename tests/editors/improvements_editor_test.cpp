// The improvements editor: its controls, and cost, upkeep and prerequisite of
// each record (what Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"
#include "focus_order.h"

#include "editors/improvements_editor.h"

#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editors;
using namespace testsupport;

namespace {

// Edit1 and Edit2 are the cost and upkeep fields, ComboBox1 the prerequisite; improvement(n) reads
// records[n - 1], matching select(n).
struct ImproveFixture : EditorFixture<TFormImprove> {
    QComboBox* preq() { return choice("ComboBox1"); }
    controls::TVelNumericEdit* cost() { return number("Edit1"); }
    controls::TVelNumericEdit* upkeep() { return number("Edit2"); }
    rules::Improvement& improvement(int number) { return doc.improvements.records[static_cast<size_t>(number - 1)]; }
};

} // namespace

TEST(ImproveEditor, Controls)
{
    ImproveFixture f;
    EXPECT_EQ(f.form.windowTitle(), "Improvements");
    EXPECT_EQ(f.form.size(), QSize(385, 186));
    // Entry 0 is the no-prerequisite choice and entries 1 to 93 name advances; the stored code
    // equals the entry index, so Future Technology at entry 90 is stored as 90.
    ASSERT_EQ(f.preq()->count(), 94) << "no entry for \"no\"";
    EXPECT_EQ(f.preq()->itemText(0), "No Prerequisite");
    EXPECT_EQ(f.preq()->itemText(1), "Advanced Flight");
    EXPECT_EQ(f.preq()->itemText(90), "Future Technology");
    EXPECT_EQ(f.preq()->itemText(93), "User Def Tech C");
    EXPECT_FALSE(f.preq()->isEditable());
    for (const char* name : {"Edit1", "Edit2"}) {
        controls::TVelNumericEdit* edit = child<controls::TVelNumericEdit>(&f.form, name);
        EXPECT_EQ(edit->maxLength(), 2) << name;
        EXPECT_EQ(edit->minValue(), 0) << name;
        EXPECT_EQ(edit->maxValue(), 99) << name;
        EXPECT_EQ(edit->decimals(), 0) << name;
        // Each field's spin button is named after it with "Spin" appended and drives that field
        // over the same 0 to 99 range.
        controls::SpinButton* spin = child<controls::SpinButton>(&f.form, (std::string(name) + "Spin").c_str());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->associate(), edit);
        EXPECT_EQ(spin->min(), 0);
        EXPECT_EQ(spin->max(), 99);
    }
    QStringList labels;
    for (QLabel* l : f.form.findChildren<QLabel*>())
        labels << l->text();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Cost", "Prerequisite", "Up Keep"}));
    EXPECT_EQ(f.form.findChildren<QLineEdit*>().size(), 2) << "names are not edited here";
    auto* saveAll = child<QPushButton>(&f.form, "BitBtn1");
    auto* cancel = child<QPushButton>(&f.form, "BitBtn2");
    EXPECT_EQ(saveAll->text(), "Save All");
    EXPECT_TRUE(saveAll->isDefault());
    EXPECT_EQ(cancel->text(), "Cancel");
    // tabOrder, unlike keyboardOrder, keeps every enabled, visible widget that takes Tab focus, so
    // this list must name every stop, the spin buttons included.
    const std::vector<QWidget*> order = {f.list(), f.preq(), f.cost(), child<controls::SpinButton>(&f.form, "Edit1Spin"),
                                         f.upkeep(), child<controls::SpinButton>(&f.form, "Edit2Spin"), saveAll, cancel};
    EXPECT_EQ(tabOrder(f.list()), order);
}

TEST(ImproveEditor, ShowsTheFileNamesAndOpensOnTheFirstRecord)
{
    ImproveFixture f;
    f.open();
    ASSERT_EQ(f.list()->count(), static_cast<int>(f.doc.improvements.names.size()));
    EXPECT_EQ(f.list()->item(0)->text(), QString::fromStdString(f.doc.improvements.names[0]));
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.form.focusWidget(), f.list());
    EXPECT_EQ(f.cost()->asInteger(), f.improvement(1).cost);
    // Save All on record 9 closes the dialog; opening it again stays on record 9 instead of going
    // back to record 1.
    f.select(9);
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 9) << "reopens on the record last shown";
}

TEST(ImproveEditor, MovingBetweenRecordsKeepsValues)
{
    ImproveFixture f;
    f.open();
    f.select(4);
    f.cost()->setAsInteger(17);
    f.upkeep()->setAsInteger(4);
    // Leaving record 4 writes all three values; the expected record is cost 17, upkeep 4,
    // prerequisite 90.
    f.preq()->setCurrentIndex(90);
    f.select(5);
    EXPECT_EQ(f.improvement(4), (rules::Improvement{17, 4, 90})) << "Future Technology stores 90";
    f.select(4);
    EXPECT_EQ(f.cost()->asInteger(), 17);
    EXPECT_EQ(f.upkeep()->asInteger(), 4);
    EXPECT_EQ(f.preq()->currentText(), "Future Technology");
}

TEST(ImproveEditor, PrerequisiteChoices)
{
    // 94 ("no") and 95 (an empty code) have no entry: they show none and are
    // written back as they were.
    struct Case { rules::AdvanceRef stored; int shownEntry; int chosenEntry; rules::AdvanceRef written; };
    // Each row gives the stored code, the entry shown on opening (-1 for none), the entry chosen
    // (-1 to leave it) and the code after Save All; for example stored 94 shows nothing, and
    // choosing entry 0 writes 0.
    const Case cases[] = {
        {0, 0, -1, 0},
        {94, -1, -1, 94},
        {95, -1, -1, 95},
        {rules::kFirstUnknownAdvance, -1, -1, rules::kFirstUnknownAdvance},
        {94, -1, 0, 0},
        {5, 5, 93, 93},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, since Save All closes the dialog and changes the document.
        ImproveFixture f;
        // The document is given one unknown advance code before the case's code is placed in
        // record 6 and the form opened.
        f.doc.unknownAdvanceCodes = {"Zzz"};
        f.improvement(6).preq = c.stored;
        f.open();
        f.select(6);
        EXPECT_EQ(f.preq()->currentIndex(), c.shownEntry) << c.stored;
        if (c.chosenEntry >= 0)
            f.preq()->setCurrentIndex(c.chosenEntry);
        f.form.SaveAllClick();
        EXPECT_EQ(f.improvement(6).preq, c.written) << c.stored;
    }
}

TEST(ImproveEditor, TypedNumbersAreStoredAsTyped)
{
    struct Case { const char* typed; const char* shown; int stored; };
    // Typing goes through the field's own input handling: "123" stops at "12" because at most two
    // characters fit, and "-5" is kept and stored even though the minimum is 0.
    for (const Case& c : {Case{"99", "99", 99}, Case{"-5", "-5", -5}, Case{"123", "12", 12}, Case{"0", "0", 0}}) {
        ImproveFixture f;
        f.open();
        f.select(3);
        f.upkeep()->setFocus();
        // Selecting all makes the typed characters replace the old upkeep instead of adding to it.
        f.upkeep()->selectAll();
        QTest::keyClicks(f.upkeep(), c.typed);
        EXPECT_EQ(f.upkeep()->text(), c.shown) << c.typed;
        f.select(2);
        EXPECT_EQ(f.improvement(3).upkeep, c.stored) << c.typed;
    }
}

TEST(ImproveEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    ImproveFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(7);
    f.upkeep()->setAsInteger(f.improvement(7).upkeep + 1);
    // Return on the list reaches the default Save All button, so the dialog is accepted through
    // the keyboard.
    QTest::keyClick(f.list(), Qt::Key_Return);
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    // names[6] is record 7; its line in the unedited text starts with the name and a comma.
    const int line = lineOf(before, before.improvements.names[6] + ",");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}
