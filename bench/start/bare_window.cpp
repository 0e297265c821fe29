// The yardstick: a Qt Widgets window of the main window's size with nothing
// in it, shown until bench_map_watch ends it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(289, 338);
    window.show();
    return app.exec();
}
