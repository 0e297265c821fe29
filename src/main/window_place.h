// Placing a window where the settings file says, and reading its place back,
// so that a window nobody moved is written back with the same numbers. A
// place saved on a larger screen, or on a screen that is gone, is moved onto
// the screen the window opens on, so that no window opens out of reach.
#pragma once

#include "settings.h"

#include <QRect>

class QWidget;

namespace mainwindow {

// `frame` moved, and where it is larger shrunk, so that it lies within
// `available`: a frame that fits stays as it is; one that does not is moved
// by as little as it takes, and its top-left corner, where the title bar is,
// is never off the area.
QRect fittedInto(QRect frame, const QRect& available);

// Puts the top-left corner of the window's frame at `place`, or as near it as
// the screen allows (a resizable window shrinks to fit). Call it before the
// window is first shown.
void placeWindow(QWidget& window, const WindowPlace& place);

// Gives the window the size and place of `frame` (size of the client area,
// place of the frame), moved and shrunk onto the screen as placeWindow does.
void placeWindow(QWidget& window, const WindowFrame& frame);

// Where a window of our own opens the first time: right of `owner`, tops
// aligned, so that neither hides the other where the screen has room.
WindowFrame besideWindow(const QWidget& owner, const QWidget& window);

// Where the top-left corner of the window's frame is.
WindowPlace placeOf(const QWidget& window);
// The window's place and the size of its client area.
WindowFrame frameOf(const QWidget& window);

} // namespace mainwindow
