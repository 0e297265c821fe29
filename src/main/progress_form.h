// The window that shows a needle gauge while the unit-icon picture is
// converted and written. It is created hidden at start-up, never modal, and
// shown and hidden by the progress reports of the picture code.
#pragma once

#include "gif/codec_options.h"

#include <QWidget>

namespace controls { class TGauge; }

namespace mainwindow {

class TProgressForm : public QWidget {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    // A fraction of at most 0.9999 shows the window (if hidden) with the gauge
    // at the nearest whole percent; anything above hides it.
    void UpdateProgress(float fraction);

    controls::TGauge* gauge() const { return m_gauge; }

private:
    controls::TGauge* m_gauge;
};

// Options for the picture code that show its work in `form`: each progress
// report updates it and then lets the window system repaint, and so does each
// decoded image row. User input waits until the operation is over, so no
// button can start a second operation in the middle of the first.
gif::CodecOptions codecOptionsShowingProgress(TProgressForm* form);

} // namespace mainwindow
