#include "main_window.h"

#include "check_report.h"
#include "dropped_files.h"
#include "file_label.h"
#include "find_window.h"
#include "glyph_button.h"
#include "history_window.h"
#include "picture_file.h"
#include "progress_form.h"
#include "recovery_keeper.h"
#include "table_windows.h"
#include "window_place.h"

#include "editors/advances_editor.h"
#include "editors/cosmic_editor.h"
#include "editors/form_builder.h"
#include "editors/governments_editor.h"
#include "editors/improvements_editor.h"
#include "editors/leaders_editor.h"
#include "editors/list_editor.h"
#include "editors/other_settings_editor.h"
#ifdef TRE_TECHTREE
#include "editors/tech_tree_link.h"
#endif
#include "editors/terrain_editor.h"
#include "editors/units_editor.h"
#include "editors/wonder_expiry_editor.h"
#include "feedback/error_handler.h"
#include "feedback/wait_cursor.h"

#include "gif/qt/gif_qt.h"

#include "rules/rules_merge.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QShortcut>
#include <QStandardPaths>


namespace mainwindow {

namespace {

constexpr int kMainWindow = 1; // settings section "Window 1"
constexpr QSize kButtonSize(121, 25);
constexpr int kRecentPathWidth = 480; // how wide a path in a Recent menu may be drawn

template <class Editor>
QDialog* makeEditor(rules::RulesDocument& doc, QWidget* parent)
{
    return new Editor(doc, parent);
}

QStringList qtPaths(const std::vector<std::string>& paths)
{
    QStringList list;
    for (const std::string& path : paths)
        list << QFile::decodeName(path.c_str());
    return list;
}

QString folderWithSeparator(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash + 1);
}

WindowPlace& placeIn(SettingsValues& settings, int window)
{
    return settings.windows[static_cast<size_t>(window - 1)];
}

} // namespace

std::span<const ButtonRow> TFormMain::buttonRows()
{
    using E = Enabled;
    using S = rules::Section;
    using namespace editors;
    static const ButtonRow rows[] = {
        {"BitBtn2", "Load Rules", {16, 264}, Glyph::None, E::Always, &TFormMain::LoadRules},
        {"BitBtn1", "Cosmic Rules", {16, 88}, Glyph::Cosmic, E::WithRules, nullptr, makeEditor<TFormCosmic>,
         &TFormMain::openCosmic, 3, S::Cosmic, 1},
        {"BitBtn3", "Advances     ", {16, 120}, Glyph::Advances, E::WithRules, nullptr, makeEditor<TFormCivilize>,
         &TFormMain::openModal, 2, S::Advances, 1},
        {"BitBtn4", "Improvements", {152, 88}, Glyph::Improvements, E::WithRules, nullptr, makeEditor<TFormImprove>,
         &TFormMain::openModal, 9, S::Improvements, 1},
        {"BitBtn5", "Wonders        ", {152, 120}, Glyph::Wonders, E::WithRules, nullptr, makeEditor<TFormEndWonder>,
         &TFormMain::openModal, 8, S::WonderExpiry, 1},
        {"BitBtn6", "Units              ", {16, 152}, Glyph::Units, E::WithRules, nullptr, makeEditor<TFormLstUnits>,
         &TFormMain::BitBtn6Click, 10, S::Units, 1},
        {"BitBtn7", "Save Rules", {152, 264}, Glyph::None, E::WithRules, &TFormMain::SaveRules},
        {"BitBtn8", "Load Units.GIF", {16, 296}, Glyph::None, E::Always, &TFormMain::LoadUnitsGIF},
        {"BitBtn9", "Save Units.GIF", {152, 296}, Glyph::None, E::WithPicture, &TFormMain::SaveUnitsGIF},
        {"BitBtn10", "Terrain          ", {152, 152}, Glyph::Terrain, E::WithRules, nullptr, makeEditor<TFormTerrain>,
         &TFormMain::openModal, 7, S::Terrain, 1},
        {"BitBtn11", "Government  ", {16, 184}, Glyph::Government, E::WithRules, nullptr,
         makeEditor<TFormGovernment>, &TFormMain::openModal, 4, S::Governments, 1},
        {"BitBtn12", "Leaders        ", {152, 184}, Glyph::Leaders, E::WithRules, nullptr, makeEditor<TFormLeaders>,
         &TFormMain::openModal, 5, S::Leaders, 1},
        {"BitBtn13", "Other            ", {16, 216}, Glyph::Other, E::WithRules, nullptr, makeEditor<TFormOther>,
         &TFormMain::openModal, 6, S::Caravan, 4},
        // Our own, in the free place right of "Other".
        {"CheckRules", "Check Rules", {152, 216}, Glyph::None, E::WithRules, &TFormMain::CheckRulesClick},
    };
    return rows;
}

