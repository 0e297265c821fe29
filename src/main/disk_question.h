// The question when a document's file was changed by another program:
// "rules.txt was changed by another program. Reload it?" with Reload and Keep
// what is shown; with unsaved changes also Merge (ours onto the file as it is
// now), and Keep mine (the next save overwrites the file).
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mainwindow {

enum class DiskAnswer { Merge, Reload, Keep, Cancel };

struct DiskQuestionInfo {
    QString fileName;   // the name alone, without its folder
    bool unsaved = false; // the document has changes of its own
    bool canMerge = false;
};

// The main window asks through one of these, so that tests can answer
// without a modal window.
using DiskQuestion = std::function<DiskAnswer(QWidget* parent, const DiskQuestionInfo& info)>;

// The question as a message box; Escape and the close box answer Cancel
// (decide later: a save does not go on).
DiskAnswer askAboutDiskChange(QWidget* parent, const DiskQuestionInfo& info);

} // namespace mainwindow
