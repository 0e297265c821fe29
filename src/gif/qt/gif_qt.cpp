/*
 * Converts between codec images and QImage. AsBitmap copies the first image's index matrix row by
 * row into an indexed QImage whose palette is that image's colour table. BitmapToPixels flattens
 * any QImage to 32-bit RGB, maps each pixel to an index in the caller's table and appends colours
 * it does not find. When the table is full, coloursBeyond counts every distinct colour it lacks,
 * for the exception's message.
 */
#include "gif_qt.h"

#include "gif/gif_exception.h"
#include "gif/icon_sheet.h"
#include "gif/codec_options.h"
#include "runtime/exceptions.h"

#include <QColor>
#include <cstring>
#include <unordered_set>

namespace gif {

namespace {

// How many distinct colours of `rgb` a full `table` lacks.
int coloursBeyond(const TColorTable& table, const QImage& rgb)
{
    const ColourRoom room(table);
    std::unordered_set<Rgb> lacking;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Alpha is masked off, so pixels that differ only in alpha count as one colour.
            const Rgb colour = line[x] & 0xFFFFFFu;
            if (!room.holds(colour))
                lacking.insert(colour);
        }
    }
    return static_cast<int>(lacking.size());
}

} // namespace

QImage AsBitmap(const TGifFile& file)
{
    if (file.Images.empty())
        throw runtime::EListError(0);
    const TGifSubImage& image = *file.Images.front();
    const TColorTable& table = image.ColorTable();

    QImage bitmap(image.Pixels.Columns(), image.Pixels.Rows(), QImage::Format_Indexed8);
    QList<QRgb> palette(256);
    // All 256 entries are copied, whatever table.Count is.
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(table.Entries[i].Red, table.Entries[i].Green, table.Entries[i].Blue);
    bitmap.setColorTable(palette);
    const int width = image.Pixels.Columns();
    const std::uint8_t* cells = image.Pixels.Cells().Memory();
    for (int y = 0; y < image.Pixels.Rows(); ++y)
        std::memcpy(bitmap.scanLine(y), cells + std::size_t(y) * width, std::size_t(width));
    return bitmap;
}

TByteArray2D BitmapToPixels(const QImage& bitmap, TColorTable& table, const CodecOptions& options)
{
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    const int columns = rgb.width();
    const int rows = rgb.height();
    TByteArray2D pixels(columns, rows, options.allocator);
    ReportProgress(options, 0.0f);

    // The last colour looked up, since neighbouring pixels mostly share one.
    QRgb lastColour = 0;
    // -1 means nothing is cached yet, so the first pixel is looked up even when it is black
    // (colour 0).
    int lastIndex = -1;
    std::uint8_t* cells = pixels.Cells().Memory();
    for (int y = 0; y < rows; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < columns; ++x) {
            const QRgb colour = line[x] & 0xFFFFFF;
            if (lastIndex < 0 || colour != lastColour) {
                // Packs red into the low byte, then green, then blue, which is the form FindColor
                // is given.
                const std::uint32_t value = std::uint32_t(qRed(colour)) | (std::uint32_t(qGreen(colour)) << 8)
                                            | (std::uint32_t(qBlue(colour)) << 16);
                int index = FindColor(table, value);
                if (index < 0) {
                    // A negative Count is treated as full too.
                    if (table.Count >= 256 || table.Count < 0)
                        throw EColoursDoNotFit(coloursBeyond(table, rgb));
                    index = table.Count;
                    table.Entries[index] = {static_cast<std::uint8_t>(qRed(colour)),
                                            static_cast<std::uint8_t>(qGreen(colour)),
                                            static_cast<std::uint8_t>(qBlue(colour))};
                    ++table.Count;
                }
                lastColour = colour;
                lastIndex = index;
            }
            // lastIndex is this pixel's index, whether it was just looked up or reused from the
            // previous pixel.
            cells[std::size_t(y) * columns + x] = static_cast<std::uint8_t>(lastIndex);
        }
        // Example: with 200 rows, finishing y = 49 reports 50 / 200 = 0.25.
        ReportProgress(options, static_cast<float>(double(y + 1) / double(rows)));
    }
    // The Count is raised only after every pixel has its index, so the appended colours keep the
    // indices already written.
    table.Count = GrownTableSize(table.Count);
    return pixels;
}

} // namespace gif
