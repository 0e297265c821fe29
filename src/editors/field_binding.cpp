/*
 * Implements the bindings declared in the header, with one small class per kind of control. Each
 * class holds the control and an accessor from a record index to a document field, and factory
 * functions hide the classes behind FieldBinding. show copies a field into the control, check may
 * throw for input that cannot be stored, and store copies the control back. PartialBinding wraps
 * another binding and remembers what its last show decided, so its check depends on show having
 * come first.
 */
#include "field_binding.h"

#include "controls/numeric_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace editors {

// The two conversions map byte values 0 to 255 one to one onto the same character codes, so
// reading a name and writing it back unchanged gives the same bytes.
QString fromLatin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toLatin1(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

namespace {

// check calls asInteger only for the exception it may throw; store calls it again, so a store
// without a prior check can throw too.
class NumberBinding : public FieldBinding {
public:
    NumberBinding(controls::TVelNumericEdit* edit, IntField field) : m_edit(edit), m_field(std::move(field)) {}
    void show(int index) override { m_edit->setAsInteger(m_field(index)); }
    void check() const override { (void)m_edit->asInteger(); }
    void store(int index) override { m_field(index) = m_edit->asInteger(); }

private:
    controls::TVelNumericEdit* m_edit;
    IntField m_field;
};

class ChoiceBinding : public FieldBinding {
public:
    ChoiceBinding(QComboBox* box, IntField field) : m_box(box), m_field(std::move(field)) {}
    // A record value of 5 with four entries shows index -1, a blank box, and store then leaves the
    // 5 in place; no check is needed since the box always holds an entry or none.
    void show(int index) override
    {
        const std::int32_t value = m_field(index);
        m_box->setCurrentIndex(value >= 0 && value < m_box->count() ? value : -1);
    }
    void store(int index) override
    {
        if (m_box->currentIndex() >= 0)
            m_field(index) = m_box->currentIndex();
    }

private:
    QComboBox* m_box;
    IntField m_field;
};

class TextBinding : public FieldBinding {
public:
    TextBinding(QLineEdit* edit, TextGet get, TextSet set) : m_edit(edit), m_get(std::move(get)), m_set(std::move(set)) {}
    void show(int index) override { m_edit->setText(fromLatin1(m_get(index))); }
    void store(int index) override { m_set(index, toLatin1(m_edit->text())); }

private:
    QLineEdit* m_edit;
    TextGet m_get;
    TextSet m_set;
};

class SliderBinding : public FieldBinding {
public:
    SliderBinding(QSlider* slider, IntField field) : m_slider(slider), m_field(std::move(field)) {}
    // With a range of 0 to 10, a stored 14 shows as 10, and the next store writes 10 back even if
    // the user moved nothing.
    void show(int index) override
    {
        m_slider->setValue(std::clamp(m_field(index), m_slider->minimum(), m_slider->maximum()));
    }
    void store(int index) override { m_field(index) = m_slider->value(); }

private:
    QSlider* m_slider;
    IntField m_field;
};

class FlagsBinding : public FieldBinding {
public:
    FlagsBinding(std::vector<QCheckBox*> boxes, std::function<rules::ShortString<15>&(int)> field)
        : m_boxes(std::move(boxes)), m_field(std::move(field))
    {
    }
    // For the text "101" and five boxes, boxes 0 and 2 are ticked and boxes 1, 3 and 4 are not.
    void show(int index) override
    {
        const std::string& flags = m_field(index).str();
        for (size_t k = 0; k < m_boxes.size(); ++k)
            m_boxes[k]->setChecked(k < flags.size() && flags[k] == '1');
    }
    // Those boxes store as "10100": the result always has one character per box, so characters
    // beyond the last box are dropped.
    void store(int index) override
    {
        std::string flags(m_boxes.size(), '0');
        for (size_t k = 0; k < m_boxes.size(); ++k) {
            if (m_boxes[k]->isChecked())
                flags[k] = '1';
        }
        m_field(index) = flags;
    }

private:
    std::vector<QCheckBox*> m_boxes;
    std::function<rules::ShortString<15>&(int)> m_field;
};

// m_shownApplies records whether the record last shown applied, since check gets no index; it
// starts true, so a check before any show asks the inner binding.
class PartialBinding : public FieldBinding {
public:
    PartialBinding(std::function<bool(int)> applies, std::unique_ptr<FieldBinding> inner, std::vector<QWidget*> controls,
                   std::function<void()> showDefault)
        : m_applies(std::move(applies)), m_inner(std::move(inner)), m_controls(std::move(controls)),
          m_showDefault(std::move(showDefault))
    {
    }
    void show(int index) override
    {
        m_shownApplies = m_applies(index);
        if (m_shownApplies)
            m_inner->show(index);
        else
            m_showDefault();
        for (QWidget* w : m_controls)
            w->setEnabled(m_shownApplies);
    }
    void check() const override
    {
        if (m_shownApplies)
            m_inner->check();
    }
    // store asks applies again for the index it is given rather than using the remembered answer.
    void store(int index) override
    {
        if (m_applies(index))
            m_inner->store(index);
    }

private:
    std::function<bool(int)> m_applies;
    std::unique_ptr<FieldBinding> m_inner;
    std::vector<QWidget*> m_controls;
    std::function<void()> m_showDefault;
    bool m_shownApplies = true;
};

} // namespace

std::unique_ptr<FieldBinding> numberBinding(controls::TVelNumericEdit* edit, IntField field)
{
    return std::make_unique<NumberBinding>(edit, std::move(field));
}

std::unique_ptr<FieldBinding> choiceBinding(QComboBox* box, IntField field)
{
    return std::make_unique<ChoiceBinding>(box, std::move(field));
}

std::unique_ptr<FieldBinding> textBinding(QLineEdit* edit, TextGet get, TextSet set)
{
    return std::make_unique<TextBinding>(edit, std::move(get), std::move(set));
}

// Both accessors hold `names` by reference, so the vector must outlive the binding, and the index
// is not checked against its size.
std::unique_ptr<FieldBinding> nameBinding(QLineEdit* edit, std::vector<std::string>& names)
{
    return textBinding(
        edit, [&names](int i) { return names[static_cast<size_t>(i)]; },
        [&names](int i, const std::string& s) { names[static_cast<size_t>(i)] = s; });
}

std::unique_ptr<FieldBinding> sliderBinding(QSlider* slider, IntField field)
{
    return std::make_unique<SliderBinding>(slider, std::move(field));
}

std::unique_ptr<FieldBinding> flagsBinding(std::vector<QCheckBox*> boxes,
                                           std::function<rules::ShortString<15>&(int)> field)
{
    return std::make_unique<FlagsBinding>(std::move(boxes), std::move(field));
}

std::unique_ptr<FieldBinding> onlyFor(std::function<bool(int index)> applies, std::unique_ptr<FieldBinding> inner,
                                      std::vector<QWidget*> controls, std::function<void()> showDefault)
{
    return std::make_unique<PartialBinding>(std::move(applies), std::move(inner), std::move(controls),
                                            std::move(showDefault));
}

} // namespace editors
