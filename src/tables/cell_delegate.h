// The controls a table's cells are edited in: those of the section's editor
// for the field, with the same typing limits, lists and refusals (a text field
// that refuses a comma as it is typed, a number field that takes the digits
// the editor's field takes, the editor's choice list).
#pragma once

#include "rules/section_table.h"

#include <QStyledItemDelegate>

namespace tables {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(const rules::SectionTable& table, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    const rules::SectionTable& m_table;
};

} // namespace tables
