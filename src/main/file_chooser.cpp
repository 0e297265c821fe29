/*
 * Opens and saves through QFileDialog. Open builds its own dialog so that the folders of the
 * recent files that still exist can join its side bar and history; save uses the static helper
 * with no title.
 */
#include "file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace mainwindow {

namespace {

// Keeps only paths that are existing regular files, so a removed recent file or one that is now a
// folder drops out.
QStringList existingFiles(const QStringList& files)
{
    QStringList existing;
    for (const QString& file : files) {
        if (QFileInfo(file).isFile())
            existing << file;
    }
    return existing;
}

} // namespace

QString DialogFileChooser::openFile(QWidget* parent, const QString& filter, const QString& initialFolder,
                                    const QStringList& recentFiles, const QString& title)
{
    QFileDialog dialog(parent, title, initialFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog takes only folders in its side bar and history.
    QStringList folders;
    // Folders keep the order of recentFiles, latest first, and each appears once even when several
    // recent files share it.
    for (const QString& file : existingFiles(recentFiles)) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    if (!folders.isEmpty()) {
        QList<QUrl> sidebar = dialog.sidebarUrls();
        for (const QString& folder : folders) {
            // A folder already in the side bar, one of the usual places included, is not added a
            // second time.
            if (!sidebar.contains(QUrl::fromLocalFile(folder)))
                sidebar << QUrl::fromLocalFile(folder);
        }
        dialog.setHistory(folders);
        dialog.setSidebarUrls(sidebar);
    }
    // An accepted dialog with no selection returns an empty path, the same as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& filter, const QString& initialFile)
{
    // QFileDialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(parent, QString(), initialFile, filter);
}

} // namespace mainwindow
