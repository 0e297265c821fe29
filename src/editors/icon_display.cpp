#include "icon_display.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace editors {

IconDisplay::IconDisplay(QWidget* parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void IconDisplay::setIcon(const QImage& icon)
{
    m_icon = icon;
    // The label's own pixmap is what screen readers and tests look at; the
    // painting below is what a person sees.
    setPixmap(QPixmap::fromImage(icon));
    update();
}

void IconDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    if (!m_icon.isNull()) {
        // Without SmoothPixmapTransform a scaled image is drawn nearest-neighbour.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRect area = contentsRect();
        QRect target(QPoint(), m_icon.size());
        target.moveCenter(area.center());
        painter.drawImage(target, m_icon);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect().adjusted(1, 1, -1, -1);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void IconDisplay::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
    } else if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
    } else if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The Menu key comes as a context-menu event; Shift+F10 is its other name.
        emit customContextMenuRequested(contentsRect().center());
    } else {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
}

void IconDisplay::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void IconDisplay::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

} // namespace editors
