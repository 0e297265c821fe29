// The other settings editor: the caravan goods, the unit orders with their key
// letters, the difficulty levels and the attitudes, four lists side by side.
//
// It is built for retyping from the keyboard: Enter in a field stores it and
// shows the next entry of the same list (after the last, the first) with its
// text selected; an order is retyped as name, Enter, key letter, Enter. The
// dialog has no default button, so Enter never closes it from a field or list.
#pragma once

#include "list_editor.h"

#include <functional>
#include <map>

class QLineEdit;

namespace editors {

class TFormOther : public ListEditor {
    Q_OBJECT
public:
    TFormOther(rules::RulesDocument& doc, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class KeyLetterBinding;

    // Stores everything shown and shows the entry after the shown one in `list`.
    void showNext(RecordList& list);
    void onEnter(QLineEdit* field, std::function<void()> action);

    std::map<QObject*, std::function<void()>> m_enterActions;
};

} // namespace editors
