#include "controls/gauge.h"

#include "runtime/exceptions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace controls {

namespace {

// A rectangle as the drawing below reasons about it: right and bottom edges
// exclusive.
struct Box {
    int left, top, right, bottom;
};

std::string boundsMessage(long long low, long long high)
{
    return "Value must be between " + std::to_string(low) + " and " + std::to_string(high);
}

// The share of a length at a percentage, truncated toward zero.
int share(int length, int percent)
{
    return static_cast<int>(std::trunc(length * (percent * 0.01)));
}

int nearest(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Fills the pixels from (x1, y1) up to but not including (x2, y2).
void fillBox(QImage& img, int x1, int y1, int x2, int y2, const QColor& color)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, img.width());
    y2 = std::min(y2, img.height());
    if (x2 <= x1 || y2 <= y1)
        return;
    QPainter p(&img);
    p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), color);
}

// A one-pixel line from (x0, y0) towards (x1, y1), the end point itself not
// drawn, clipped to the image.
void drawLineTo(QImage& img, int x0, int y0, int x1, int y1, const QColor& color)
{
    const QRgb rgb = color.rgb();
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < img.width() && y0 < img.height())
            img.setPixel(x0, y0, rgb);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The angle in sixteenths of a degree at which the radial through (px, py)
// meets the ellipse bounded by the box, in the ellipse's own parameter, as
// QPainter's arcs count it.
double ellipseAngle(const Box& b, int px, int py)
{
    const double cx = (b.left + b.right) / 2.0;
    const double cy = (b.top + b.bottom) / 2.0;
    const double rx = std::max((b.right - b.left) / 2.0, 0.5);
    const double ry = std::max((b.bottom - b.top) / 2.0, 0.5);
    return std::atan2(-(py - cy) / ry, (px - cx) / rx) * 180.0 / std::numbers::pi * 16.0;
}

// A filled sector of the ellipse bounded by the box, drawn counter-clockwise
// from the radial through the start point to the radial through the end
// point; equal radials give the whole ellipse.
void drawPie(QPainter& p, const Box& b, int startX, int startY, int endX, int endY)
{
    const double start = ellipseAngle(b, startX, startY);
    double span = ellipseAngle(b, endX, endY) - start;
    while (span <= 0.5)
        span += 360.0 * 16.0;
    if (span > 360.0 * 16.0)
        span = 360.0 * 16.0;
    p.drawPie(QRect(b.left, b.top, b.right - b.left - 1, b.bottom - b.top - 1), nearest(start),
              nearest(span));
}

QPen onePixelPen(const QColor& color)
{
    QPen pen(color, 1);
    pen.setCosmetic(true);
    return pen;
}

// The dial kinds: R filled with the colour around the dial, then `draw` with
// a one-pixel pen in the fore colour and a brush in the back colour.
template <class Draw>
void paintDial(QImage& overlay, const Box& r, const QColor& around, const QColor& fore, const QColor& back, Draw draw)
{
    fillBox(overlay, r.left, r.top, r.right, r.bottom, around);
    QPainter p(&overlay);
    p.setPen(onePixelPen(fore));
    p.setBrush(back);
    draw(p);
}

// What a screen reader learns of a gauge: a progress bar with its value and
// range, and the percentage as its text.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(gauge()->percentage()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return gauge()->progress(); }
    void setCurrentValue(const QVariant&) override {} // a display: nobody sets it from outside
    QVariant maximumValue() const override { return gauge()->maxValue(); }
    QVariant minimumValue() const override { return gauge()->minValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TGauge* gauge() const { return static_cast<TGauge*>(widget()); }
};

