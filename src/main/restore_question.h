// The offer a file that does not read makes when a complete copy of it from
// before an interrupted save was found: "units.gif could not be read; a
// complete copy from before an interrupted save is in units.gif~", and
// whether to put that copy back.
#pragma once

#include "runtime/file_backups.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mainwindow {

// Asks with `message` whether to put the copy back; true for yes. The main
// window asks through one of these, so that tests can answer.
using RestoreQuestion = std::function<bool(QWidget* parent, const QString& message)>;

// The question as a message box; Escape and the close box answer no.
bool askToRestoreBackup(QWidget* parent, const QString& message);

// The message for the window: the file by its name alone, and the copy too
// when it lies beside the file.
QString interruptedSaveMessage(const runtime::EInterruptedSave& e);

// Runs `read`; when the file it reads turns out torn by an interrupted save
// with a complete copy left, asks `ask`: yes puts the copy back and reads
// again, no gives nothing. Other failures pass through.
template <class Read>
auto readOfferingRestore(QWidget* parent, const RestoreQuestion& ask, Read&& read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const runtime::EInterruptedSave& e) {
        if (!ask(parent, interruptedSaveMessage(e)))
            return std::nullopt;
        runtime::restoreBackup(e.file(), e.backup());
    }
    return read();
}

} // namespace mainwindow
