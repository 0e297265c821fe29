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

// Lists the fields where the file on disk and the recovered changes disagree,
// which keep the recovered value.
QString conflictMessage(const std::string& fileName, const rules::MergeResult& merged)
{
    QString message = QStringLiteral("%1 was changed on disk since. %2 of the restored fields were changed there "
                                     "too; the restored values were kept:")
                          .arg(fileNameOnly(fileName))
                          .arg(merged.conflicts.size());
    constexpr std::size_t kMostListed = 10;
    for (std::size_t i = 0; i < merged.conflicts.size() && i < kMostListed; ++i) {
        const rules::MergeConflict& conflict = merged.conflicts[i];
        message += QStringLiteral("\n%1: on disk %2, restored %3")
                       .arg(QString::fromStdString(conflict.path),
                            QString::fromStdString(document::latin1ToUtf8(conflict.theirs)),
                            QString::fromStdString(document::latin1ToUtf8(conflict.ours)));
    }
    if (merged.conflicts.size() > kMostListed)
        message += QStringLiteral("\n...");
    return message;
}

void restoreRules(TFormMain& window, const document::RecoveredRules& recovered, const RecoveryPrompts& prompts)
{
    window.loadRulesFrom(QFile::decodeName(recovered.fileName.c_str()));
    const rules::MergeResult merged = document::restoreRules(window.document(), recovered.changes);
    window.workspace().rules().change(merged.merged);
    if (!merged.conflicts.empty())
        prompts.tell(&window, conflictMessage(recovered.fileName, merged));
}

void restorePicture(TFormMain& window, const document::RecoveredPicture& recovered, const RecoveryPrompts& prompts)
{
    window.loadPictureFrom(QFile::decodeName(recovered.fileName.c_str()));
    document::Bitmap bitmap = window.workspace().picture().bitmap();
    if (!document::restoreIcons(bitmap, recovered)) {
        prompts.tell(&window, QStringLiteral("%1 was changed on disk since, so that the restored icons no longer "
                                             "fit it; they were not restored.")
                                  .arg(fileNameOnly(recovered.fileName)));
        return;
    }
    window.workspace().picture().change(bitmap);
}

// Asks about one document's changes and restores them when so answered.
// Returns false when they were to be restored but could not be.
template <class Recovered, class Restore>
bool offer(TFormMain& window, const Recovered& recovered, std::size_t count, const QDateTime& time,
           const RecoveryPrompts& prompts, Restore restore)
{
    if (prompts.ask(&window, recoveryQuestion(recovered.fileName, time, count)) == RecoveryAnswer::Discard)
        return true;
    return feedback::ErrorHandler::run(&window, [&] { restore(window, recovered, prompts); });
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
