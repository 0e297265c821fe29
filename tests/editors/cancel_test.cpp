// Cancel in every section editor with a record list. The mechanism is
// ListEditor's, tested on its own in list_editor_test.cpp; this table checks
// each editor's part of it: that its snapshot covers every table and list its
// fields reach (also records past the file's count and names longer than a
// field takes), that the list shows the old names again, and that the Cancel
// button and Escape both end it. Each editor is edited over several records,
// with pending edits on the shown one, and must then save the very file it
// opened on.
#include "editor_test_support.h"

#include "editors/advances_editor.h"
#include "editors/governments_editor.h"
#include "editors/improvements_editor.h"
#include "editors/leaders_editor.h"
#include "editors/other_settings_editor.h"
#include "editors/terrain_editor.h"
#include "editors/units_editor.h"
#include "editors/wonder_expiry_editor.h"

#include "controls/numeric_edit.h"
#include "rules/codes.h"
#include "rules/rules_document.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>

using namespace editors;
using namespace testsupport;

namespace {

// An open editor, worked as a user would.
struct Editing {
    // Editing holds the form by reference and does not own it. Every helper looks its control up
    // again by object name at each call.
    ListEditor& form;

    QListWidget* list(const char* name = "ListBox1") const { return child<QListWidget>(&form, name); }
    // Selects record `number` (from 1) in a list.
    void select(int number, const char* listName = "ListBox1") const { list(listName)->setCurrentRow(number - 1); }
    // Sets the text directly instead of typing it, so no key filtering takes part.
    void text(const char* name, const char* value) const { child<QLineEdit>(&form, name)->setText(value); }
    QString shownText(const char* name) const { return child<QLineEdit>(&form, name)->text(); }
    void number(const char* name, int value) const { child<controls::TVelNumericEdit>(&form, name)->setAsInteger(value); }
    void choose(const char* name, int entry) const { child<QComboBox>(&form, name)->setCurrentIndex(entry); }
    void slide(const char* name, int value) const { child<QSlider>(&form, name)->setValue(value); }
    void enter(const char* name) const { QTest::keyClick(child<QWidget>(&form, name), Qt::Key_Return); }
    // Takes a row from 0, while select takes a record number from 1: item(2) is record 3.
    QString item(int row, const char* listName = "ListBox1") const { return list(listName)->item(row)->text(); }
};

// prepare, earlierOpening and check may be empty, and the test then skips them. make builds the
// editor on the document it is given.
struct CancelCase {
    const char* name;
    // The document before the editor is made and filled.
    std::function<void(rules::RulesDocument&)> prepare;
    std::function<std::unique_ptr<ListEditor>(rules::RulesDocument&)> make;
    // Edits stored with Save All by an opening before the cancelled one, which
    // the cancelled opening's snapshot must hold; none when empty.
    std::function<void(const Editing&)> earlierOpening;
    // Edits over several records, some written back, the last ones pending on
    // the shown record.
    std::function<void(const Editing&)> edit;
    // What else must hold after Cancel; none when empty.
    std::function<void(const Editing&, const rules::RulesDocument&)> check;
};

// The item texts of every record list of the editor.
std::vector<QStringList> listTexts(ListEditor& form)
{
    // Collects one string list for each QListWidget in findChildren order. The lists are compared
    // before and after Cancel, so both calls must find them in the same order.
    std::vector<QStringList> texts;
    for (QListWidget* list : form.findChildren<QListWidget*>()) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        texts.push_back(items);
    }
    return texts;
}

QPushButton* cancelButton(ListEditor& form)
{
    // The button is found by its caption. When none has it, a non-fatal failure is recorded and
    // null is returned.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        if (button->text() == "Cancel")
            return button;
    }
    ADD_FAILURE() << "no Cancel button";
    return nullptr;
}

const std::string kLongName = "The Most Serene Republic of Ve"; // 30 characters, more than any name field takes

