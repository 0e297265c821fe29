// At start: the unsaved changes that a copy of the program which no longer
// runs left in the recovery folder, offered document by document ("Unsaved
// changes to rules.txt from 12:03 (5 changes) were found. Restore them?").
// Restore loads the file as it is on disk and makes the recovered changes on
// it as one unsaved step; fields that the file changed meanwhile to another
// value are chosen in the conflict window. Discard removes them.
#pragma once

#include "conflict_window.h"

#include "document/recovery.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace mainwindow {

class TFormMain;

enum class RecoveryAnswer { Restore, Discard };

// How the window asks, tells and lets the user settle conflicts; message
// boxes and the conflict window by default, so that tests can answer without
// a modal window.
struct RecoveryPrompts {
    std::function<RecoveryAnswer(QWidget* parent, const QString& question)> ask;
    std::function<void(QWidget* parent, const QString& message)> tell;
    ConflictChooser chooseConflicts;
};
RecoveryPrompts messageBoxPrompts();

// The question for the changes to `fileName` (a full path; the question names
// the file alone) made before `time`. The day is named when it is not today.
QString recoveryQuestion(const std::string& fileName, const QDateTime& time, std::size_t changeCount,
                         const QDateTime& now = QDateTime::currentDateTime());

// Offers every recovery file left in `folder`; each is removed once its
// documents were restored or discarded. One whose file cannot be loaded any
// more is kept for a later start, and the failure is reported; so is one whose
// conflicts with the file were not settled (the conflict window cancelled).
void offerRecoveries(TFormMain& window, const QString& folder, const RecoveryPrompts& prompts = messageBoxPrompts());

} // namespace mainwindow
