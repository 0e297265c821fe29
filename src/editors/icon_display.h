// The framed display of a unit's icon. Pixel art stays sharp at any scale of
// the screen: the icon is drawn pixel for pixel, each pixel a block, never
// smoothed. It takes the keyboard focus after the window's other controls,
// shows that it has it, and turns Ctrl+C, Ctrl+V and the context-menu keys
// (the Menu key, Shift+F10) into requests its window answers.
#pragma once

#include <QImage>
#include <QLabel>

namespace editors {

class IconDisplay : public QLabel {
    Q_OBJECT
public:
    explicit IconDisplay(QWidget* parent = nullptr);

    void setIcon(const QImage& icon);
    const QImage& icon() const { return m_icon; }

signals:
    void copyRequested();
    void pasteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage m_icon;
};

} // namespace editors
