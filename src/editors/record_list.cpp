/*
 * Implements RecordList by turning list rows (from 0, -1 for none) into record numbers (from 1, 0
 * for none) and passing index number-1 to every binding to show, check or store. It also finds the
 * control named for a field, and rebuilds or retitles the items through the count and name
 * callbacks.
 */
#include "record_list.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace editors {

RecordList::RecordList(QListWidget* widget, Count count, Name name)
    : m_widget(widget), m_count(std::move(count)), m_name(std::move(name))
{
}

void RecordList::setControl(std::string field, QWidget* control)
{
    m_controls.emplace_back(std::move(field), control);
}

QWidget* RecordList::control(std::string_view field) const
{
    // With a field named twice, the first control added wins.
    for (const auto& [name, control] : m_controls) {
        if (name == field)
            return control;
    }
    return nullptr;
}

int RecordList::selectedNumber() const
{
    // No selection gives row -1, so 0; row 2 gives record 3.
    return m_widget->currentRow() + 1;
}

void RecordList::select(int number)
{
    m_widget->setCurrentRow(number - 1);
}

void RecordList::showRecord(int number)
{
    for (auto& binding : m_bindings)
        binding->show(number - 1);
}

void RecordList::checkFields() const
{
    for (const auto& binding : m_bindings)
        binding->check();
}

void RecordList::storeRecord(int number)
{
    for (auto& binding : m_bindings)
        binding->store(number - 1);
}

void RecordList::refill()
{
    // No selection signals are sent while the items are rebuilt.
    const QSignalBlocker block(m_widget);
    m_widget->clear();
    const int count = m_count();
    for (int i = 0; i < count; ++i)
        m_widget->addItem(fromLatin1(m_name(i)));
    m_widget->setCurrentRow(-1);
    m_current = 0;
}

void RecordList::refreshTexts()
{
    // Only rows present both in the list and in the names are retitled; no item is added or
    // removed.
    const int count = std::min(m_count(), m_widget->count());
    for (int i = 0; i < count; ++i) {
        const QString text = fromLatin1(m_name(i));
        if (m_widget->item(i)->text() != text)
            m_widget->item(i)->setText(text);
    }
}

} // namespace editors
