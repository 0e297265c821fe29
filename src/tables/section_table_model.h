// One list section of the rules document as a Qt table model: the cells as
// rules::SectionTable shows them, taken anew whenever the document changes
// (an edit here, a dialog's Save All, an undo, a load), and set through the
// document, each edit or pasted block one step of its history.
#pragma once

#include "document/rules_doc.h"
#include "rules/section_table.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

namespace tables {

class SectionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What sorting goes by: a number's or a choice's value, else the text.
    static constexpr int kSortRole = Qt::UserRole;

    SectionTableModel(document::RulesDoc& doc, rules::Section section, QObject* parent = nullptr);
    ~SectionTableModel() override;

    const rules::SectionTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // One cell, as typed: one step of the history, or `refused` with the message.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Sets the cells (rows and columns of this model) as one step. A cell
    // that cannot take its text refuses the whole lot: nothing changes, and
    // the message that names the cell is returned.
    std::optional<QString> setCells(const std::vector<rules::CellText>& cells);

    // The cells anew from the document.
    void refresh();

signals:
    void refused(const QString& message);

private:
    document::RulesDoc& m_doc;
    rules::SectionTable m_table;
    std::vector<std::vector<rules::TableCell>> m_cells;
    std::vector<QString> m_headers;
    int m_listener = 0;
};

} // namespace tables
