#include "recovery_offer.h"

#include "main_window.h"
#include "recovery_keeper.h"

#include "document/rules_doc.h"
#include "feedback/error_handler.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace mainwindow {

namespace {

QString fileNameOnly(const std::string& path)
{
    const QString full = QFile::decodeName(path.c_str());
    return full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
}

// Loads the file as it is on disk and makes the recovered changes on it; the
// fields the file changed meanwhile to another value are the user's choice.
// false when they are not settled now: the file was not loaded (a torn file
// whose copy was not put back), or the conflicts were left undecided.
bool restoreRules(TFormMain& window, const document::RecoveredRules& recovered, const RecoveryPrompts& prompts)
{
    window.loadRulesFrom(QFile::decodeName(recovered.fileName.c_str()));
    if (window.rulesFileName() != recovered.fileName)
        return false; // the changes belong to that file, not to whatever is shown
    rules::MergeResult merged = document::restoreRules(window.document(), recovered.changes);
    if (!merged.conflicts.empty()) {
        const std::optional<std::vector<bool>> choice = prompts.chooseConflicts(
            &window, merged.merged, merged.conflicts, {QStringLiteral("On disk"), QStringLiteral("Restored")});
        if (!choice)
            return false;
        settleConflicts(merged, *choice);
    }
    window.workspace().rules().change(merged.merged);
    return true;
}

// false when the picture was not loaded; icons that no longer fit it are told
// and dropped, as they never will fit.
bool restorePicture(TFormMain& window, const document::RecoveredPicture& recovered, const RecoveryPrompts& prompts)
{
    window.loadPictureFrom(QFile::decodeName(recovered.fileName.c_str()));
    if (window.workspace().picture().fileName() != recovered.fileName)
        return false;
    document::Bitmap bitmap = window.workspace().picture().bitmap();
    if (!document::restoreIcons(bitmap, recovered)) {
        prompts.tell(&window, QStringLiteral("%1 was changed on disk since, so that the restored icons no longer "
                                             "fit it; they were not restored.")
                                  .arg(fileNameOnly(recovered.fileName)));
        return true;
    }
    window.workspace().picture().change(bitmap);
    return true;
}

// Asks about one document's changes and restores them when so answered.
// Returns false when they were to be restored but were not.
template <class Recovered, class Restore>
bool offer(TFormMain& window, const Recovered& recovered, std::size_t count, const QDateTime& time,
           const RecoveryPrompts& prompts, Restore restore)
{
    if (prompts.ask(&window, recoveryQuestion(recovered.fileName, time, count)) == RecoveryAnswer::Discard)
        return true;
    bool restored = false;
    feedback::ErrorHandler::run(&window, [&] { restored = restore(window, recovered, prompts); });
    return restored;
}

} // namespace

RecoveryPrompts messageBoxPrompts()
{
    return {
        [](QWidget* parent, const QString& question) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Recovery"), question, QMessageBox::NoButton, parent);
            QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
            box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
            box.setDefaultButton(restore);
            box.exec();
            return box.clickedButton() == restore ? RecoveryAnswer::Restore : RecoveryAnswer::Discard;
        },
        [](QWidget* parent, const QString& message) {
            QMessageBox::information(parent, QStringLiteral("Recovery"), message);
        },
        chooseInConflictWindow,
    };
}

QString recoveryQuestion(const std::string& fileName, const QDateTime& time, std::size_t changeCount,
                         const QDateTime& now)
{
    const QString when = time.date() == now.date() ? time.toString(QStringLiteral("HH:mm"))
                                                   : time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString changes = changeCount == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(changeCount);
    return QStringLiteral("Unsaved changes to %1 from %2 (%3) were found. Restore them?")
        .arg(fileNameOnly(fileName), when, changes);
}

void offerRecoveries(TFormMain& window, const QString& folder, const RecoveryPrompts& prompts)
{
    for (const LeftRecovery& left : leftRecoveries(folder)) {
        // What could not be settled now stays for a later start; the rest goes.
        document::Recovery unsettled = left.recovery;
        const QDateTime time = QDateTime::fromSecsSinceEpoch(unsettled.time);
        // A document restored over unsaved changes of another recovery file would drop them unasked.
        if (unsettled.rules && !window.rulesChanged()
            && offer(window, *unsettled.rules, unsettled.rules->changes.size(), time, prompts, restoreRules))
            unsettled.rules.reset();
        if (unsettled.picture && !window.pictureChanged()
            && offer(window, *unsettled.picture, unsettled.picture->icons.size(), time, prompts, restorePicture))
            unsettled.picture.reset();
        if (unsettled.empty()) {
            QFile::remove(left.path);
        } else if (unsettled != left.recovery) {
            feedback::ErrorHandler::run(&window, [&] {
                document::writeRecoveryFile(QFile::encodeName(left.path).toStdString(), unsettled);
            });
        }
    }
}

} // namespace mainwindow
