// The yardstick: a Qt Widgets window of the main window's size with nothing in it.
#include "first_paint.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(289, 338);
    ExitAtFirstPaint exitAtFirstPaint(&window);
    window.show();
    return app.exec();
}
