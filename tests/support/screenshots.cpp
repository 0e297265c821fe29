// Writes a picture of the main window and of each editor, filled from the
// sample rules file, to the folder given on the command line. Not a test: a
// tool for looking at the windows as a user sees them.
#include "editors/units_editor.h"
#include "editors/list_editor.h"
#include "main/main_window.h"
#include "main/progress_form.h"

#include "rules/rules_reader.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <deque>
#include <iostream>

namespace {

// Answers the file dialogs with the sample files.
class SampleChooser : public mainwin::FileChooser {
public:
    std::deque<QString> answers;
    QString openFile(QWidget*, const QString&, const QString&) override { return next(); }
    QString saveFile(QWidget*, const QString&, const QString&) override { return next(); }

private:
    QString next()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVENOR II Rules Editor"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QDir().mkpath(folder);
    const std::string sample = std::string(TRE_SAMPLES_DIR) + "/rules.txt";

    auto chooser = std::make_unique<SampleChooser>();
    chooser->answers = {QString::fromStdString(sample), QStringLiteral(TRE_SAMPLES_DIR "/units.gif")};
    mainwin::TFormMain window((QDir::tempPath() + "/tre-screenshots.INI").toStdString(), std::move(chooser));
    window.LoadRules();
    window.LoadUnitsGIF();
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + "/main.png");

    auto shoot = [&](QDialog* dialog, const QString& name) {
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(folder + "/" + name + ".png");
        dialog->hide();
    };
    for (QDialog* dialog : window.findChildren<QDialog*>()) {
        QString name = dialog->windowTitle().toLower();
        name.replace(QLatin1Char(' '), QLatin1Char('-'));
        shoot(dialog, name);
    }
    // The icon's context menu is a window of its own: a picture of the screen.
    if (auto* units = window.findChild<editors::TFormLstUnits*>()) {
        units->show();
        QApplication::processEvents();
        QTimer::singleShot(300, [&] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/units-icon-menu.png");
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        emit units->findChild<QLabel*>(QStringLiteral("Image1"))->customContextMenuRequested(QPoint(20, 20));
        units->hide();
    }
    window.progressForm()->UpdateProgress(0.42f);
    QApplication::processEvents();
    window.progressForm()->grab().save(folder + "/progress.png");
    window.progressForm()->UpdateProgress(1.0f);
    std::cout << "pictures written to " << folder.toStdString() << "\n";
    return 0;
}
