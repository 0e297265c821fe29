/*
 * Turns a failing action into one message for the user. run executes the action, messageOf turns
 * the caught exception into text, and report hands that text to a reporter installed with
 * setReporter, or shows a critical message box when none is installed.
 */
#include "error_handler.h"

#include "runtime/exceptions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>

namespace feedback {

namespace {
ErrorHandler::Reporter& installedReporter()
{
    // A function-local static, created on first use and empty until setReporter fills it.
    static ErrorHandler::Reporter reporter;
    return reporter;
}
} // namespace

QString ErrorHandler::messageOf(const std::exception& e)
{
    // A file is named as the window names files: without its folder.
    if (const auto* inFile = dynamic_cast<const runtime::EFileError*>(&e)) {
        // The exception is rebuilt with the bare file name, so what() keeps its usual layout:
        // "data/rules.txt" becomes "rules.txt" with the same line and message.
        const QString name = QFileInfo(QFile::decodeName(inFile->file().c_str())).fileName();
        runtime::EFileError shown(QFile::encodeName(name).toStdString(),
                                  inFile->message(), inFile->line(), inFile->jsonPath());
        return QString::fromLocal8Bit(shown.what());
    }
    return QString::fromLocal8Bit(e.what());
}

bool ErrorHandler::run(QWidget* parent, const std::function<void()>& action)
{
    QString message;
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        message = messageOf(e);
    } catch (...) {
        // Anything that is not a std::exception carries no text, so a fixed message is shown.
        message = QStringLiteral("Unknown error");
    }
    // The wait cursor of an interrupted operation must not stay behind.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    report(parent, message);
    return false;
}

void ErrorHandler::report(QWidget* parent, const QString& message)
{
    // An empty std::function tests false, which is how setReporter with an empty reporter brings
    // back the message box.
    if (installedReporter()) {
        installedReporter()(message);
        return;
    }
    QMessageBox::critical(parent, QApplication::applicationName(), message);
}

void ErrorHandler::setReporter(Reporter reporter)
{
    installedReporter() = std::move(reporter);
}

} // namespace feedback
