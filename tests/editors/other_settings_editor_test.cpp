// The other settings editor: four lists side by side, retyping with Enter and
// the orders' key letters (what Cancel restores: cancel_test.cpp).
#include "editor_test_support.h"

#include "editors/other_settings_editor.h"

#include "controls/limited_line_edit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editors;
using namespace testsupport;

namespace {

// The fixture reaches the dialog's widgets by number, ListBox1 to ListBox4 and Edit1 to Edit5.
// Here Save All is BitBtn2 and Cancel is BitBtn1.
struct OtherFixture : EditorFixture<TFormOther> {
    QListWidget* list(int k) { return child<QListWidget>(&form, QStringLiteral("ListBox%1").arg(k).toLatin1().constData()); }
    QLineEdit* edit(int k) { return EditorFixture::edit(QStringLiteral("Edit%1").arg(k).toLatin1().constData()); }
    QPushButton* saveAll() { return child<QPushButton>(&form, "BitBtn2"); }
    QPushButton* cancel() { return child<QPushButton>(&form, "BitBtn1"); }
    // Sends one Return key press to the widget, so Enter goes through the widget's own key
    // handling, as a user's would.
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Focuses and overtypes a field as a user would.
    void retype(QLineEdit* field, const char* text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

} // namespace

// Each field starts on the first entry of its list. Edit3 holds the key letter of the order shown
// in Edit2, "F" for "Fortify".
TEST(OtherEditor, WindowAndFields)
{
    OtherFixture f;
    f.open();
    EXPECT_EQ(f.form.windowTitle(), "Other Settings");
    EXPECT_EQ(f.form.size(), QSize(562, 281));
    const int counts[] = {16, 11, 6, 9};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(f.list(k)->count(), counts[k - 1]) << k;
    const int limits[] = {10, 18, 1, 10, 15};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(static_cast<controls::LimitedLineEdit*>(f.edit(k))->typingLimit(), limits[k - 1]) << k;
    EXPECT_EQ(f.edit(1)->text(), "Hides");
    EXPECT_EQ(f.edit(2)->text(), "Fortify");
    EXPECT_EQ(f.edit(3)->text(), "F");
    EXPECT_EQ(f.edit(4)->text(), "Novice");
    EXPECT_EQ(f.edit(5)->text(), "Furious");
    // Neither button may be the default, because Enter in a field must store the entry instead of
    // closing the dialog.
    EXPECT_FALSE(f.saveAll()->isDefault()) << "no default button: Enter belongs to the fields";
    EXPECT_FALSE(f.cancel()->isDefault());
    EXPECT_EQ(f.form.focusWidget(), f.list(1));

    // Each list comes before its field in the Tab order. The key letter (Edit3) follows the order
    // name (Edit2) directly and comes before list 3.
    const std::vector<QWidget*> order{f.list(1), f.edit(1), f.list(2), f.edit(2), f.edit(3), f.list(3), f.edit(4),
                                      f.list(4), f.edit(5), f.saveAll(), f.cancel()};
    EXPECT_EQ(keyboardOrder(order), order);
}

// A case gives a list, its field, the 1-based row to start from and the row Enter should reach,
// and the document member that list shows. The last rows, 16, 6 and 9, wrap to 1. List 2 is left
// out because Enter in its name field moves to the key letter instead (see the next test).
TEST(OtherEditor, EnterStoresAndShowsTheNextEntryWithWrapAround)
{
    struct Case {
        int list;
        int field;
        int from;
        int to;
        std::vector<std::string> rules::RulesDocument::*names;
    };
    const std::vector<Case> cases = {
        {1, 1, 3, 4, &rules::RulesDocument::caravan},   {1, 1, 16, 1, &rules::RulesDocument::caravan},
        {3, 4, 6, 1, &rules::RulesDocument::difficulty}, {3, 4, 2, 3, &rules::RulesDocument::difficulty},
        {4, 5, 9, 1, &rules::RulesDocument::attitudes},  {4, 5, 1, 2, &rules::RulesDocument::attitudes},
    };
    for (const Case& c : cases) {
        OtherFixture f;
        f.open();
        // setCurrentRow counts from 0, so the 1-based row is lowered by one.
        f.list(c.list)->setCurrentRow(c.from - 1);
        QLineEdit* field = f.edit(c.field);
        f.retype(field, "Retyped");
        f.enter(field);
        // This is a reference into the document, so the last check sees the value stored by the
        // second Enter.
        const std::vector<std::string>& names = f.doc.*c.names;
        EXPECT_EQ(names[static_cast<size_t>(c.from - 1)], "Retyped") << c.list << " from " << c.from;
        EXPECT_EQ(f.list(c.list)->currentRow(), c.to - 1) << c.list << " from " << c.from;
        EXPECT_EQ(f.list(c.list)->item(c.from - 1)->text(), "Retyped");
        EXPECT_EQ(field->text().toStdString(), names[static_cast<size_t>(c.to - 1)]);
        EXPECT_EQ(field->selectedText(), field->text()) << "ready to be overtyped";
        EXPECT_EQ(f.form.focusWidget(), field) << "the focus stays in the field";
        EXPECT_TRUE(f.form.isVisible()) << "Enter never closes the dialog";
        // Typing now replaces the next entry's text.
        QTest::keyClicks(field, "Next");
        f.enter(field);
        EXPECT_EQ(names[static_cast<size_t>(c.to - 1)], "Next");
    }
}

// Row 3 is the fourth order. Enter in the name keeps the row and hands the focus to the key letter
// with "I" selected. Enter there stores both and moves on to row 4.
TEST(OtherEditor, OrderNameEnterKeyLetterEnter)
{
    OtherFixture f;
    f.open();
    f.list(2)->setCurrentRow(3);
    f.retype(f.edit(2), "Water Fields");
    f.enter(f.edit(2));
    EXPECT_EQ(f.list(2)->currentRow(), 3) << "Enter in the name field does not move on";
    EXPECT_EQ(f.form.focusWidget(), f.edit(3));
    EXPECT_EQ(f.edit(3)->selectedText(), "I");
    QTest::keyClicks(f.edit(3), "w");
    EXPECT_EQ(f.edit(3)->text(), "w") << "the letter replaces the key letter";
    f.enter(f.edit(3));
    EXPECT_EQ(f.doc.orders.names[3], "Water Fields");
    EXPECT_EQ(f.doc.orders.keys[3], 'w') << "stored without a change of case";
    EXPECT_EQ(f.list(2)->currentRow(), 4);
    EXPECT_EQ(f.edit(2)->text(), "Dig Mine");
    EXPECT_EQ(f.edit(3)->text(), "M");
    EXPECT_EQ(f.edit(2)->selectedText(), "Dig Mine");
    EXPECT_EQ(f.form.focusWidget(), f.edit(2));

    // The last order wraps to the first.
    f.list(2)->setCurrentRow(10);
    f.edit(3)->setFocus();
    f.enter(f.edit(3));
    EXPECT_EQ(f.list(2)->currentRow(), 0);
    EXPECT_EQ(f.edit(2)->text(), "Fortify");
    EXPECT_EQ(f.doc.orders.keys[10], 'C');
}

TEST(OtherEditor, EnterInAListOrOnAButton)
{
    OtherFixture f;
    // A copy taken before opening lets the check prove that Enter in a list wrote nothing.
    const rules::RulesDocument original = f.doc;
    f.open();
    f.list(1)->setFocus();
    f.enter(f.list(1));
    EXPECT_TRUE(f.form.isVisible()) << "Enter in a list does nothing";
    EXPECT_EQ(f.list(1)->currentRow(), 0);
    EXPECT_EQ(f.doc, original);

    // This text is set without Enter, yet Save All still stores it into the first attitude.
    f.edit(5)->setText("Livid");
    f.saveAll()->setFocus();
    f.enter(f.saveAll());
    EXPECT_FALSE(f.form.isVisible()) << "a focused button is pressed by Enter";
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.doc.attitudes[0], "Livid");
}

TEST(OtherEditor, NoButtonEverShowsAsTheDefault)
{
    // Enter belongs to the fields: not even a button that had the focus once
    // stays marked as the one Enter would press.
    OtherFixture f;
    f.open();
    // The window must be active before setFocus gives a widget the focus. In a QDialog, an
    // auto-default button that takes the focus would otherwise be marked as the default.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    // Save All appears twice, to check that a button focused a second time is not marked either.
    for (QWidget* w : std::initializer_list<QWidget*>{f.saveAll(), f.edit(1), f.cancel(), f.list(3), f.saveAll(),
                                                       f.edit(5)}) {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_FALSE(f.saveAll()->isDefault()) << w->objectName().toStdString();
        EXPECT_FALSE(f.cancel()->isDefault()) << w->objectName().toStdString();
    }
    f.enter(f.edit(5));
    EXPECT_TRUE(f.form.isVisible());
}

// Moving list 3 writes every field back, not only Edit4. The other four fields go into their first
// records, and list 1 shows the new text at once. Only Edit4 switches, to row 4's entry "Master".
TEST(OtherEditor, ClickingOneListStoresAllFieldsAndShowsOnlyThatList)
{
    OtherFixture f;
    f.open();
    f.edit(1)->setText("Furs");
    f.edit(2)->setText("Dig In");
    f.edit(3)->setText("D");
    f.edit(5)->setText("Raging");
    f.list(3)->setCurrentRow(4);
    EXPECT_EQ(f.doc.caravan[0], "Furs");
    EXPECT_EQ(f.doc.orders.names[0], "Dig In");
    EXPECT_EQ(f.doc.orders.keys[0], 'D');
    EXPECT_EQ(f.doc.difficulty[0], "Novice");
    EXPECT_EQ(f.doc.attitudes[0], "Raging");
    EXPECT_EQ(f.edit(4)->text(), "Master");
    EXPECT_EQ(f.edit(1)->text(), "Furs");
    EXPECT_EQ(f.edit(5)->text(), "Raging");
    EXPECT_EQ(f.list(1)->item(0)->text(), "Furs");
}

TEST(OtherEditor, KeyLetters)
{
    // A case gives the letter in the document, the text shown, the text typed (nullptr means the
    // field is left alone) and the letter stored after moving away.
    struct Case { char stored; const char* shown; const char* typed; char writtenBack; };
    const std::vector<Case> cases = {
        {'S', "S", nullptr, 'S'},
        {'S', "S", "", 'S'},      // an emptied field keeps the letter the order had
        {'\0', "", nullptr, '\0'}, // no letter stays none
        {'\0', "", "q", 'q'},
        {'S', "S", "#", '#'},
    };
    for (const Case& c : cases) {
        OtherFixture f;
        // This is set before opening so the dialog shows it when it reads the record.
        f.doc.orders.keys[1] = c.stored;
        f.open();
        f.list(2)->setCurrentRow(1);
        EXPECT_EQ(f.edit(3)->text(), c.shown);
        if (c.typed)
            f.edit(3)->setText(c.typed);
        f.list(2)->setCurrentRow(2);
        EXPECT_EQ(f.doc.orders.keys[1], c.writtenBack) << int(c.stored) << " " << (c.typed ? c.typed : "-");
    }
}

// Reopening keeps row 6 of the orders and row 3 of the attitudes. After documentReloaded each list
// starts from its first entry again.
TEST(OtherEditor, ReopensOnTheLastEntriesAndAfterALoadOnTheFirst)
{
    OtherFixture f;
    f.open();
    f.list(2)->setCurrentRow(6);
    f.list(4)->setCurrentRow(3);
    f.form.SaveAllClick();
    f.open();
    EXPECT_EQ(f.edit(2)->text(), "Build Stockade");
    EXPECT_EQ(f.edit(5)->text(), "Cool");
    f.form.SaveAllClick();
    f.form.documentReloaded();
    f.open();
    EXPECT_EQ(f.edit(2)->text(), "Fortify");
    EXPECT_EQ(f.edit(5)->text(), "Furious");
}

TEST(OtherEditor, SavedFileDiffersExactlyInTheEditedLine)
{
    OtherFixture f;
    const rules::RulesDocument before = f.doc;
    f.open();
    f.list(2)->setCurrentRow(7);
    f.edit(3)->setText("L");
    f.form.SaveAllClick();
    // Row 7 is the order whose line lineOf finds by "Pillage,". Only its key letter changes, so
    // only that line may differ.
    const int line = lineOf(before, "Pillage,");
    ASSERT_GT(line, 0);
    EXPECT_EQ(differingLines(before, f.doc), std::vector<int>{line});
}

// A default RulesDocument has empty lists. Enter in the fields and Save All must collect no
// message and leave the document equal to a fresh one.
TEST(OtherEditor, EmptyDocumentDoesNotCrash)
{
    CollectedErrors errors;
    rules::RulesDocument doc;
    TFormOther form(doc);
    form.show();
    QTest::keyClick(child<QLineEdit>(&form, "Edit1"), Qt::Key_Return);
    QTest::keyClick(child<QLineEdit>(&form, "Edit3"), Qt::Key_Return);
    form.SaveAllClick();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(doc, rules::RulesDocument{});
}
