// Renders the custom controls to PNG files for a look by eye:
//   controls_render [folder]   (default /tmp)
// writes gauges.png (the five kinds, with and without a border),
// combo_color.png and numeric_fields.png.
#include "controls/gauge.h"
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"
#include "controls/color_combo_box.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

// Lays out a grid of two rows and five columns with 160x110 cells and 10-pixel gaps. The sheet is
// 5*170+10 = 860 pixels wide and 2*120+10 = 250 high. The top row has a single border and the
// bottom row has none.
QImage renderGauges()
{
    const controls::TGaugeKind kinds[] = {controls::TGaugeKind::gkText, controls::TGaugeKind::gkHorizontalBar, controls::TGaugeKind::gkVerticalBar,
                                controls::TGaugeKind::gkPie, controls::TGaugeKind::gkNeedle};
    // These values are indexed in step with kinds, so each gauge kind shows its own percentage.
    const int percents[] = {42, 42, 70, 30, 75};
    const int cellW = 160, cellH = 110, gap = 10;
    QImage sheet(5 * (cellW + gap) + gap, 2 * (cellH + gap) + gap, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            // A new gauge is built for every cell, so no settings carry over from one cell to the
            // next.
            controls::TGauge g;
            g.resize(cellW, cellH);
            g.setKind(kinds[i]);
            g.setBorderStyle(row == 0 ? controls::GaugeBorderStyle::bsSingle : controls::GaugeBorderStyle::bsNone);
            if (kinds[i] == controls::TGaugeKind::gkNeedle)
                g.setForeColor(Qt::blue);
            g.setProgress(percents[i]);
            // Each gauge renders to its own image, which is then painted at its cell's top-left
            // corner.
            p.drawImage(gap + i * (cellW + gap), gap + row * (cellH + gap), g.renderImage());
        }
    }
    return sheet;
}

// The leaders editor's seven colours: the closed box with an entry selected,
// and below it every entry as the open list draws it (the third selected).
QImage renderComboColor()
{
    struct Entry {
        const char* text;
        int r, g, b;
    };
    const Entry colours[] = {{"White", 255, 255, 255}, {"Green", 0, 128, 0},   {"Blue", 0, 0, 255},
                             {"Yellow", 255, 255, 0},  {"Cyan", 0, 255, 255},  {"Orange", 255, 128, 64},
                             {"Purple", 128, 0, 128}};
    controls::TVelComboColor combo;
    combo.setItemHeight(16);
    for (const Entry& e : colours)
        combo.addColor(e.text, e.r | (e.g << 8) | (e.b << 16));
    combo.resize(140, combo.sizeHint().height());
    // Index 5 is Orange, so the closed box shows that entry.
    combo.setCurrentIndex(5);
    const QPixmap closed = combo.grab();

    const int listTop = closed.height() + 8;
    // The height leaves room for the closed box, an 8-pixel gap, seven list rows of 16 pixels
    // (matching setItemHeight), and a 4-pixel margin.
    QImage sheet(160, listTop + 7 * 16 + 4, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    p.drawPixmap(2, 2, closed);
    const QPalette pal = combo.palette();
    for (int i = 0; i < combo.count(); ++i) {
        // Only entry 2 (Blue) is drawn with the highlight colours. The rest use the base and text
        // colours of the combo's palette.
        const bool selected = i == 2;
        p.setPen(QPen(Qt::black, 0));
        combo.drawEntry(p, QRect(2, listTop + i * 16, 140, 16), combo.itemText(i), combo.colorAt(i),
                        pal.color(selected ? QPalette::Highlight : QPalette::Base),
                        pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
    return sheet;
}

// Three numeric fields as the editors use them, each with its spin button.
QImage renderNumericFields()
{
    // The panel is the parent of every field and spin button, so they are destroyed with it. The
    // fields sit at x = 8, 106 and 204.
    QWidget panel;
    panel.resize(300, 40);
    // With a range of 0..99, -12 shows a value below the range, and 99 shows one at the top of the
    // range.
    const int values[] = {7, -12, 99};
    for (int i = 0; i < 3; ++i) {
        auto* field = new controls::TVelNumericEdit(&panel);
        field->setDecimals(0);
        field->setMaxLength(2);
        field->move(8 + i * 98, 8);
        field->setAsInteger(values[i]);
        auto* spin = new controls::SpinButton(&panel);
        spin->setAssociate(field);
        spin->setRange(0, 99);
        spin->placeBesideAssociate();
    }
    return panel.grab().toImage();
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set only when the variable is unset or empty, so the program runs
    // without a display but a caller can still choose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp"));
    const QString gauges = dir.filePath("gauges.png");
    // The first image that cannot be saved ends the run with exit code 1, and the later images are
    // not written.
    if (!renderGauges().save(gauges)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(gauges));
        return 1;
    }
    const QString combo = dir.filePath("combo_color.png");
    if (!renderComboColor().save(combo)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(combo));
        return 1;
    }
    const QString fields = dir.filePath("numeric_fields.png");
    if (!renderNumericFields().save(fields)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fields));
        return 1;
    }
    // On success, the three paths written are printed one per line.
    std::printf("%s\n%s\n%s\n", qPrintable(gauges), qPrintable(combo), qPrintable(fields));
    return 0;
}
