// The governments editor: names and titles, and the list following a rename
// (what Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"

#include "editors/governments_editor.h"

#include "controls/limited_line_edit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editors;
using namespace testsupport;

namespace {

// Maps the form's generic control names to their roles in these tests: Edit3 holds the
// government's name, Edit1 and Edit2 its male and female titles.
struct GovernmentFixture : EditorFixture<TFormGovernment> {
    QLineEdit* name() { return edit("Edit3"); }
    QLineEdit* male() { return edit("Edit1"); }
    QLineEdit* female() { return edit("Edit2"); }
    // Numbers count from 1 like select(), so government(3) is records[2], the record the list
    // shows in row 2.
    rules::Government& government(int number) { return doc.governments.records[static_cast<size_t>(number - 1)]; }
};

} // namespace

TEST(GovernmentEditor, WindowAndFields)
{
    GovernmentFixture f;
    f.open();
    EXPECT_EQ(f.form.windowTitle(), "Goverment Titles");
    EXPECT_EQ(f.form.size(), QSize(329, 129));
    // All three text fields stop typing at 23 characters, the same length a stored title is cut
    // to.
    for (const char* name : {"Edit1", "Edit2", "Edit3"})
        EXPECT_EQ(child<controls::LimitedLineEdit>(&f.form, name)->typingLimit(), 23) << name;
    EXPECT_EQ(f.list()->count(), 7);
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.name()->text(), "Anarchy");
    EXPECT_EQ(f.male()->text(), "Strongman");
    EXPECT_EQ(f.female()->text(), "Strongwoman");
    EXPECT_TRUE(child<QPushButton>(&f.form, "BitBtn1")->isDefault()) << "Enter saves all";

    // keyboardOrder starts at the list and skips widgets not named here, so only the relative
    // order of these six is checked.
    std::vector<QWidget*> expected{f.list(), f.name(), f.male(), f.female(), child<QPushButton>(&f.form, "BitBtn1"),
                                   child<QPushButton>(&f.form, "BitBtn2")};
    EXPECT_EQ(keyboardOrder(expected), expected);
}

TEST(GovernmentEditor, RenameShowsInTheListAndMovingKeepsValues)
{
    GovernmentFixture f;
    f.open();
    f.select(3);
    f.name()->setText("Kingdom");
    f.male()->setText("Sovereign");
    f.female()->setText("A title of well over twenty-three characters");
    // Moving to record 4 is what writes record 3's fields into the document; the list row is
    // renamed in the same step.
    f.select(4);
    EXPECT_EQ(f.list()->item(2)->text(), "Kingdom") << "the list shows the new name at once";
    EXPECT_EQ(f.doc.governments.names[2], "Kingdom");
    EXPECT_EQ(f.government(3).maleTitle, "Sovereign");
    // setText put in a longer title than typing allows; only its first 23 characters reach the
    // document.
    EXPECT_EQ(f.government(3).femaleTitle, "A title of well over tw") << "a title is cut to 23 characters";
    EXPECT_EQ(f.name()->text(), "Communism");
    f.select(3);
    EXPECT_EQ(f.male()->text(), "Sovereign");
}

TEST(GovernmentEditor, EmptyTextsAreStoredAsTheyAre)
{
    GovernmentFixture f;
    f.open();
    f.select(4);
    f.name()->clear();
    f.female()->clear();
    // Save All writes the shown record 4 and accepts; the empty texts are stored empty and raise
    // no message.
    f.form.SaveAllClick();
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.doc.governments.names[3], "");
    EXPECT_EQ(f.government(4).femaleTitle, "");
    EXPECT_TRUE(f.errors.messages.isEmpty());
}

TEST(GovernmentEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    GovernmentFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.select(5);
    f.female()->setText("Prophetess");
    f.form.SaveAllClick();
    // The unedited text's line for government 5 is the only line that may change.
    const int line = lineOf(before, "Fundamentalism, High");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}