TFormMain::TFormMain(std::string settingsPath, std::unique_ptr<FileChooser> chooser)
    : m_settingsPath(settingsPath.empty() ? defaultSettingsPath() : std::move(settingsPath))
    , m_chooser(chooser ? std::move(chooser) : std::make_unique<DialogFileChooser>())
{
    m_disk = new DiskChanges(
        m_workspace,
        [this](DiskChanges::Kind kind, const QString& path) {
            kind == DiskChanges::Kind::Rules ? loadRulesFrom(path) : loadPictureFrom(path);
            showFileLabels();
        },
        this);
    FormCreate();
}

TFormMain::~TFormMain()
{
    // The history and Find windows listen to the documents, which go before the child windows do.
    delete m_historyWindow.data();
    delete m_findWindow.data();
}

std::string TFormMain::defaultSettingsPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const std::string path = settingsFileLocation(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                                                  QFile::encodeName(config).toStdString());
    // A new user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).absolutePath());
    return path;
}

void TFormMain::FormCreate()
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tarvenor II Rules Editor v1.00"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    editors::FormBuilder::useWindowFont(this);
    setFixedSize(289, 338);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(programPicture());
    picture->setGeometry(16, 8, 33, 33);

    m_rulesLabel = new FileLabel(QStringLiteral("Rules:"), this);
    m_rulesLabel->setObjectName(QStringLiteral("Label3"));
    m_rulesLabel->setGeometry(16, 48, 289 - 24, 16);
    m_unitsLabel = new FileLabel(QStringLiteral("Units:"), this);
    m_unitsLabel->setObjectName(QStringLiteral("Label4"));
    m_unitsLabel->setGeometry(16, 64, 289 - 24, 16);

    // The section buttons' glyphs share one left edge.
    QStringList sectionCaptions;
    for (const ButtonRow& row : buttonRows()) {
        if (row.glyph != Glyph::None)
            sectionCaptions << QString::fromLatin1(row.caption);
    }
    const auto glyphColumn = std::make_shared<const GlyphColumn>(sectionCaptions, kButtonSize.width());

    QWidget* previous = nullptr;
    for (const ButtonRow& row : buttonRows()) {
        const QString caption = QString::fromLatin1(row.caption);
        QPushButton* widget = nullptr;
        if (row.glyph == Glyph::None) {
            widget = new QPushButton(caption, this);
        } else {
            widget = new GlyphButton(buttonGlyph(row.glyph), caption, glyphColumn, this);
        }
        widget->setObjectName(QString::fromLatin1(row.objectName));
        widget->setGeometry(QRect(row.position, kButtonSize));
        // Enter presses the focused button, as Space does.
        widget->setAutoDefault(true);
        widget->setEnabled(row.enabled == Enabled::Always);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
        m_buttons.push_back(Button{&row, widget});
    }
    for (Button& button : m_buttons)
        connect(button.widget, &QPushButton::clicked, this, [this, &button] { press(button); });
    // The load buttons offer the recent files in their context menus, from
    // the mouse, the Menu key or Shift+F10.
    for (Button& button : m_buttons) {
        const auto action = button.row->action;
        if (action != &TFormMain::LoadRules && action != &TFormMain::LoadUnitsGIF)
            continue;
        const Document document = action == &TFormMain::LoadRules ? Document::Rules : Document::Picture;
        button.widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button.widget, &QWidget::customContextMenuRequested, this, [this, document, &button](QPoint at) {
            recentFilesMenu(document)->exec(button.widget->mapToGlobal(at));
        });
        auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), button.widget);
        menuKey->setContext(Qt::WidgetShortcut);
        connect(menuKey, &QShortcut::activated, button.widget, [&button] {
            emit button.widget->customContextMenuRequested(button.widget->rect().center());
        });
    }
    // The usual keys for opening, saving and quitting; each does what its
    // button does (a disabled button, nothing), and quitting asks about
    // unsaved changes as the close box does.
    const auto pressOn = [this](QKeySequence keys, void (TFormMain::*action)()) {
        for (Button& button : m_buttons) {
            if (button.row->action == action)
                connect(new QShortcut(keys, this), &QShortcut::activated, button.widget, &QPushButton::click);
        }
    };
    pressOn(QKeySequence(Qt::CTRL | Qt::Key_O), &TFormMain::LoadRules);
    pressOn(QKeySequence(Qt::CTRL | Qt::Key_S), &TFormMain::SaveRules);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] { showFind(); });

    // The progress window belongs to no other window and stays hidden until a
    // picture is written.
    m_progress = std::make_unique<TProgressForm>();
    m_pictureOptions = codecOptionsShowingProgress(m_progress.get());

    // The editors are built when first opened; their places wait in m_settings.
    m_settings = readSettings(m_settingsPath);
    m_initialFolder = QString::fromStdString(m_settings.lastDir);
    placeWindow(*this, placeIn(m_settings, kMainWindow));
    // A rules file or a picture dropped on the window loads.
    setAcceptDrops(true);

    m_workspace.rules().listeners().add([this](const document::RulesEvent& event) {
        followRules(event);
        showFileLabels();
    });
    m_workspace.picture().listeners().add([this](const document::PictureEvent&) { showFileLabels(); });
    addHistoryKeys(this);

    // The list sections as tables, from the section buttons' context menus.
    m_tables = std::make_unique<TableWindows>(m_workspace.rules(), *this, m_settings.tables,
                                              [this](QWidget* window) { addHistoryKeys(window); });
    for (Button& button : m_buttons) {
        std::vector<rules::Section> sections;
        for (int i = 0; i < button.row->sectionCount; ++i)
            sections.push_back(static_cast<rules::Section>(static_cast<int>(button.row->firstSection) + i));
        m_tables->offerOn(button.widget, sections);
    }
}

