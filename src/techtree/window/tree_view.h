// The view of the tech tree: the wheel and the keys +, - and 0 zoom, a drag
// anywhere pans, and a click (a press and release without a drag) names the
// point of the scene it hit.
#pragma once

#include <QGraphicsView>

namespace techtree {

class TreeView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    double zoom() const;
    // Zooms by `factor` about `anchor` (a viewport position), within the limits.
    void zoomBy(double factor, const QPoint& anchor);
    void zoomIn();
    void zoomOut();
    // The whole tree in the view, but never larger than its natural size.
    void fitAll();

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;

signals:
    void clicked(const QPointF& scenePoint);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_pressedAt;
    bool m_pressed = false;
};

} // namespace techtree
