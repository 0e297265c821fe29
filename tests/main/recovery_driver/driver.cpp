// Drives the real editor from inside for the crash test: a Qt generic plugin
// that the test loads with "-plugin tre-recovery-driver". It calls into the
// editor's own main window (the executable exports its symbols), so the
// editor under test is the one users run.
//
// TRE_DRIVER_LOAD=<rules file>: loads it and makes the three steps, one per
// turn of the event loop, as a user's edits come.
// TRE_DRIVER_SAVE=<rules file>: answers the recovery question with Restore,
// writes the question to TRE_DRIVER_SAVE.question, presses Save Rules,
// saves to that file in the file dialog, and ends the program.
//
// Whatever it does in a window it does from a turn of the event loop of its
// own, never from inside its timer: a modal window opened by that step (a
// question the test did not expect) would run its loop inside the timer's
// call, and Qt calls no timer again while its call runs, so nobody would
// answer. A window it does not expect is written to the .question file too,
// and ends the program with kUnexpectedWindow, so that the test fails saying
// what was asked rather than waiting.
#include "main/main_window.h"
#include "recovery_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kUnexpectedWindow = 3;

mainwindow::TFormMain* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("FormMain") && widget->isVisible())
            return static_cast<mainwindow::TFormMain*>(widget);
    }
    return nullptr;
}

class Driver : public QObject {
public:
    Driver()
    {
        m_load = qEnvironmentVariable("TRE_DRIVER_LOAD");
        m_save = qEnvironmentVariable("TRE_DRIVER_SAVE");
        connect(&m_timer, &QTimer::timeout, this, &Driver::tick);
        m_timer.start(50);
    }

private:
    void tick()
    {
        mainwindow::TFormMain* window = mainWindow();
        if (!window)
            return;
        if (!m_load.isEmpty())
            makeSteps(*window);
        else if (!m_save.isEmpty())
            restoreAndSave(*window);
    }

    void makeSteps(mainwindow::TFormMain& window)
    {
        if (m_done == 0)
            window.loadRulesFrom(m_load);
        if (m_done < recoverytest::kSteps.size()) {
            rules::RulesDocument edited = window.document();
            recoverytest::makeStep(edited, recoverytest::kSteps[m_done++]);
            window.workspace().rules().change(edited);
        }
    }

    void restoreAndSave(mainwindow::TFormMain& window)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box == m_answered)
                return; // clicked in the turn after this one
            note(box->text());
            QAbstractButton* restore = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QLatin1String("Restore"))
                    restore = button;
            }
            if (!restore || m_restored)
                return unexpected(); // a second question, or another one
            m_restored = true;
            m_answered = box;
            later([restore] { restore->click(); });
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (m_saved)
                return; // accepted in the turn after this one
            // Typed into the name field, as a user does: selectFile() leaves
            // the field as it is while it has the focus, which the dialog gets
            // at a moment of the platform's choosing.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                note(QStringLiteral("a file dialog without its name field"));
                return unexpected();
            }
            name->setText(m_save);
            m_saved = true;
            // The file dialog's own accept, public through its base.
            later([dialog] { static_cast<QDialog*>(dialog)->accept(); });
            return;
        }
        if (modal) {
            note(QStringLiteral("a window: ") + QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ')
                 + modal->objectName());
            return unexpected();
        }
        if (m_saved) {
            // The dialog closes before its loop ends and the save runs: the
            // end waits for the document to be saved to the file, or a quit
            // would ask about unsaved changes.
            if (!m_quitting && !window.rulesChanged() && QString::fromStdString(window.rulesFileName()) == m_save) {
                m_quitting = true;
                later([] { QApplication::quit(); });
            }
        } else if (window.rulesChanged() && !m_pressed) {
            m_pressed = true;
            later([&window] { window.findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click(); });
        }
    }

    // Runs `step` in a turn of the event loop of its own, as a click would come.
    template <class Step>
    void later(Step step)
    {
        QTimer::singleShot(0, this, step);
    }

    // Appends a line to TRE_DRIVER_SAVE.question: what the program asked.
    void note(const QString& text)
    {
        QFile question(m_save + QStringLiteral(".question"));
        if (question.open(QIODevice::WriteOnly | QIODevice::Append))
            question.write(text.toUtf8() + '\n');
    }

    // Ends every event loop, the modal windows' too.
    void unexpected()
    {
        m_timer.stop();
        QCoreApplication::exit(kUnexpectedWindow);
    }

    QString m_load;
    QString m_save;
    QTimer m_timer;
    std::size_t m_done = 0;
    QPointer<QMessageBox> m_answered; // the recovery question, while it closes
    bool m_restored = false;
    bool m_pressed = false;
    bool m_saved = false; // the name typed and the dialog accepted
    bool m_quitting = false;
};

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key == QLatin1String("tre-recovery-driver") ? new Driver : nullptr;
    }
};

} // namespace

#include "driver.moc"
