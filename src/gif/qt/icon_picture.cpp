/*
 * Works on a QImage holding unit icons in fixed cells whose positions come from iconCell. cutIcon
 * copies a cell out, and placeIcon writes one back: index for index when the palettes match,
 * otherwise in RGB32. fitIcon combines coloursOf, which gathers the colours used outside a cell,
 * with a ColourRoom over the table. From these it counts the icon colours that cannot be held and
 * redraws the icon in the nearest held colours. tableOfPalette turns an indexed picture's palette
 * into a TColorTable.
 */
#include "icon_picture.h"

#include <QPainter>

#include <array>
#include <cstring>

namespace gif {

namespace {

QRect cellRect(int number)
{
    const IconCell cell = iconCell(number);
    return {cell.x, cell.y, kIconWidth, kIconHeight};
}

Rgb rgbOfPixel(QRgb pixel)
{
    // Drops the alpha byte, leaving 0xRRGGBB.
    return pixel & 0xFFFFFFu;
}

} // namespace

QImage cutIcon(const QImage& picture, int number)
{
    return picture.copy(cellRect(number));
}

void placeIcon(QImage& picture, int number, const QImage& icon)
{
    const QRect target = cellRect(number);
    if (icon.size() != target.size())
        return;
    const bool sameIndexedPalette = picture.format() == QImage::Format_Indexed8
                                    && icon.format() == QImage::Format_Indexed8
                                    && icon.colorTable() == picture.colorTable();
    if (sameIndexedPalette) {
        // The copy is clipped to the picture, and the source offset makes up for the clipped left
        // edge. Example: a cell starting at x 600 in a 640-wide picture copies 40 bytes per row,
        // from icon column 0.
        const QRect inside = target.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            std::memcpy(picture.scanLine(y) + inside.left(),
                        icon.constScanLine(y - target.y()) + (inside.left() - target.x()),
                        static_cast<size_t>(inside.width()));
        }
        return;
    }
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&picture);
    // Source mode replaces the cell's pixels outright instead of blending the icon over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(target.topLeft(), icon.convertToFormat(QImage::Format_RGB32));
}

IconFit fitIcon(const QImage& picture, const TColorTable& table, int number, const QImage& icon)
{
    // Alpha is ignored (not premultiplied), as the PNG reader of tarvenor-tool ignores it.
    std::vector<Rgb> iconColours;
    // iconColours gets one entry per pixel, row after row, repeats included, so it can be
    // rewritten pixel for pixel later.
    const QImage straight = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            iconColours.push_back(rgbOfPixel(line[x]));
    }

    // The colours the rest of the picture uses keep their entries, and those
    // saving adds for it come first; entries nothing else uses are free.
    ColourRoom room(table, coloursOf(picture, cellRect(number)));
    const QImage rgbPicture = picture.convertToFormat(QImage::Format_RGB32);
    const QRect cell = cellRect(number);
    std::vector<Rgb> others;
    // Gathers the colours outside the cell that the room does not hold yet, that is, those saving
    // would add. A pixel equal to the one before it in its row is skipped, but repeats further
    // apart are pushed again.
    for (int y = 0; y < rgbPicture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgbPicture.constScanLine(y));
        Rgb last = 0;
        bool any = false;
        for (int x = 0; x < rgbPicture.width(); ++x) {
            if (cell.contains(x, y))
                continue;
            const Rgb colour = rgbOfPixel(line[x]);
            if (any && colour == last)
                continue;
            if (!room.holds(colour))
                others.push_back(colour);
            last = colour;
            any = true;
        }
    }
    // These are placed before the icon's colours, so the rest of the picture claims room first.
    room.take(others);

    IconFit fit;
    // take returns the icon colours left without room, and its size becomes unheld.
    fit.unheld = static_cast<int>(room.take(iconColours).size());
    room.useNearest(iconColours);
    fit.nearest = QImage(straight.width(), straight.height(), QImage::Format_RGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(fit.nearest.scanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            line[x] = 0xFF000000u | iconColours[std::size_t(y) * std::size_t(straight.width()) + std::size_t(x)];
    }
    return fit;
}

std::unordered_set<Rgb> coloursOf(const QImage& picture, const QRect& except)
{
    std::unordered_set<Rgb> colours;
    // For an indexed picture, the indices that occur are found first, and only those palette
    // entries are read.
    if (picture.format() == QImage::Format_Indexed8) {
        // Which indices occur, then their colours: far fewer look-ups.
        std::array<bool, 256> occurs{};
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* line = picture.constScanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                if (!except.contains(x, y))
                    occurs[line[x]] = true;
            }
        }
        for (int i = 0; i < 256; ++i) {
            if (occurs[std::size_t(i)])
                colours.insert(rgbOfPixel(picture.color(i)));
        }
        return colours;
    }
    // Other formats are read as RGB32 pixels.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (!except.contains(x, y))
                colours.insert(rgbOfPixel(line[x]));
        }
    }
    return colours;
}

TColorTable tableOfPalette(const QImage& picture)
{
    TColorTable table;
    const QList<QRgb> palette = picture.colorTable();
    // A palette longer than 256 entries is cut to 256. A picture without a palette yields Count 0.
    table.Count = static_cast<std::int32_t>(std::min<qsizetype>(palette.size(), 256));
    for (int i = 0; i < table.Count; ++i)
        table.Entries[std::size_t(i)] = entryOf(rgbOfPixel(palette[i]));
    return table;
}

} // namespace gif
