#include "other_settings_editor.h"

#include "form_builder.h"

#include "controls/limited_line_edit.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <iterator>
#include <utility>

namespace editors {

// The order's key letter as a one-character field. An emptied field keeps the
// letter the order had, so the write-back never loses what the file held.
class TFormOther::KeyLetterBinding : public FieldBinding {
public:
    KeyLetterBinding(rules::UnitOrders& orders, QLineEdit* edit) : m_orders(orders), m_edit(edit) {}
    void show(int index) override
    {
        const char key = m_orders.keys[static_cast<size_t>(index)];
        m_edit->setText(key == '\0' ? QString() : fromLatin1(std::string(1, key)));
    }
    void store(int index) override
    {
        const std::string text = toLatin1(m_edit->text());
        if (!text.empty())
            m_orders.keys[static_cast<size_t>(index)] = text[0];
    }

private:
    rules::UnitOrders& m_orders;
    QLineEdit* m_edit;
};

TFormOther::TFormOther(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormOther", QStringLiteral("Other Settings"), 562, 281);
    FormBuilder b(this);
    rules::RulesDocument& d = document();

    struct Column {
        const char* heading;
        const char* list;
        const char* field;
        rules::Section section;
        std::vector<std::string>* names;
    };
    const Column columns[] = {
        {"Caravan Goods", "ListBox1", "Edit1", rules::Section::Caravan, &d.caravan},
        {"Unit Orders", "ListBox2", "Edit2", rules::Section::Orders, &d.orders.names},
        {"Difficulty Levels", "ListBox3", "Edit4", rules::Section::Difficulty, &d.difficulty},
        {"Attitudes", "ListBox4", "Edit5", rules::Section::Attitudes, &d.attitudes},
    };
    constexpr int kColumnWidth = 130;
    constexpr int kColumnStep = 138;
    std::vector<QWidget*> order;
    std::vector<RecordList*> lists;
    std::vector<controls::LimitedLineEdit*> fields;
    for (size_t k = 0; k < std::size(columns); ++k) {
        const Column& c = columns[k];
        const int left = 8 + static_cast<int>(k) * kColumnStep;
        const bool orders = c.names == &d.orders.names;
        b.label(QString::fromLatin1(c.heading), left, 8);
        QListWidget* list = b.list(c.list, left, 24, kColumnWidth, 190);
        controls::LimitedLineEdit* field = b.text(c.field, left, 220, orders ? kColumnWidth - 24 : kColumnWidth,
                                                 rules::rangeOf(c.section, "name").max);
        // The field under a list edits its entry: it has the list's heading as its name.
        field->setAccessibleName(QString::fromLatin1(c.heading));
        RecordList& records = addList(list, *c.names);
        records.add(nameBinding(field, *c.names));
        // The orders are records of a name and a key letter; the other lists' records are their names.
        records.setControl(orders ? "name" : "", field);
        order.insert(order.end(), {list, field});
        lists.push_back(&records);
        fields.push_back(field);
        if (orders) {
            controls::LimitedLineEdit* key = b.text("Edit3", left + kColumnWidth - 20, 220, 20,
                                                        rules::rangeOf(rules::Section::Orders, "key").max);
            key->setAccessibleName(QStringLiteral("Key letter"));
            records.add(std::make_unique<KeyLetterBinding>(d.orders, key));
            records.setControl("key", key);
            order.push_back(key);
            fields.push_back(key);
        }
    }
    QPushButton* saveAll = b.button("BitBtn2", QStringLiteral("Save All"), 202, 248);
    QPushButton* cancel = b.button("BitBtn1", QStringLiteral("Cancel"), 285, 248);
    order.insert(order.end(), {saveAll, cancel});

    // fields: Edit1, Edit2, Edit3 (key letter), Edit4, Edit5.
    RecordList& ordersList = *lists[1];
    QLineEdit* orderName = fields[1];
    QLineEdit* keyLetter = fields[2];
    for (auto [field, list] : {std::pair{fields[0], lists[0]}, {fields[3], lists[2]}, {fields[4], lists[3]}}) {
        onEnter(field, [this, field, list] {
            showNext(*list);
            field->selectAll();
        });
    }
    onEnter(orderName, [keyLetter] {
        // Entering from the keyboard selects the letter, so the next key replaces it.
        keyLetter->setFocus(Qt::TabFocusReason);
        keyLetter->selectAll();
    });
    onEnter(keyLetter, [this, &ordersList, orderName] {
        showNext(ordersList);
        orderName->setFocus(Qt::TabFocusReason);
        orderName->selectAll();
    });

    // Whole copies: Cancel brings every text back byte for byte, whatever its length.
    addSnapshotOf(d.caravan);
    addSnapshotOf(d.orders);
    addSnapshotOf(d.difficulty);
    addSnapshotOf(d.attitudes);
    setButtons(saveAll, cancel, false);
    FormBuilder::keyboardOrder(order);
}

void TFormOther::onEnter(QLineEdit* field, std::function<void()> action)
{
    m_enterActions[field] = std::move(action);
    field->installEventFilter(this);
}

bool TFormOther::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is taken before the field sees it: it is never typed into a field.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto action = m_enterActions.find(watched);
        if (action != m_enterActions.end() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier) {
            action->second();
            return true;
        }
    }
    return ListEditor::eventFilter(watched, event);
}

void TFormOther::showNext(RecordList& list)
{
    const int count = list.widget()->count();
    if (list.current() <= 0 || count == 0)
        return;
    if (!UpdateItem())
        return;
    const int next = list.current() % count + 1;
    {
        // Shown below with this list as the one used, once.
        const QSignalBlocker block(list.widget());
        list.select(next);
    }
    DisplayLine(&list);
}

} // namespace editors
