// Writes a picture of the main window and of each editor (and of the tech tree), filled from the
// sample rules file, to the folder given on the command line, and of the check
// report and the unsaved-changes question with one fault planted in the tables, and of the Find window
// after a search for an advance. Not a test: a
// tool for looking at the windows as a user sees them.
#include "editors/units_editor.h"
#include "main/conflict_window.h"
#include "main/find_window.h"
#include "main/history_window.h"
#include "main/main_window.h"
#include "main/progress_form.h"
#include "main/table_windows.h"
#include "tables/table_view.h"
#include "tables/table_window.h"

#include "rules/rules_merge.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <iostream>

namespace {

void pressKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Answers the file dialogs with the sample files.
class SampleChooser : public mainwindow::FileChooser {
public:
    std::deque<QString> answers;
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&, const QString&) override
    {
        return next();
    }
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
    if (argc < 2) {
        std::cerr << "usage: tre-screenshots FOLDER [FILES]\n"
                     "  writes the pictures to FOLDER; the sample files are loaded from a copy in FILES\n"
                     "  (for the docs a neutral folder such as /home/modder/tarvenor), or from where they are\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The labels show where the files were loaded from.
    QString files = QStringLiteral(TRE_SAMPLES_DIR);
    if (argc > 2) {
        files = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(files);
        for (const char* name : {"rules.txt", "units.gif"}) {
            QFile::remove(files + "/" + name);
            QFile::copy(QStringLiteral(TRE_SAMPLES_DIR "/") + name, files + "/" + name);
        }
    }

    auto chooser = std::make_unique<SampleChooser>();
    chooser->answers = {files + "/rules.txt", files + "/units.gif"};
    QTemporaryDir settings;
    mainwindow::TFormMain window((settings.path() + "/tre-screenshots.INI").toStdString(), std::move(chooser));
    window.LoadRules();
    window.LoadUnitsGIF();
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + "/main.png");

    // The units table, sorted by attack with the strongest first.
    {
        tables::TableWindow* table = window.tables().open(rules::Section::Units);
        table->resize(980, 560);
        QApplication::processEvents();
        table->view()->sortByColumn(5, Qt::DescendingOrder);
        table->view()->setCurrentIndex(table->rows()->index(0, 5));
        QApplication::processEvents();
        table->grab().save(folder + "/units-table.png");
        table->close();
    }

