// The editor's entry point.
#include "glyphs.h"
#include "main_window.h"
#include "recovery_keeper.h"
#include "recovery_offer.h"

#include "feedback/error_handler.h"

#include <QApplication>
#include <QTimer>

#include <exception>

namespace {

// Every button action reports its own failures; this catches whatever else
// escapes an event handler, so that no failure ends the program unreported.
class EditorApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            feedback::ErrorHandler::report(nullptr, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            feedback::ErrorHandler::report(nullptr, QStringLiteral("Unknown error"));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    EditorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVENOR II Rules Editor"));
    mainwindow::TFormMain window;
    const QString recoveryFolder = mainwindow::defaultRecoveryFolder();
    window.keepRecoveryIn(recoveryFolder);
    window.show();
    // Files named on the command line (a desktop's "Open With" names them so)
    // load as a drop of them would.
    window.openFiles(QApplication::arguments().mid(1));
    // The icon for the task bar once the window is up: drawn at 256 pixels
    // and sent to the window system whole, it would hold the window back.
    QTimer::singleShot(0, &window, [] { QApplication::setWindowIcon(QPixmap::fromImage(mainwindow::programPicture(256))); });
    // Asked once the window is up, so that the questions have it as their parent.
    QTimer::singleShot(0, &window, [&window, recoveryFolder] { mainwindow::offerRecoveries(window, recoveryFolder); });
    return app.exec();
}
