#include "window_place.h"

#include <QLayout>
#include <QWidget>

namespace mainwindow {

void placeWindow(QWidget& window, const WindowPlace& place)
{
    // A window whose layout makes it grow when it is first shown would be
    // resized after it was placed, and under a window manager that resize
    // puts the client area, not the frame, at the place asked for. Settle the
    // size first.
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    window.move(place.left, place.top);
}

WindowPlace placeOf(const QWidget& window)
{
    const QPoint frame = window.frameGeometry().topLeft();
    return WindowPlace{frame.y(), frame.x()};
}

} // namespace mainwindow
