/*
 * Shows the save question as a modal warning box titled with the application name, with Save as
 * the default button.
 */
#include "save_question.h"

#include <QApplication>
#include <QMessageBox>

namespace mainwindow {

SaveAnswer askToSaveChanges(QWidget* parent, const QString& fileName)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QStringLiteral("Save changes to %1?").arg(fileName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("SaveQuestion"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec returns the standard button that was clicked; every result other than Save and Discard
    // falls to Cancel.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

} // namespace mainwindow
