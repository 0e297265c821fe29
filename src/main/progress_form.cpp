/*
 * Builds the progress window as a fixed 267 by 130 pixel frame filled by a needle gauge. It also
 * wraps UpdateProgress in the progress callback of the picture codec options, so the codec's
 * reports decide when the window appears, moves its needle and disappears.
 */
#include "progress_form.h"

#include "controls/gauge.h"

#include <QApplication>
#include <QFontDatabase>

#include <cmath>

namespace mainwindow {

TProgressForm::TProgressForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    // The percentage is written in the system font, 14 pixels high.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    setFont(font);
    setFixedSize(267, 130);
    move(11, 8);
    m_gauge = new controls::TGauge(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setGeometry(0, 0, 267, 130);
    m_gauge->setKind(controls::TGaugeKind::gkNeedle);
    m_gauge->setForeColor(Qt::blue);
    m_gauge->setProgress(0);
}

void TProgressForm::UpdateProgress(float fraction)
{
    // The last unfinished fraction is 0.9999 itself: it still shows the window, with the gauge at
    // 100 after rounding 99.99, while 1.0 hides it.
    if (fraction <= 0.9999f) {
        if (isHidden())
            show();
        m_gauge->setProgress(static_cast<int>(std::lround(fraction * 100.0)));
    } else {
        hide();
    }
}

gif::CodecOptions codecOptionsShowingProgress(TProgressForm* form)
{
    gif::CodecOptions options;
    options.progress = [form](float fraction) {
        form->UpdateProgress(fraction);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    options.rowDecoded = [](std::int32_t) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return options;
}

} // namespace mainwindow
