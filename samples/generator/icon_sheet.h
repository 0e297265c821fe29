// Writes a unit-icon sheet as a GIF 89a file with our own codec: one image
// the size of the sheet, a global colour table holding the sheet's colours,
// no local table, not interlaced.
#pragma once

#include <QImage>

#include <string>

namespace samples {

// `tableSize` 16 or 256 (the sheet must fit: at most 16 colours for 16).
void saveSheetAsGif(const QImage& sheet, const std::string& path, int tableSize = 256);

// Draws the sample icons of the 54 unit types (domain 0 ground, 1 air, 2 sea)
// on a grey sheet of 9 x 6 cells of 64 x 48 with one-pixel lines between them.
QImage drawSampleSheet(const int (&domains)[54]);

} // namespace samples
