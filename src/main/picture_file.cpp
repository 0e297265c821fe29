/*
 * Loads a GIF picture along with its first image as a bitmap, and builds a copy of a picture whose
 * first image is replaced by an edited bitmap. It also converts between Qt images and the
 * documents' plain bitmaps. pictureWithBitmap fits the bitmap's colours into the picture's global
 * colour table before turning it into pixels, and gives the copy the new table only when that
 * table changed or grew. bitmapOf and imageOf copy row by row: an indexed image stays indexed with
 * its palette, and any other image becomes 32-bit RGB.
 */
#include "picture_file.h"

#include "gif/qt/gif_qt.h"
#include "gif/qt/icon_picture.h"

#include <algorithm>
#include <cstring>

namespace mainwindow {

LoadedPicture loadPicture(const std::string& path, const gif::CodecOptions& options)
{
    LoadedPicture loaded;
    loaded.file = std::make_unique<gif::TGifFile>();
    loaded.file->LoadFromFile(path, options);
    loaded.bitmap = gif::AsBitmap(*loaded.file);
    return loaded;
}

std::unique_ptr<gif::TGifFile> pictureWithBitmap(const gif::TGifFile& picture, const QImage& bitmap,
                                                 const gif::CodecOptions& options)
{
    // Colours the picture lacks go into entries no pixel uses before the
    // table grows; entries in use keep their indices, those of the other
    // images drawn with the table as well.
    const gif::TColorTable& loadedTable = picture.GlobalColorTable;
    gif::TColorTable table =
        gif::tableForColours(loadedTable, gif::coloursOf(bitmap), gif::entriesOtherImagesUse(picture));
    // The range compared below is clamped to what a GIF table can hold and is never negative; a
    // loaded Count of 300 compares 256 entries.
    const std::int32_t loadedCount = std::clamp<std::int32_t>(loadedTable.Count, 0, 256);
    gif::TByteArray2D pixels = gif::BitmapToPixels(bitmap, table, options);

    // The file's table changes when a colour took a free entry or was
    // appended (a pixel's index then lies at or beyond the loaded count).
    const std::uint8_t* cells = pixels.Cells().Memory();
    const auto cellCount = static_cast<size_t>(pixels.Cells().Count());
    // A new colour that took a free entry shows up here as an entry that differs within the loaded
    // range.
    const bool entriesChanged = !std::equal(loadedTable.Entries.begin(), loadedTable.Entries.begin() + loadedCount,
                                            table.Entries.begin());
    // An appended colour shows up as a pixel index past the old range: with 16 loaded entries, any
    // pixel of index 16 or more sets this. An empty pixel array skips the scan.
    const bool colorsAdded = entriesChanged
                             || (cellCount > 0
                                 && std::any_of(cells, cells + cellCount,
                                                [loadedCount](std::uint8_t index) { return index >= loadedCount; }));

    auto result = std::make_unique<gif::TGifFile>(picture);
    if (colorsAdded) {
        result->GlobalColorTable = table;
        result->HasGlobalColorTable = true;
        result->GlobalBits = gif::ColorTableBits(table.Count);
    }
    // The first image is replaced even when the file's table stays as loaded.
    result->ReplaceFirstImage(table, std::move(pixels));
    return result;
}

document::Bitmap bitmapOf(const QImage& image)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    // Converting makes every non-indexed pixel four bytes, to match bytesPerPixel below.
    const QImage source = indexed ? image : image.convertToFormat(QImage::Format_RGB32);
    document::Bitmap bitmap;
    bitmap.width = source.width();
    bitmap.height = source.height();
    bitmap.bytesPerPixel = indexed ? 1 : 4;
    bitmap.pixels.resize(bitmap.rowBytes() * static_cast<std::size_t>(bitmap.height));
    // Copied line by line because QImage lines may carry padding past the pixel bytes, so a single
    // block copy could misalign the rows.
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(bitmap.pixels.data() + y * bitmap.rowBytes(), source.constScanLine(y), bitmap.rowBytes());
    if (indexed) {
        for (const QRgb entry : source.colorTable())
            bitmap.palette.push_back(entry);
    }
    return bitmap;
}

QImage imageOf(const document::Bitmap& bitmap)
{
    // A bitmap with no width or height gives a null image.
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return {};
    const bool indexed = bitmap.bytesPerPixel == 1;
    QImage image(bitmap.width, bitmap.height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(y), bitmap.pixels.data() + y * bitmap.rowBytes(), bitmap.rowBytes());
    if (indexed)
        image.setColorTable(QList<QRgb>(bitmap.palette.begin(), bitmap.palette.end()));
    return image;
}

} // namespace mainwindow
