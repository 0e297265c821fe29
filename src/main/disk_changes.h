// Watches the files the rules and the picture were loaded from or saved to,
// and settles a change made on disk by another program (or another copy of
// this one) with the user: reload, merge our unsaved changes onto the file,
// or keep what is shown. The main window asks it before every save to a
// document's own file, so that no such change is overwritten unseen.
#pragma once

#include "conflict_window.h"
#include "disk_question.h"

#include "document/disk_file.h"
#include "document/workspace.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

class QWidget;

namespace mainwindow {

class DiskChanges : public QObject {
    Q_OBJECT
public:
    enum class Kind { Rules, Picture };
    // How a document is read again from its file; throws as the loads do.
    using Reload = std::function<void(Kind kind, const QString& path)>;

    DiskChanges(document::Workspace& workspace, Reload reload, QWidget* window);

    // The document of `kind` was just loaded from or saved to `path`.
    void remember(Kind kind, const std::string& path);
    void forget(Kind kind);

    // Before a save to the document's own file: when another program changed
    // it, asks what to do. true when the save may go on (nothing changed,
    // Keep mine, or a merge that the save will now write).
    bool settle(Kind kind);

    // Looks at both files now, as the watcher does when it sees something;
    // waits while a modal window is open.
    void checkFiles();

    void setQuestion(DiskQuestion question) { m_question = std::move(question); }
    void setConflictChooser(ConflictChooser chooser) { m_conflicts = std::move(chooser); }
    const QFileSystemWatcher& watcher() const { return m_watcher; }

private:
    document::DiskFile& fileOf(Kind kind) { return kind == Kind::Rules ? m_rules : m_picture; }
    bool merge();
    void watch();
    void pathTouched();

    document::Workspace& m_workspace;
    Reload m_reload;
    QWidget* m_window;
    document::DiskFile m_rules;
    document::DiskFile m_picture;
    QFileSystemWatcher m_watcher;
    // A change seen while a modal window was open is looked at once it closes.
    QTimer m_retry;
    bool m_asking = false;
    DiskQuestion m_question = askAboutDiskChange;
    ConflictChooser m_conflicts = chooseInConflictWindow;
};

} // namespace mainwindow
