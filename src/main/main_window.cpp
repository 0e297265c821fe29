#include "main_window.h"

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
#include <QFileInfo>
#include <QLabel>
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

// A file label shows its caption and the full path; the tool tip shows the
// path alone, for when it is longer than the window is wide.
void showFileName(QLabel* label, const QString& caption, const QString& path)
{
    label->setText(caption + path);
    label->setToolTip(path);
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
    using namespace editors;
    static const ButtonRow rows[] = {
        {"BitBtn2", "Load Rules", {16, 264}, Glyph::None, E::Always, &TFormMain::LoadRules},
        {"BitBtn1", "Cosmic Rules", {16, 88}, Glyph::Cosmic, E::WithRules, nullptr, makeEditor<TFormCosmic>,
         &TFormMain::openCosmic, 3},
        {"BitBtn3", "Advances     ", {16, 120}, Glyph::Advances, E::WithRules, nullptr, makeEditor<TFormCivilize>,
         &TFormMain::openModal, 2},
        {"BitBtn4", "Improvements", {152, 88}, Glyph::Improvements, E::WithRules, nullptr, makeEditor<TFormImprove>,
         &TFormMain::openModal, 9},
        {"BitBtn5", "Wonders        ", {152, 120}, Glyph::Wonders, E::WithRules, nullptr, makeEditor<TFormEndWonder>,
         &TFormMain::openModal, 8},
        {"BitBtn6", "Units              ", {16, 152}, Glyph::Units, E::WithRules, nullptr, makeEditor<TFormLstUnits>,
         &TFormMain::BitBtn6Click, 10},
        {"BitBtn7", "Save Rules", {152, 264}, Glyph::None, E::WithRules, &TFormMain::SaveRules},
        {"BitBtn8", "Load Units.GIF", {16, 296}, Glyph::None, E::Always, &TFormMain::LoadUnitsGIF},
        {"BitBtn9", "Save Units.GIF", {152, 296}, Glyph::None, E::WithPicture, &TFormMain::SaveUnitsGIF},
        {"BitBtn10", "Terrain          ", {152, 152}, Glyph::Terrain, E::WithRules, nullptr, makeEditor<TFormTerrain>,
         &TFormMain::openModal, 7},
        {"BitBtn11", "Government  ", {16, 184}, Glyph::Government, E::WithRules, nullptr,
         makeEditor<TFormGovernment>, &TFormMain::openModal, 4},
        {"BitBtn12", "Leaders        ", {152, 184}, Glyph::Leaders, E::WithRules, nullptr, makeEditor<TFormLeaders>,
         &TFormMain::openModal, 5},
        {"BitBtn13", "Other            ", {16, 216}, Glyph::Other, E::WithRules, nullptr, makeEditor<TFormOther>,
         &TFormMain::openModal, 6},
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

    m_rulesLabel = new QLabel(QStringLiteral("Rules:"), this);
    m_rulesLabel->setObjectName(QStringLiteral("Label3"));
    m_rulesLabel->setGeometry(16, 48, 289 - 24, 16);
    m_unitsLabel = new QLabel(QStringLiteral("Units:"), this);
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

    // The progress window belongs to no other window and stays hidden until a
    // picture is written.
    m_progress = std::make_unique<TProgressForm>();
    bindProgressHooks(m_progress.get());

    // The editors are built when first opened; their places wait in m_settings.
    m_settings = readSettings(m_settingsPath);
    m_initialFolder = QString::fromStdString(m_settings.lastDir);
    placeWindow(*this, placeIn(m_settings, kMainWindow));
}

void TFormMain::press(Button& button)
{
    feedback::ErrorHandler::run(this, [&] {
        if (button.row->action)
            (this->*button.row->action)();
        else
            (this->*button.row->open)(editorOf(button));
    });
}

QDialog& TFormMain::editorOf(Button& button)
{
    if (!button.editor) {
        button.editor = button.row->makeEditor(m_doc, this);
        placeWindow(*button.editor, placeIn(m_settings, button.row->window));
    }
    return *button.editor;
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
    const QString path = m_chooser->openFile(this, kRulesFilter, openFolder());
    if (!path.isEmpty())
        loadRulesFrom(path);
}

void TFormMain::loadRulesFrom(const QString& path)
{
    const std::string fileName = QFile::encodeName(path).toStdString();
    // Every file is read into an empty document, so nothing of the file loaded
    // before stays behind; when the read fails, nothing here changes.
    rules::RulesDocument loaded;
    {
        feedback::WaitCursor wait;
        loaded = rules::loadRulesFile(fileName, rules::RulesDocument{});
    }
    m_doc = std::move(loaded);
    for (Button& button : m_buttons) {
        if (auto* listEditor = qobject_cast<editors::ListEditor*>(button.editor))
            listEditor->documentReloaded();
    }
    m_rulesFileName = fileName;
    showFileName(m_rulesLabel, QStringLiteral("Rules: "), path);
    SetButtons(true);
}

void TFormMain::SaveRules()
{
    const QString path = m_chooser->saveFile(this, kRulesFilter, QString::fromStdString(m_rulesFileName));
    if (path.isEmpty())
        return;
    const std::string fileName = QFile::encodeName(path).toStdString();
    {
        feedback::WaitCursor wait;
        rules::saveRulesFile(fileName, m_doc);
    }
    m_rulesFileName = fileName;
    showFileName(m_rulesLabel, QStringLiteral("Rules: "), path);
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
    const QString path = m_chooser->openFile(this, kPictureFilter, openFolder());
    if (!path.isEmpty())
        loadPictureFrom(path);
}

void TFormMain::loadPictureFrom(const QString& path)
{
    // Read into a new object: a file that fails to load changes nothing here.
    LoadedPicture loaded;
    {
        feedback::WaitCursor wait;
        loaded = loadPicture(QFile::encodeName(path).toStdString());
    }
    m_picture = std::move(loaded.file);
    m_pictureFileName = path;
    unitsEditor()->setPicture(loaded.bitmap, path, m_picture->GlobalColorTable);
    showFileName(m_unitsLabel, QStringLiteral("Units: "), path);
    enableButtons(Enabled::WithPicture, true);
}

void TFormMain::SaveUnitsGIF()
{
    const QString path = m_chooser->saveFile(this, kPictureFilter, m_pictureFileName);
    if (path.isEmpty() || !m_picture)
        return;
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
    showFileName(m_unitsLabel, QStringLiteral("Units: "), path);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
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
    // A settings file that cannot be written is reported; the program still ends.
    feedback::ErrorHandler::run(this, [&] { writeSettings(m_settingsPath, values); });
}

} // namespace mainwindow