// In every case the last edit is left pending on the shown record. Cancel must also undo the edits
// already written back when the selection moved.
std::vector<CancelCase> cancelCases()
{
    return {
        {"advances, a file of five records (those beyond stay as a longer file left them)",
         [](rules::RulesDocument& doc) { doc.advances.names.resize(5); }, makeEditor<TFormCivilize>, {},
         [](const Editing& e) {
             // Record 1's edits are written back when record 5 is selected, and record 5's when
             // record 3 is selected. Edit3 on record 3 is still pending at Cancel.
             e.text("Edit1", "First");
             e.choose("ComboBox3", 3);
             e.select(5);
             e.number("Edit2", 8);
             e.select(3);
             e.number("Edit3", 2); // pending
         },
         {}},
        {"advances, renamed and changed all through the file", {}, makeEditor<TFormCivilize>, {},
         [](const Editing& e) {
             // Records 1, 50 and 93 are edited the same way. Entry 94 of ComboBox1 is "Not used".
             for (int n : {1, 50, 93}) {
                 e.select(n);
                 e.text("Edit1", "Changed");
                 e.number("Edit2", 3);
                 e.choose("ComboBox1", 94);
             }
             e.select(3);
             e.text("Edit1", "Sea Landings");
             e.select(4);
             EXPECT_EQ(e.item(2), "Sea Landings") << "the list shows the new name at once";
             // Entry 3 of a choice list refers to record 3, which was just renamed "Sea Landings",
             // yet the entry keeps its fixed name.
             EXPECT_EQ(child<QComboBox>(&e.form, "ComboBox1")->itemText(3), "Amphibious Warfare")
                 << "the choice lists keep their fixed names";
             e.number("Edit2", 5); // pending
         },
         {}},
        {"governments, with a long name", [](rules::RulesDocument& doc) { doc.governments.names[5] = kLongName; },
         makeEditor<TFormGovernment>, {},
         [](const Editing& e) {
             // Record 6 holds the 30-character name. After Cancel, row 5 must show it again and
             // row 6, record 7, must show "Democracy" again.
             e.select(6);
             EXPECT_EQ(e.shownText("Edit3"), QString::fromStdString(kLongName)) << "a loaded long name is shown whole";
             e.text("Edit3", "Consulate");
             e.select(7);
             e.text("Edit3", "People's Rule");
             e.text("Edit2", "First Citizen");
             e.select(1);
             e.text("Edit1", "Nobody"); // pending
         },
         [](const Editing& e, const rules::RulesDocument&) {
             EXPECT_EQ(e.item(5), QString::fromStdString(kLongName));
             EXPECT_EQ(e.item(6), "Democracy");
         }},
        {"improvements, a file of ten records and all seventy-five numbers",
         [](rules::RulesDocument& doc) {
             // The file keeps ten names, while records 11 up to the capacity get values derived
             // from n, such as {20, 6, 20} for n = 20. These lie past the file's count, and the
             // snapshot must still restore them.
             doc.improvements.names.resize(10);
             for (int n = 11; n <= rules::kImprovementCapacity; ++n)
                 doc.improvements.records[static_cast<size_t>(n - 1)] = {n, n % 7, n % 94};
         },
         makeEditor<TFormImprove>, {},
         [](const Editing& e) {
             e.select(2);
             e.number("Edit1", 77);
             e.select(10);
             e.choose("ComboBox1", 1);
             e.select(3);
             e.number("Edit2", 9); // pending
             // Reading record 2 through the form's document confirms that its cost was written
             // back before Cancel.
             EXPECT_EQ(e.form.document().improvements.records[1].cost, 77);
         },
         {}},
        {"improvements, every fifth record", {}, makeEditor<TFormImprove>, {},
         [](const Editing& e) {
             // Records 1, 6, 11 and so on up to the list's count are edited. The last of them is
             // still pending at Cancel.
             for (int n = 1; n <= e.list()->count(); n += 5) {
                 e.select(n);
                 e.number("Edit1", 1);
                 e.number("Edit2", 2);
                 e.choose("ComboBox1", 3);
             }
         },
         {}},
        {"leaders, titles, sliders, colour and a long plural",
         [](rules::RulesDocument& doc) { doc.leaders.names[14] = kLongName; }, makeEditor<TFormLeaders>, {},
         [](const Editing& e) {
             // Record 15 starts with the long name. After Cancel, row 2 must again read "Norrim"
             // and row 14 the long name.
             e.select(3);
             e.text("Edit1", "Norrimen");
             e.text("EditGv2M", "Overlord");
             // The slider value is part of the record, so the snapshot must cover it as well.
             e.slide("TrackBar3", 1);
             e.select(15);
             EXPECT_EQ(e.shownText("Edit1"), QString::fromStdString(kLongName));
             e.text("Edit1", "Isles");
             e.text("EditGv5F", "Doge");
             e.choose("ComboBox1", 4);
             e.select(16);
             e.text("Edit2", "Pending");
         },
         [](const Editing& e, const rules::RulesDocument&) {
             EXPECT_EQ(e.item(2), "Norrim");
             EXPECT_EQ(e.item(14), QString::fromStdString(kLongName));
         }},
        {"other settings, all four lists and the key letters, with long names",
         [](rules::RulesDocument& doc) {
             doc.caravan[2] = "Combed Merino!"; // longer than the field's typing limit
             // Each of these names is longer than its field takes. They sit in record 3 of
             // ListBox1, record 11 of ListBox2 and record 9 of ListBox4.
             doc.orders.names[10] = "Clean Up Pollution Now";
             doc.attitudes[8] = "Devoted beyond all reason";
         },
         makeEditor<TFormOther>, {},
         [](const Editing& e) {
             e.select(3, "ListBox1");
             EXPECT_EQ(e.shownText("Edit1"), "Combed Merino!") << "a loaded long name is shown whole";
             e.text("Edit1", "Wool");
             // Return is pressed in the field, as a user would do after typing, before another
             // list is used.
             e.enter("Edit1");
             e.select(11, "ListBox2");
             e.text("Edit2", "Clean");
             e.text("Edit3", "x");
             e.enter("Edit3");
             e.select(6, "ListBox3");
             e.text("Edit4", "Deity");
             e.select(9, "ListBox4");
             e.text("Edit5", "Loyal");
             // Selecting in ListBox4 and then editing Edit1 leaves that edit pending at Cancel.
             e.select(1, "ListBox4");
             e.text("Edit1", "Pending");
         },
         [](const Editing& e, const rules::RulesDocument&) {
             EXPECT_EQ(e.item(2, "ListBox1"), "Combed Merino!");
             EXPECT_EQ(e.item(10, "ListBox2"), "Clean Up Pollution Now");
             EXPECT_EQ(e.item(8, "ListBox4"), "Devoted beyond all reason");
         }},
        {"terrain, after an opening that saved", {}, makeEditor<TFormTerrain>,
         [](const Editing& e) {
             // This opening saves a defense of 8 for record 5. The check after Cancel expects it
             // in records[4].defense.
             e.select(5);
             e.number("Edit2", 8);
         },
         [](const Editing& e) {
             // Records 1, 11, 12 and 33 all get the same edits, and the selection then moves on so
             // that each is written back.
             for (int n : {1, 11, 12, 33}) {
                 e.select(n);
                 e.number("Edit1", 9);
                 e.choose("ComboBox2", 3);
             }
             e.select(2);
             e.number("Edit1", 7);
             e.choose("ComboBox5", 4);
             e.select(7);
             e.number("Edit9", 33);
             e.select(30);
             e.number("Edit5", 6);
             e.select(31);
             e.number("Edit4", 5); // pending
         },
         [](const Editing&, const rules::RulesDocument& doc) {
             EXPECT_EQ(doc.terrain.records[4].defense, 8) << "what the earlier opening saved stays";
         }},
        {"unit types", {}, makeEditor<TFormLstUnits>, {},
         [](const Editing& e) {
             e.select(3);
             e.text("Edit1", "Other name");
             e.number("Edit5", 42);
             e.select(10);
             e.number("Edit9", 8);
             e.select(11);
             e.number("Edit9", 6); // pending
         },
         {}},
        {"wonder expiry, every wonder and the entries no wonder uses",
         [](rules::RulesDocument& doc) {
             // Entries past the wonder count are used by no wonder. They are filled with w % 90 so
             // the snapshot must also restore them.
             for (int w = rules::kWonderCount + 1; w <= rules::kWonderCapacity; ++w)
                 doc.wonderExpiry[static_cast<size_t>(w - 1)] = w % 90;
         },
         makeEditor<TFormEndWonder>, {},
         [](const Editing& e) {
             // Each wonder is given the entry equal to its number, so a value written to the wrong
             // wonder would show.
             for (int w = 1; w <= rules::kWonderCount; ++w) {
                 e.select(w);
                 e.choose("ComboBox1", w);
             }
             e.select(5);
             e.choose("ComboBox1", 24);
             e.select(6);
             // Wonder 5 is wonderExpiry[4]. Entry 24 is stored as 24 once wonder 6 is selected.
             EXPECT_EQ(e.form.document().wonderExpiry[4], 24);
             e.choose("ComboBox1", 0); // pending
         },
         {}},
    };
}

} // namespace

