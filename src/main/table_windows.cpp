/*
 * Keeps one table window per list section: it is made on its first open, handed to the prepare
 * callback, placed from its saved frame or beside the owner, and held in a QPointer slot by
 * section index, so later opens only bring it forward. The Tables menu and the button context
 * menus all lead to open. keepFrames merges the saved frames with those of the windows still
 * alive.
 */
#include "table_windows.h"

#include "window_place.h"

#include "document/rules_doc.h"
#include "rules/field_captions.h"
#include "rules/section_table.h"
#include "tables/table_window.h"

#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace mainwindow {

namespace {

// Frames are keyed by the table window's caption, not by the menu text that entryName gives.
std::string settingsName(rules::Section section)
{
    return tables::tableCaption(section).toStdString();
}

QString entryName(rules::Section section)
{
    const std::string_view caption = rules::sectionCaption(section);
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

} // namespace

TableWindows::TableWindows(document::RulesDoc& rules, QWidget& owner, std::map<std::string, WindowFrame> frames,
                           std::function<void(QWidget*)> prepare)
    : m_rules(rules), m_owner(owner), m_frames(std::move(frames)), m_prepare(std::move(prepare))
{
}

TableWindows::~TableWindows()
{
    // A window already destroyed reads as null here, and deleting null does nothing.
    for (const QPointer<tables::TableWindow>& window : m_windows)
        delete window.data();
}

tables::TableWindow* TableWindows::window(rules::Section section) const
{
    return m_windows[rules::sectionIndex(section)];
}

tables::TableWindow* TableWindows::open(rules::Section section)
{
    QPointer<tables::TableWindow>& window = m_windows[rules::sectionIndex(section)];
    if (!window) {
        window = new tables::TableWindow(m_rules, section, &m_owner);
        m_prepare(window);
        const auto frame = m_frames.find(settingsName(section));
        // The window is placed before its first show. A saved frame wins over the spot right of
        // the owner.
        placeWindow(*window, frame != m_frames.end() ? frame->second : besideWindow(m_owner, *window));
    }
    // This runs on every call, so reopening brings a window forward where the user left it.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QMenu* TableWindows::menu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Tables"), parent);
    menu->setObjectName(QStringLiteral("TablesMenu"));
    for (rules::Section section : rules::tableSections()) {
        QAction* entry = menu->addAction(entryName(section), this, [this, section] { open(section); });
        // The enabled state is read once, when the menu is built.
        entry->setEnabled(m_rules.isOpen());
    }
    return menu;
}

void TableWindows::offerOn(QPushButton* button, const std::vector<rules::Section>& sections)
{
    std::vector<rules::Section> listed;
    for (rules::Section section : sections) {
        const std::vector<rules::Section>& all = rules::tableSections();
        if (std::find(all.begin(), all.end(), section) != all.end())
            listed.push_back(section);
    }
    // Only sections that have a table count, so a button with none of them gets no menu.
    if (listed.empty())
        return;
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this, button, listed](QPoint at) {
        QMenu menu;
        menu.setObjectName(QStringLiteral("SectionMenu"));
        // One section, e.g. Units, gives a single "Open as Table" entry. Several give a submenu of
        // that name, with one entry per section caption.
        QMenu* into = listed.size() == 1 ? &menu : menu.addMenu(QStringLiteral("Open as Table"));
        for (rules::Section section : listed) {
            QAction* entry = into->addAction(listed.size() == 1 ? QStringLiteral("Open as Table") : entryName(section),
                                             this, [this, section] { open(section); });
            entry->setEnabled(m_rules.isOpen());
        }
        menu.exec(button->mapToGlobal(at));
    });
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), button);
    menuKey->setContext(Qt::WidgetShortcut);
    // Shift+F10 acts only while the button has focus, and it opens the menu over the button's
    // centre.
    connect(menuKey, &QShortcut::activated, button,
            [button] { emit button->customContextMenuRequested(button->rect().center()); });
}

void TableWindows::keepFrames(std::map<std::string, WindowFrame>& frames) const
{
    // Frames of sections never opened, or whose window is gone, stay as they were read.
    frames = m_frames;
    for (const QPointer<tables::TableWindow>& window : m_windows) {
        if (window)
            frames[settingsName(window->section())] = frameOf(*window);
    }
}

} // namespace mainwindow
