/*
 * Shows the restore question as a Yes/No warning box, and builds the interrupted-save text for it
 * in the local file name encoding.
 */
#include "restore_question.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace mainwindow {

bool askToRestoreBackup(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    message + QStringLiteral("\n\nPut the copy back and load it?"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("RestoreQuestion"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString interruptedSaveMessage(const runtime::EInterruptedSave& e)
{
    const QFileInfo file(QFile::decodeName(e.file().c_str()));
    const QFileInfo backup(QFile::decodeName(e.backup().c_str()));
    // The copy is named alone when it shares the file's folder, such as units.gif~ beside
    // units.gif; otherwise it is given by its full path.
    const QString backupShown =
        backup.absolutePath() == file.absolutePath() ? backup.fileName() : backup.absoluteFilePath();
    return QFile::decodeName(runtime::interruptedSaveText(QFile::encodeName(file.fileName()).toStdString(),
                                                          QFile::encodeName(backupShown).toStdString())
                                 .c_str());
}

} // namespace mainwindow
