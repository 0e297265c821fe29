/*
 * Keeps a copy of a section's cells and column headers taken from the document. A listener
 * rebuilds the copy whenever the document reports a change other than a save or a history trim.
 * Edits never touch the copy directly: setData and setCells hand new content to the document, and
 * its listener then calls refresh, which reports only the rows and headers that differ. The
 * destructor removes the listener, so the document must outlive the model.
 */
#include "section_table_model.h"

#include "rules/field_changes.h"

#include <algorithm>

namespace tables {

SectionTableModel::SectionTableModel(document::RulesDoc& doc, rules::Section section, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_table(section)
{
    // The id is kept so the destructor can remove this listener, whose lambda captures this.
    m_listener = m_doc.listeners().add([this](const document::RulesEvent& event) {
        // A save or a history trimmed changes no field.
        if (event.kind != document::ChangeKind::Saved && event.kind != document::ChangeKind::History)
            refresh();
    });
    // Headers are filled once here, one per column; refresh updates them in place but never
    // changes how many there are.
    m_cells = m_table.cells(m_doc.content());
    for (std::size_t column = 0; column < m_table.columns().size(); ++column)
        m_headers.push_back(QString::fromStdString(m_table.header(m_doc.content(), column)));
}

SectionTableModel::~SectionTableModel()
{
    m_doc.listeners().remove(m_listener);
}

int SectionTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int SectionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.columns().size());
}

QVariant SectionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Row and column index the copy unchecked, so they must lie within rowCount and columnCount.
    const rules::TableCell& cell = m_cells[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(cell.text);
    case kSortRole:
        // A cell with an order sorts by that number as a qlonglong, so 10 follows 9. A cell
        // without one sorts by its text, where "10" would come before "9".
        if (cell.order)
            return QVariant::fromValue<qlonglong>(*cell.order);
        return QString::fromStdString(cell.text);
    default:
        return {};
    }
}

QVariant SectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows by their record number, from 1, as the file counts them.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A column number outside the header list gives no header.
    return section >= 0 && static_cast<std::size_t>(section) < m_headers.size() ? m_headers[static_cast<std::size_t>(section)]
                                                                                  : QVariant();
}

Qt::ItemFlags SectionTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected; whether it can be edited is the table's decision for that
    // row and column.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_table.editable(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool SectionTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // One typed cell is a one-element setCells call, so typing and pasting take the same path and
    // meet the same refusals.
    const std::optional<QString> refusal = setCells(
        {{static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()), value.toString().toStdString()}});
    // A refusal is reported through the signal, and false tells the view nothing was set.
    if (refusal)
        emit refused(*refusal);
    return !refusal;
}

std::optional<QString> SectionTableModel::setCells(const std::vector<rules::CellText>& cells)
{
    // withCells either builds the whole new content or throws. The document changes only when it
    // returns, so a refused cell leaves the document as it was.
    try {
        // The listener shows the step once the document has it.
        m_doc.change(m_table.withCells(m_doc.content(), cells));
        return std::nullopt;
    } catch (const rules::CellRefused& e) {
        return QString::fromStdString(e.what());
    } catch (const rules::FieldError& e) {
        return QString::fromStdString(e.what());
    }
}

void SectionTableModel::refresh()
{
    const rules::RulesDocument& content = m_doc.content();
    // The cells are taken anew in full, then compared with the copy.
    std::vector<std::vector<rules::TableCell>> cells = m_table.cells(content);
    // Headers are read from the content as well; each one that differs is announced on its own.
    for (std::size_t column = 0; column < m_headers.size(); ++column) {
        const QString header = QString::fromStdString(m_table.header(content, column));
        if (header != m_headers[column]) {
            m_headers[column] = header;
            emit headerDataChanged(Qt::Horizontal, static_cast<int>(column), static_cast<int>(column));
        }
    }
    // When the number of rows changes, rows can no longer be matched one to one, so the whole
    // model is reset. A deleted record, for instance, shifts every later row up by one.
    if (cells.size() != m_cells.size()) {
        beginResetModel();
        m_cells = std::move(cells);
        endResetModel();
        return;
    }
    // Only the rows that changed, so that a view keeps its place and selection.
    const auto sameCells = [](const std::vector<rules::TableCell>& a, const std::vector<rules::TableCell>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const rules::TableCell& x, const rules::TableCell& y) {
            // Only text and order are compared, the two values data gives out.
            return x.text == y.text && x.order == y.order;
        });
    };
    // Each changed row is reported across all its columns, from 0 to lastColumn.
    const int lastColumn = columnCount() - 1;
    for (std::size_t row = 0; row < cells.size(); ++row) {
        if (sameCells(cells[row], m_cells[row]))
            continue;
        m_cells[row] = std::move(cells[row]);
        emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), lastColumn));
    }
}

} // namespace tables
