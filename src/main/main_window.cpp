#include "main_window.h"

#include "editors/error_handler.h"
#include "editors/form_builder.h"
#include "editors/advances_editor.h"
#include "editors/cosmic_editor.h"
#include "editors/wonder_expiry_editor.h"
#include "editors/governments_editor.h"
#include "editors/improvements_editor.h"
#include "editors/leaders_editor.h"
#include "editors/units_editor.h"
#include "editors/other_settings_editor.h"
#include "editors/terrain_editor.h"
#include "glyphs.h"
#include "picture_file.h"
#include "progress_form.h"
#include "editors/wait_cursor.h"

#include "gif/gif_qt.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>


namespace mainwin {

namespace {

struct ButtonLayout {
    const char* objectName;
    const char* caption;
    int left;
    int top;
    bool section; // carries a glyph and follows SetButtons
    Glyph glyph;
};

// In tab order; captions end in blanks that line the glyphs up.
const ButtonLayout kButtons[] = {
    {"BitBtn2", "Load Rules", 16, 264, false, Glyph::Other},
    {"BitBtn1", "Cosmic Rules", 16, 88, true, Glyph::Cosmic},
    {"BitBtn3", "Advances     ", 16, 120, true, Glyph::Advances},
    {"BitBtn4", "Improvements", 152, 88, true, Glyph::Improvements},
    {"BitBtn5", "Wonders        ", 152, 120, true, Glyph::Wonders},
    {"BitBtn6", "Units              ", 16, 152, true, Glyph::Units},
    {"BitBtn7", "Save Rules", 152, 264, false, Glyph::Other},
    {"BitBtn8", "Load Units.GIF", 16, 296, false, Glyph::Other},
    {"BitBtn9", "Save Units.GIF", 152, 296, false, Glyph::Other},
    {"BitBtn10", "Terrain          ", 152, 152, true, Glyph::Terrain},
    {"BitBtn11", "Government  ", 16, 184, true, Glyph::Government},
    {"BitBtn12", "Leaders        ", 152, 184, true, Glyph::Leaders},
    {"BitBtn13", "Other            ", 16, 216, true, Glyph::Other},
};

// The ten buttons that SetButtons switches.
const char* const kSwitchedButtons[] = {"BitBtn1", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6",
                                        "BitBtn7", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn13"};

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

} // namespace

TFormMain::TFormMain(std::string settingsPath, std::unique_ptr<FileChooser> chooser)
    : m_settingsPath(settingsPath.empty() ? defaultSettingsPath() : std::move(settingsPath))
    , m_chooser(chooser ? std::move(chooser) : std::make_unique<DialogFileChooser>())
{
    FormCreate();
}

TFormMain::~TFormMain()
{
    unbindProgressHooks();
    delete m_progress;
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

    QWidget* previous = nullptr;
    for (const ButtonLayout& layout : kButtons) {
        QPushButton* button = addButton(layout.objectName, QString::fromLatin1(layout.caption), layout.left, layout.top);
        if (layout.section)
            button->setIcon(buttonGlyph(layout.glyph));
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn2")), &QPushButton::clicked, this,
            [this] { runAction(&TFormMain::LoadRules); });
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn7")), &QPushButton::clicked, this,
            [this] { runAction(&TFormMain::SaveRules); });
    findChild<QPushButton*>(QStringLiteral("BitBtn9"))->setEnabled(false);

    // The editors, in the order the program has always created them: cosmic
    // principles, advances, improvements, wonder expiry, unit types, terrain,
    // governments, leaders, other settings.
    auto* cosmic = new editors::TFormCosmic(m_doc, this);
    auto* advances = new editors::TFormCivilize(m_doc, this);
    auto* improvements = new editors::TFormImprove(m_doc, this);
    auto* wonders = new editors::TFormEndWonder(m_doc, this);
    m_units = new editors::TFormLstUnits(m_doc, this);
    auto* terrain = new editors::TFormTerrain(m_doc, this);
    auto* governments = new editors::TFormGovernment(m_doc, this);
    auto* leaders = new editors::TFormLeaders(m_doc, this);
    auto* other = new editors::TFormOther(m_doc, this);
    m_listEditors = {advances, improvements, wonders, m_units, terrain, governments, leaders, other};

