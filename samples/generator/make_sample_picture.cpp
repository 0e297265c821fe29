// Writes samples/units.gif: made-up icons for the units of the sample rules
// file, drawn in code and written with our own GIF codec.
#include "icon_sheet.h"
#include "sample_document.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : "units.gif";
    const rules::RulesDocument doc = samples::makeSampleDocument();
    int domains[54];
    for (int i = 0; i < 54; ++i)
        domains[i] = doc.units.records[static_cast<size_t>(i)].domain;
    try {
        samples::saveSheetAsGif(samples::drawSampleSheet(domains), path);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "wrote " << path << "\n";
    return 0;
}
