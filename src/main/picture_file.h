// The unit-icon picture as the main window keeps it: loading a GIF file, and
// making the file object that saving writes, without touching the one loaded.
#pragma once

#include "document/picture_doc.h"
#include "gif/gif_file.h"

#include <QImage>

#include <memory>
#include <string>

namespace mainwindow {

// Reads a picture file; throws when it cannot be read or holds no image.
// Returns the file object and the bitmap of its first image.
struct LoadedPicture {
    std::unique_ptr<gif::TGifFile> file;
    QImage bitmap;
};
LoadedPicture loadPicture(const std::string& path, const gif::CodecOptions& options = {});

// The file object to write when `bitmap` (the editor's working copy) replaces
// the first image of `picture`: a copy of `picture` with the new first image.
// When the bitmap holds colours the global colour table lacks (an icon from
// another picture), the extended table becomes the global colour table, so
// the written file shows those colours; otherwise the tables stay as loaded.
std::unique_ptr<gif::TGifFile> pictureWithBitmap(const gif::TGifFile& picture, const QImage& bitmap,
                                                 const gif::CodecOptions& options = {});

// The picture between the window library and the document, losslessly: an
// indexed image keeps its indices and palette, any other becomes true colours.
document::Bitmap bitmapOf(const QImage& image);
QImage imageOf(const document::Bitmap& bitmap);

} // namespace mainwindow
