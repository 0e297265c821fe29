/*
 * Builds the wonder expiration window: one advance choice box above a list of wonders whose names
 * come from the fixed WonderNames table rather than from the document. The list reports
 * kWonderCount rows, and the choice box is bound to each wonder's entry in the document's expiry
 * table, so selecting a wonder shows and edits its expiry advance.
 */
#include "wonder_expiry_editor.h"

#include "choices.h"
#include "form_builder.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace editors {

TFormEndWonder::TFormEndWonder(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormEndWonder", QStringLiteral("Wonder Expiration"), 211, 276);
    FormBuilder b(this);

    b.label(QStringLiteral("Expires"), 8, 11);
    QComboBox* expires = b.choice("ComboBox1", 56, 8, 147);
    fillChoices(expires, rules::rangeOf(rules::Section::WonderExpiry, "expiry"));
    QListWidget* list = b.list("ListBox1", 8, 37, 195, 199);
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 243, 95);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 108, 243, 95);

    auto& expiry = document().wonderExpiry;
    RecordList& wonders = addList(
        list, [] { return rules::kWonderCount; },
        [](int i) { return std::string(rules::WonderNames[static_cast<size_t>(i)]); }, false);
    wonders.add(choiceBinding(expires, entryOf(expiry)));
    // The empty key stands for the record's only field.
    wonders.setControl("", expires); // a wonder's one field

    // All 100 entries of the table, of which the wonders use the first 28.
    addSnapshotOf(expiry);
    setButtons(saveAll, cancel);

    // The tab order starts at the buttons, then the list, then the choice box.
    FormBuilder::keyboardOrder({saveAll, cancel, list, expires});
}

} // namespace editors
