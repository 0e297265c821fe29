// A main-window button whose glyph stands at a given distance from its left
// edge, with the caption after it, so that the glyphs of a column of buttons
// share one left edge whatever the lengths of their captions.
#pragma once

#include <QPushButton>

namespace mainwindow {

class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(const QIcon& glyph, const QString& caption, QWidget* parent);

    int glyphLeft() const { return m_glyphLeft; }
    void setGlyphLeft(int left);

    // The glyph's left edge that centres glyph and caption together on the
    // widest of `captions` in a button `buttonWidth` wide.
    static int glyphLeftFor(const QFontMetrics& metrics, const QStringList& captions, int buttonWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_glyphLeft = 4;
};

} // namespace mainwindow
