// The conversions between a GIF image and a QImage: the first image of a file
// as an 8-bit indexed picture, and any picture as a pixel matrix with a
// growing colour table.
#pragma once

#include "gif/color_table.h"
#include "gif/codec_options.h"
#include "gif/pixel_arrays.h"
#include "gif/gif_file.h"

#include <QImage>

namespace gif {

// The file's first image as QImage::Format_Indexed8, its palette all 256
// entries of the image's local colour table when it has one and of the file's
// global table otherwise. runtime::EListError(0) when the file has no image.
QImage AsBitmap(const TGifFile& file);

// Looks every pixel's colour up in `table` (red, green and blue compared
// exactly, the first equal entry wins), appending colours not found, and then
// raises table.Count to 2, 16 or 256. A 257th colour throws EColoursDoNotFit
// (an EGifException) naming how many colours the full table lacks, and
// the table keeps the 256 entries it has then. Reports progress 0 and then
// row / rows after each row to options.progress; the matrix is made with
// options.allocator.
TByteArray2D BitmapToPixels(const QImage& bitmap, TColorTable& table, const CodecOptions& options = {});

} // namespace gif
