#include "error_handler.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace feedback {

namespace {
ErrorHandler::Reporter& installedReporter()
{
    static ErrorHandler::Reporter reporter;
    return reporter;
}
} // namespace

bool ErrorHandler::run(QWidget* parent, const std::function<void()>& action)
{
    QString message;
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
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
