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
#include "main/main_window.h"
#include "recovery_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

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
            QFile question(m_save + QStringLiteral(".question"));
            if (question.open(QIODevice::WriteOnly | QIODevice::Append))
                question.write(box->text().toUtf8() + '\n');
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QLatin1String("Restore"))
                    button->click();
            }
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(m_save);
            static_cast<QDialog*>(dialog)->accept(); // the file dialog's own, public through its base
            m_saved = true;
            return;
        }
        if (modal)
            return;
        if (m_saved) {
            QApplication::quit();
        } else if (window.rulesChanged() && !m_pressed) {
            m_pressed = true;
            // From its own turn, as a click would come: the file dialog runs its own loop.
            QTimer::singleShot(0, &window, [&window] {
                window.findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();
            });
        }
    }

    QString m_load;
    QString m_save;
    QTimer m_timer;
    std::size_t m_done = 0;
    bool m_pressed = false;
    bool m_saved = false;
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
