// Keeps what the open documents have not saved in a recovery file of this
// process, so that a crash or a kill loses at most the last moment's step;
// and finds the recovery files that copies of the program which no longer run
// left behind.
#pragma once

#include "document/recovery.h"
#include "document/workspace.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

namespace mainwindow {

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // A step reaches the file at most this long after it was made.
    static constexpr int kDelayMs = 250;

    // Keeps the recovery file of this process in `folder` (made when missing)
    // until the keeper goes, which removes it: the program ended as it should.
    RecoveryKeeper(document::Workspace& workspace, QString folder, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    QString filePath() const { return m_path; }
    // Writes (or removes, when nothing is unsaved) the file now.
    void writeNow();

private:
    void schedule();

    document::Workspace& m_workspace;
    QString m_path;
    QTimer m_timer;
    int m_rulesListener = 0;
    int m_pictureListener = 0;
};

// The recovery folder: the user's state folder ($XDG_STATE_HOME, by default
// ~/.local/state) with a folder of the program's own.
QString defaultRecoveryFolder();

struct LeftRecovery {
    QString path;
    document::Recovery recovery;
};

// The recovery files in `folder` whose program no longer runs, the oldest
// first. Files that cannot be read as recovery files are left alone.
std::vector<LeftRecovery> leftRecoveries(const QString& folder);

// Whether the process `pid` is a running copy of this program.
bool programRuns(qint64 pid);

} // namespace mainwindow
