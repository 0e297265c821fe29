// Helpers for main-window tests: scripted file dialogs, collected error
// messages, and temporary folders.
#pragma once

#include "support/collected_errors.h"
#include "main/file_chooser.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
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
    };
    explicit ScriptedChooser(Shared& shared) : m_shared(shared) {}
    QString openFile(QWidget*, const QString& filter, const QString& initialFolder) override
    {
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

inline std::string samplePath()
{
    return std::string(TRE_SAMPLES_DIR) + "/rules.txt";
}

} // namespace testsupport
