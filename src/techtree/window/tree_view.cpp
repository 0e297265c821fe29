/*
 * Turns wheel, key and mouse input into zoom, pan and click for the tech-tree scene. Every zoom
 * goes through zoomBy or fitAll, which set a uniform scale, so the transform's m11 is the zoom.
 * zoomBy keeps a viewport point fixed by correcting the scroll bars itself, which is why the
 * view's own transformation anchor is off. Press and release together tell a click from a
 * hand-drag pan.
 */
#include "tree_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace techtree {

namespace {
constexpr double kStep = 1.25;
}

TreeView::TreeView(QWidget* parent) : QGraphicsView(parent)
{
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setFocusPolicy(Qt::StrongFocus);
}

double TreeView::zoom() const
{
    return transform().m11();
}

void TreeView::zoomBy(double factor, const QPoint& anchor)
{
    // At a limit the clamped target equals the current zoom, and nothing moves.
    const double target = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    if (std::abs(target - zoom()) < 1e-9)
        return;
    // Keep the scene point under the anchor where it is.
    const QPointF fixed = mapToScene(anchor);
    setTransform(QTransform::fromScale(target, target));
    const QPointF moved = mapFromScene(fixed);
    // Scrolling by how far the fixed point drifted brings it back under the anchor.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(moved.x() - anchor.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(moved.y() - anchor.y()));
}

void TreeView::zoomIn()
{
    zoomBy(kStep, viewport()->rect().center());
}

void TreeView::zoomOut()
{
    zoomBy(1 / kStep, viewport()->rect().center());
}

void TreeView::fitAll()
{
    if (!scene() || sceneRect().isEmpty())
        return;
    // The room without scroll bars, which the whole tree does not need.
    const QSizeF room = QSizeF(maximumViewportSize()) - QSizeF(4, 4);
    // Example: a 2000×1000 scene in 996×596 of room gives min(0.498, 0.596) = 0.498; a small tree
    // stays at 1.0.
    const double scale = std::clamp(std::min(room.width() / sceneRect().width(), room.height() / sceneRect().height()),
                                    kMinZoom, 1.0);
    setTransform(QTransform::fromScale(scale, scale));
    centerOn(sceneRect().center());
}

void TreeView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Purely horizontal wheel motion scrolls as usual.
    if (delta == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // One notch is 120 units: 240 gives 1.25² = 1.5625, −120 gives 0.8.
    zoomBy(std::pow(kStep, delta / 120.0), event->position().toPoint());
    event->accept();
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    case Qt::Key_0:
        fitAll();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressedAt = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base sees the release first so a hand-drag ends; only a left press and release within
    // the drag distance count as a click.
    QGraphicsView::mouseReleaseEvent(event);
    if (m_pressed && event->button() == Qt::LeftButton &&
        (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        emit clicked(mapToScene(event->position().toPoint()));
    m_pressed = false;
}

} // namespace techtree
