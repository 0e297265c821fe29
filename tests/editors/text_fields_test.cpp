// Every text field of every editor: the rules file is single-byte text, so the
// bytes 0x80 to 0xFF go through showing, storing, Cancel and saving as the same
// bytes, and characters that no byte stands for (above U+00FF) cannot be typed
// or pasted.
#include "editor_test_support.h"

#include "editors/advances_editor.h"
#include "editors/governments_editor.h"
#include "editors/leaders_editor.h"
#include "editors/other_settings_editor.h"
#include "editors/units_editor.h"

#include "controls/limited_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <functional>
#include <memory>

using namespace editors;
using namespace testsupport;

namespace {

using Get = std::function<std::string(const rules::RulesDocument&)>;
using Set = std::function<void(rules::RulesDocument&, const std::string&)>;

// One text field under test: the editor that owns it, the list whose row picks the record, and a
// get/set pair that reads and writes the same value straight in the document. The tests compare
// what the form stored against get, and set up loaded values through set.
struct TextField {
    const char* editor;
    // Called once per case, so each case works on a fresh form built over that case's own
    // document.
    std::function<std::unique_ptr<ListEditor>(rules::RulesDocument&)> make;
    const char* list;   // the list that shows the record
    int record;         // from 1
    const char* field;
    size_t width;       // what the table keeps of a text; 0 for all of it
    // get and set capture the record as a zero-based index, so they reach the record that the list
    // row `record - 1` selects.
    Get get;
    Set set;
};

// Fits a form's constructor to the factory type of TextField::make, so that every form can be
// listed as make<Form>.
template <class Form>
std::unique_ptr<ListEditor> make(rules::RulesDocument& doc)
{
    return std::make_unique<Form>(doc);
}

// A name of a list of names, kept whole.
TextField nameOf(const char* editor, decltype(TextField::make) factory, const char* list, int record,
                 const char* field, std::vector<std::string> rules::RulesDocument::*names)
{
    // Records count from 1 and vectors from 0: record 4 of the caravan list is index 3.
    const size_t i = static_cast<size_t>(record - 1);
    // Width 0 because a list of names keeps each name whole. The member pointer lets one helper
    // serve caravan, difficulty and attitudes alike.
    return {editor, std::move(factory), list, record, field, 0,
            [names, i](const rules::RulesDocument& d) { return (d.*names)[i]; },
            [names, i](rules::RulesDocument& d, const std::string& s) { (d.*names)[i] = s; }};
}

// For tables that keep their names beside their records. These names are always shown by ListBox1
// and kept whole.
template <class Table>
TextField tableNameOf(const char* editor, decltype(TextField::make) factory, int record, const char* field,
                      Table rules::RulesDocument::*table)
{
    const size_t i = static_cast<size_t>(record - 1);
    return {editor, std::move(factory), "ListBox1", record, field, 0,
            [table, i](const rules::RulesDocument& d) { return (d.*table).names[i]; },
            [table, i](rules::RulesDocument& d, const std::string& s) { (d.*table).names[i] = s; }};
}

// A title (23 characters at most) of record `record`.
TextField titleOf(const char* editor, decltype(TextField::make) factory, int record, const char* field,
                  std::function<rules::Title&(rules::RulesDocument&)> title)
{
    // The width is rules::kTitleWidth, so every expectation for a title goes through kept(text,
    // kTitleWidth). The getter reads through the same accessor the setter writes through.
    return {editor, std::move(factory), "ListBox1", record, field, rules::kTitleWidth,
            [title](const rules::RulesDocument& d) { return title(const_cast<rules::RulesDocument&>(d)).str(); },
            [title](rules::RulesDocument& d, const std::string& s) { title(d) = s; }};
}

// Each title accessor indexes one less than the record number it is listed with (records[2] for
// record 3, records[4] for record 5), so the selected row and the bytes checked belong to the same
// record. The orders key entry has width 1, which keeps only the first byte of each test text. Its
// setter takes s.at(0), so it throws std::out_of_range on an empty string.
std::vector<TextField> textFields()
{
    using D = rules::RulesDocument;
    // One factory shared by the seven leaders fields.
    const auto leaders = make<TFormLeaders>;
    return {
        tableNameOf("advances", make<TFormCivilize>, 7, "Edit1", &D::advances),
        tableNameOf("units", make<TFormLstUnits>, 9, "Edit1", &D::units),
        tableNameOf("governments", make<TFormGovernment>, 3, "Edit3", &D::governments),
        titleOf("governments", make<TFormGovernment>, 3, "Edit1",
                [](D& d) -> rules::Title& { return d.governments.records[2].maleTitle; }),
        titleOf("governments", make<TFormGovernment>, 3, "Edit2",
                [](D& d) -> rules::Title& { return d.governments.records[2].femaleTitle; }),
        tableNameOf("leaders", leaders, 5, "Edit1", &D::leaders),
        titleOf("leaders", leaders, 5, "Edit2", [](D& d) -> rules::Title& { return d.leaders.records[4].adjective; }),
        titleOf("leaders", leaders, 5, "Edit3", [](D& d) -> rules::Title& { return d.leaders.records[4].leader; }),
        titleOf("leaders", leaders, 5, "Edit4",
                [](D& d) -> rules::Title& { return d.leaders.records[4].leaderFemale; }),
        titleOf("leaders", leaders, 5, "EditGv4M",
                [](D& d) -> rules::Title& { return d.leaders.records[4].titles[3].male; }),
        titleOf("leaders", leaders, 5, "EditGv4F",
                [](D& d) -> rules::Title& { return d.leaders.records[4].titles[3].female; }),
        nameOf("other", make<TFormOther>, "ListBox1", 4, "Edit1", &D::caravan),
        {"other", make<TFormOther>, "ListBox2", 6, "Edit2", 0, [](const D& d) { return d.orders.names[5]; },
         [](D& d, const std::string& s) { d.orders.names[5] = s; }},
        {"other", make<TFormOther>, "ListBox2", 6, "Edit3", 1,
         [](const D& d) { return std::string(1, d.orders.keys[5]); },
         [](D& d, const std::string& s) { d.orders.keys[5] = s.at(0); }},
        nameOf("other", make<TFormOther>, "ListBox3", 2, "Edit4", &D::difficulty),
        nameOf("other", make<TFormOther>, "ListBox4", 8, "Edit5", &D::attitudes),
    };
}

// Builds the 96 bytes from 0xA0 to 0xFF in ascending order. In a title field of width 23 only the
// first 23 of them, 0xA0 to 0xB6, are kept.
std::string allHighBytes()
{
    std::string s;
    // An int counter, so that the loop can end after 0xFF without wrapping as a char would.
    for (int b = 0xA0; b <= 0xFF; ++b)
        s += static_cast<char>(b);
    return s;
}

// What the table keeps of `text` in a field of `width`.
std::string kept(const std::string& text, size_t width)
{
    // substr clamps to the text's length. A one-byte text stays whole at width 23, while
    // allHighBytes() in the key field of width 1 keeps one byte.
    return width == 0 ? text : text.substr(0, width);
}

// Label for SCOPED_TRACE, for example "leaders EditGv4F".
std::string what(const TextField& f)
{
    return std::string(f.editor) + " " + f.field;
}

} // namespace

