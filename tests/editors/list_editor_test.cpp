// The pattern every list editor shares, stated once on a small editor of two
// fields: the snapshot taken at each opening, moving between records, Save
// All, Cancel and Escape, the close box, a write-back that checks every field
// before it stores any (and the list going back to the record), and what a
// newly loaded file does to the lists. Each editor's own tests cover only its
// fields and its special rules.
#include "editor_test_support.h"

#include "editors/form_builder.h"
#include "editors/list_editor.h"

#include "controls/limited_line_edit.h"

#include <QApplication>
#include <QTest>

#include <array>
#include <optional>
#include <string>

using namespace editors;
using namespace testsupport;

namespace {

struct Animal {
    std::int32_t legs = 0;
    friend bool operator==(const Animal&, const Animal&) = default;
};

// Names and leg counts of three animals, with a name field and a number field.
// A second list, of colours, does not follow loads.
class TAnimalsEditor : public ListEditor {
public:
    std::vector<std::string> names{"Cat", "Hen", "Ant"};
    std::array<Animal, 3> animals{{{4}, {2}, {6}}};
    std::vector<std::string> colours{"Red", "Blue"};

    explicit TAnimalsEditor(rules::RulesDocument& doc) : ListEditor(doc, nullptr)
    {
        FormBuilder::fixedWindow(this, "FormAnimals", QStringLiteral("Animals"), 300, 160);
        FormBuilder b(this);
        QListWidget* list = b.list("ListBox1", 8, 8, 100, 110);
        QListWidget* colourList = b.list("ListBox2", 200, 8, 90, 110);
        controls::LimitedLineEdit* name = b.text("Edit1", 116, 8, 76, 10);
        const NumberSettings count{.typingLimit = 2, .minValue = 0, .maxValue = 99, .spin = std::nullopt};
        controls::TVelNumericEdit* legs = b.number("Edit2", 116, 36, 40, count).edit;
        QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 128);
        QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 88, 128);
        RecordList& records = addList(list, names);
        records.add(nameBinding(name, names));
        records.add(numberBinding(legs, animals, &Animal::legs));
        records.setControl("name", name);
        records.setControl("legs", legs);
        addList(
            colourList, [this] { return static_cast<int>(colours.size()); },
            [this](int i) { return colours[static_cast<size_t>(i)]; }, false);
        addSnapshotOf(names);
        addSnapshotOf(animals);
        setButtons(saveAll, cancel);
    }
};

struct AnimalsFixture : EditorFixture<TAnimalsEditor> {
    QLineEdit* name() { return edit("Edit1"); }
    controls::TVelNumericEdit* legs() { return number("Edit2"); }
    std::int32_t legsOf(int number) { return form.animals[static_cast<size_t>(number - 1)].legs; }
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
};

} // namespace

TEST(ListEditor, OpensOnTheFirstRecordAndReopensOnTheOneLastShown)
{
    AnimalsFixture f;
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.name()->text(), "Cat");
    EXPECT_EQ(f.legs()->text(), "4");
    EXPECT_EQ(f.form.focusWidget(), f.list()) << "the focus starts on the list";
    f.select(3);
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 3);
    EXPECT_EQ(f.name()->text(), "Ant");
}

// Opening on a record's field (for a check finding or a search result)
// focuses that field's control, once; where the editor has no control for
// the field, or the control is disabled, the list keeps the focus.
TEST(ListEditor, OpeningOnAFieldFocusesItsControlOnce)
{
    const struct {
        std::optional<std::string> field;
        bool legsEnabled;
        const char* focused;
    } cases[] = {
        {"legs", true, "Edit2"},
        {"name", true, "Edit1"},
        {"tail", true, "ListBox1"},
        {std::nullopt, true, "ListBox1"},
        {"legs", false, "ListBox1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.value_or("(none)") + (c.legsEnabled ? "" : ", disabled"));
        AnimalsFixture f;
        f.legs()->setEnabled(c.legsEnabled);
        f.form.selectForOpening(2, 0, c.field);
        f.open();
        EXPECT_EQ(f.form.currentRecord(), 2);
        EXPECT_EQ(f.name()->text(), "Hen");
        ASSERT_NE(f.form.focusWidget(), nullptr);
        EXPECT_EQ(f.form.focusWidget()->objectName(), c.focused);
        f.form.SaveAllClick();
        f.open();
        EXPECT_EQ(f.form.focusWidget(), f.list()) << "the next opening starts on the list";
    }
    // A record the list does not have changes nothing and focuses nothing else.
    AnimalsFixture f;
    f.form.selectForOpening(7, 0, "legs");
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.form.focusWidget(), f.list());
}

TEST(ListEditor, MovingWritesTheShownRecordBackAndShowsTheNext)
{
    AnimalsFixture f;
    f.open();
    f.name()->setText("Dog");
    f.legs()->setAsInteger(3);
    f.select(2);
    EXPECT_EQ(f.form.names[0], "Dog");
    EXPECT_EQ(f.legsOf(1), 3);
    EXPECT_EQ(f.items(), (QStringList{"Dog", "Hen", "Ant"})) << "the list shows the new name at once";
    EXPECT_EQ(f.name()->text(), "Hen");
    f.select(1);
    EXPECT_EQ(f.legs()->text(), "3");
}

