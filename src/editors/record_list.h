// One list of records in a section editor: the list box, the number of the
// record shown in the fields, and the bindings between those fields and the
// record. Most editors have one; the other settings editor has four.
#pragma once

#include "field_binding.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QListWidget;
class QWidget;

namespace editors {

class RecordList {
public:
    using Count = std::function<int()>;
    using Name = std::function<std::string(int index)>;

    RecordList(QListWidget* widget, Count count, Name name);

    QListWidget* widget() const { return m_widget; }

    // The record shown in the fields, from 1; 0 while none is.
    int current() const { return m_current; }
    void setCurrent(int number) { m_current = number; }

    void add(std::unique_ptr<FieldBinding> binding) { m_bindings.push_back(std::move(binding)); }

    // Names the control that shows `field` of the record, as the field
    // changes name it within a record ("att", "titles/2/0"; empty for a list
    // whose records are single values), so that whatever points at a field
    // (a check finding, a search result) can focus its control.
    void setControl(std::string field, QWidget* control);
    // The control named for `field`; null when the editor shows none (the
    // field is the list item itself, or no control shows it).
    QWidget* control(std::string_view field) const;

    // The selected record's number from 1, or 0 when nothing is selected.
    int selectedNumber() const;
    void select(int number);

    // Shows record `number` through every binding.
    void showRecord(int number);
    // Throws when a field cannot be stored; nothing has been stored then.
    void checkFields() const;
    // Stores every binding into record `number`.
    void storeRecord(int number);

    // Fills the list anew from the names (the selection is cleared).
    void refill();
    // Sets the item texts from the names, keeping items and selection.
    void refreshTexts();

private:
    QListWidget* m_widget;
    Count m_count;
    Name m_name;
    Bindings m_bindings;
    std::vector<std::pair<std::string, QWidget*>> m_controls;
    int m_current = 0;
};

} // namespace editors