void TFormMain::press(Button& button)
{
    feedback::ErrorHandler::run(this, [&] {
        if (button.row->action)
            (this->*button.row->action)();
        else
            runEditor(*button.row, editorOf(button));
    });
    // Whatever the button did may have changed or saved a document.
    showFileLabels();
}

QDialog& TFormMain::editorOf(Button& button)
{
    if (!button.editor) {
        button.editor = button.row->makeEditor(m_doc, this);
        placeWindow(*button.editor, placeIn(m_settings, button.row->window));
#ifdef TRE_TECHTREE
        if (auto* link = button.editor->findChild<editors::TechTreeLink*>())
            connect(link, &editors::TechTreeLink::windowMade, this, &TFormMain::placeTreeWindow);
#endif
    }
    return *button.editor;
}

void TFormMain::placeTreeWindow(QWidget* window)
{
    m_treeWindow = window;
    addHistoryKeys(window);
    // The first time beside the advances editor that opens it.
    const QWidget& owner = window->parentWidget() ? *window->parentWidget() : *this;
    placeWindow(*window, m_settings.techTree ? *m_settings.techTree : besideWindow(owner, *window));
}

editors::TFormLstUnits* TFormMain::unitsEditor()
{
    for (Button& button : m_buttons) {
        if (button.row->makeEditor == &makeEditor<editors::TFormLstUnits>)
            return static_cast<editors::TFormLstUnits*>(&editorOf(button));
    }
    return nullptr;
}

void TFormMain::enableButtons(Enabled when, bool enabled)
{
    for (Button& button : m_buttons) {
        if (button.row->enabled == when)
            button.widget->setEnabled(enabled);
    }
}

void TFormMain::SetButtons(bool enabled)
{
    enableButtons(Enabled::WithRules, enabled);
}

QString TFormMain::openFolder() const
{
    // Once a file has been chosen the dialog starts where it was, like the platform's own dialogs do.
    if (!rulesFileName().empty())
        return folderWithSeparator(rulesFileName());
    return m_initialFolder;
}