TEST(EditorsCancel, EveryEditorPutsBackWhatItsOpeningFound)
{
    for (const CancelCase& c : cancelCases()) {
        // Every case runs twice on a fresh document: once ended with the Cancel button and once
        // with Escape.
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (escape ? ", Escape" : ", Cancel button"));
            CollectedErrors errors;
            rules::RulesDocument doc = sampleDocument();
            if (c.prepare)
                c.prepare(doc);
            std::unique_ptr<ListEditor> form = c.make(doc);
            // The editor is told of the document after prepare has changed it, before it is first
            // shown.
            form->documentReloaded();
            const Editing editing{*form};
            // The earlier opening ends with Save All. The cancelled opening's snapshot must
            // therefore hold its edits and keep them after Cancel.
            if (c.earlierOpening) {
                form->show();
                c.earlierOpening(editing);
                form->SaveAllClick();
                ASSERT_FALSE(form->isVisible());
            }
            // Both the document and its text are captured at the moment of opening; Cancel must
            // restore exactly these.
            const rules::RulesDocument opened = doc;
            const std::string openedText = rules::rulesText(doc);

            form->show();
            form->activateWindow();
            const std::vector<QStringList> listsOpened = listTexts(*form);
            c.edit(editing);
            // Unless some edit was already written back, restoring the document would prove
            // nothing.
            ASSERT_NE(doc, opened) << "the edits wrote records back before Cancel";
            const int shown = form->currentRecord();
            // Escape is sent to the record list, which holds focus the way a user's would.
            if (escape)
                QTest::keyClick(editing.list(), Qt::Key_Escape);
            else
                cancelButton(*form)->click();

            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->result(), QDialog::Rejected);
            EXPECT_EQ(doc, opened);
            EXPECT_EQ(rules::rulesText(doc), openedText) << "the same file is saved";
            EXPECT_EQ(listTexts(*form), listsOpened);
            // Cancel keeps the shown record, so the next opening starts on it.
            EXPECT_EQ(form->currentRecord(), shown) << "the selection survives for the next opening";
            if (c.check)
                c.check(editing, doc);
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
        }
    }
}
