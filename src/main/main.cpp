// The editor's entry point.
#include "form_main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVENOR II Rules Editor"));
    mainwin::TFormMain window;
    window.show();
    return app.exec();
}