void TFormMain::LoadRules()
{
    if (!settleChanges(Document::Rules))
        return;
    const QString path =
        m_chooser->openFile(this, kRulesFilter, openFolder(), qtPaths(m_settings.recent.rules), QString());
    if (!path.isEmpty())
        loadRulesFrom(path);
}

void TFormMain::loadRulesFrom(const QString& path)
{
    const std::string fileName = QFile::encodeName(path).toStdString();
    // Every file is read into an empty document, so nothing of the file loaded
    // before stays behind; when the read fails, nothing here changes.
    rules::SourceLines lines;
    std::optional<rules::RulesDocument> loaded = readOfferingRestore(this, m_restoreQuestion, [&] {
        feedback::WaitCursor wait;
        return rules::loadRulesFile(fileName, rules::RulesDocument{}, &lines);
    });
    if (!loaded)
        return;
    // The editors' copy follows through followRules.
    m_workspace.rules().load(std::move(*loaded), fileName, std::move(lines.lenientNumbers));
    m_disk->remember(DiskChanges::Kind::Rules, fileName);
    rememberFile(Document::Rules, fileName);
    SetButtons(true);
}

void TFormMain::SaveRules()
{
    saveRules();
}

bool TFormMain::saveRules()
{
    // A change on disk is settled before the dialog, whose "Replace?" would
    // otherwise be the only question.
    if (!m_disk->settle(DiskChanges::Kind::Rules))
        return false;
    const QString path = m_chooser->saveFile(this, kRulesFilter, QString::fromStdString(rulesFileName()));
    if (path.isEmpty())
        return false;
    return writeRules(QFile::encodeName(path).toStdString());
}

bool TFormMain::writeRules(const std::string& fileName)
{
    // Also a change made while the dialog was open.
    if (fileName == rulesFileName() && !m_disk->settle(DiskChanges::Kind::Rules))
        return false;
    {
        feedback::WaitCursor wait;
        rules::saveRulesFile(fileName, document());
    }
    m_workspace.rules().markSaved(fileName);
    m_disk->remember(DiskChanges::Kind::Rules, fileName);
    rememberFile(Document::Rules, fileName);
    return true;
}

bool TFormMain::rulesChanged() const
{
    return m_workspace.rules().modified();
}

void TFormMain::runEditor(const ButtonRow& row, QDialog& editor)
{
    (this->*row.open)(editor);
    // Whatever way the editor ended, the tables hold what it wrote back
    // (Cancel has put its snapshot back): the differences are one step.
    m_workspace.rules().change(m_doc);
}

void TFormMain::followRules(const document::RulesEvent& event)
{
    using document::ChangeKind;
    const document::RulesStep* step = event.step;
    const bool fieldStep = step && !step->replacesAll();
    switch (event.kind) {
    case ChangeKind::Recorded:
        if (fieldStep) {
            // Mostly made from the editors' copy, where setting the fields
            // again changes nothing; a change from elsewhere (a merge) arrives
            // so, and may rename records the lists show.
            rules::applyChanges(m_doc, step->changes, rules::Direction::Forward);
            refreshEditorLists();
            return;
        }
        break;
    case ChangeKind::Undone:
    case ChangeKind::Redone:
        if (fieldStep) {
            // An undo is the step's field changes, not a copy of the tables.
            rules::applyChanges(m_doc, step->changes,
                                event.kind == ChangeKind::Undone ? rules::Direction::Backward : rules::Direction::Forward);
            refreshEditorLists();
            return;
        }
        break;
    case ChangeKind::Replaced:
        break;
    case ChangeKind::Saved:
    case ChangeKind::History:
        return;
    }
    // A whole document came in: a load, or the undo or redo of one.
    m_doc = document();
    for (Button& button : m_buttons) {
        if (auto* listEditor = qobject_cast<editors::ListEditor*>(button.editor))
            listEditor->documentReloaded();
    }
}

void TFormMain::refreshEditorLists()
{
    for (Button& button : m_buttons) {
        if (auto* listEditor = qobject_cast<editors::ListEditor*>(button.editor))
            listEditor->documentChanged();
    }
}

