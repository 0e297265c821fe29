#include "list_editor.h"

#include "control_focus.h"
#include "feedback/error_handler.h"
#include "form_builder.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <exception>
#include <utility>

namespace editors {

ListEditor::ListEditor(rules::RulesDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormBuilder::useWindowFont(this);
}

ListEditor::~ListEditor() = default;

RecordList& ListEditor::addList(QListWidget* widget, RecordList::Count count, RecordList::Name name, bool followsLoads)
{
    m_lists.push_back(std::make_unique<RecordList>(widget, std::move(count), std::move(name)));
    m_followsLoads.push_back(followsLoads);
    RecordList* list = m_lists.back().get();
    list->refill();
    connect(widget, &QListWidget::currentItemChanged, this,
            [this, list, widget](QListWidgetItem*, QListWidgetItem* previous) {
                onSelectionChanged(list, previous ? widget->row(previous) : -1);
            });
    // Clicking the entry already shown writes the fields back and shows them again.
    widget->viewport()->installEventFilter(this);
    connect(widget, &QListWidget::itemClicked, this, [this, list, widget](QListWidgetItem* item) {
        if (widget->row(item) == m_rowAtPress)
            DisplayLine(list);
    });
    return *list;
}

RecordList& ListEditor::addList(QListWidget* widget, std::vector<std::string>& names)
{
    return addList(
        widget, [&names] { return static_cast<int>(names.size()); },
        [&names](int i) { return names[static_cast<size_t>(i)]; });
}

void ListEditor::setButtons(QPushButton* saveAll, QPushButton* cancel, bool enterSavesAll)
{
    m_enterSavesAll = enterSavesAll;
    if (enterSavesAll) {
        saveAll->setDefault(true);
    } else {
        // An auto-default button becomes the dialog's default while it has the
        // focus, and the first one it ever had stays the default afterwards.
        // Without auto-default no button is ever shown as the default;
        // keyPressEvent presses a focused button on Enter instead.
        for (QPushButton* button : {saveAll, cancel})
            button->setAutoDefault(false);
    }
    connect(saveAll, &QPushButton::clicked, this, &ListEditor::SaveAllClick);
    connect(cancel, &QPushButton::clicked, this, &ListEditor::CancelClick);
}

bool ListEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (auto& list : m_lists) {
            if (watched == list->widget()->viewport())
                m_rowAtPress = list->widget()->currentRow();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ListEditor::documentReloaded()
{
    for (size_t i = 0; i < m_lists.size(); ++i) {
        if (m_followsLoads[i])
            m_lists[i]->refill();
    }
}

void ListEditor::documentChanged()
{
    for (size_t i = 0; i < m_lists.size(); ++i) {
        if (!m_followsLoads[i])
            continue;
        RecordList& records = *m_lists[i];
        const int selected = records.selectedNumber();
        records.refill();
        if (selected > 0 && selected <= records.widget()->count()) {
            const QSignalBlocker block(records.widget());
            records.select(selected);
        }
    }
}

void ListEditor::selectForOpening(int number, int listIndex, std::optional<std::string> field)
{
    m_focusOnOpening = nullptr;
    if (listIndex < 0 || static_cast<size_t>(listIndex) >= m_lists.size())
        return;
    RecordList& records = *m_lists[static_cast<size_t>(listIndex)];
    if (number < 1 || number > records.widget()->count())
        return;
    {
        // The fields still hold the record of the last opening, which must not be
        // stored again: the selection changes without the write-back.
        const QSignalBlocker block(records.widget());
        records.select(number);
    }
    if (field)
        m_focusOnOpening = records.control(*field);
}

int ListEditor::currentRecord() const
{
    return m_lists.empty() ? 0 : m_lists.front()->current();
}

bool ListEditor::UpdateItem()
{
    try {
        for (auto& list : m_lists) {
            if (list->current() > 0)
                list->checkFields();
        }
    } catch (const std::exception& e) {
        feedback::ErrorHandler::report(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    for (auto& list : m_lists) {
        if (list->current() > 0) {
            list->storeRecord(list->current());
            list->refreshTexts();
        }
    }
    return true;
}

rules::RulesDocument ListEditor::documentWithShownRecords()
{
    try {
        for (auto& list : m_lists) {
            if (list->current() > 0)
                list->checkFields();
        }
    } catch (const std::exception&) {
        return m_doc;
    }
    // The bindings write into the editor's tables: store, take the copy, put back.
    rules::RulesDocument stored = m_doc;
    for (auto& list : m_lists) {
        if (list->current() > 0)
            list->storeRecord(list->current());
    }
    rules::RulesDocument shown = m_doc;
    m_doc = std::move(stored);
    return shown;
}

bool ListEditor::DisplayLine(RecordList* used)
{
    if (!UpdateItem())
        return false;
    for (auto& list : m_lists)
        list->setCurrent(list->selectedNumber());
    for (auto& list : m_lists) {
        if ((used == nullptr || used == list.get()) && list->current() > 0)
            list->showRecord(list->current());
    }
    return true;
}

void ListEditor::onSelectionChanged(RecordList* list, int previousRow)
{
    if (m_reverting)
        return;
    if (!DisplayLine(list)) {
        // The shown record could not be written back: the list stays on it.
        m_reverting = true;
        list->select(previousRow + 1);
        m_reverting = false;
    }
}

void ListEditor::FormShow()
{
    beforeShow();
    for (auto& part : m_snapshot)
        part.take();
    for (auto& list : m_lists) {
        list->setCurrent(0);
        if (list->selectedNumber() == 0 && list->widget()->count() > 0) {
            const QSignalBlocker block(list->widget());
            list->select(1);
        }
    }
    DisplayLine(nullptr);
    // A field asked for is focused once the record shows, so that a control
    // this record leaves disabled is passed by and the list keeps the focus.
    QWidget* asked = std::exchange(m_focusOnOpening, nullptr);
    if (asked && asked->isEnabled())
        focusControl(*asked);
    else if (!m_lists.empty())
        m_lists.front()->widget()->setFocus(Qt::OtherFocusReason);
}

void ListEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only an opening takes the snapshot, not a window brought back from the task bar.
    if (!event->spontaneous())
        FormShow();
}

void ListEditor::SaveAllClick()
{
    if (UpdateItem())
        accept();
}

void ListEditor::CancelClick()
{
    for (auto& part : m_snapshot)
        part.restore();
    for (auto& list : m_lists)
        list->refreshTexts();
    afterCancel();
    reject();
}

void ListEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelClick();
        return;
    }
    if (!m_enterSavesAll && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A focused button is pressed; Enter that no field took does nothing else.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace editors