// Drives every field through four pairs of a loaded text and a typed text. For each pair the test
// checks what is shown, what is stored on moving to another record, what Cancel restores, what the
// saved text holds, and what reads back from it.
TEST(TextFields, BytesAboveAsciiGoThroughShowStoreCancelAndSaveUnchanged)
{
    // The pairs cover a lone 0xFF, the whole range 0xA0 to 0xFF as either the loaded or the typed
    // text, and bytes mixed with ASCII letters.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Caf\xE9", "Stra\xDF" "e"},
        {"\xFF", "\xE9t\xE9"},
        {allHighBytes(), "\xC6gir \xD8rn"},
        {"\xDF\xFF", allHighBytes()},
    };
    for (const TextField& f : textFields()) {
        for (const auto& [loaded, typed] : names) {
            SCOPED_TRACE(what(f) + " loaded " + std::to_string(loaded.size()) + " bytes");
            CollectedErrors errors;
            // A fresh document per pair, so that a save in one pair does not become the loaded
            // value of the next.
            rules::RulesDocument doc = sampleDocument();
            if (std::string(f.field) == "EditGv4F")
                doc.leaders.records[4].titles[3].male = "Lord";   // a female title needs a male one
            // The value is trimmed before it is stored. The document then holds only what the
            // table can hold, and the shown text can be compared with kept(loaded) directly.
            f.set(doc, kept(loaded, f.width));
            // Snapshot taken after the loaded value is set. It is the state that Cancel must bring
            // back.
            const rules::RulesDocument original = doc;
            std::unique_ptr<ListEditor> form = f.make(doc);
            // Tells the form the document changed before it is shown, so that it shows the values
            // set above.
            form->documentReloaded();
            form->show();
            auto* list = child<QListWidget>(form.get(), f.list);
            auto* field = child<QLineEdit>(form.get(), f.field);
            // Selecting the record fills the fields from it.
            list->setCurrentRow(f.record - 1);
            // Shown: each byte as the character of the same number.
            EXPECT_EQ(field->text(), QString::fromLatin1(kept(loaded, f.width).c_str()));

            // Stored on moving on, restored by Cancel.
            field->setText(QString::fromLatin1(typed.c_str()));
            // f.record is the row after the record's own, since rows count from 0. Selecting it
            // makes the form store the edited field.
            list->setCurrentRow(f.record);
            EXPECT_EQ(f.get(doc), kept(typed, f.width));
            // After Cancel the whole document must equal the snapshot, including the record edited
            // above.
            form->CancelClick();
            EXPECT_EQ(doc, original) << "Cancel brings the loaded bytes back";

            // Saved: the file holds the same bytes, and reads back to them.
            form->show();
            // The form is shown again and the record reselected before the text is typed a second
            // time.
            list->setCurrentRow(f.record - 1);
            field->setText(QString::fromLatin1(typed.c_str()));
            // Saves without moving to another record first, so Save itself has to store the field
            // being edited.
            form->SaveAllClick();
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("; ").toStdString();
            // rulesText renders the document as the file's text. find checks that the kept bytes
            // appear in it verbatim.
            const std::string text = rules::rulesText(doc);
            EXPECT_NE(text.find(kept(typed, f.width)), std::string::npos);
            // Reading the text into an empty document and getting the field back shows the bytes
            // survive the full round trip.
            rules::RulesDocument back;
            rules::readRules(text, back);
            EXPECT_EQ(f.get(back), kept(typed, f.width));
        }
    }
}