void TFormMain::openModal(QDialog& editor)
{
    editor.exec();
}

void TFormMain::openCosmic(QDialog& editor)
{
    // The cosmic editor gets the table's values and gives them back only after OK.
    static_cast<editors::TFormCosmic&>(editor).execOnDocument();
}

void TFormMain::BitBtn6Click(QDialog& editor)
{
    // The editor works on a copy of the picture; only Save All hands its
    // icons back. After Cancel or the close box they are dropped.
    auto& units = static_cast<editors::TFormLstUnits&>(editor);
    const document::PictureDoc& picture = m_workspace.picture();
    if (picture.isOpen())
        units.setPicture(pictureImage(), pictureFileName(), picture.file()->GlobalColorTable);
    else
        units.setPicture(QImage(), QString());
    const int result = units.exec();
    if (result == QDialog::Accepted && picture.isOpen()) {
        const rules::RulesDocument& rules = m_doc;
        document::IconNames names;
        names.unitName = [&rules](int number) {
            const auto index = static_cast<std::size_t>(number - 1);
            return index < rules.units.names.size() ? document::latin1ToUtf8(rules.units.names[index]) : std::string();
        };
        names.how = [&units](int number) { return units.howIconCame(number); };
        m_workspace.picture().change(bitmapOf(units.picture()), names);
    }
    // The picture lives in its document, not in the dialog.
    units.setPicture(QImage(), QString());
}

void TFormMain::LoadUnitsGIF()
{
    if (!settleChanges(Document::Picture))
        return;
    const QString path =
        m_chooser->openFile(this, kPictureFilter, openFolder(), qtPaths(m_settings.recent.pictures), QString());
    if (!path.isEmpty())
        loadPictureFrom(path);
}

void TFormMain::loadPictureFrom(const QString& path)
{
    // Read into a new object: a file that fails to load changes nothing here.
    std::optional<LoadedPicture> loaded = readOfferingRestore(this, m_restoreQuestion, [&] {
        feedback::WaitCursor wait;
        return loadPicture(QFile::encodeName(path).toStdString(), m_pictureOptions);
    });
    if (!loaded)
        return;
    // No editor is built for it: the units editor gets the picture when it opens.
    const std::string fileName = QFile::encodeName(path).toStdString();
    m_workspace.picture().load(std::shared_ptr<const gif::TGifFile>(std::move(loaded->file)), bitmapOf(loaded->bitmap),
                               fileName);
    m_disk->remember(DiskChanges::Kind::Picture, fileName);
    rememberFile(Document::Picture, fileName);
    enableButtons(Enabled::WithPicture, true);
}

void TFormMain::SaveUnitsGIF()
{
    saveUnitsGIF();
}

bool TFormMain::saveUnitsGIF()
{
    if (!m_disk->settle(DiskChanges::Kind::Picture))
        return false;
    const QString path = m_chooser->saveFile(this, kPictureFilter, pictureFileName());
    if (path.isEmpty())
        return false;
    return writeUnitsGIF(QFile::encodeName(path).toStdString());
}

bool TFormMain::writeUnitsGIF(const std::string& fileName)
{
    if (!picture() || (fileName == m_workspace.picture().fileName() && !m_disk->settle(DiskChanges::Kind::Picture)))
        return false;
    // However the save ends, the progress window does not stay behind.
    const auto hideProgress = qScopeGuard([this] { m_progress->hide(); });
    // Convert and write a copy; only a complete file replaces what is there,
    // and only then does the copy become the loaded picture.
    std::unique_ptr<gif::TGifFile> written = pictureWithBitmap(*picture(), pictureImage(), m_pictureOptions);
    {
        feedback::WaitCursor wait;
        written->SaveToFile(fileName, m_pictureOptions);
    }
    // The written table may hold colours added for pasted icons: the written
    // file is what the next save starts from.
    m_workspace.picture().markSaved(std::shared_ptr<const gif::TGifFile>(std::move(written)), fileName);
    m_disk->remember(DiskChanges::Kind::Picture, fileName);
    rememberFile(Document::Picture, fileName);
    return true;
}

bool TFormMain::pictureChanged() const
{
    return m_workspace.picture().modified();
}

