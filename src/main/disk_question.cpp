/*
 * Builds a warning box from the info, adds the Merge button only when a merge is possible, runs
 * the box modally and maps the button that was clicked back to a DiskAnswer. A click on none of
 * the three known buttons ends as Cancel.
 */
#include "disk_question.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace mainwindow {

DiskAnswer askAboutDiskChange(QWidget* parent, const DiskQuestionInfo& info)
{
    QString text = QStringLiteral("%1 was changed by another program. Reload it?").arg(info.fileName);
    if (info.canMerge)
        text += QStringLiteral("\n\nMerge puts your unsaved changes onto the file as it is now.");
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("DiskQuestion"));
    // Without a merge this pointer stays null, so each later use of it tests it first.
    QPushButton* merge = info.canMerge ? box.addButton(QStringLiteral("Merge"), QMessageBox::AcceptRole) : nullptr;
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(info.unsaved ? QStringLiteral("Keep mine") : QStringLiteral("Keep what is shown"),
                                      QMessageBox::RejectRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter picks Merge where it is offered, otherwise Reload.
    box.setDefaultButton(merge ? merge : reload);
    box.setEscapeButton(cancel);
    box.exec();
    // The null test comes first so that a box with no Merge button can never answer Merge.
    if (merge && box.clickedButton() == merge)
        return DiskAnswer::Merge;
    if (box.clickedButton() == reload)
        return DiskAnswer::Reload;
    if (box.clickedButton() == keep)
        return DiskAnswer::Keep;
    return DiskAnswer::Cancel;
}

} // namespace mainwindow
