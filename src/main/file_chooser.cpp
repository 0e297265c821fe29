#include "file_chooser.h"

#include <QFileDialog>

namespace mainwindow {

QString DialogFileChooser::openFile(QWidget* parent, const QString& filter, const QString& initialFolder)
{
    return QFileDialog::getOpenFileName(parent, QString(), initialFolder, filter);
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& filter, const QString& initialFile)
{
    // QFileDialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(parent, QString(), initialFile, filter);
}

} // namespace mainwindow
