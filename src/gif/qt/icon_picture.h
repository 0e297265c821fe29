// Unit icons in the editor's working copy of the picture (a QImage): cutting a
// unit's icon out, writing one back into its cell, and checking an incoming
// icon's colours against the colour table the picture is saved with. No
// widgets: the unit types editor uses it, and tests reach it directly.
#pragma once

#include "gif/color_table.h"
#include "gif/icon_sheet.h"

#include <QImage>
#include <QRect>

#include <unordered_set>

namespace gif {

// Unit `number`'s 64 x 48 cell, pixel for pixel (parts outside the picture are 0).
QImage cutIcon(const QImage& picture, int number);

// Copies `icon` into unit `number`'s cell. An indexed icon with the picture's
// own palette goes back index for index, so an icon that was only looked at
// leaves its cell unchanged. Any other icon turns the picture into true
// colours, which saving looks up in, or adds to, the colour table. An icon of
// another size than 64 x 48 changes nothing.
void placeIcon(QImage& picture, int number, const QImage& icon);

// How an icon coming onto unit `number` fits the colours of a picture saved
// with `table`: the colours the picture already needs (those other cells use,
// and those that saving adds for them) and the icon's own, 256 at most. Table
// entries that no pixel outside the cell uses are room for the icon's colours.
struct IconFit {
    // Distinct colours of the icon that find no room in the table.
    int unheld = 0;
    // The icon with each of those drawn in the nearest colour held.
    QImage nearest;
};
IconFit fitIcon(const QImage& picture, const TColorTable& table, int number, const QImage& icon);

// The distinct colours of the picture's pixels, but for those inside `except`.
std::unordered_set<Rgb> coloursOf(const QImage& picture, const QRect& except = {});

// A colour table holding the palette of an indexed picture, every entry in
// use; empty for a picture without a palette.
TColorTable tableOfPalette(const QImage& picture);

} // namespace gif