QString TFormMain::pictureFileName() const
{
    return QFile::decodeName(m_workspace.picture().fileName().c_str());
}

QImage TFormMain::pictureImage() const
{
    return imageOf(m_workspace.picture().bitmap());
}

bool TFormMain::modalWindowOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void TFormMain::undo()
{
    if (!modalWindowOpen())
        m_workspace.undo();
}

void TFormMain::redo()
{
    if (!modalWindowOpen())
        m_workspace.redo();
}

void TFormMain::goToStep(std::size_t count)
{
    if (!modalWindowOpen())
        m_workspace.goTo(count);
}

std::unique_ptr<QMenu> TFormMain::editMenu()
{
    auto menu = std::make_unique<QMenu>(); // owned by the caller alone
    menu->setObjectName(QStringLiteral("EditMenu"));
    const QString undoText = QString::fromStdString(m_workspace.undoDescription());
    const QString redoText = QString::fromStdString(m_workspace.redoDescription());
    QAction* undoAction = menu->addAction(undoText.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + undoText);
    undoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    undoAction->setEnabled(m_workspace.canUndo());
    connect(undoAction, &QAction::triggered, this, &TFormMain::undo);
    QAction* redoAction = menu->addAction(redoText.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + redoText);
    redoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    redoAction->setEnabled(m_workspace.canRedo());
    connect(redoAction, &QAction::triggered, this, &TFormMain::redo);
    menu->addSeparator();
    QAction* history = menu->addAction(QStringLiteral("History..."));
    history->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    connect(history, &QAction::triggered, this, &TFormMain::showHistory);
    QAction* find = menu->addAction(QStringLiteral("Find..."));
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    find->setEnabled(m_workspace.rules().isOpen());
    connect(find, &QAction::triggered, this, &TFormMain::showFind);
    menu->addMenu(m_tables->menu(menu.get()));
    addMergeModAction(*menu);
    return menu;
}

void TFormMain::addMergeModAction(QMenu& menu)
{
    menu.addSeparator();
    QAction* mergeMod = menu.addAction(QStringLiteral("Merge Mod..."));
    mergeMod->setObjectName(QStringLiteral("MergeMod"));
    // A mod is merged into rules: there is nothing to merge into before a load.
    mergeMod->setEnabled(m_workspace.rules().isOpen());
    connect(mergeMod, &QAction::triggered, this,
            [this] { feedback::ErrorHandler::run(this, [this] { MergeModClick(); }); });
}

void TFormMain::MergeModClick()
{
    if (!m_workspace.rules().isOpen() || modalWindowOpen())
        return;
    const QStringList recent = qtPaths(m_settings.recent.rules);
    const QString basePath =
        m_chooser->openFile(this, kRulesFilter, openFolder(), recent, QStringLiteral("Merge Mod: the mod's base file"));
    if (basePath.isEmpty())
        return;
    // The mod most often lies beside its base.
    const QString modFolder = QFileInfo(basePath).absolutePath() + QLatin1Char('/');
    const QString modPath =
        m_chooser->openFile(this, kRulesFilter, modFolder, recent, QStringLiteral("Merge Mod: the mod file"));
    if (modPath.isEmpty())
        return;
    const std::string modFile = QFile::encodeName(modPath).toStdString();
    auto read = [](const std::string& fileName) {
        // A file that does not read is named in the message: two are read here.
        return runtime::namingFile(fileName, [&] {
            feedback::WaitCursor wait;
            return rules::loadRulesFile(fileName, rules::RulesDocument{});
        });
    };
    const rules::RulesDocument base = read(QFile::encodeName(basePath).toStdString());
    const rules::RulesDocument mod = read(modFile);

    // Ours is the rules as they are now, unsaved changes included.
    rules::MergeResult merge = rules::mergeRules(base, document(), mod);
    if (!merge.conflicts.empty()) {
        const std::optional<std::vector<bool>> choice = m_conflictChooser(
            this, merge.merged, merge.conflicts, {QStringLiteral("Mod"), QStringLiteral("Ours")});
        if (!choice)
            return;
        settleConflicts(merge, *choice);
    }
    if (!m_workspace.rules().change(merge.merged, document::describeModMerge(modFile))) {
        feedback::ErrorHandler::report(this, QStringLiteral("Nothing to merge: %1 brings no change to the rules.")
                                                 .arg(QFileInfo(modPath).fileName()));
    }
}

