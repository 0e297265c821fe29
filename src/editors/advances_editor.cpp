/*
 * Builds the advances editor window and ties its controls to the document's advances table. The
 * controls sit at fixed pixel positions: the record list and its two buttons on the left, and
 * captions and fields in one column on the right. Each field's limit, number settings or choice
 * entries come from the rules field range of the same name. Each control is then bound to a field
 * of the advances records, registered under that field's name and given its place in the keyboard
 * order; with TRE_TECHTREE a Tree button is added last.
 */
#include "advances_editor.h"

#include "choices.h"
#include "form_builder.h"

#include "controls/limited_line_edit.h"
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#ifdef TRE_TECHTREE
#include "tech_tree_link.h"
#endif

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <utility>

namespace editors {

TFormCivilize::TFormCivilize(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    // The 433-pixel width leaves 8 pixels right of the fields (296 + 129 = 425), matching the
    // list's 8-pixel left margin.
    FormBuilder::fixedWindow(this, "FormCivilize", QStringLiteral("Tarvenor Advances"), 433, 265);
    FormBuilder b(this);

    QListWidget* list = b.list("ListBox1", 8, 8, 177, 217);
    QPushButton* saveAll = b.button("BitBtn3", QStringLiteral("Save All"), 8, 232, 86);
    // Cancel ends at x 185 (99 + 86), the same right edge as the list (8 + 177), and both buttons
    // sit 7 pixels below the list's bottom at 225.
    QPushButton* cancel = b.button("BitBtn1", QStringLiteral("Cancel"), 99, 232, 86);

    constexpr int kLabelLeft = 196;
    constexpr int kFieldLeft = 296;
    constexpr int kFieldWidth = 129;
    // Each caption sits 3 pixels below its field's top (11 against 8), and the rows step down by
    // 28.
    b.label(QStringLiteral("Description"), kLabelLeft, 11);
    using rules::Section;
    using rules::rangeOf;
    controls::LimitedLineEdit* name = b.text("Edit1", kFieldLeft, 8, kFieldWidth, rangeOf(Section::Advances, "name").max);
    b.label(QStringLiteral("AI Value"), kLabelLeft, 39);
    NumberField aiValue = b.number("Edit2", kFieldLeft, 36, 36, numberSettings(rangeOf(Section::Advances, "aiValue")));
    b.label(QStringLiteral("Tarvenor Modifier"), kLabelLeft, 67);
    NumberField modifier =
        b.number("Edit3", kFieldLeft, 64, 36, numberSettings(rangeOf(Section::Advances, "modifier")));
    b.label(QStringLiteral("Prerequisite 1"), kLabelLeft, 95);
    QComboBox* preq1 = b.choice("ComboBox1", kFieldLeft, 92, kFieldWidth);
    fillChoices(preq1, rangeOf(Section::Advances, "preq1"));
    b.label(QStringLiteral("Prerequisite 2"), kLabelLeft, 123);
    QComboBox* preq2 = b.choice("ComboBox2", kFieldLeft, 120, kFieldWidth);
    fillChoices(preq2, rangeOf(Section::Advances, "preq2"));
    b.label(QStringLiteral("Epoch"), kLabelLeft, 151);
    QComboBox* epoch = b.choice("ComboBox3", kFieldLeft, 148, kFieldWidth);
    fillChoices(epoch, rangeOf(Section::Advances, "epoch"));
    b.label(QStringLiteral("Category"), kLabelLeft, 179);
    QComboBox* category = b.choice("ComboBox4", kFieldLeft, 176, kFieldWidth);
    fillChoices(category, rangeOf(Section::Advances, "category"));
    // The lowest value the game accepts, until a record is shown.
    aiValue.edit->setAsInteger(rangeOf(Section::Advances, "aiValue").min);

    auto& advances = document().advances;
    RecordList& records = addList(list, advances.names);
    records.add(nameBinding(name, advances.names));
    records.add(numberBinding(aiValue.edit, advances.records, &rules::Advance::aiValue));
    records.add(numberBinding(modifier.edit, advances.records, &rules::Advance::modifier));
    records.add(choiceBinding(preq1, advances.records, &rules::Advance::preq1));
    records.add(choiceBinding(preq2, advances.records, &rules::Advance::preq2));
    records.add(choiceBinding(epoch, advances.records, &rules::Advance::epoch));
    records.add(choiceBinding(category, advances.records, &rules::Advance::category));
    // The keys are the same field names given to rangeOf above, so each control is registered
    // under the name of the range it was built from.
    for (auto [field, control] : {std::pair<const char*, QWidget*>{"name", name}, {"aiValue", aiValue.edit},
                                  {"modifier", modifier.edit}, {"preq1", preq1}, {"preq2", preq2},
                                  {"epoch", epoch}, {"category", category}})
        records.setControl(field, control);

    // Records past the count cannot change here, so the whole table stands for
    // the records 1 to the count.
    addSnapshotOf(advances);
    setButtons(saveAll, cancel);

    // The spin arrows come after Cancel, so Tab moves from the AI value field straight on to the
    // modifier field.
    FormBuilder::keyboardOrder({list, name, aiValue.edit, modifier.edit, preq1, preq2, epoch, category, saveAll,
                                cancel, aiValue.spin, modifier.spin});

#ifdef TRE_TECHTREE
    // Below the fields, in line with Save All and Cancel; last in the keyboard order.
    QPushButton* tree = b.button("TreeButton", QStringLiteral("Tree"), kFieldLeft + kFieldWidth - 75, 232, 75);
    // Its x of 350 (296 + 129 - 75) puts its right edge on the fields' right edge at 425.
    tree->setToolTip(QStringLiteral("The advances as a tree, in a window of its own"));
    // Placed after the modifier's arrows, which are the last controls in the order set above.
    QWidget::setTabOrder(modifier.spin, tree);
    new TechTreeLink(*this, list, tree, {name, aiValue.edit, modifier.edit, preq1, preq2, epoch, category});
#endif
}

} // namespace editors