    // The cosmic editor gets the table's values and gives them back only after OK.
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn1")), &QPushButton::clicked, this,
            [this, cosmic] { editors::ErrorHandler::run(this, [cosmic] { cosmic->execOnDocument(); }); });
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn6")), &QPushButton::clicked, this,
            [this] { runAction(&TFormMain::BitBtn6Click); });
    const std::pair<const char*, QDialog*> plainEditors[] = {
        {"BitBtn3", advances}, {"BitBtn4", improvements}, {"BitBtn5", wonders}, {"BitBtn10", terrain},
        {"BitBtn11", governments}, {"BitBtn12", leaders}, {"BitBtn13", other}};
    for (const auto& [button, dialog] : plainEditors) {
        connect(findChild<QPushButton*>(QString::fromLatin1(button)), &QPushButton::clicked, this,
                [this, dialog = dialog] { editors::ErrorHandler::run(this, [dialog] { dialog->exec(); }); });
    }
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn8")), &QPushButton::clicked, this,
            [this] { runAction(&TFormMain::LoadUnitsGIF); });
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn9")), &QPushButton::clicked, this,
            [this] { runAction(&TFormMain::SaveUnitsGIF); });

    // The progress window belongs to no other window and stays hidden until a
    // picture is written.
    m_progress = new TProgressForm();
    bindProgressHooks(m_progress);

    // Settings sections "Window 1" to "Window 10".
    m_windows = {this, advances, cosmic, governments, leaders, other, terrain, wonders, improvements, m_units};
    m_settings = readSettings(m_settingsPath);
    m_initialFolder = QString::fromStdString(m_settings.lastDir);
    for (int n = 0; n < kWindowCount; ++n) {
        if (m_windows[static_cast<size_t>(n)])
            m_windows[static_cast<size_t>(n)]->move(m_settings.windows[static_cast<size_t>(n)].left,
                                                     m_settings.windows[static_cast<size_t>(n)].top);
    }
    SetButtons(false);
}

QPushButton* TFormMain::addButton(const char* objectName, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(left, top, 121, 25);
    button->setAutoDefault(false);
    return button;
}

void TFormMain::SetButtons(bool enabled)
{
    for (const char* name : kSwitchedButtons)
        findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(enabled);
}

void TFormMain::runAction(void (TFormMain::*action)())
{
    editors::ErrorHandler::run(this, [&] { (this->*action)(); });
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
    if (path.isEmpty())
        return;
    const std::string fileName = QFile::encodeName(path).toStdString();
    // The new file is read over a copy: when it fails, nothing here changes.
    rules::RulesDocument loaded;
    {
        editors::WaitCursor wait;
        loaded = rules::loadRulesFile(fileName, m_doc);
    }
    m_doc = std::move(loaded);
    for (editors::TListEditor* editor : m_listEditors)
        editor->documentReloaded();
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
        editors::WaitCursor wait;
        rules::saveRulesFile(fileName, m_doc);
    }
    m_rulesFileName = fileName;
    showFileName(m_rulesLabel, QStringLiteral("Rules: "), path);
}

void TFormMain::BitBtn6Click()
{
    // After Cancel or the close box the icon changes are dropped: the editor
    // gets the picture as it was last loaded or saved.
    if (m_units->exec() != QDialog::Accepted && m_units->pictureLoaded() && m_picture)
        m_units->setPicture(gif::AsBitmap(*m_picture), m_units->pictureFileName());
}

void TFormMain::LoadUnitsGIF()
{
    const QString path = m_chooser->openFile(this, kPictureFilter, openFolder());
    if (path.isEmpty())
        return;
    // Read into a new object: a file that fails to load changes nothing here.
    LoadedPicture loaded;
    {
        editors::WaitCursor wait;
        loaded = loadPicture(QFile::encodeName(path).toStdString());
    }
    m_picture = std::move(loaded.file);
    m_pictureFileName = path;
    m_units->setPicture(loaded.bitmap, path);
    showFileName(m_unitsLabel, QStringLiteral("Units: "), path);
    findChild<QPushButton*>(QStringLiteral("BitBtn9"))->setEnabled(true);
}

void TFormMain::SaveUnitsGIF()
{
    const QString path = m_chooser->saveFile(this, kPictureFilter, m_pictureFileName);
    if (path.isEmpty() || !m_picture)
        return;
    // Convert and write a copy; only a complete file replaces what is there,
    // and only then does the copy become the loaded picture.
    std::unique_ptr<gif::TGifFile> written = pictureWithBitmap(*m_picture, m_units->picture());
    {
        editors::WaitCursor wait;
        written->SaveToFile(QFile::encodeName(path).toStdString());
    }
    m_picture = std::move(written);
    m_pictureFileName = path;
    m_units->setPictureFileName(path);
    showFileName(m_unitsLabel, QStringLiteral("Units: "), path);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFormMain::FormClose()
{
    SettingsValues values = m_settings;
    values.lastDir = m_rulesFileName.empty() ? m_initialFolder.toStdString()
                                             : folderWithSeparator(m_rulesFileName).toStdString();
    for (int n = 0; n < kWindowCount; ++n) {
        if (const QWidget* window = m_windows[static_cast<size_t>(n)])
            values.windows[static_cast<size_t>(n)] = WindowPlace{window->y(), window->x()};
    }
    // A settings file that cannot be written is reported; the program still ends.
    editors::ErrorHandler::run(this, [&] { writeSettings(m_settingsPath, values); });
}

} // namespace mainwin
