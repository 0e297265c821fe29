/*
 * Keeps caption, path and mark apart so that drawing can elide the path alone. setText holds the
 * full text for QLabel, while paintEvent draws shownText instead.
 */
#include "file_label.h"

#include <QPainter>

namespace mainwindow {

namespace {
const QString kMark = QStringLiteral(" *");
}

FileLabel::FileLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent), m_caption(caption) {}

void FileLabel::showFile(const QString& path, bool changed)
{
    m_path = path;
    m_changed = changed;
    setText(path.isEmpty() ? m_caption : m_caption + QLatin1Char(' ') + path + (changed ? kMark : QString()));
    setToolTip(path);
}

QString FileLabel::shownText() const
{
    if (m_path.isEmpty())
        return m_caption;
    const QString start = m_caption + QLatin1Char(' ');
    const QString mark = m_changed ? kMark : QString();
    // Room is the width left for the path once caption, space and mark are measured: a label 300
    // pixels wide with 100 pixels of those leaves 200, and elidedText cuts the middle of the path
    // to fit.
    const int room = contentsRect().width() - fontMetrics().horizontalAdvance(start + mark);
    return start + fontMetrics().elidedText(m_path, Qt::ElideMiddle, room) + mark;
}

void FileLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shownText());
}

} // namespace mainwindow
