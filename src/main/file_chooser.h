// The common open and save dialogs, behind an interface so that tests can
// answer them without a modal window.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace mainwindow {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Returns the chosen full path, or an empty string when the user cancelled.
    // `recentFiles` (the latest first) are offered as places to look in.
    // `title` says what to choose where one command asks for several files;
    // empty, the dialog has the platform's own title.
    virtual QString openFile(QWidget* parent, const QString& filter, const QString& initialFolder,
                             const QStringList& recentFiles, const QString& title) = 0;
    // Asks before replacing an existing file.
    virtual QString saveFile(QWidget* parent, const QString& filter, const QString& initialFile) = 0;
};

// The platform's file dialogs. Where Qt draws the open dialog itself (no
// desktop's own dialog is in use), the folders of the recent files that still
// exist stand in its side bar, below the usual places, and in its history
// ("Look in"); Qt's dialog takes no files there.
class DialogFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& filter, const QString& initialFolder,
                     const QStringList& recentFiles, const QString& title) override;
    QString saveFile(QWidget* parent, const QString& filter, const QString& initialFile) override;
};

// Filters; both spellings of the extension match, as file names on Linux are case sensitive.
inline const QString kRulesFilter = QStringLiteral("Text files (*.txt *.TXT)");
inline const QString kPictureFilter = QStringLiteral("GIF files (*.gif *.GIF)");

} // namespace mainwindow
