// Writes a picture of the main window and of each editor, filled from the
// sample rules file, to the folder given on the command line. Not a test: a
// tool for looking at the windows as a user sees them.
#include "editors/form_lst_units.h"
#include "editors/list_editor.h"
#include "main/form_main.h"

#include "rules/rules_reader.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVENOR II Rules Editor"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QDir().mkpath(folder);
    const std::string sample = std::string(TRE_SAMPLES_DIR) + "/rules.txt";

    mainwin::TFormMain window((QDir::tempPath() + "/tre-screenshots.INI").toStdString());
    window.document() = rules::loadRulesFile(sample, rules::RulesDocument{});
    window.SetButtons(true);
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + "/main.png");

    auto shoot = [&](QDialog* dialog, const QString& name) {
        if (auto* list = qobject_cast<editors::TListEditor*>(dialog))
            list->documentReloaded();
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(folder + "/" + name + ".png");
        dialog->hide();
    };
    shoot(window.unitsEditor(), QStringLiteral("units"));
    std::cout << "pictures written to " << folder.toStdString() << "\n";
    return 0;
}
