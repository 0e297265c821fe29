#include "window_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace mainwindow {

namespace {

// The frame a window manager will draw around the window. Before the window
// is shown it has none yet; the style's title bar and frame widths are the
// best guess then.
QMargins frameMargins(const QWidget& window)
{
    if (window.isVisible() && window.frameGeometry() != window.geometry()) {
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    }
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {border, title + border, border, border};
}

// The screen that shows most of `frame`, or the window's own when none shows any of it.
QScreen* screenFor(const QWidget& window, const QRect& frame)
{
    QScreen* best = nullptr;
    long long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        const long long area = shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best)
        return best;
    if (QWidget* parent = window.parentWidget())
        return parent->screen();
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

void settleSize(QWidget& window)
{
    // A window whose layout makes it grow when it is first shown would be
    // resized after it was placed, and under a window manager that resize
    // puts the client area, not the frame, at the place asked for. Settle the
    // size first.
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
}

void placeOnScreen(QWidget& window, const QPoint& frameTopLeft, QSize clientSize)
{
    const QMargins margins = frameMargins(window);
    const QRect wanted(frameTopLeft, clientSize.grownBy(margins));
    const QScreen* screen = screenFor(window, wanted);
    const QRect fitted = screen ? fittedInto(wanted, screen->availableGeometry()) : wanted;
    const QSize client = fitted.size().shrunkBy(margins);
    if (client != window.size()) {
        // A window of fixed size keeps it: fittedInto has put its top-left corner on the screen.
        window.resize(client.expandedTo(window.minimumSize()).boundedTo(window.maximumSize()));
    }
    window.move(fitted.topLeft());
}

} // namespace

QRect fittedInto(QRect frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return frame;
}

void placeWindow(QWidget& window, const WindowPlace& place)
{
    settleSize(window);
    placeOnScreen(window, QPoint(place.left, place.top), window.size());
}

void placeWindow(QWidget& window, const WindowFrame& frame)
{
    settleSize(window);
    placeOnScreen(window, QPoint(frame.place.left, frame.place.top), QSize(frame.width, frame.height));
}

WindowFrame besideWindow(const QWidget& owner, const QWidget& window)
{
    constexpr int kGap = 8;
    const QRect frame = owner.frameGeometry();
    return WindowFrame{WindowPlace{frame.top(), frame.right() + 1 + kGap}, window.width(), window.height()};
}

WindowPlace placeOf(const QWidget& window)
{
    const QPoint frame = window.frameGeometry().topLeft();
    return WindowPlace{frame.y(), frame.x()};
}

WindowFrame frameOf(const QWidget& window)
{
    return WindowFrame{placeOf(window), window.width(), window.height()};
}

} // namespace mainwindow