    // Each section button opens its editor; the picture is taken while it is open.
    for (const mainwindow::ButtonRow& row : mainwindow::TFormMain::buttonRows()) {
        if (!row.makeEditor)
            continue;
        QTimer::singleShot(0, &window, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QApplication::processEvents();
            QString name = dialog->windowTitle().toLower();
            name.replace(QLatin1Char(' '), QLatin1Char('-'));
            dialog->grab().save(folder + "/" + name + ".png");
            // The advances editor's tech tree, where the editor has one: zoomed out a
            // step, with an advance found by name whose ancestors and descendants
            // reach across the tree.
            if (auto* tree = dialog->findChild<QPushButton*>(QStringLiteral("TreeButton"))) {
                tree->click();
                if (auto* window = dialog->findChild<QWidget*>(QStringLiteral("TechTreeWindow"))) {
                    // A window manager answers in its own time, and may place the new window after us.
                    // On a small screen (or at a large scale) the window as large as the screen allows.
                    const QRect room = window->screen()->availableGeometry();
                    const QSize size = QSize(1200, 760).boundedTo(room.size() - QSize(40, 80));
                    for (int i = 0; i < 50 && window->size() != size; ++i) {
                        window->setGeometry(room.left() + 20, room.top() + 40, size.width(), size.height());
                        QEventLoop wait;
                        QTimer::singleShot(20, &wait, &QEventLoop::quit);
                        wait.exec();
                    }
                    pressKey(window->findChild<QWidget*>(QStringLiteral("TreeView")), Qt::Key_Minus, QStringLiteral("-"));
                    auto* search = window->findChild<QLineEdit*>(QStringLiteral("Search"));
                    search->setText(QStringLiteral("Invention"));
                    pressKey(search, Qt::Key_Return, QStringLiteral("\r"));
                    QApplication::processEvents();
                    window->grab().save(folder + "/tech-tree.png");
                }
            }
            dialog->close();
        });
        window.findChild<QPushButton*>(QString::fromLatin1(row.objectName))->click();
    }
    // The icon's context menu is a window of its own: a picture of the screen.
    if (auto* units = window.findChild<editors::TFormLstUnits*>()) {
        // Opened by hand here, not by its button: it gets the picture as the button gives it.
        units->setPicture(window.pictureImage(), window.pictureFileName());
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
    // The check report over the tables in memory, with one fault planted: an
    // advance that needs itself.
    rules::RulesDocument doc = window.document();
    doc.advances.records[9].preq1 = 10;
    window.workspace().rules().change(doc);
    QTimer::singleShot(0, &window, [&] {
        QWidget* report = QApplication::activeModalWidget();
        QApplication::processEvents();
        report->grab().save(folder + "/check-report.png");
        report->close();
    });
    window.findChild<QPushButton*>(QStringLiteral("CheckRules"))->click();
    window.grab().save(folder + "/main-changed.png");

    // The history window after a few edits, the last one undone.
    rules::RulesDocument edited = window.document();
    edited.units.records[2].att += 1;
    window.workspace().rules().change(edited);
    for (int unit = 0; unit < 4; ++unit)
        edited.units.records[static_cast<size_t>(unit)].cost += 2;
    window.workspace().rules().change(edited);
    if (window.workspace().picture().isOpen()) {
        document::Bitmap picture = window.workspace().picture().bitmap();
        document::putCellBytes(picture, 7, document::cellBytes(picture, 1));
        const std::string unit7 = edited.units.names[6];
        window.workspace().picture().change(picture, {[&](int) { return unit7; }, [](int) { return std::string("pasted"); }});
    }
    edited.cosmic[0] += 1;
    window.workspace().rules().change(edited);
    window.undo();
    mainwindow::HistoryWindow* history = window.showHistory();
    QApplication::processEvents();
    history->grab().save(folder + "/history-window.png");
    history->close();

    // Find after a search for an advance: its name, then every place that refers to it.
    if (mainwindow::FindWindow* find = window.showFind()) {
        find->resize(620, 330);
        find->searchField()->setText(QStringLiteral("Gunpowder"));
        find->resultList()->setCurrentItem(find->resultList()->topLevelItem(5));
        QApplication::processEvents();
        find->grab().save(folder + "/find-window.png");
        find->close();
    }

    // The conflicts of our unsaved changes with the file as another program
    // changed it: one field changed on both sides, one on theirs alone.
    {
        const rules::RulesDocument& base = window.workspace().rules().savedContent();
        rules::RulesDocument theirs = base;
        theirs.units.records[2].att += 3;
        theirs.units.records[5].def += 1;
        rules::MergeResult merge = rules::mergeRules(base, window.document(), theirs);
        mainwindow::ConflictWindow conflicts(merge.merged, merge.conflicts,
                                             {QStringLiteral("On disk"), QStringLiteral("Ours")}, &window);
        conflicts.show();
        QApplication::processEvents();
        conflicts.grab().save(folder + "/conflict-window.png");
        conflicts.close();
    }

    // The question on closing a window with unsaved changes; Cancel keeps it open.
    QTimer::singleShot(0, &window, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QApplication::processEvents();
        question->grab().save(folder + "/save-question.png");
        question->button(QMessageBox::Cancel)->click();
    });
    window.close();

    window.progressForm()->UpdateProgress(0.42f);
    QApplication::processEvents();
    window.progressForm()->grab().save(folder + "/progress.png");
    window.progressForm()->UpdateProgress(1.0f);
    std::cout << "pictures written to " << folder.toStdString() << "\n";
    return 0;
}
