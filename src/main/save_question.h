// The question a changed document asks before it is closed or replaced:
// "Save changes to rules.txt?" with Save, Discard and Cancel.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mainwindow {

enum class SaveAnswer { Save, Discard, Cancel };

// Asks whether to save the changes of the file named `fileName` (the name
// alone, without its folder). The main window asks through one of these, so
// that tests can answer without a modal window.
using SaveQuestion = std::function<SaveAnswer(QWidget* parent, const QString& fileName)>;

// The question as a message box; Escape and the close box answer Cancel.
SaveAnswer askToSaveChanges(QWidget* parent, const QString& fileName);

} // namespace mainwindow