QAccessibleInterface* gaugeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("controls::TGauge") && object && object->isWidgetType())
        return new GaugeAccessible(static_cast<TGauge*>(object));
    return nullptr;
}

} // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent)
{
    // Before any screen reader asks about a gauge.
    static const bool accessible = (QAccessible::installFactory(gaugeAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDefaultSize, kDefaultSize);
}

QSize TGauge::sizeHint() const
{
    return QSize(kDefaultSize, kDefaultSize);
}

void TGauge::refresh()
{
    ++repaintCount_;
    if (isVisible())
        repaint();
}

void TGauge::setKind(TGaugeKind kind)
{
    assign(kind_, kind);
}

void TGauge::setShowText(bool on)
{
    assign(showText_, on);
}

void TGauge::setBorderStyle(GaugeBorderStyle style)
{
    assign(borderStyle_, style);
}

void TGauge::setForeColor(const QColor& color)
{
    assign(foreColor_, color);
}

void TGauge::setBackColor(const QColor& color)
{
    assign(backColor_, color);
}

QColor TGauge::color() const
{
    return color_.isValid() ? color_ : palette().color(QPalette::Window);
}

void TGauge::setColor(const QColor& color)
{
    assign(color_, color);
}

void TGauge::setMinValue(int value)
{
    if (value == minValue_)
        return;
    if (value > maxValue_ && !isSettingUp())
        throw runtime::EInvalidOperation(boundsMessage(-2147483647LL, maxValue_ - 1LL));
    minValue_ = value;
    if (progress_ < value)
        progress_ = value;
    refresh();
}

void TGauge::setMaxValue(int value)
{
    if (value == maxValue_)
        return;
    if (value < minValue_ && !isSettingUp())
        throw runtime::EInvalidOperation(boundsMessage(minValue_ + 1LL, 2147483647LL));
    maxValue_ = value;
    if (progress_ > value)
        progress_ = value;
    refresh();
}

void TGauge::setProgress(int value)
{
    // Not std::clamp: while being set up the ends may have crossed.
    if (value < minValue_)
        value = minValue_;
    else if (value > maxValue_)
        value = maxValue_;
    if (value == progress_)
        return;
    const int before = percentage();
    progress_ = value;
    if (percentage() != before)
        refresh();
    QAccessibleValueChangeEvent changed(this, progress_);
    QAccessible::updateAccessibility(&changed);
}

int TGauge::percentage() const
{
    if (maxValue_ == minValue_)
        return 0;
    // In floating point: the differences of 32-bit ends overflow an int.
    const double p = (static_cast<double>(progress_) - minValue_) * 100.0
        / (static_cast<double>(maxValue_) - minValue_);
    return static_cast<int>(std::clamp(std::trunc(p), static_cast<double>(INT_MIN),
                                       static_cast<double>(INT_MAX)));
}

QImage TGauge::renderImage() const
{
    const int width = std::max(this->width(), 1);
    const int height = std::max(this->height(), 1);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);

    const bool single = borderStyle_ == GaugeBorderStyle::bsSingle;
    const Box r = single ? Box{1, 1, width - 1, height - 1} : Box{0, 0, width, height};
    const int percent = percentage();

    QImage overlay(width, height, QImage::Format_RGB32);
    overlay.fill(Qt::black);
    // Pie and needle measure R one pixel larger each way when it is framed.
    const int dialWidth = r.right - r.left + (single ? 1 : 0);
    const int dialHeight = r.bottom - r.top + (single ? 1 : 0);

    switch (kind_) {
    case TGaugeKind::gkText:
        fillBox(overlay, r.left, r.top, r.right, r.bottom, backColor_);
        break;
    case TGaugeKind::gkHorizontalBar: {
        const int w = r.right - r.left + 1;
        const int h = r.bottom - r.top + 1;
        fillBox(overlay, r.left, r.top, r.right, r.bottom, backColor_);
        const int fill = std::min(share(w, percent), w);
        // The far edges are the lengths themselves, not offset by R's origin.
        if (fill >= 1)
            fillBox(overlay, r.left, r.top, fill, h, foreColor_);
        break;
    }
    case TGaugeKind::gkVerticalBar: {
        const int w = r.right - r.left + 1;
        const int h = r.bottom - r.top + 1;
        fillBox(overlay, r.left, r.top, r.right, r.bottom, backColor_);
        int fill = share(h, percent);
        if (fill >= h)
            fill = h - 1;
        fillBox(overlay, r.left, h - fill, w, h, foreColor_);
        break;
    }
    case TGaugeKind::gkPie:
        paintDial(overlay, r, color(), foreColor_, backColor_, [&](QPainter& p) {
            const Box dial{r.left, r.top, dialWidth, dialHeight};
            p.drawEllipse(QRect(dial.left, dial.top, dial.right - dial.left - 1, dial.bottom - dial.top - 1));
            if (percent > 0) {
                p.setBrush(foreColor_);
                const int mx = dialWidth / 2;
                const int my = dialHeight / 2;
                const double a = (percent * 0.02 + 0.5) * std::numbers::pi;
                drawPie(p, dial, nearest(mx * (1 - std::cos(a))), nearest(my * (1 - std::sin(a))), mx, 0);
            }
        });
        break;
    case TGaugeKind::gkNeedle: {
        paintDial(overlay, r, color(), foreColor_, backColor_, [&](QPainter& p) {
            // The upper half of the ellipse bounded by (R.left, R.top) and
            // (W, 2H - 1), its straight edge on row R.bottom - 1: the centre
            // lies on that row exactly, so the edge is level from end to end.
            const int centreRow = r.bottom - 1;
            p.drawPie(QRect(r.left, r.top, dialWidth - r.left - 1, 2 * (centreRow - r.top)), 0, 180 * 16);
        });
        drawLineTo(overlay, r.left, r.bottom, r.left + dialWidth, r.bottom, foreColor_);
        if (percent > 0) {
            const int mx = width / 2;
            const double a = percent * 0.01 * std::numbers::pi;
            drawLineTo(overlay, mx, r.bottom - 1, nearest(mx * (1 - std::cos(a))),
                       nearest((r.bottom - 1) * (1 - std::sin(a))), foreColor_);
        }
        break;
    }
    }

    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawImage(0, 0, overlay);
    }

    if (showText_) {
        QImage textImage(width, height, QImage::Format_RGB32);
        textImage.fill(Qt::black);
        QFont textFont = font();
        // Grey edges would not invert cleanly.
        textFont.setStyleStrategy(QFont::NoAntialias);
        const QString text = QStringLiteral("%1%").arg(percent);
        const QFontMetrics metrics(textFont);
        // Centred in R's size but measured from 0, not from R's origin.
        const int x = (r.right - r.left + 1 - metrics.horizontalAdvance(text)) / 2;
        const int y = (r.bottom - r.top + 1 - metrics.height()) / 2;
        QPainter p(&textImage);
        p.setFont(textFont);
        p.setPen(Qt::white);
        p.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        p.drawText(x, y + metrics.ascent(), text);
        p.end();

        QPainter xorPainter(&image);
        xorPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        xorPainter.drawImage(0, 0, textImage);
    }
    return image;
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, renderImage());
}

void TGauge::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(e);
}

} // namespace controls
