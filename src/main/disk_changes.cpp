#include "disk_changes.h"

#include "feedback/error_handler.h"
#include "rules/rules_merge.h"
#include "rules/rules_reader.h"
#include "runtime/file_io.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace mainwindow {

namespace {

QString qtPath(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

} // namespace

DiskChanges::DiskChanges(document::Workspace& workspace, Reload reload, QWidget* window)
    : QObject(window)
    , m_workspace(workspace)
    , m_reload(std::move(reload))
    , m_window(window)
{
    // Editors that save by writing a new file and renaming it over the old
    // one end the watch of the old file: each signal watches the paths anew.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskChanges::pathTouched);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DiskChanges::pathTouched);
    m_retry.setSingleShot(true);
    m_retry.setInterval(300);
    connect(&m_retry, &QTimer::timeout, this, &DiskChanges::checkFiles);
}

void DiskChanges::remember(Kind kind, const std::string& path)
{
    fileOf(kind).remember(path);
    watch();
}

void DiskChanges::forget(Kind kind)
{
    fileOf(kind).forget();
    watch();
}

void DiskChanges::watch()
{
    QStringList wanted;
    for (const document::DiskFile* disk : {&m_rules, &m_picture}) {
        if (disk->path().empty())
            continue;
        const QString file = qtPath(disk->path());
        // The folder too: a file removed and made anew comes back there.
        wanted << QFileInfo(file).absolutePath();
        if (QFileInfo::exists(file))
            wanted << file;
    }
    wanted.removeDuplicates();
    QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList gone;
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            gone << path;
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    QStringList added;
    for (const QString& path : wanted) {
        if (!watched.contains(path))
            added << path;
    }
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void DiskChanges::pathTouched()
{
    watch();
    // Several signals come for one save; one look at the files serves them all.
    if (!m_retry.isActive())
        m_retry.start(0);
}

void DiskChanges::checkFiles()
{
    if (m_asking)
        return;
    // A modal editor works on a copy of the document, which a reload or a
    // merge would change under it.
    if (QApplication::activeModalWidget()) {
        m_retry.start(300);
        return;
    }
    for (const Kind kind : {Kind::Rules, Kind::Picture})
        feedback::ErrorHandler::run(m_window, [&] { settle(kind); });
}

bool DiskChanges::settle(Kind kind)
{
    document::DiskFile& disk = fileOf(kind);
    // A file removed is not overwritten by a save; there is nothing to reload.
    if (m_asking || disk.check() != document::DiskState::Changed)
        return true;
    const bool rules = kind == Kind::Rules;
    DiskQuestionInfo info;
    info.fileName = QFileInfo(qtPath(disk.path())).fileName();
    info.unsaved = rules ? m_workspace.rules().modified() : m_workspace.picture().modified();
    // Pictures are not merged: an icon is not a field.
    info.canMerge = rules && info.unsaved;
    // Until settled: the picture's decoder lets pending events run during a
    // reload, among them the watcher's news of this same change.
    const QScopedValueRollback asking(m_asking, true);
    switch (m_question(m_window, info)) {
    case DiskAnswer::Keep:
        disk.acknowledge();
        return true;
    case DiskAnswer::Reload:
        m_reload(kind, qtPath(disk.path()));
        return false;
    case DiskAnswer::Merge:
        return info.canMerge && merge();
    case DiskAnswer::Cancel:
        break;
    }
    return false;
}

bool DiskChanges::merge()
{
    document::RulesDoc& doc = m_workspace.rules();
    const std::string path = m_rules.path();
    // One read serves the merge and the stamp: a change after it is seen next time.
    const std::string bytes = runtime::readWholeFile(path, rules::kLargestRulesFile);
    rules::RulesDocument onDisk;
    rules::readRules(bytes, onDisk);
    rules::MergeResult merge = rules::mergeRules(doc.savedContent(), doc.content(), onDisk);
    if (!merge.conflicts.empty()) {
        const std::optional<std::vector<bool>> choice =
            m_conflicts(m_window, merge.merged, merge.conflicts, {QStringLiteral("On disk"), QStringLiteral("Ours")});
        if (!choice)
            return false;
        settleConflicts(merge, *choice);
    }
    doc.mergeWithFile(std::move(onDisk), merge.merged);
    m_rules.remember(path, bytes);
    return true;
}

} // namespace mainwindow
