// Helpers for main-window tests: scripted file dialogs, scripted answers to
// the unsaved-changes question, collected error messages, temporary folders,
// and a main window with all of them.
#pragma once

#include "support/collected_errors.h"
#include "main/file_chooser.h"
#include "main/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace testsupport {

// Answers the file dialogs from a script; an empty answer is a cancel.
class ScriptedChooser : public mainwindow::FileChooser {
public:
    struct Shared {
        std::deque<QString> answers;
        QStringList filters;
        QStringList starts;   // initial folder or file of each dialog
        QStringList recent;   // the recent files the last open dialog offered
        QStringList titles;   // the title of each open dialog
    };
    explicit ScriptedChooser(Shared& shared) : m_shared(shared) {}
    QString openFile(QWidget*, const QString& filter, const QString& initialFolder, const QStringList& recentFiles,
                     const QString& title) override
    {
        m_shared.recent = recentFiles;
        m_shared.titles << title;
        return answer(filter, initialFolder);
    }
    QString saveFile(QWidget*, const QString& filter, const QString& initialFile) override
    {
        return answer(filter, initialFile);
    }

private:
    QString answer(const QString& filter, const QString& start)
    {
        m_shared.filters << filter;
        m_shared.starts << start;
        if (m_shared.answers.empty())
            return {};
        QString a = m_shared.answers.front();
        m_shared.answers.pop_front();
        return a;
    }
    Shared& m_shared;
};


// Answers the unsaved-changes question from a script and notes each file
// name asked about. A question nobody expected fails the test and is
// answered Discard, so that no test waits for a modal window.
struct ScriptedQuestion {
    std::deque<mainwindow::SaveAnswer> answers;
    QStringList asked;

    mainwindow::SaveQuestion hook()
    {
        return [this](QWidget*, const QString& fileName) {
            asked << fileName;
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question about " << fileName.toStdString();
                return mainwindow::SaveAnswer::Discard;
            }
            const mainwindow::SaveAnswer a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

inline std::string samplePath()
{
    return std::string(TRE_SAMPLES_DIR) + "/rules.txt";
}

// A main window with its settings file in a temporary folder, its file
// dialogs and its question scripted.
struct WindowFixture {
    CollectedErrors errors; // no modal message box may ever block a test
    QTemporaryDir dir;
    ScriptedChooser::Shared dialogs;
    ScriptedQuestion question;
    std::unique_ptr<mainwindow::TFormMain> window;

    WindowFixture() { open(); }

    void open()
    {
        window = std::make_unique<mainwindow::TFormMain>(settingsPath(), std::make_unique<ScriptedChooser>(dialogs));
        window->setSaveQuestion(question.hook());
    }
    std::string settingsPath() const { return (dir.path() + "/tarvenor-rules-editor.INI").toStdString(); }
    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }
    QString rulesLabel() const { return window->findChild<QLabel*>("Label3")->text(); }
    QString unitsLabel() const { return window->findChild<QLabel*>("Label4")->text(); }
    bool sectionButtonsEnabled() const
    {
        for (const char* name : {"BitBtn1", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn10",
                                 "BitBtn11", "BitBtn12", "BitBtn13", "CheckRules"}) {
            if (!button(name)->isEnabled())
                return false;
        }
        return true;
    }
    void load(const std::string& file)
    {
        dialogs.answers.push_back(QString::fromStdString(file));
        button("BitBtn2")->click();
    }
    void save(const std::string& file)
    {
        dialogs.answers.push_back(QString::fromStdString(file));
        button("BitBtn7")->click();
    }
};

// Runs `inside` on the modal dialog that opens next, and closes it after.
inline void whenModalOpens(QWidget* context, std::function<void(QDialog*)> inside)
{
    QTimer::singleShot(0, context, [inside] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inside(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace testsupport
