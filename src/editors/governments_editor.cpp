/*
 * Builds the government titles window: a list of government names beside fields for the name and
 * the male and female titles of the selected one. The fields are bound to the governments table
 * through one RecordList, so choosing another entry writes the fields back before showing the next
 * record. Save All and Cancel get ListEditor's handling through setButtons.
 */
#include "governments_editor.h"

#include "form_builder.h"

#include "controls/limited_line_edit.h"

#include <QListWidget>
#include <QPushButton>

namespace editors {

TFormGovernment::TFormGovernment(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormGovernment", QStringLiteral("Goverment Titles"), 329, 129);
    FormBuilder b(this);
    // Each field's typing limit is the maximum of its range in the Governments section.
    auto titleLimit = [](const char* field) { return rules::rangeOf(rules::Section::Governments, field).max; };

    rules::GovernmentTable& table = document().governments;
    QListWidget* list = b.list("ListBox1", 8, 8, 137, 113);
    b.label(QStringLiteral("Government"), 152, 11);
    controls::LimitedLineEdit* name = b.text("Edit3", 224, 8, 97, titleLimit("name"));
    b.label(QStringLiteral("Male"), 152, 38);
    controls::LimitedLineEdit* male = b.text("Edit1", 224, 35, 97, titleLimit("maleTitle"));
    b.label(QStringLiteral("Female"), 152, 65);
    controls::LimitedLineEdit* female = b.text("Edit2", 224, 62, 97, titleLimit("femaleTitle"));
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 176, 96, 70);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 251, 96, 70);

    // The list takes its count and entry texts from table.names, the same vector nameBinding
    // writes.
    RecordList& records = addList(list, table.names);
    records.add(shortStringBinding(male, table.records, &rules::Government::maleTitle));
    records.add(shortStringBinding(female, table.records, &rules::Government::femaleTitle));
    records.add(nameBinding(name, table.names));
    // setControl maps each field key to its widget; selectForOpening uses the key to focus that
    // field when the window opens.
    records.setControl("name", name);
    records.setControl("maleTitle", male);
    records.setControl("femaleTitle", female);

    // A whole copy, so that Cancel brings back names longer than a title too.
    addSnapshotOf(table);
    setButtons(saveAll, cancel);
    FormBuilder::keyboardOrder({list, name, male, female, saveAll, cancel});
}

} // namespace editors
