// The main window: the rules document and the picture, the buttons that load
// and save them and open the section editors, and the settings file that keeps
// window positions and the last folder between runs.
#pragma once

#include "conflict_window.h"
#include "disk_changes.h"
#include "file_chooser.h"
#include "glyphs.h"
#include "restore_question.h"
#include "save_question.h"
#include "settings.h"

#include "document/workspace.h"
#include "gif/codec_options.h"
#include "rules/rules_check.h"
#include "rules/rules_document.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QDialog;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QPushButton;

namespace gif {
class TGifFile;
}

namespace editors {
class TFormLstUnits;
}

namespace mainwindow {

class FileLabel;
class FindWindow;
class HistoryWindow;
class RecoveryKeeper;
class TableWindows;
class TFormMain;
class TProgressForm;

// When a main-window button may be pressed.
enum class Enabled { Always, WithRules, WithPicture };

// One button of the main window, in keyboard order. A file button runs
// `action`; a section button opens the editor that `makeEditor` builds (the
// first time it is pressed) through `open`, keeps that editor's place in the
// settings section "Window `window`", and edits `sectionCount` sections from
// `firstSection` on, one list each in section order.
struct ButtonRow {
    const char* objectName;
    const char* caption; // exact, trailing blanks included
    QPoint position;
    Glyph glyph;         // Glyph::None for the file buttons
    Enabled enabled;
    void (TFormMain::*action)() = nullptr;
    QDialog* (*makeEditor)(rules::RulesDocument& doc, QWidget* parent) = nullptr;
    void (TFormMain::*open)(QDialog& editor) = nullptr;
    int window = 0;
    rules::Section firstSection = rules::Section::Cosmic;
    int sectionCount = 0;
};

class TFormMain : public QWidget {
    Q_OBJECT
public:
    // `settingsPath` empty: the file beside the program (or, when the program's
    // folder cannot be written, in the user's configuration folder).
    // `chooser` null: the platform's file dialogs.
    explicit TFormMain(std::string settingsPath = {}, std::unique_ptr<FileChooser> chooser = {});
    ~TFormMain() override;

    // The buttons of the main window, in keyboard order.
    static std::span<const ButtonRow> buttonRows();

    // The open documents and their history. Every change goes through them.
    document::Workspace& workspace() { return m_workspace; }
    const rules::RulesDocument& document() const { return m_workspace.rules().content(); }
    const std::string& rulesFileName() const { return m_workspace.rules().fileName(); }
    const std::string& settingsPath() const { return m_settingsPath; }

    // Enables or disables the section buttons and "Save Rules".
    void SetButtons(bool enabled);

    // "Load Rules" and "Save Rules".
    void LoadRules();
    void SaveRules();
    // Loading a rules file without asking for it (whatever else names a file
    // to load calls this). Throws when the file cannot be read; nothing
    // changes then.
    void loadRulesFrom(const QString& path);

    // "Load Units.GIF" and "Save Units.GIF".
    void LoadUnitsGIF();
    void SaveUnitsGIF();
    // Loading a picture without asking for it; throws as loadRulesFrom does.
    void loadPictureFrom(const QString& path);

    // The unit types editor, built now if it was not yet.
    editors::TFormLstUnits* unitsEditor();

    // "Check Rules": the rules check of the tables in memory, in a window of its own.
    void CheckRulesClick();

    // "Merge Mod..." of the context menu: asks for a mod's base file and the
    // mod file, and merges what the mod changed in its base into the rules
    // as one step. Fields the rules changed too are settled with the user in
    // the conflict window; its Cancel merges nothing. Only with rules loaded.
    void MergeModClick();
    // Opens the editor of `section` on record `record` (from 1; 0 keeps the
    // editor's selection), as a section button does. With `field` (within the
    // record, as the field changes name it) the editor opens with that
    // field's control focused, where it has one.
    void openRecord(rules::Section section, int record, const std::optional<std::string>& field = std::nullopt);

    // Whether the rules tables or the picture differ from what was last
    // loaded or saved, as the documents know it.
    bool rulesChanged() const;
    bool pictureChanged() const;
    // What watches the files of the documents for changes by other programs,
    // and how it asks about them.
    DiskChanges& diskChanges() { return *m_disk; }
    // How the window lets the user settle the conflicts of a merge, of a mod
    // or of a file changed on disk; by default the conflict window.
    void setConflictChooser(const ConflictChooser& chooser);
    // How the window asks about unsaved changes; by default a message box.
    void setSaveQuestion(SaveQuestion question) { m_saveQuestion = std::move(question); }
    // How the window offers the copy an interrupted save left of a file that
    // does not load; by default a message box.
    void setRestoreQuestion(RestoreQuestion question) { m_restoreQuestion = std::move(question); }

    // Loads what a drop of `urls` holds: the first rules file and the first
    // picture, each after the question about its unsaved changes; files that
    // are neither are refused with a message.
    void dropFiles(const QList<QUrl>& urls);
    // Loads the files named by `paths` (relative to the working folder) as a
    // drop of them would.
    void openFiles(const QStringList& paths);

    // The recent files as the settings file will keep them.
    const RecentFiles& recentFiles() const { return m_settings.recent; }

