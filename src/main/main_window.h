// The main window: the rules document and the picture, the buttons that load
// and save them and open the section editors, and the settings file that keeps
// window positions and the last folder between runs.
#pragma once

#include "file_chooser.h"
#include "settings.h"

#include "rules/rules_document.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QDialog;

namespace gif {
class TGifFile;
}

namespace editors {
class TListEditor;
class TFormLstUnits;
}

namespace mainwin {

class TProgressForm;

class TFormMain : public QWidget {
    Q_OBJECT
public:
    // `settingsPath` empty: the file beside the program (or, when the program's
    // folder cannot be written, in the user's configuration folder).
    // `chooser` null: the platform's file dialogs.
    explicit TFormMain(std::string settingsPath = {}, std::unique_ptr<FileChooser> chooser = {});
    ~TFormMain() override;

    rules::RulesDocument& document() { return m_doc; }
    const std::string& rulesFileName() const { return m_rulesFileName; }
    const std::string& settingsPath() const { return m_settingsPath; }

    // Enables or disables the section buttons and "Save Rules".
    void SetButtons(bool enabled);

    void LoadRules();
    void SaveRules();

    // The section buttons' actions: each opens its editor modally.
    void BitBtn6Click();

    editors::TFormLstUnits* unitsEditor() const { return m_units; }

    // "Load Units.GIF" and "Save Units.GIF".
    void LoadUnitsGIF();
    void SaveUnitsGIF();

    // The loaded unit-icon picture (null before the first load) and its file name.
    const gif::TGifFile* picture() const { return m_picture.get(); }
    const QString& pictureFileName() const { return m_pictureFileName; }
    TProgressForm* progressForm() const { return m_progress; }

    // Where the settings file lives when no path is given.
    static std::string defaultSettingsPath();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    QPushButton* addButton(const char* objectName, const QString& caption, int left, int top);
    void runAction(void (TFormMain::*action)());
    QString openFolder() const;

    rules::RulesDocument m_doc;
    std::string m_rulesFileName;
    std::string m_settingsPath;
    std::unique_ptr<FileChooser> m_chooser;
    SettingsValues m_settings;                  // as read at start
    QString m_initialFolder;                    // the open dialog's initial folder ("LastDir")
    std::array<QWidget*, kWindowCount> m_windows{}; // by settings window number - 1; null: not built
    QLabel* m_rulesLabel = nullptr;
    editors::TFormLstUnits* m_units = nullptr;
    std::vector<editors::TListEditor*> m_listEditors; // told when a new rules file is loaded
    std::unique_ptr<gif::TGifFile> m_picture;
    QString m_pictureFileName;
    TProgressForm* m_progress = nullptr;
    QLabel* m_unitsLabel = nullptr;
};

} // namespace mainwin