void TFormMain::setConflictChooser(const ConflictChooser& chooser)
{
    m_conflictChooser = chooser;
    m_disk->setConflictChooser(chooser);
}

HistoryWindow* TFormMain::showHistory()
{
    if (!m_historyWindow) {
        m_historyWindow = new HistoryWindow(m_workspace, [this](std::size_t count) { goToStep(count); }, this);
        addHistoryKeys(m_historyWindow);
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
    return m_historyWindow;
}

FindWindow* TFormMain::showFind()
{
    if (!m_workspace.rules().isOpen())
        return nullptr;
    if (!m_findWindow) {
        m_findWindow = new FindWindow(
            m_workspace.rules(),
            [this](const rules::FieldPlaceFound& place) {
                openRecord(place.section, static_cast<int>(place.record) + 1, place.field);
            },
            this);
        addHistoryKeys(m_findWindow);
        placeWindow(*m_findWindow, m_settings.findWindow ? *m_settings.findWindow : besideWindow(*this, *m_findWindow));
    }
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->searchField()->setFocus(Qt::ShortcutFocusReason);
    m_findWindow->searchField()->selectAll();
    return m_findWindow;
}

void TFormMain::addHistoryKeys(QWidget* window)
{
    const struct {
        const char* keys;
        void (TFormMain::*run)();
    } bindings[] = {
        {"Ctrl+Z", &TFormMain::undo},
        {"Ctrl+Shift+Z", &TFormMain::redo},
        {"Ctrl+Y", &TFormMain::redo},
    };
    for (const auto& binding : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(binding.keys)), window);
        connect(shortcut, &QShortcut::activated, this, binding.run);
    }
    auto* history = new QShortcut(QKeySequence(QStringLiteral("Ctrl+H")), window);
    connect(history, &QShortcut::activated, this, [this] { showHistory(); });
}

void TFormMain::contextMenuEvent(QContextMenuEvent* event)
{
    // A free place only: the buttons keep their own menus, or none.
    if (qobject_cast<QPushButton*>(childAt(event->pos())))
        return;
    editMenu()->exec(event->globalPos());
}

void TFormMain::showFileLabels()
{
    m_rulesLabel->showFile(QFile::decodeName(rulesFileName().c_str()), rulesChanged());
    m_unitsLabel->showFile(pictureFileName(), pictureChanged());
}

bool TFormMain::settleChanges(Document document)
{
    const bool rules = document == Document::Rules;
    if (!(rules ? rulesChanged() : pictureChanged()))
        return true;
    const QString path = rules ? QFile::decodeName(rulesFileName().c_str()) : pictureFileName();
    switch (m_saveQuestion(this, QFileInfo(path).fileName())) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Save:
        break;
    }
    // Straight to the document's own file, as the question names it; a
    // document without one asks for a name. Goes on only when the file was
    // written: not after a cancelled question or dialog, or a failure.
    bool saved = false;
    feedback::ErrorHandler::run(this, [&] {
        const std::string own = rules ? rulesFileName() : m_workspace.picture().fileName();
        if (own.empty())
            saved = rules ? saveRules() : saveUnitsGIF();
        else
            saved = rules ? writeRules(own) : writeUnitsGIF(own);
    });
    showFileLabels();
    return saved;
}

std::unique_ptr<QMenu> TFormMain::recentFilesMenu(Document document)
{
    auto menu = std::make_unique<QMenu>(); // owned by the caller alone
    menu->setObjectName(QStringLiteral("RecentFiles"));
    const bool rules = document == Document::Rules;
    for (const QString& path : qtPaths(rules ? m_settings.recent.rules : m_settings.recent.pictures)) {
        if (!QFileInfo(path).isFile())
            continue;
        // A long path loses its middle, as in the file labels; the tooltip has it whole.
        QAction* action = menu->addAction(menu->fontMetrics().elidedText(path, Qt::ElideMiddle, kRecentPathWidth));
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, rules, path] {
            feedback::ErrorHandler::run(this, [&] {
                if (!settleChanges(rules ? Document::Rules : Document::Picture))
                    return;
                rules ? loadRulesFrom(path) : loadPictureFrom(path);
            });
            showFileLabels();
        });
    }
    if (menu->isEmpty())
        menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
    menu->setToolTipsVisible(true);
    return menu;
}

