#include "main_window.h"

#include "check_report.h"
#include "dropped_files.h"
#include "file_label.h"
#include "glyph_button.h"
#include "picture_file.h"
#include "progress_form.h"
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

#include "gif/gif_qt.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>


namespace mainwindow {

namespace {

constexpr int kMainWindow = 1; // settings section "Window 1"
constexpr QSize kButtonSize(121, 25);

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
    FormCreate();
}

TFormMain::~TFormMain()
{
    unbindProgressHooks();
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
    const int glyphLeft = GlyphButton::glyphLeftFor(fontMetrics(), sectionCaptions, kButtonSize.width());

    QWidget* previous = nullptr;
    for (const ButtonRow& row : buttonRows()) {
        const QString caption = QString::fromLatin1(row.caption);
        QPushButton* widget = nullptr;
        if (row.glyph == Glyph::None) {
            widget = new QPushButton(caption, this);
        } else {
            auto* glyphButton = new GlyphButton(buttonGlyph(row.glyph), caption, this);
            glyphButton->setGlyphLeft(glyphLeft);
            widget = glyphButton;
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
    // The load buttons offer the recent files in their context menus.
    for (Button& button : m_buttons) {
        const auto action = button.row->action;
        if (action != &TFormMain::LoadRules && action != &TFormMain::LoadUnitsGIF)
            continue;
        const Document document = action == &TFormMain::LoadRules ? Document::Rules : Document::Picture;
        button.widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button.widget, &QWidget::customContextMenuRequested, this, [this, document, &button](QPoint at) {
            recentFilesMenu(document)->exec(button.widget->mapToGlobal(at));
        });
    }

    // The progress window belongs to no other window and stays hidden until a
    // picture is written.
    m_progress = std::make_unique<TProgressForm>();
    bindProgressHooks(m_progress.get());

    // The editors are built when first opened; their places wait in m_settings.
    m_settings = readSettings(m_settingsPath);
    m_initialFolder = QString::fromStdString(m_settings.lastDir);
    placeWindow(*this, placeIn(m_settings, kMainWindow));
    // A rules file or a picture dropped on the window loads.
    setAcceptDrops(true);
}

void TFormMain::press(Button& button)
{
    feedback::ErrorHandler::run(this, [&] {
        if (button.row->action)
            (this->*button.row->action)();
        else
            (this->*button.row->open)(editorOf(button));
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
    if (m_settings.techTree) {
        window->resize(m_settings.techTree->width, m_settings.techTree->height);
        placeWindow(*window, m_settings.techTree->place);
    }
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
    if (!m_rulesFileName.empty())
        return folderWithSeparator(m_rulesFileName);
    return m_initialFolder;
}

void TFormMain::LoadRules()
{
    if (!settleChanges(Document::Rules))
        return;
    const QString path = m_chooser->openFile(this, kRulesFilter, openFolder(), qtPaths(m_settings.recent.rules));
    if (!path.isEmpty())
        loadRulesFrom(path);
}

void TFormMain::loadRulesFrom(const QString& path)
{
    const std::string fileName = QFile::encodeName(path).toStdString();
    // Every file is read into an empty document, so nothing of the file loaded
    // before stays behind; when the read fails, nothing here changes.
    std::optional<rules::RulesDocument> loaded = readOfferingRestore(this, m_restoreQuestion, [&] {
        feedback::WaitCursor wait;
        return rules::loadRulesFile(fileName, rules::RulesDocument{});
    });
    if (!loaded)
        return;
    m_doc = std::move(*loaded);
    for (Button& button : m_buttons) {
        if (auto* listEditor = qobject_cast<editors::ListEditor*>(button.editor))
            listEditor->documentReloaded();
    }
    m_rulesFileName = fileName;
    markRulesSaved();
    SetButtons(true);
}

void TFormMain::SaveRules()
{
    saveRules();
}

bool TFormMain::saveRules()
{
    const QString path = m_chooser->saveFile(this, kRulesFilter, QString::fromStdString(m_rulesFileName));
    if (path.isEmpty())
        return false;
    const std::string fileName = QFile::encodeName(path).toStdString();
    {
        feedback::WaitCursor wait;
        rules::saveRulesFile(fileName, m_doc);
    }
    m_rulesFileName = fileName;
    markRulesSaved();
    return true;
}

void TFormMain::markRulesSaved()
{
    m_savedDoc = m_doc;
    addRecentFile(m_settings.recent.rules, m_rulesFileName);
    showFileLabels();
}

bool TFormMain::rulesChanged() const
{
    return !m_rulesFileName.empty() && m_doc != m_savedDoc;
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
    // After Cancel or the close box the icon changes are dropped: the editor
    // gets the picture as it was last loaded or saved.
    auto& units = static_cast<editors::TFormLstUnits&>(editor);
    if (units.exec() != QDialog::Accepted && units.pictureLoaded() && m_picture)
        units.setPicture(gif::AsBitmap(*m_picture), units.pictureFileName(), m_picture->GlobalColorTable);
}

void TFormMain::LoadUnitsGIF()
{
    if (!settleChanges(Document::Picture))
        return;
    const QString path =
        m_chooser->openFile(this, kPictureFilter, openFolder(), qtPaths(m_settings.recent.pictures));
    if (!path.isEmpty())
        loadPictureFrom(path);
}

void TFormMain::loadPictureFrom(const QString& path)
{
    // Read into a new object: a file that fails to load changes nothing here.
    std::optional<LoadedPicture> loaded = readOfferingRestore(this, m_restoreQuestion, [&] {
        feedback::WaitCursor wait;
        return loadPicture(QFile::encodeName(path).toStdString());
    });
    if (!loaded)
        return;
    m_picture = std::move(loaded->file);
    m_pictureFileName = path;
    unitsEditor()->setPicture(loaded->bitmap, path, m_picture->GlobalColorTable);
    markPictureSaved();
    enableButtons(Enabled::WithPicture, true);
}

void TFormMain::SaveUnitsGIF()
{
    saveUnitsGIF();
}

bool TFormMain::saveUnitsGIF()
{
    const QString path = m_chooser->saveFile(this, kPictureFilter, m_pictureFileName);
    if (path.isEmpty() || !m_picture)
        return false;
    // However the save ends, the progress window does not stay behind.
    const auto hideProgress = qScopeGuard([this] { m_progress->hide(); });
    // Convert and write a copy; only a complete file replaces what is there,
    // and only then does the copy become the loaded picture.
    editors::TFormLstUnits* units = unitsEditor();
    std::unique_ptr<gif::TGifFile> written = pictureWithBitmap(*m_picture, units->picture());
    {
        feedback::WaitCursor wait;
        written->SaveToFile(QFile::encodeName(path).toStdString());
    }
    m_picture = std::move(written);
    m_pictureFileName = path;
    // The written table may hold colours added for pasted icons.
    units->setPicture(units->picture(), path, m_picture->GlobalColorTable);
    markPictureSaved();
    return true;
}

void TFormMain::markPictureSaved()
{
    m_savedPicture = unitsEditor()->picture();
    addRecentFile(m_settings.recent.pictures, QFile::encodeName(m_pictureFileName).toStdString());
    showFileLabels();
}

bool TFormMain::pictureChanged() const
{
    // The unit types editor holds the picture as the icons are now.
    for (const Button& button : m_buttons) {
        if (auto* units = qobject_cast<const editors::TFormLstUnits*>(button.editor))
            return m_picture && units->picture() != m_savedPicture;
    }
    return false;
}

void TFormMain::showFileLabels()
{
    m_rulesLabel->showFile(QFile::decodeName(m_rulesFileName.c_str()), rulesChanged());
    m_unitsLabel->showFile(m_pictureFileName, pictureChanged());
}

bool TFormMain::settleChanges(Document document)
{
    const bool rules = document == Document::Rules;
    if (!(rules ? rulesChanged() : pictureChanged()))
        return true;
    const QString path = rules ? QFile::decodeName(m_rulesFileName.c_str()) : m_pictureFileName;
    switch (m_saveQuestion(this, QFileInfo(path).fileName())) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Save:
        break;
    }
    // Goes on only when the file was written: not after a cancelled dialog or a failure.
    bool saved = false;
    feedback::ErrorHandler::run(this, [&] { saved = rules ? saveRules() : saveUnitsGIF(); });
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
        connect(menu->addAction(path), &QAction::triggered, this, [this, rules, path] {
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
    return menu;
}

void TFormMain::CheckRulesClick()
{
    CheckReport report(m_doc, [this](const rules::Finding& f) { openRecord(f.section, f.record); }, this);
    report.exec();
}

void TFormMain::openRecord(rules::Section section, int record)
{
    const auto index = static_cast<int>(section);
    for (Button& button : m_buttons) {
        const ButtonRow& row = *button.row;
        const auto first = static_cast<int>(row.firstSection);
        if (!row.open || index < first || index >= first + row.sectionCount)
            continue;
        QDialog& editor = editorOf(button);
        if (auto* listEditor = qobject_cast<editors::ListEditor*>(&editor); listEditor && record > 0)
            listEditor->selectForOpening(record, index - first);
        feedback::ErrorHandler::run(this, [&] { (this->*row.open)(editor); });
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

void TFormMain::FormClose()
{
    SettingsValues values = m_settings;
    values.lastDir = m_rulesFileName.empty() ? m_initialFolder.toStdString()
                                             : folderWithSeparator(m_rulesFileName).toStdString();
    placeIn(values, kMainWindow) = placeOf(*this);
    // An editor never opened keeps the place read at start.
    for (const Button& button : m_buttons) {
        if (button.editor)
            placeIn(values, button.row->window) = placeOf(*button.editor);
    }
    if (m_treeWindow)
        values.techTree = WindowFrame{placeOf(*m_treeWindow), m_treeWindow->width(), m_treeWindow->height()};
    // A settings file that cannot be written is reported; the program still ends.
    feedback::ErrorHandler::run(this, [&] { writeSettings(m_settingsPath, values); });
}

} // namespace mainwindow
