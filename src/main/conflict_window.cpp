/*
 * Shows merge conflicts one per table row: the section, record and field each concerns, both
 * sides' values, and a combo box choosing which value to keep. Rows follow the order of the
 * conflicts vector. takeTheirs returns one flag per row in that order, and settleConflicts applies
 * those flags to a MergeResult by index. chooseInConflictWindow joins the two: it runs the dialog
 * modally and yields the flags only when OK is pressed.
 */
#include "conflict_window.h"

#include "document/rules_doc.h"
#include "rules/field_captions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// ColumnCount comes last, so it gives the number of columns.
enum Column { SectionColumn, RecordColumn, FieldColumn, TheirsColumn, OursColumn, KeepColumn, ColumnCount };

QString fromUtf8(const std::string& text)
{
    // Goes through c_str, so the text ends at its first zero byte.
    return QString::fromUtf8(text.c_str());
}

QString fromLatin1(const std::string& text)
{
    // Uses the string's size, so every byte is kept and each is read as one Latin-1 character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ConflictWindow::ConflictWindow(const rules::RulesDocument& merged, const std::vector<rules::MergeConflict>& conflicts,
                               ConflictSides sides, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConflictWindow"));
    setWindowTitle(QStringLiteral("Conflicts"));
    auto* layout = new QVBoxLayout(this);
    // The wording is singular for exactly one conflict, plural otherwise.
    layout->addWidget(new QLabel(
        conflicts.size() == 1 ? QStringLiteral("1 field was changed on both sides. Choose the value to keep.")
                              : QStringLiteral("%1 fields were changed on both sides. Choose the values to keep.")
                                    .arg(conflicts.size()),
        this));

    m_table = new QTableWidget(static_cast<int>(conflicts.size()), ColumnCount, this);
    m_table->setObjectName(QStringLiteral("Conflicts"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Section"), QStringLiteral("Record"), QStringLiteral("Field"), sides.theirs, sides.ours,
         QStringLiteral("Keep")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        const rules::MergeConflict& conflict = conflicts[i];
        const auto row = static_cast<int>(i);
        // placeOf is called without a try here, so a path it rejects makes the constructor throw.
        const rules::FieldPlace place = rules::placeOf(conflict.path);
        // A conflict about a whole section gets an empty Record cell and "Count" as its field.
        const QString record =
            place.record ? fromUtf8(document::recordLabel(merged, place.section, *place.record)) : QString();
        const QString field = place.record ? fromUtf8(rules::fieldCaption(place.section, place.field))
                                           : QStringLiteral("Count");
        const QString cells[] = {fromUtf8(std::string(rules::sectionCaption(place.section))), record, field,
                                 fromLatin1(conflict.theirs), fromLatin1(conflict.ours)};
        // cells lists the first five columns in enum order. The Keep column gets a combo box
        // instead of an item.
        for (int column = 0; column < KeepColumn; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
        auto* keep = new QComboBox(m_table);
        // Index 0 is ours and index 1 is theirs; takeTheirs and chooseTheirs both rely on this
        // order.
        keep->addItems({sides.ours, sides.theirs}); // ours first: the merge keeps ours until told otherwise
        m_table->setCellWidget(row, KeepColumn, keep);
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table);

    auto* all = new QHBoxLayout;
    auto* allOurs = new QPushButton(QStringLiteral("All: %1").arg(sides.ours), this);
    allOurs->setObjectName(QStringLiteral("AllOurs"));
    auto* allTheirs = new QPushButton(QStringLiteral("All: %1").arg(sides.theirs), this);
    allTheirs->setObjectName(QStringLiteral("AllTheirs"));
    // chooseAll(false) selects ours on every row, and chooseAll(true) selects theirs.
    connect(allOurs, &QPushButton::clicked, this, [this] { chooseAll(false); });
    connect(allTheirs, &QPushButton::clicked, this, [this] { chooseAll(true); });
    all->addWidget(allOurs);
    all->addWidget(allTheirs);
    all->addStretch();
    layout->addLayout(all);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 320);
}

std::vector<bool> ConflictWindow::takeTheirs() const
{
    std::vector<bool> choices;
    for (int row = 0; row < m_table->rowCount(); ++row)
        choices.push_back(static_cast<QComboBox*>(m_table->cellWidget(row, KeepColumn))->currentIndex() == 1);
    return choices;
}

void ConflictWindow::chooseTheirs(int row, bool theirs)
{
    static_cast<QComboBox*>(m_table->cellWidget(row, KeepColumn))->setCurrentIndex(theirs ? 1 : 0);
}

void ConflictWindow::chooseAll(bool theirs)
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        chooseTheirs(row, theirs);
}

std::optional<std::vector<bool>> chooseInConflictWindow(QWidget* parent, const rules::RulesDocument& merged,
                                                        const std::vector<rules::MergeConflict>& conflicts,
                                                        const ConflictSides& sides)
{
    ConflictWindow window(merged, conflicts, sides, parent);
    // Cancel or closing the window yields no choices, so the caller leaves the merge as it is.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.takeTheirs();
}

void settleConflicts(rules::MergeResult& merge, const std::vector<bool>& takeTheirs)
{
    // Stops at the shorter of the two lists. Example: 3 conflicts with choices {false, true}
    // change only conflict 1, and conflict 2 keeps the merged value.
    for (std::size_t i = 0; i < merge.conflicts.size() && i < takeTheirs.size(); ++i) {
        // A false flag leaves the merged value as the merge set it.
        if (takeTheirs[i])
            rules::takeTheirs(merge.merged, merge.conflicts[i]);
    }
}

} // namespace mainwindow
