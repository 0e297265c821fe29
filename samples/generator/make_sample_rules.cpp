// Writes the sample rules file: make-sample-rules [OUT], by default rules.txt
// in the current folder. Run it from the repository's samples/ folder after a
// change to the writer or to the sample content, and commit the result.
#include "sample_document.h"

#include "rules/rules_writer.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::cerr << "usage: make-sample-rules [OUT]\n"
                     "Writes the sample rules file to OUT (default: rules.txt).\n";
        return argc > 2 ? 2 : 0;
    }
    const std::string path = argc == 2 ? argv[1] : "rules.txt";
    try {
        rules::saveRulesFile(path, samples::makeSampleDocument());
    } catch (const std::exception& e) {
        std::cerr << path << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
