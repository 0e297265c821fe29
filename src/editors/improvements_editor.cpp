/*
 * Builds the improvements window: a list of improvement names beside a prerequisite choice and
 * cost and upkeep number fields, all bound to the improvements table through one RecordList.
 * Choice entries, typing limits and spin ranges all come from rules::rangeOf for the Improvements
 * section.
 */
#include "improvements_editor.h"

#include "choices.h"
#include "form_builder.h"

#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace editors {

TFormImprove::TFormImprove(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormImprove", QStringLiteral("Improvements"), 385, 186);
    FormBuilder b(this);

    QListWidget* list = b.list("ListBox1", 8, 8, 177, 138);
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 153, 86);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 99, 153, 86);

    b.label(QStringLiteral("Prerequisite"), 196, 8);
    QComboBox* preq = b.choice("ComboBox1", 196, 26, 181);
    // The prerequisite's entries come from its own field range, so the choice lists what that
    // field may hold.
    fillChoices(preq, rules::rangeOf(rules::Section::Improvements, "preq"));
    b.label(QStringLiteral("Cost"), 196, 63);
    // Both number fields are 36 pixels wide at x 252, so their spin arrows start at x 288 (252 +
    // 36).
    NumberField cost = b.number("Edit1", 252, 60, 36, numberSettings(rules::rangeOf(rules::Section::Improvements, "cost")));
    b.label(QStringLiteral("Up Keep"), 196, 91);
    NumberField upkeep =
        b.number("Edit2", 252, 88, 36, numberSettings(rules::rangeOf(rules::Section::Improvements, "upkeep")));

    auto& improvements = document().improvements;
    RecordList& records = addList(list, improvements.names);
    records.add(choiceBinding(preq, improvements.records, &rules::Improvement::preq));
    // Only the edits are bound; the spin buttons are not given to the bindings.
    records.add(numberBinding(cost.edit, improvements.records, &rules::Improvement::cost));
    records.add(numberBinding(upkeep.edit, improvements.records, &rules::Improvement::upkeep));
    // The name is the list item: no field shows it.
    records.setControl("preq", preq);
    records.setControl("cost", cost.edit);
    records.setControl("upkeep", upkeep.edit);

    // All 75 records, whatever the count.
    addSnapshotOf(improvements);
    setButtons(saveAll, cancel);

    // Each spin follows its own edit in Tab order; numberSettings makes the arrows a tab stop
    // unless told otherwise.
    FormBuilder::keyboardOrder({list, preq, cost.edit, cost.spin, upkeep.edit, upkeep.spin, saveAll, cancel});
}

} // namespace editors
