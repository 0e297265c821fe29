/*
 * Keeps this process's recovery file in step with the workspace: each rules or picture change arms
 * a single-shot timer, and its timeout rewrites the file from the workspace, or removes it when
 * nothing is unsaved. Destroying the keeper unhooks both listeners and deletes the file. The free
 * functions choose the state folder, tell from a process number whether a copy of the program
 * still runs, and gather the readable recovery files left by copies that do not, oldest first.
 */
#include "recovery_keeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace mainwindow {

namespace {

// Turns a Qt path into the byte string the document layer's file functions take, in the local file
// name encoding.
std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

RecoveryKeeper::RecoveryKeeper(document::Workspace& workspace, QString folder, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_path(QDir(folder).filePath(
          QString::fromStdString(document::recoveryFileName(QCoreApplication::applicationPid()))))
{
    QDir().mkpath(folder);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
    // Both listeners only arm the timer, so the file is written later from the event loop rather
    // than inside the change notification.
    m_rulesListener = m_workspace.rules().listeners().add([this](const document::RulesEvent&) { schedule(); });
    m_pictureListener = m_workspace.picture().listeners().add([this](const document::PictureEvent&) { schedule(); });
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_workspace.rules().listeners().remove(m_rulesListener);
    m_workspace.picture().listeners().remove(m_pictureListener);
    QFile::remove(m_path);
}

void RecoveryKeeper::schedule()
{
    // Not restarted by later steps: a burst of steps still reaches the file
    // within the delay of its first.
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryKeeper::writeNow()
{
    // Stopped first so that a direct call cancels a pending timeout, which would otherwise write
    // the same state a second time.
    m_timer.stop();
    document::Recovery recovery = document::recoveryOf(m_workspace);
    if (recovery.empty()) {
        QFile::remove(m_path);
        return;
    }
    recovery.pid = QCoreApplication::applicationPid();
    recovery.time = QDateTime::currentSecsSinceEpoch();
    try {
        document::writeRecoveryFile(localPath(m_path), recovery);
    } catch (const std::exception& e) {
        // Not worth a message box every second: the documents themselves are fine.
        qWarning("Cannot keep unsaved changes in %s: %s", qPrintable(m_path), e.what());
    }
}

QString defaultRecoveryFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
#ifdef Q_OS_WIN
    if (state.isEmpty())
        state = qEnvironmentVariable("LOCALAPPDATA");
#endif
    // An empty or relative state folder falls back to ~/.local/state; on Windows LOCALAPPDATA is
    // tried before that.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tarvenor-rules-editor");
}

bool programRuns(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_UNIX
    // Signal 0 only probes the process: a failure with EPERM means it exists but belongs to
    // another user, so only other errors count as gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // The number may have gone to another program since.
    const QFileInfo program(QStringLiteral("/proc/%1/exe").arg(pid));
    if (program.exists() || program.isSymLink()) {
        QString target = program.symLinkTarget();
        // A program file replaced since it started (an update) reads so.
        target.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
        if (!target.isEmpty())
            return QFileInfo(target).fileName() == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }
    // When the program file cannot be read, a live process with this number is taken to be ours,
    // and its file is left alone.
    return true;
#else
    // Here there is no check, so every number but this process's own counts as gone and its file
    // is offered.
    Q_UNUSED(pid);
    return false;
#endif
}

std::vector<LeftRecovery> leftRecoveries(const QString& folder)
{
    std::vector<LeftRecovery> found;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("recovery-*.json")}, QDir::Files);
    for (const QFileInfo& file : files) {
        const auto pid = document::pidOfRecoveryFileName(QFile::encodeName(file.fileName()).toStdString());
        // A name without a process number is skipped, and so is the file of any program still
        // running, this process's own included.
        if (!pid || programRuns(*pid))
            continue;
        try {
            found.push_back({file.filePath(), document::readRecoveryFile(localPath(file.filePath()))});
        } catch (const std::exception&) {
            // Not ours to judge or remove: perhaps a later version's.
        }
    }
    std::sort(found.begin(), found.end(),
              [](const LeftRecovery& a, const LeftRecovery& b) { return a.recovery.time < b.recovery.time; });
    return found;
}

} // namespace mainwindow
