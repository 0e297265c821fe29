#include "glyph_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace mainwindow {

namespace {
constexpr int kGlyphSize = 16;
constexpr int kGlyphSpacing = 4; // between the glyph and the caption
} // namespace

GlyphButton::GlyphButton(const QIcon& glyph, const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setIcon(glyph);
    setIconSize(QSize(kGlyphSize, kGlyphSize));
}

void GlyphButton::setGlyphLeft(int left)
{
    if (left == m_glyphLeft)
        return;
    m_glyphLeft = left;
    update();
}

int GlyphButton::glyphLeftFor(const QFontMetrics& metrics, const QStringList& captions, int buttonWidth)
{
    // The captions' trailing blanks were meant to give every caption the same
    // width, which holds in one font only; measuring without them works in any.
    int widest = 0;
    for (const QString& caption : captions)
        widest = std::max(widest, metrics.horizontalAdvance(caption.trimmed()));
    return std::max(0, (buttonWidth - (kGlyphSize + kGlyphSpacing + widest)) / 2);
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the frame, the pressed look and the focus; glyph and
    // caption are placed here.
    const QIcon glyph = option.icon;
    const QString caption = option.text.trimmed();
    option.icon = QIcon();
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QPoint shift;
    if (isDown() || isChecked())
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QRect glyphRect(QPoint(m_glyphLeft, (height() - kGlyphSize) / 2) + shift, QSize(kGlyphSize, kGlyphSize));
    glyph.paint(&painter, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect captionRect(glyphRect.right() + 1 + kGlyphSpacing, shift.y(), width(), height());
    painter.drawItemText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                         caption, QPalette::ButtonText);
}

} // namespace mainwindow
