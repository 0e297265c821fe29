/*
 * Searches on each keystroke, on each document change while visible and on each show. refresh
 * turns the field's text into Latin-1 bytes, asks rules::searchRules, and flattens the results
 * into m_places, texts first and references after, which the tree's rows mirror one for one by
 * index. openRow maps a row back through m_places to the OpenPlace callback. The document listener
 * added in the constructor is removed in the destructor.
 */
#include "find_window.h"

#include "editors/form_builder.h"

#include "rules/field_captions.h"
#include "rules/field_changes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

namespace mainwindow {

namespace {

// Indices of the result columns; refresh sizes all of them to their contents except ValueColumn,
// which stretches.
enum Column { SectionColumn, RecordColumn, FieldColumn, ValueColumn };

// Each byte becomes one character, and the size is passed, so embedded NUL bytes are kept.
QString latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The rules file holds single bytes: a text with a character beyond Latin-1
// stands nowhere in it.
std::optional<std::string> latin1Bytes(const QString& text)
{
    // A character above 0xFF gives nullopt, and refresh then lists nothing.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; }))
        return std::nullopt;
    return text.toLatin1().toStdString();
}

// counted(1, "place", "places") gives "1 place", counted(3, ...) gives "3 places", and 0 takes the
// plural.
QString counted(std::size_t n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

FindWindow::FindWindow(document::RulesDoc& rules, OpenPlace open, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rules(rules), m_open(std::move(open))
{
    setObjectName(QStringLiteral("FormFind"));
    setWindowTitle(QStringLiteral("Find"));
    editors::FormBuilder::useWindowFont(this);
    resize(560, 340);

    auto* caption = new QLabel(QStringLiteral("&Find:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setPlaceholderText(QStringLiteral("A name or text, or an advance's name or code"));
    m_text->setClearButtonEnabled(true);
    caption->setBuddy(m_text);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Results"));
    m_list->setAccessibleName(QStringLiteral("Results"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        {QStringLiteral("Section"), QStringLiteral("Record"), QStringLiteral("Field"), QStringLiteral("Value")});
    m_list->header()->setStretchLastSection(true);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(caption);
    searchRow->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    setTabOrder(m_text, m_list);

    // Searching a whole document takes far less than a keystroke's time.
    connect(m_text, &QLineEdit::textChanged, this, &FindWindow::refresh);
    // Enter in the search field goes on to the results, ready for the next Enter to open one.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        // With no results, Enter leaves the focus in the field.
        if (m_list->topLevelItemCount() == 0)
            return;
        // A row that is already current stays so; otherwise the first row is chosen.
        if (!m_list->currentItem())
            m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->setFocus(Qt::OtherFocusReason);
    });
    // itemActivated carries both Enter and a double-click; the row goes through openRow, which
    // checks its range.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { openRow(m_list->indexOfTopLevelItem(item)); });

    // The id is kept so the destructor can remove the listener; until then the document calls this
    // window on each change. Saved and History events leave the list as it is.
    m_listener = m_rules.listeners().add([this](const document::RulesEvent& event) {
        // A hidden window searches when it is shown again.
        if (isVisible() && event.kind != document::ChangeKind::Saved && event.kind != document::ChangeKind::History)
            refresh();
    });
    // The first search runs with an empty field, so the summary shows the prompt.
    refresh();
}

FindWindow::~FindWindow()
{
    m_rules.listeners().remove(m_listener);
}

void FindWindow::refresh()
{
    const rules::RulesDocument& doc = m_rules.content();
    const std::optional<std::string> text = latin1Bytes(m_text->text());
    // Text that cannot be written in Latin-1 searches nothing, so the summary says "Found
    // nowhere."
    m_results = text ? rules::searchRules(doc, *text) : rules::SearchResults{};

    // The result shown before stays current when it is still found.
    const int oldRow = m_list->indexOfTopLevelItem(m_list->currentItem());
    // The old path is read before m_places is replaced, since row numbers refer to the old list;
    // no current item gives row -1 and an empty path.
    const std::string oldPath = oldRow >= 0 ? m_places[static_cast<std::size_t>(oldRow)].path : std::string();

    m_places = m_results.texts;
    m_places.insert(m_places.end(), m_results.references.begin(), m_results.references.end());
    // The advance counts from 1: advance 1 is names[0].
    const QString advanceName = m_results.advance
        ? latin1(doc.advances.names[static_cast<std::size_t>(*m_results.advance - 1)])
        : QString();

    m_list->clear();
    int current = -1;
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        const rules::FieldPlaceFound& place = m_places[i];
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(SectionColumn, QString::fromLatin1(rules::sectionCaption(place.section)));
        // Records are shown counted from 1, so record 0 reads "1" and its name.
        item->setText(RecordColumn, QString::number(place.record + 1) + QLatin1Char(' ')
                                        + latin1(rules::recordNameOf(doc, place.section, place.record)));
        item->setText(FieldColumn, QString::fromStdString(rules::fieldCaption(place.section, place.field)));
        // A text as it stands; a reference by the name of the advance it refers to.
        const bool reference = i >= m_results.texts.size();
        // Rows past the texts are references: with 2 texts and 3 references, rows 0 and 1 show
        // their text and rows 2 to 4 the advance's name.
        item->setText(ValueColumn, reference ? advanceName : latin1(rules::fieldText(doc, place.path)));
        if (place.path == oldPath)
            current = static_cast<int>(i);
    }
    // When the old place is gone, the old row number stays current, clamped to the last row: old
    // row 5 in a list now 3 long gives row 2; an empty list gives -1 and nothing is current.
    if (current < 0 && oldRow >= 0)
        current = std::min(oldRow, m_list->topLevelItemCount() - 1);
    if (current >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(current));
    for (int c = SectionColumn; c < ValueColumn; ++c)
        m_list->resizeColumnToContents(c);
    m_summary->setText(summary(m_results));
}

QString FindWindow::summary(const rules::SearchResults& results) const
{
    // An empty field shows the prompt whatever the results hold.
    if (m_text->text().isEmpty())
        return QStringLiteral("Type a name or a text, or an advance's name or code.");
    if (results.texts.empty() && !results.advance)
        return QStringLiteral("Found nowhere.");
    // With an advance found, this reads for example "Found in 2 names or texts; " and the name,
    // then " is used in 3 places."
    QString text = QStringLiteral("Found in ") + counted(results.texts.size(), "name or text", "names or texts");
    if (results.advance) {
        const std::string& name = m_rules.content().advances.names[static_cast<std::size_t>(*results.advance - 1)];
        text += QStringLiteral("; ") + latin1(name) + QStringLiteral(" is used in ")
            + counted(results.references.size(), "place", "places");
    }
    return text + QLatin1Char('.');
}

void FindWindow::openRow(int row)
{
    // A row outside the list, -1 included, opens nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= m_places.size())
        return;
    // The editor may change the document, and with it the list, while it runs.
    const rules::FieldPlaceFound place = m_places[static_cast<std::size_t>(row)];
    m_open(place);
}

void FindWindow::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without modifiers closes; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The document may have changed while the window was hidden.
    if (!event->spontaneous())
        refresh();
}

} // namespace mainwindow
