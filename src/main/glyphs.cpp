/*
 * Draws the program's picture and the section buttons' glyphs with QPainter at run time, so no
 * image is read from disk. programPicture(int) paints a shield on a 33 x 33 grid scaled to the
 * size asked, and the QPixmap overload takes it at 33. buttonGlyph paints one 16 x 16 pixmap per
 * glyph kind and wraps it in an icon. Nothing is cached: each call draws anew.
 */
#include "glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace mainwindow {

QImage programPicture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Everything outside the shield must stay see-through, so the image starts fully transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At 256 pixels the factor is 256 / 33, about 7.76, so grid point 30 lands near pixel 233.
    p.scale(size / 33.0, size / 33.0); // drawn on a grid of 33 x 33, the window's own size
    // A shield with a laurel-coloured rim and a "T".
    QPainterPath shield;
    shield.moveTo(3, 3);
    shield.lineTo(30, 3);
    shield.lineTo(30, 16);
    // Both curves end at x 16.5, halfway between 3 and 30, which puts the shield's point on its
    // middle.
    shield.quadTo(30, 27, 16.5, 31);
    shield.quadTo(3, 27, 3, 16);
    shield.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 20), 2));
    p.setBrush(QColor(20, 60, 140));
    p.drawPath(shield);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 60));
    // The bar spans x 9 to 24 and the stem below x 14 to 19, so both are centred on 16.5 like the
    // shield.
    p.drawRect(QRectF(9, 8, 15, 4));
    p.drawRect(QRectF(14, 8, 5, 17));
    return image;
}

QPixmap programPicture()
{
    return QPixmap::fromImage(programPicture(33));
}

QIcon buttonGlyph(Glyph glyph)
{
    // None returns before any pixmap is made; its case in the switch only keeps every enumerator
    // handled.
    if (glyph == Glyph::None)
        return {};
    QPixmap pixmap(16, 16);
    // A new QPixmap's pixels are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Cosmic: // a star
        p.setBrush(QColor(250, 210, 40));
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(10, 6), QPoint(15, 6), QPoint(11, 9), QPoint(13, 15),
                                QPoint(8, 11), QPoint(3, 15), QPoint(5, 9), QPoint(1, 6), QPoint(6, 6)}));
        break;
    case Glyph::Advances: // a book
        p.setBrush(QColor(170, 40, 40));
        p.drawRect(3, 2, 10, 12);
        // The painter is made anew on each call, so this white pen never reaches another glyph,
        // which starts with the black pen again.
        p.setPen(Qt::white);
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 8, 11, 8);
        break;
    case Glyph::Improvements: // a house
        p.setBrush(QColor(200, 120, 60));
        p.drawPolygon(QPolygon({QPoint(1, 8), QPoint(8, 2), QPoint(15, 8)}));
        p.setBrush(QColor(230, 220, 190));
        p.drawRect(3, 8, 10, 6);
        break;
    case Glyph::Wonders: // a pyramid
        p.setBrush(QColor(220, 190, 100));
        p.drawPolygon(QPolygon({QPoint(1, 14), QPoint(8, 2), QPoint(15, 14)}));
        break;
    case Glyph::Units: // a sword
        p.setBrush(QColor(190, 190, 200));
        p.drawPolygon(QPolygon({QPoint(13, 1), QPoint(15, 3), QPoint(6, 12), QPoint(4, 10)}));
        p.setBrush(QColor(120, 70, 30));
        p.drawLine(2, 9, 7, 14);
        p.drawLine(4, 12, 1, 15);
        break;
    case Glyph::Terrain: // mountains over grass
        p.setBrush(QColor(60, 150, 60));
        p.drawRect(1, 11, 14, 4);
        p.setBrush(QColor(130, 110, 90));
        p.drawPolygon(QPolygon({QPoint(1, 11), QPoint(6, 3), QPoint(10, 11)}));
        p.drawPolygon(QPolygon({QPoint(7, 11), QPoint(11, 5), QPoint(15, 11)}));
        break;
    case Glyph::Government: // a crown
        p.setBrush(QColor(240, 200, 40));
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(2, 5), QPoint(5, 9), QPoint(8, 3), QPoint(11, 9),
                                QPoint(14, 5), QPoint(14, 13)}));
        break;
    case Glyph::Leaders: // a head and shoulders
        p.setBrush(QColor(240, 200, 160));
        p.drawEllipse(5, 1, 6, 6);
        p.setBrush(QColor(40, 80, 160));
        p.drawRoundedRect(2, 8, 12, 7, 3, 3);
        break;
    case Glyph::Other: // a list
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 12, 14);
        p.drawLine(4, 5, 12, 5);
        p.drawLine(4, 8, 12, 8);
        p.drawLine(4, 11, 12, 11);
        break;
    }
    return QIcon(pixmap);
}

} // namespace mainwindow
