/*
 * Builds the control for a table cell from the kind of its column in the section's table, fills it
 * from the model's edit text and writes its text back. Every control hands the model a string: a
 * choice box its shown text, a spin box its number, a line edit its text as typed. The model
 * therefore sees the same kind of value whichever control was used.
 */
#include "cell_delegate.h"

#include "controls/limited_line_edit.h"
#include "controls/numeric_edit.h"
#include "editors/choices.h"
#include "editors/form_builder.h"
#include "editors/record_name_validator.h"

#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace tables {

namespace {

using Kind = rules::TableColumn::Kind;

QComboBox* choiceBox(QWidget* parent, const rules::TableColumn& column)
{
    auto* box = new QComboBox(parent);
    QStringList entries;
    for (const std::string& entry : column.entries)
        entries << QString::fromStdString(entry);
    // The box takes the column's entries as they stand, in their order.
    editors::fillChoices(box, entries);
    return box;
}

// A range that allows no typing gets a spin box bounded by that range. Any other range gets a
// numeric edit with no decimals and with the limits from numberSettings.
QWidget* numberField(QWidget* parent, const rules::FieldRange& range)
{
    // A slider in the editor: its range, nothing typed beyond it.
    if (!range.typing) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(range.min, range.max);
        return spin;
    }
    const editors::NumberSettings settings = editors::numberSettings(range);
    auto* edit = new controls::TVelNumericEdit(parent);
    edit->setDecimals(0);
    edit->setMaxLength(settings.typingLimit);
    edit->setMinValue(settings.minValue);
    edit->setMaxValue(settings.maxValue);
    return edit;
}

} // namespace

CellDelegate::CellDelegate(const rules::SectionTable& table, QObject* parent) : QStyledItemDelegate(parent), m_table(table)
{
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The index's column number picks the table's column; the row is not used here.
    const rules::TableColumn& column = m_table.columns()[static_cast<std::size_t>(index.column())];
    switch (column.kind) {
    case Kind::Number:
        // The range is dereferenced unchecked, so a Number column must have one.
        return numberField(parent, *column.range);
    // Booleans share the choice box, with the column's entries as the two values.
    case Kind::Choice:
    case Kind::Boolean:
        return choiceBox(parent, column);
    case Kind::Flags: {
        // Flags are a string of 0s and 1s no longer than kFlagCount; the validator refuses any
        // other character as it is typed.
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(rules::kFlagCount);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[01]*")), edit));
        return edit;
    }
    case Kind::Text:
    case Kind::KeyLetter:
        break;
    }
    // Text and key-letter columns get a line edit whose typing limit is the maximum of the
    // column's range, so those columns must have a range as well.
    auto* edit = new controls::LimitedLineEdit(parent);
    edit->setTypingLimit(column.range->max);
    editors::keepRecordLineWhole(edit);
    return edit;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The edit text fills whichever control createEditor made, tried by type in turn; a control of
    // none of these types is left as it is.
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A value with no entry shows none, as in the editor.
        box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly));
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // toInt gives 0 for text that is not a number.
        spin->setValue(text.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        // Selected whole, so that the first key typed replaces the old value.
        edit->selectAll();
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A control of none of these types leaves the text empty, and that empty string is what gets
    // written.
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        text = QString::number(spin->value());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        text = edit->text();
    // The model may refuse the text; the cell then keeps its old value.
    model->setData(index, text, Qt::EditRole);
}

} // namespace tables
