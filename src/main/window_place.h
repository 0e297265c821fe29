// Placing a window where the settings file says, and reading its place back,
// so that a window nobody moved is written back with the same numbers.
#pragma once

#include "settings.h"

class QWidget;

namespace mainwindow {

// Puts the top-left corner of the window's frame at `place`. Call it before
// the window is first shown.
void placeWindow(QWidget& window, const WindowPlace& place);

// Where the top-left corner of the window's frame is.
WindowPlace placeOf(const QWidget& window);

} // namespace mainwindow
