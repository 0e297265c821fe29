// A main-window button whose glyph stands at a given distance from its left
// edge, with the caption after it, so that the glyphs of a column of buttons
// share one left edge whatever the lengths of their captions.
#pragma once

#include <QFont>
#include <QPushButton>
#include <QStringList>

#include <memory>

namespace mainwindow {

// The captions of buttons whose glyphs share one left edge: the edge that
// centres glyph and caption together on the widest caption. It is measured
// as the buttons are painted, in the font they are painted in, not when they
// are made: measuring text loads the fonts, which before the window shows
// would hold its showing back.
class GlyphColumn {
public:
    GlyphColumn(QStringList captions, int buttonWidth);
    int glyphLeft(const QFont& font) const;

private:
    QStringList m_captions;
    int m_buttonWidth;
};

class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(const QIcon& glyph, const QString& caption, std::shared_ptr<const GlyphColumn> column,
                QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const GlyphColumn> m_column;
};

} // namespace mainwindow
