// The program's picture and the small glyphs of the section buttons, drawn in
// code so the program needs no image files.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace mainwindow {

enum class Glyph { None, Cosmic, Advances, Improvements, Wonders, Units, Terrain, Government, Leaders, Other };

QPixmap programPicture();   // 33 x 33
QImage programPicture(int size); // the same at SIZE x SIZE: the desktop icon of the installed program
QIcon buttonGlyph(Glyph glyph); // 16 x 16; empty for Glyph::None

} // namespace mainwindow
