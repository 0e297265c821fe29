#include "file_chooser.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>

namespace mainwin {

namespace {

// The side bar of Qt's own dialog treats every entry as a folder: clicking a
// file there would accept whatever else is selected. This takes such a click
// as choosing the file.
class SidebarFileClicks : public QObject {
public:
    SidebarFileClicks(QFileDialog& dialog, QAbstractItemView& sidebar)
        : QObject(&dialog), m_dialog(dialog), m_sidebar(sidebar)
    {
        sidebar.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const QModelIndex index = m_sidebar.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const QString path = index.data(Qt::UserRole + 1).toUrl().toLocalFile();
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return false;
        m_dialog.selectFile(path);
        QMetaObject::invokeMethod(&m_dialog, "accept"); // protected in QFileDialog, a slot of QDialog
        return true;
    }

private:
    QFileDialog& m_dialog;
    QAbstractItemView& m_sidebar;
};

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
                                    const QStringList& recentFiles)
{
    QFileDialog dialog(parent, QString(), initialFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList recent = existingFiles(recentFiles);
    if (!recent.isEmpty()) {
        QStringList folders;
        QList<QUrl> sidebar = dialog.sidebarUrls();
        for (const QString& file : recent) {
            const QString folder = QFileInfo(file).absolutePath();
            if (!folders.contains(folder))
                folders << folder;
            sidebar << QUrl::fromLocalFile(file);
        }
        dialog.setHistory(folders);
        dialog.setSidebarUrls(sidebar);
        if (auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
            new SidebarFileClicks(dialog, *view);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& filter, const QString& initialFile)
{
    // QFileDialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(parent, QString(), initialFile, filter);
}

} // namespace mainwin