    enum class Document { Rules, Picture };
    // The context menu of "Load Rules" or "Load Units.GIF": the recent files
    // of the kind that still exist, the latest first. Choosing one loads it as
    // the button would, after the question about unsaved changes.
    std::unique_ptr<QMenu> recentFilesMenu(Document document);

    // The loaded unit-icon picture (null before the first load), its file
    // name, and its first image as the document holds it now.
    const gif::TGifFile* picture() const { return m_workspace.picture().file(); }
    QString pictureFileName() const;
    QImage pictureImage() const;

    // Undo and redo of the latest step of either document (Ctrl+Z, Ctrl+Shift+Z
    // and Ctrl+Y). They wait while a modal window is open: they apply to the
    // documents, which the open editor's copy would overwrite.
    void undo();
    void redo();
    // Brings the documents to the state after `count` steps, as the history window does.
    void goToStep(std::size_t count);
    // The context menu of a free place of the window: Undo, Redo, History...
    // and Merge Mod....
    std::unique_ptr<QMenu> editMenu();
    // The table windows of the list sections.
    TableWindows& tables() { return *m_tables; }
    // "History..." (Ctrl+H): the history window, made on first use.
    HistoryWindow* showHistory();
    // "Find..." (Ctrl+F): the Find window, made on first use, with its search
    // field focused. Null while no rules file is open: there is nothing to search.
    FindWindow* showFind();
    // Gives `window` the undo, redo and history keys of this window.
    void addHistoryKeys(QWidget* window);
    TProgressForm* progressForm() const { return m_progress.get(); }

    // Keeps what the documents have not saved in a recovery file in `folder`
    // (see RecoveryKeeper) until the window goes. Without this call, none is kept.
    void keepRecoveryIn(const QString& folder);
    RecoveryKeeper* recoveryKeeper() const { return m_recoveryKeeper.get(); }

    // Where the settings file lives when no path is given.
    static std::string defaultSettingsPath();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A button of the window with the editor it opens, once built.
    struct Button {
        const ButtonRow* row;
        QPushButton* widget;
        QDialog* editor = nullptr;
    };

    void FormCreate();
    void FormClose();
    // The settings as the window now is: its place, the editors', the recent files.
    SettingsValues currentSettings() const;
    // Puts the file first among the recent files and writes the settings file.
    void rememberFile(Document document, const std::string& fileName);
    void press(Button& button);
    QDialog& editorOf(Button& button);
    // The Tech Tree window, opened from the advances editor, takes the place
    // and size it had; they are kept when the program ends.
    void placeTreeWindow(QWidget* window);
    void enableButtons(Enabled when, bool enabled);

    // How the section buttons open their editors.
    void openModal(QDialog& editor);
    void openCosmic(QDialog& editor);
    void BitBtn6Click(QDialog& editor);
    // Runs a section editor and hands what it changed to the rules document.
    void runEditor(const ButtonRow& row, QDialog& editor);
    // Keeps the editors' copy of the tables as the rules document is.
    void followRules(const document::RulesEvent& event);
    // The list editors' lists show the names the editors' copy now holds.
    void refreshEditorLists();
    bool modalWindowOpen() const;

    QString openFolder() const;

    // Unsaved changes: the labels' marks, and the question before a document
    // is closed or replaced. true when the caller may go on.
    void showFileLabels();
    // "Merge Mod..." at the end of a context menu.
    void addMergeModAction(QMenu& menu);
    bool settleChanges(Document document);
    bool saveRules();
    bool saveUnitsGIF();
    // Writes the document to `fileName`; a file of its own that another
    // program changed is settled first. true when written.
    bool writeRules(const std::string& fileName);
    bool writeUnitsGIF(const std::string& fileName);

    QPointer<QWidget> m_treeWindow; // once the Tech Tree window was made
    QPointer<HistoryWindow> m_historyWindow;
    QPointer<FindWindow> m_findWindow;
    document::Workspace m_workspace;
    // The tables the section editors show and edit: a copy of the rules
    // document's content, handed back when an editor closes.
    rules::RulesDocument m_doc;
    std::string m_settingsPath;
    std::unique_ptr<FileChooser> m_chooser;
    SettingsValues m_settings; // as read at start: the places of editors not built yet
    QString m_initialFolder;   // the open dialog's initial folder ("LastDir")
    std::vector<Button> m_buttons;
    FileLabel* m_rulesLabel = nullptr;
    FileLabel* m_unitsLabel = nullptr;
    std::unique_ptr<TProgressForm> m_progress;
    // How the picture code shows its work: in the progress window.
    gif::CodecOptions m_pictureOptions;
    SaveQuestion m_saveQuestion = askToSaveChanges;
    RestoreQuestion m_restoreQuestion = askToRestoreBackup;
    ConflictChooser m_conflictChooser = chooseInConflictWindow;
    // After m_workspace, so that it goes first: it listens to the documents.
    std::unique_ptr<RecoveryKeeper> m_recoveryKeeper;
    DiskChanges* m_disk = nullptr; // a child of the window
    // Last, so that its windows go before the documents they show.
    std::unique_ptr<TableWindows> m_tables;
};

} // namespace mainwindow
