// The editor's start as the program does it (src/main/main.cpp), with the
// settings file given so that the runs leave nothing behind.
#include "first_paint.h"

#include "main/main_window.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVENOR II Rules Editor"));
    const char* settings = std::getenv("TRE_BENCH_SETTINGS");
    mainwindow::TFormMain window(settings ? settings : "/dev/null");
    ExitAtFirstPaint exitAtFirstPaint(&window);
    window.show();
    return app.exec();
}