void TFormMain::CheckRulesClick()
{
    CheckReport report(
        document(), [this](const rules::Finding& f) { openRecord(f.section, f.record, findingField(f)); }, this,
        m_workspace.rules().readLeniently());
    placeWindow(report, m_settings.checkReport ? *m_settings.checkReport : besideWindow(*this, report));
    report.exec();
    m_settings.checkReport = frameOf(report);
}

void TFormMain::openRecord(rules::Section section, int record, const std::optional<std::string>& field)
{
    const auto index = static_cast<int>(section);
    for (Button& button : m_buttons) {
        const ButtonRow& row = *button.row;
        const auto first = static_cast<int>(row.firstSection);
        if (!row.open || index < first || index >= first + row.sectionCount)
            continue;
        QDialog& editor = editorOf(button);
        if (auto* listEditor = qobject_cast<editors::ListEditor*>(&editor); listEditor && record > 0)
            listEditor->selectForOpening(record, index - first, field);
        // The cosmic values are the records of their section, each on its page.
        if (auto* cosmic = qobject_cast<editors::TFormCosmic*>(&editor); cosmic && record > 0)
            cosmic->openOnValue(record);
        feedback::ErrorHandler::run(this, [&] { runEditor(row, editor); });
        showFileLabels();
        return;
    }
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    dropFiles(event->mimeData()->urls());
}

void TFormMain::dropFiles(const QList<QUrl>& urls)
{
    const DroppedFiles files = sortDroppedFiles(urls);
    if (!files.refused.isEmpty())
        feedback::ErrorHandler::report(this, refusedFilesMessage(files.refused));
    // Every question first: a Cancel loads nothing.
    if (!files.rules.isEmpty() && !settleChanges(Document::Rules))
        return;
    if (!files.picture.isEmpty() && !settleChanges(Document::Picture))
        return;
    feedback::ErrorHandler::run(this, [&] {
        if (!files.rules.isEmpty())
            loadRulesFrom(files.rules);
    });
    feedback::ErrorHandler::run(this, [&] {
        if (!files.picture.isEmpty())
            loadPictureFrom(files.picture);
    });
    showFileLabels();
}

void TFormMain::openFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    dropFiles(urls);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!settleChanges(Document::Rules) || !settleChanges(Document::Picture)) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // The program ends with the main window, whatever other window is open.
    QCoreApplication::quit();
}

SettingsValues TFormMain::currentSettings() const
{
    SettingsValues values = m_settings;
    values.lastDir = rulesFileName().empty() ? m_initialFolder.toStdString()
                                             : folderWithSeparator(rulesFileName()).toStdString();
    placeIn(values, kMainWindow) = placeOf(*this);
    // An editor never opened keeps the place read at start.
    for (const Button& button : m_buttons) {
        if (button.editor)
            placeIn(values, button.row->window) = placeOf(*button.editor);
    }
    if (m_treeWindow)
        values.techTree = frameOf(*m_treeWindow);
    if (m_findWindow)
        values.findWindow = frameOf(*m_findWindow);
    m_tables->keepFrames(values.tables);
    return values;
}

void TFormMain::rememberFile(Document document, const std::string& fileName)
{
    addRecentFile(document == Document::Rules ? m_settings.recent.rules : m_settings.recent.pictures, fileName);
    // Written now, so that a crash keeps the list. A failure here is told at
    // the end, when the whole file is written again.
    try {
        writeSettings(m_settingsPath, currentSettings());
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
}

void TFormMain::keepRecoveryIn(const QString& folder)
{
    m_recoveryKeeper = std::make_unique<RecoveryKeeper>(m_workspace, folder);
}

void TFormMain::FormClose()
{
    const SettingsValues values = currentSettings();
    // A settings file that cannot be written is reported; the program still ends.
    feedback::ErrorHandler::run(this, [&] { writeSettings(m_settingsPath, values); });
}

} // namespace mainwindow
