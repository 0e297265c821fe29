// The common open and save dialogs, behind an interface so that tests can
// answer them without a modal window.
#pragma once

#include <QString>

class QWidget;

namespace mainwindow {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Returns the chosen full path, or an empty string when the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& filter, const QString& initialFolder) = 0;
    // Asks before replacing an existing file.
    virtual QString saveFile(QWidget* parent, const QString& filter, const QString& initialFile) = 0;
};

// The platform's file dialogs.
class DialogFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& filter, const QString& initialFolder) override;
    QString saveFile(QWidget* parent, const QString& filter, const QString& initialFile) override;
};

// Filters; both spellings of the extension match, as file names on Linux are case sensitive.
inline const QString kRulesFilter = QStringLiteral("Text files (*.txt *.TXT)");
inline const QString kPictureFilter = QStringLiteral("GIF files (*.gif *.GIF)");

} // namespace mainwindow
