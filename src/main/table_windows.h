// The table windows of the main window: one per list section, made when first
// opened and shown again after that, several open at once. Each opens where
// it was last and as large (the settings file's section "Units Table" and so
// on), the first time beside the main window. They are offered by the
// context menus of the section buttons ("Open as Table") and by the "Tables"
// menu of the main window's own context menu.
#pragma once

#include "settings.h"

#include "rules/sections.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QMenu;
class QPushButton;
class QWidget;

namespace document { class RulesDoc; }
namespace tables { class TableWindow; }

namespace mainwindow {

class TableWindows : public QObject {
    Q_OBJECT
public:
    // `frames`: the places read from the settings file. `prepare` is given
    // each window once made (the main window's undo and redo keys).
    TableWindows(document::RulesDoc& rules, QWidget& owner, std::map<std::string, WindowFrame> frames,
                 std::function<void(QWidget*)> prepare);
    // The windows go with this: they listen to the document, which may go first.
    ~TableWindows() override;

    // Shows the section's table, made now if it was not yet.
    tables::TableWindow* open(rules::Section section);
    // The section's table once made, else null.
    tables::TableWindow* window(rules::Section section) const;

    // "Tables": one entry per section, enabled once rules are loaded.
    QMenu* menu(QWidget* parent);
    // Gives `button` a context menu (the mouse, the Menu key, Shift+F10) that
    // opens the tables of `sections`: "Open as Table" for one, a submenu of
    // that name for several. A button of no list section gets none.
    void offerOn(QPushButton* button, const std::vector<rules::Section>& sections);

    // The places to keep: those of the windows made, the others as read.
    void keepFrames(std::map<std::string, WindowFrame>& frames) const;

private:
    document::RulesDoc& m_rules;
    QWidget& m_owner;
    std::map<std::string, WindowFrame> m_frames;
    std::function<void(QWidget*)> m_prepare;
    std::array<QPointer<tables::TableWindow>, rules::kSectionCount> m_windows;
};

} // namespace mainwindow