TEST(ListEditor, ChoosingTheShownRecordAgainWritesItBackAndShowsItAgain)
{
    AnimalsFixture f;
    f.open();
    f.select(2);
    f.legs()->setAsInteger(5);
    QListWidgetItem* item = f.list()->item(1);
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.list()->visualItemRect(item).center());
    EXPECT_EQ(f.legsOf(2), 5);
    EXPECT_EQ(f.legs()->text(), "5");
    EXPECT_EQ(f.form.currentRecord(), 2);
}

TEST(ListEditor, SaveAllStoresTheShownRecordAndEndsWithOk)
{
    AnimalsFixture f;
    f.open();
    f.select(3);
    f.legs()->setAsInteger(8);
    QTest::keyClick(f.list(), Qt::Key_Return);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.legsOf(3), 8);
}

TEST(ListEditor, CancelAndEscapePutBackWhatTheOpeningFound)
{
    // What an earlier opening stored is part of the next snapshot; Cancel
    // restores records already left and drops the shown record's edits.
    for (bool escape : {false, true}) {
        AnimalsFixture f;
        f.open();
        f.legs()->setAsInteger(1);
        f.form.SaveAllClick();
        const std::array<Animal, 3> saved = f.form.animals;
        const std::vector<std::string> names = f.form.names;

        f.open();
        f.name()->setText("Cow");
        f.select(2);
        f.legs()->setAsInteger(0);
        f.select(3);
        f.name()->setText("Bee"); // pending on the shown record
        ASSERT_NE(f.form.names, names);
        if (escape)
            QTest::keyClick(f.list(), Qt::Key_Escape);
        else
            f.button("BitBtn2")->click();
        EXPECT_FALSE(f.form.isVisible()) << escape;
        EXPECT_EQ(f.form.result(), QDialog::Rejected) << escape;
        EXPECT_EQ(f.form.animals, saved) << escape;
        EXPECT_EQ(f.form.names, names) << escape;
        EXPECT_EQ(f.items(), (QStringList{"Cat", "Hen", "Ant"})) << escape;
        EXPECT_EQ(f.form.currentRecord(), 3) << "the selection survives for the next opening";
    }
}

TEST(ListEditor, CloseBoxKeepsRecordsLeftAndDropsThePendingEdits)
{
    AnimalsFixture f;
    f.open();
    f.name()->setText("Dog");
    f.select(2);                 // writes record 1 back
    f.legs()->setAsInteger(9);   // pending on record 2
    f.name()->setText("Owl");
    f.form.close();
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.result(), QDialog::Rejected);
    EXPECT_EQ(f.form.names, (std::vector<std::string>{"Dog", "Hen", "Ant"}));
    EXPECT_EQ(f.legsOf(2), 2);
}

TEST(ListEditor, AFieldThatCannotBeStoredStopsTheWholeRecord)
{
    // Every field is checked before any is stored: the message is shown,
    // nothing of the record changes, the list goes back to it and Save All
    // leaves the dialog open until the field holds a number.
    AnimalsFixture f;
    f.open();
    f.select(2);
    f.name()->setText("Duck");
    f.legs()->setText("-");  // not through the key filter
    f.select(3);
    EXPECT_EQ(f.errors.messages, QStringList{"'-' is not a valid floating point value"});
    EXPECT_EQ(f.form.names[1], "Hen");
    EXPECT_EQ(f.legsOf(2), 2);
    EXPECT_EQ(f.form.currentRecord(), 2);
    EXPECT_EQ(f.list()->currentRow(), 1) << "the list stays on the record";
    EXPECT_EQ(f.name()->text(), "Duck") << "the fields keep what was typed";

    f.form.SaveAllClick();
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_EQ(f.errors.messages.size(), 2);
    f.legs()->setAsInteger(2);
    f.form.SaveAllClick();
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.names[1], "Duck");
}

TEST(ListEditor, ALoadRefillsTheListsThatFollowIt)
{
    AnimalsFixture f;
    f.open();
    f.select(3);
    f.list("ListBox2")->setCurrentRow(1);
    f.form.SaveAllClick();
    f.form.names = {"Elk", "Yak"};
    f.form.colours = {"Green"};
    f.form.documentReloaded();
    EXPECT_EQ(f.items(), (QStringList{"Elk", "Yak"}));
    EXPECT_EQ(f.list()->currentRow(), -1) << "a new file clears the selection";
    EXPECT_EQ(f.list("ListBox2")->count(), 2) << "a list of fixed names keeps its items";
    EXPECT_EQ(f.list("ListBox2")->currentRow(), 1) << "and its selection";
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 1);
    EXPECT_EQ(f.name()->text(), "Elk");
}

TEST(ListEditor, AnEmptyListShowsNothingAndSavesNothing)
{
    AnimalsFixture f;
    f.form.names.clear();
    f.form.documentReloaded();
    const std::array<Animal, 3> before = f.form.animals;
    f.open();
    EXPECT_EQ(f.form.currentRecord(), 0);
    f.form.SaveAllClick();
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.form.animals, before);
    EXPECT_TRUE(f.errors.messages.isEmpty());
}

// A record list destroyed while it has the focus (its window goes with the
// main window at the end) loses the focus without drawing its focus frame on
// a list already half gone.
TEST(ListEditor, ARecordListGoesWhileItHasTheFocus)
{
    QWidget window;
    FormBuilder b(&window);
    QListWidget* list = b.list("ListBox1", 8, 8, 100, 110);
    b.text("Edit1", 116, 8, 76, 10);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    delete list;
    EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(list));
}
