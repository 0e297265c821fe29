// A passive display of how far a value has come between a minimum and a
// maximum: as text, a horizontal or vertical bar, a pie or a needle on a half
// dial, with the percentage written over it. The progress window shows one.
// The drawing goes into a QImage (renderImage()) so that it can be checked
// pixel by pixel without a screen; paintEvent only copies that image.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace controls {

enum class TGaugeKind { gkText = 0, gkHorizontalBar = 1, gkVerticalBar = 2, gkPie = 3, gkNeedle = 4 };

enum class GaugeBorderStyle { bsNone, bsSingle };

class TGauge : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultSize = 100;

    explicit TGauge(QWidget* parent = nullptr);

    TGaugeKind kind() const { return kind_; }
    void setKind(TGaugeKind kind);
    bool showText() const { return showText_; }
    void setShowText(bool on);
    GaugeBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(GaugeBorderStyle style);
    // The filled part, the needle and the outlines (black unless set).
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);
    // The unfilled part (white unless set).
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color);
    // Around the dial of the pie and the needle: the window colour of the
    // palette until set.
    QColor color() const;
    void setColor(const QColor& color);

    // The range. Setting one end beyond the other throws
    // runtime::EInvalidOperation "Value must be between %d and %d" except between
    // beginSetup() and endSetup(); Progress follows a moved end.
    int minValue() const { return minValue_; }
    void setMinValue(int value);
    int maxValue() const { return maxValue_; }
    void setMaxValue(int value);
    // The current value, clamped to the range. Repaints only when the
    // percentage shown changes.
    int progress() const { return progress_; }
    void setProgress(int value);
    // 0 for an empty range, else the share of the range reached, truncated.
    int percentage() const;

    // While the gauge is being set up from its stored form, the ends of the
    // range may cross for a moment. Calls nest.
    void beginSetup() { ++setupDepth_; }
    void endSetup()
    {
        if (setupDepth_ > 0)
            --setupDepth_;
    }
    bool isSettingUp() const { return setupDepth_ > 0; }

    // How often a change asked for a repaint, for tests and diagnostics.
    int repaintCount() const { return repaintCount_; }

    // The whole gauge as painted: black image, the kind drawn on an overlay
    // combined by exclusive-or, then the percentage text inverting what lies
    // beneath it.
    QImage renderImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void refresh();
    // Stores a visible property and repaints, unless nothing changes.
    template <class T>
    void assign(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        refresh();
    }

    TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
    bool showText_ = true;
    GaugeBorderStyle borderStyle_ = GaugeBorderStyle::bsSingle;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    QColor color_; // invalid: follow the palette
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    int setupDepth_ = 0;
    int repaintCount_ = 0;
};

} // namespace controls
