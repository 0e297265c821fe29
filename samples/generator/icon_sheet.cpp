/*
 * Draws made-up unit icons onto one sheet image and writes such a sheet as a GIF with a single
 * image. drawSampleSheet goes through the 54 cells in order. It paints each cell over the
 * grid-coloured background and hands it to drawAir, drawSea or drawGround according to the unit's
 * domain. saveSheetAsGif then turns the pixels into a colour table and a grid of indexes, and
 * stores them as the file's first image.
 */
#include "icon_sheet.h"

#include "gif/gif_file.h"
#include "gif/icon_sheet.h"
#include "gif/qt/gif_qt.h"

#include <QPainter>

#include <algorithm>
#include <QPainterPath>

namespace samples {

void saveSheetAsGif(const QImage& sheet, const std::string& path, int tableSize)
{
    gif::TGifFile file;
    file.Version = "89a";
    gif::TColorTable table{};
    table.Count = 0; // the conversion appends every colour met, then rounds the count up
    gif::TByteArray2D pixels = gif::BitmapToPixels(sheet, table);
    // The conversion may leave fewer entries than asked for. Raising the count to tableSize pads
    // the table to the size the caller chose, which is 256 by default.
    table.Count = std::max(table.Count, tableSize);
    file.GlobalColorTable = table;
    file.HasGlobalColorTable = true;
    // 8 bits go with the 256-entry table and 4 bits with the 16-entry one. These are the two sizes
    // the header allows for tableSize.
    file.GlobalBits = table.Count == 256 ? 8 : table.Count == 16 ? 4 : 1;
    file.Images.push_back(std::make_unique<gif::TGifSubImage>(256, &file));
    // The pixels are handed over by move, so `pixels` is not used again after this line.
    file.ReplaceFirstImage(table, std::move(pixels));
    file.SaveToFile(path);
}

namespace {

// A handful of flat colours: the sheet is drawn without smoothing, so it
// holds only these and stays well inside one 256-entry table.
const QColor kGrid(64, 64, 64);
const QColor kCell(200, 200, 196);
const QColor kOutline(16, 16, 16);
const QColor kSkin(232, 190, 150);
const QColor kMetal(150, 155, 165);
const QColor kWood(140, 90, 40);
const QColor kSail(245, 245, 230);
const QColor kSea(40, 90, 170);
// Cell n takes kTeam[(n - 1) % 6], so cells 1 and 7 share a colour. These six and the eight above
// make 14 flat colours, which is few enough for the 16-entry table as well.
const QColor kTeam[6] = {QColor(190, 40, 40), QColor(40, 130, 60), QColor(50, 70, 180),
                         QColor(200, 170, 30), QColor(120, 50, 150), QColor(30, 150, 160)};

// Coordinates are offsets inside a 64 x 48 cell. The caller's clip rect cuts off anything drawn
// past the cell's edge.
void drawGround(QPainter& p, QRect cell, const QColor& team, int variant)
{
    p.setPen(kOutline);
    // A figure with a shield; the weapon differs from unit to unit.
    p.setBrush(kSkin);
    p.drawEllipse(cell.left() + 26, cell.top() + 6, 10, 10);
    p.setBrush(team);
    p.drawRect(cell.left() + 24, cell.top() + 17, 14, 16);
    p.drawRect(cell.left() + 25, cell.top() + 34, 4, 9);
    p.drawRect(cell.left() + 33, cell.top() + 34, 4, 9);
    p.setBrush(kMetal);
    // The variant is the cell number, so cell 1 gets the rifle, cell 2 the shield, cell 3 the
    // sword and cell 4 the spear.
    switch (variant % 4) {
    case 0: p.drawRect(cell.left() + 42, cell.top() + 6, 3, 30); break;            // spear
    case 1: p.drawRect(cell.left() + 40, cell.top() + 18, 16, 3); break;           // rifle
    case 2: p.drawEllipse(cell.left() + 12, cell.top() + 16, 12, 16); break;       // shield
    default: p.drawRect(cell.left() + 42, cell.top() + 10, 4, 22); break;          // sword
    }
}

// The sea band fills the bottom 12 rows, from top + 36 to top + 48, and is drawn with no pen so
// that it has no outline.
void drawSea(QPainter& p, QRect cell, const QColor& team, int variant)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kSea);
    p.drawRect(cell.left(), cell.top() + 36, cell.width(), 12);
    p.setPen(kOutline);
    // Odd variants get a metal hull with a team-coloured deckhouse. Even variants get a wooden
    // hull with a sail and a team-coloured mast.
    p.setBrush(variant % 2 ? kMetal : kWood);
    QPolygon hull({QPoint(cell.left() + 6, cell.top() + 30), QPoint(cell.left() + 58, cell.top() + 30),
                   QPoint(cell.left() + 50, cell.top() + 40), QPoint(cell.left() + 14, cell.top() + 40)});
    p.drawPolygon(hull);
    if (variant % 2) {
        p.setBrush(team);
        p.drawRect(cell.left() + 22, cell.top() + 20, 20, 10);
    } else {
        p.setBrush(kSail);
        p.drawPolygon(QPolygon({QPoint(cell.left() + 31, cell.top() + 4), QPoint(cell.left() + 31, cell.top() + 28),
                                QPoint(cell.left() + 48, cell.top() + 28)}));
        p.setBrush(team);
        p.drawRect(cell.left() + 30, cell.top() + 4, 2, 24);
    }
}

void drawAir(QPainter& p, QRect cell, const QColor& team)
{
    p.setPen(kOutline);
    p.setBrush(kMetal);
    p.drawRect(cell.left() + 10, cell.top() + 21, 44, 6);                                   // body
    p.drawPolygon(QPolygon({QPoint(cell.left() + 28, cell.top() + 22), QPoint(cell.left() + 20, cell.top() + 6),
                            QPoint(cell.left() + 26, cell.top() + 6), QPoint(cell.left() + 36, cell.top() + 22)}));
    p.drawPolygon(QPolygon({QPoint(cell.left() + 28, cell.top() + 26), QPoint(cell.left() + 20, cell.top() + 42),
                            QPoint(cell.left() + 26, cell.top() + 42), QPoint(cell.left() + 36, cell.top() + 26)}));
    p.setBrush(team);
    p.drawRect(cell.left() + 46, cell.top() + 16, 6, 6);
}

} // namespace

QImage drawSampleSheet(const int (&domains)[54])
{
    // Filling the whole sheet with kGrid first leaves that colour in the one-pixel lines that no
    // cell covers.
    QImage sheet(gif::kSheetWidth, gif::kSheetHeight, QImage::Format_RGB32);
    sheet.fill(kGrid);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int n = 1; n <= 54; ++n) {
        const gif::IconCell topLeft = gif::iconCell(n);
        const QRect cell(topLeft.x, topLeft.y, gif::kIconWidth, gif::kIconHeight);
        p.fillRect(cell, kCell);
        const QColor& team = kTeam[(n - 1) % 6];
        // save and restore drop this cell's clip before the next cell is drawn, so each drawing
        // stays inside its own cell.
        p.save();
        p.setClipRect(cell);
        // Any domain other than 1 (air) or 2 (sea) is drawn as a ground unit.
        switch (domains[n - 1]) {
        case 1: drawAir(p, cell, team); break;
        case 2: drawSea(p, cell, team, n); break;
        default: drawGround(p, cell, team, n); break;
        }
        p.restore();
    }
    return sheet;
}

} // namespace samples
