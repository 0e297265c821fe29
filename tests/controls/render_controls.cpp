// Renders the custom controls to PNG files for a look by eye:
//   controls_render [folder]   (default /tmp)
// writes gauges.png (the five kinds, with and without a border) and
// combo_color.png.
#include "controls/gauge.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QImage renderGauges()
{
    const TGaugeKind kinds[] = {TGaugeKind::gkText, TGaugeKind::gkHorizontalBar, TGaugeKind::gkVerticalBar,
                                TGaugeKind::gkPie, TGaugeKind::gkNeedle};
    const int percents[] = {42, 42, 70, 30, 75};
    const int cellW = 160, cellH = 110, gap = 10;
    QImage sheet(5 * (cellW + gap) + gap, 2 * (cellH + gap) + gap, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            TGauge g;
            g.resize(cellW, cellH);
            g.setKind(kinds[i]);
            g.setBorderStyle(row == 0 ? TGaugeBorderStyle::bsSingle : TGaugeBorderStyle::bsNone);
            if (kinds[i] == TGaugeKind::gkNeedle)
                g.setForeColor(Qt::blue);
            g.setProgress(percents[i]);
            p.drawImage(gap + i * (cellW + gap), gap + row * (cellH + gap), g.renderImage());
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp"));
    const QString gauges = dir.filePath("gauges.png");
    if (!renderGauges().save(gauges)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(gauges));
        return 1;
    }
    std::printf("%s\n", qPrintable(gauges));
    return 0;
}
