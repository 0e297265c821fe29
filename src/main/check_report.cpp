/*
 * Builds the Check Rules dialog and the helpers its list uses. refresh runs rules::checkRules on
 * the referenced document and orders the findings with errorsFirst. It then fills the summary
 * label and one tree row per finding, so row numbers index m_findings. Activating a row calls the
 * OpenFinding callback, then checks again and reselects the row at that position. The document is
 * held by reference, so it must outlive the dialog.
 */
#include "check_report.h"

#include "editors/form_builder.h"

#include "rules/field_changes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {

namespace {

using Severity = rules::Finding::Severity;

// The enum order matches the header labels set in the constructor.
enum Column { SeverityColumn, SectionColumn, RecordColumn, MessageColumn };

QString recordText(const rules::Finding& f)
{
    // Record numbers of 0 or below leave the Record cell empty.
    if (f.record <= 0)
        return {};
    return QString::number(f.record) + QLatin1Char(' ') + QString::fromLatin1(f.recordName);
}

QString summaryText(const std::vector<rules::Finding>& findings)
{
    // Example: 2 errors and 1 warning give "2 errors, 1 warning. Double-click a finding to open
    // its record."
    if (findings.empty())
        return QStringLiteral("The rules check finds nothing to report.");
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const rules::Finding& f) { return f.severity == Severity::Error; });
    // Every finding that is not an error counts as a warning.
    const auto warnings = static_cast<qsizetype>(findings.size()) - errors;
    const auto count = [](qsizetype n, const char* word) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? "" : "s");
    };
    return count(errors, "error") + QStringLiteral(", ") + count(warnings, "warning")
        + QStringLiteral(". Double-click a finding to open its record.");
}

} // namespace

std::vector<rules::Finding> errorsFirst(std::vector<rules::Finding> findings)
{
    // Example: W1, E1, W2, E2 become E1, E2, W1, W2.
    std::stable_partition(findings.begin(), findings.end(),
                          [](const rules::Finding& f) { return f.severity == Severity::Error; });
    return findings;
}

std::optional<std::string> findingField(const rules::Finding& finding)
{
    if (finding.path.empty())
        return std::nullopt;
    // A path that placeOf rejects yields no field instead of an exception. A place without a
    // record concerns the whole section.
    try {
        const rules::FieldPlace place = rules::placeOf(finding.path);
        return place.record ? std::optional(place.field) : std::nullopt;
    } catch (const rules::FieldError&) {
        return std::nullopt;
    }
}

CheckReport::CheckReport(const rules::RulesDocument& doc, OpenFinding open, QWidget* parent,
                         std::vector<rules::LenientNumber> readLeniently)
    : QDialog(parent), m_doc(doc), m_readLeniently(std::move(readLeniently)), m_open(std::move(open))
{
    setObjectName(QStringLiteral("CheckReport"));
    setWindowTitle(QStringLiteral("Check Rules"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    editors::FormBuilder::useWindowFont(this);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Findings"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Section"), QStringLiteral("Record"),
                             QStringLiteral("Problem")});
    m_list->header()->setStretchLastSection(true);
    // itemActivated fires on double-click and on Enter. The row number is the item's position,
    // which matches its index in m_findings.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { openRow(m_list->indexOfTopLevelItem(item)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Enter on a finding opens it; it must not also press Close.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(720, 360);
    // Fills the list so the dialog opens with the current findings.
    refresh();
}

void CheckReport::refresh()
{
    m_findings = errorsFirst(rules::checkRules(m_doc, m_readLeniently));
    m_summary->setText(summaryText(m_findings));
    m_list->clear();
    for (const rules::Finding& f : m_findings) {
        auto* item = new QTreeWidgetItem(m_list);
        const bool error = f.severity == Severity::Error;
        item->setText(SeverityColumn, error ? QStringLiteral("Error") : QStringLiteral("Warning"));
        item->setIcon(SeverityColumn, style()->standardIcon(error ? QStyle::SP_MessageBoxCritical
                                                                  : QStyle::SP_MessageBoxWarning));
        item->setText(SectionColumn, QString::fromLatin1(rules::sectionKeyword(f.section)));
        item->setText(RecordColumn, recordText(f));
        item->setText(MessageColumn, QString::fromLatin1(f.problem));
        // The column shows the short problem, and the tooltip carries the full message.
        item->setToolTip(MessageColumn, QString::fromLatin1(f.message));
    }
    // Every column but Problem is sized to its contents, since Problem stretches.
    for (int c = SeverityColumn; c < MessageColumn; ++c)
        m_list->resizeColumnToContents(c);
    // Selects the first finding when there is one.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CheckReport::openRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_findings.size())
        return;
    // Taken as a copy, since refresh below replaces m_findings.
    const rules::Finding finding = m_findings[static_cast<size_t>(row)];
    m_open(finding);
    // The editor may have changed the tables.
    refresh();
    // Keeps the cursor near where it was. Example: opening row 4 of 5, where fixing it leaves 3
    // findings, selects row 2. An empty list gives -1 and selects nothing.
    const int again = std::min(row, m_list->topLevelItemCount() - 1);
    if (again >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(again));
}

} // namespace mainwindow