// Types and pastes characters above U+00FF into every field. Refused characters must vanish and
// accepted ones must be stored as their own byte.
TEST(TextFields, CharactersNoByteStandsForAreRefusedTypedOrPasted)
{
    // U+20AC and U+0142 have no byte in the file; é (U+00E9) and ß (U+00DF) have.
    const QString typed = QStringLiteral("Caf\u00e9 \u20ac \u0142");
    // Café, the space after it, and the space after the refused euro sign remain, with the final ł
    // dropped: six characters in all.
    const QString accepted = QStringLiteral("Caf\u00e9  ");
    for (const TextField& f : textFields()) {
        SCOPED_TRACE(what(f));
        CollectedErrors errors;
        rules::RulesDocument doc = sampleDocument();
        std::unique_ptr<ListEditor> form = f.make(doc);
        form->documentReloaded();
        form->show();
        form->activateWindow();
        auto* list = child<QListWidget>(form.get(), f.list);
        // Looked up as LimitedLineEdit because the expectation needs its typingLimit().
        auto* field = child<controls::LimitedLineEdit>(form.get(), f.field);
        list->setCurrentRow(f.record - 1);
        // Focus and a full selection, so that the first typed character replaces the record's
        // current text.
        field->setFocus();
        field->selectAll();
        // Typed character by character, as a keyboard of any layout sends them.
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // accepted is cut to what the field lets be typed. For a field whose typingLimit is 1 the
        // expected text is just "C".
        EXPECT_EQ(field->text(), accepted.left(field->typingLimit()));

        // Selecting everything first means a paste that is taken would replace the whole text.
        field->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("\u0141\u00f3d\u017a"));
        // A paste containing any character above U+00FF is refused as a whole, not filtered, so
        // the text stays as typed above.
        field->paste();
        EXPECT_EQ(field->text(), accepted.left(field->typingLimit())) << "a paste with such a character is refused";
        // A paste of one accepted character replaces the selection completely.
        QApplication::clipboard()->setText(QStringLiteral("\u00df"));
        field->paste();
        EXPECT_EQ(field->text(), QStringLiteral("\u00df"));
        // Moving on stores the field. The character U+00DF must arrive as the single byte of the
        // same number.
        list->setCurrentRow(f.record);
        EXPECT_EQ(f.get(doc), "\xDF");
    }
}
