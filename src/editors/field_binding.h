// The link between one control of a section editor and one field of the
// record it shows. An editor declares its bindings; the shared list-editor code
// shows a record through them and writes it back through them.
#pragma once

#include "rules/short_string.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
namespace controls { class TVelNumericEdit; }
class QWidget;

namespace editors {

class FieldBinding {
public:
    virtual ~FieldBinding() = default;
    // Shows field `index` (0-based record) in the control.
    virtual void show(int index) = 0;
    // Throws when the control holds nothing that can be stored (a numeric
    // field whose text is no number). Nothing is stored before every check passed.
    virtual void check() const {}
    // Stores the control's value into the field of record `index`.
    virtual void store(int index) = 0;
};

using Bindings = std::vector<std::unique_ptr<FieldBinding>>;

// Accessors from a record index to a field of the rules document.
using IntField = std::function<std::int32_t&(int index)>;
using TextGet = std::function<std::string(int index)>;
using TextSet = std::function<void(int index, const std::string& text)>;

// Field `member` of record `index` in `records` (an array or vector of records).
template <class Records, class Field, class Record>
std::function<Field&(int index)> fieldOf(Records& records, Field Record::*member)
{
    return [&records, member](int i) -> Field& { return records[static_cast<std::size_t>(i)].*member; };
}

// Entry `index` of `values` (an array or vector of integers).
template <class Values>
IntField entryOf(Values& values)
{
    return [&values](int i) -> std::int32_t& { return values[static_cast<std::size_t>(i)]; };
}

// A numeric field showing an integer; the write-back takes its value truncated towards zero.
std::unique_ptr<FieldBinding> numberBinding(controls::TVelNumericEdit* edit, IntField field);
template <class Records, class Record>
std::unique_ptr<FieldBinding> numberBinding(controls::TVelNumericEdit* edit, Records& records, std::int32_t Record::*member)
{
    return numberBinding(edit, fieldOf(records, member));
}

// A choice list whose entry position is the stored integer. A value outside
// the list shows no entry, and then the stored value is written back unchanged.
std::unique_ptr<FieldBinding> choiceBinding(QComboBox* box, IntField field);
template <class Records, class Record>
std::unique_ptr<FieldBinding> choiceBinding(QComboBox* box, Records& records, std::int32_t Record::*member)
{
    return choiceBinding(box, fieldOf(records, member));
}

// A text field (single-byte text, shown as Latin-1).
std::unique_ptr<FieldBinding> textBinding(QLineEdit* edit, TextGet get, TextSet set);

// A text field for a short string of a record, cut to its width when stored.
template <class Records, class Record, std::size_t N>
std::unique_ptr<FieldBinding> shortStringBinding(QLineEdit* edit, Records& records,
                                                 rules::ShortString<N> Record::*member)
{
    auto field = fieldOf(records, member);
    return textBinding(
        edit, [field](int i) { return field(i).str(); }, [field](int i, const std::string& s) { field(i) = s; });
}

// A slider; a value beyond its ends shows at the nearer end and is stored as that end.
std::unique_ptr<FieldBinding> sliderBinding(QSlider* slider, IntField field);
template <class Records, class Record>
std::unique_ptr<FieldBinding> sliderBinding(QSlider* slider, Records& records, std::int32_t Record::*member)
{
    return sliderBinding(slider, fieldOf(records, member));
}

// Check boxes for the characters of a flags text: box k stands for character k.
// A text shorter than the boxes leaves the missing positions unticked; the
// write-back builds a new text of "0" and "1" from the boxes.
std::unique_ptr<FieldBinding> flagsBinding(std::vector<QCheckBox*> boxes,
                                           std::function<rules::ShortString<15>&(int)> field);
template <class Records, class Record>
std::unique_ptr<FieldBinding> flagsBinding(std::vector<QCheckBox*> boxes, Records& records,
                                           rules::ShortString<15> Record::*member)
{
    return flagsBinding(std::move(boxes), fieldOf(records, member));
}

// A binding that applies only to some records. For the others the controls
// are disabled, `showDefault` fills them, and nothing is stored.
std::unique_ptr<FieldBinding> onlyFor(std::function<bool(int index)> applies, std::unique_ptr<FieldBinding> inner,
                                      std::vector<QWidget*> controls, std::function<void()> showDefault);

// A text field showing record names that are list items (a table's `names`),
// stored whole: the list and the saved file show the same text.
std::unique_ptr<FieldBinding> nameBinding(QLineEdit* edit, std::vector<std::string>& names);

// Rules text is single-byte: bytes become characters one to one.
QString fromLatin1(const std::string& bytes);
std::string toLatin1(const QString& text);

} // namespace editors
