/*
 * Shows a section's table model through a sorting and filtering proxy, in a TableView with a
 * CellDelegate, and copies and pastes blocks of cells as tab-separated text. The view only signals
 * copy and paste. The window reads the selection through the proxy; for a paste it maps each shown
 * row back to the model and hands all the cells to setCells in one call. Refusals are reported
 * through the error handler: those of typed cells from the model's signal, those of pasted blocks
 * by pasteText itself.
 */
#include "table_window.h"

#include "cell_delegate.h"
#include "section_table_model.h"
#include "table_view.h"

#include "editors/form_builder.h"
#include "feedback/error_handler.h"
#include "rules/csv.h"
#include "rules/field_captions.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace tables {

QString tableCaption(rules::Section section)
{
    const std::string_view caption = rules::sectionCaption(section);
    // The caption's bytes are read as Latin-1.
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())) + QStringLiteral(" Table");
}

TableWindow::TableWindow(document::RulesDoc& doc, rules::Section section, QWidget* parent)
    : QWidget(parent, Qt::Window), m_section(section)
{
    // The object name is the caption without spaces, e.g. UnitsTable.
    QString name = tableCaption(section);
    name.remove(QLatin1Char(' '));
    setObjectName(name);
    setWindowTitle(tableCaption(section));
    editors::FormBuilder::useWindowFont(this);
    resize(760, 440);

    m_model = new SectionTableModel(doc, section, this);
    m_rows = new QSortFilterProxyModel(this);
    m_rows->setSourceModel(m_model);
    // Sorting goes by kSortRole, so numbers and choices sort by value rather than as text.
    m_rows->setSortRole(SectionTableModel::kSortRole);
    m_rows->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_rows->setSortLocaleAware(true);
    // The filter looks only at the name column, as a fixed string ignoring case.
    m_rows->setFilterKeyColumn(static_cast<int>(rules::SectionTable::kNameColumn));
    m_rows->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Filter"));
    m_filter->setPlaceholderText(QStringLiteral("Part of a name"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    // The rows are filtered again at each change of the text; an empty filter shows every row.
    connect(m_filter, &QLineEdit::textChanged, m_rows, &QSortFilterProxyModel::setFilterFixedString);

    m_view = new TableView(this);
    m_view->setObjectName(QStringLiteral("Table"));
    m_view->setModel(m_rows);
    // The delegate reads the model's table, not the proxy, and belongs to the view.
    m_view->setItemDelegate(new CellDelegate(m_model->table(), m_view));
    // Any key press opens the current cell's editor, whose text setEditorData selects whole.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    // The records stay in the file's order until a heading is clicked.
    m_view->horizontalHeader()->setSortIndicatorClearable(true);
    // Set before setSortingEnabled, which sorts at once by the indicator's column; with -1 no
    // column is sorted.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    m_view->resizeColumnsToContents();
    connect(m_view, &TableView::copyRequested, this, &TableWindow::copy);
    connect(m_view, &TableView::pasteRequested, this, &TableWindow::paste);
    // Only refusals of typed cells arrive here, since setCells returns its message rather than
    // emitting it.
    connect(m_model, &SectionTableModel::refused, this,
            [this](const QString& message) { feedback::ErrorHandler::report(this, message); });

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(filterRow);
    layout->addWidget(m_view, 1);
    setTabOrder(m_filter, m_view);
    m_view->setFocus();
}

QString TableWindow::selectedText() const
{
    // The indexes are the proxy's, so rows and columns are as shown.
    QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (selected.isEmpty() && m_view->currentIndex().isValid())
        selected << m_view->currentIndex();
    // The sets put the rows and columns in shown order and drop repeats. For example, cells (2,1)
    // and (4,3) selected give a 2 x 2 block with those two cells filled and the other two empty.
    std::set<int> rows;
    std::set<int> columns;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        rows.insert(index.row());
        columns.insert(index.column());
        cells.emplace(index.row(), index.column());
    }
    std::vector<rules::CsvRow> block;
    for (int row : rows) {
        rules::CsvRow& line = block.emplace_back();
        for (int column : columns)
            line.push_back(cells.count({row, column}) ? m_rows->index(row, column).data().toString().toStdString()
                                                      : std::string());
    }
    return QString::fromStdString(rules::tsvText(block));
}

bool TableWindow::pasteText(const QString& text)
{
    // A text that parses to no rows pastes nothing and shows no message.
    const std::vector<rules::CsvRow> block = rules::parseTsv(text.toStdString());
    if (block.empty())
        return false;
    const QModelIndex current = m_view->currentIndex();
    // With no current cell the block starts at the top left.
    const int top = current.isValid() ? current.row() : 0;
    const int left = current.isValid() ? current.column() : 0;
    // Rows may differ in length: the widest decides the fit, and a shorter row sets only its own
    // cells.
    std::size_t width = 0;
    for (const rules::CsvRow& row : block)
        width = std::max(width, row.size());
    const auto rows = static_cast<int>(block.size());
    const auto columns = static_cast<int>(width);
    // For example, 3 rows from shown row 9 of 10 would need rows 9 to 11 and are refused; the
    // message counts rows and columns from 1.
    if (top + rows > m_rows->rowCount() || left + columns > m_rows->columnCount()) {
        feedback::ErrorHandler::report(
            this, QStringLiteral("The block of %1 rows and %2 columns does not fit from row %3, column %4 of the table.")
                      .arg(rows)
                      .arg(columns)
                      .arg(top + 1)
                      .arg(left + 1));
        return false;
    }
    // Rows as shown, which sorting and the filter may have taken from anywhere in the section.
    std::vector<rules::CellText> cells;
    for (int r = 0; r < rows; ++r) {
        // Each row is mapped on its own, as rows shown one below another can lie far apart in the
        // section. Columns are used as they are, since the proxy keeps every column in place.
        const int sourceRow = m_rows->mapToSource(m_rows->index(top + r, left)).row();
        const rules::CsvRow& line = block[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < line.size(); ++c)
            cells.push_back({static_cast<std::size_t>(sourceRow), static_cast<std::size_t>(left) + c, line[c]});
    }
    // One refused cell refuses the block: the message says which, and that nothing was pasted.
    if (const std::optional<QString> refusal = m_model->setCells(cells)) {
        // The model's message names the cell; this adds that the whole block was left out.
        feedback::ErrorHandler::report(this, QStringLiteral("Nothing was pasted. ") + *refusal);
        return false;
    }
    return true;
}

void TableWindow::copy()
{
    QApplication::clipboard()->setText(selectedText());
}

void TableWindow::paste()
{
    // pasteText reports its own failures, so its result is not needed here.
    pasteText(QApplication::clipboard()->text());
}

void TableWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes the window. The view passes Escape up only when no cell is being
    // edited, so while editing it reaches the editor instead.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tables
