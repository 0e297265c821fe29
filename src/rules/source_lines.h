// Where in the file the reader found each section and record, and which texts
// it had to cut to their field's width. The reader fills it on request; it
// changes nothing of what is read. The rules check uses it to name lines.
#pragma once

#include "sections.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rules {

// A text longer than its fixed-width field, of which the reader kept the start.
struct CutText {
    Section section;
    int record = 0;            // record number, from 1
    std::string field;         // the field's name, as the dump names it
    std::size_t length = 0;    // characters in the file
    std::size_t width = 0;     // characters kept
};

// A number field whose text is not one whole number, which the reader read
// leniently (its leading digits, or 0): "1O" as 1, "O5" as 0.
struct LenientNumber {
    Section section;
    int record = 0;            // record number, from 1
    std::string field;         // the field's name, as the dump names it; empty for a cosmic value
    std::string text;          // the field as the file has it
    std::int32_t value = 0;    // what was read
    bool letterMissing = false; // a unit's number that ends in a digit where its letter belongs ("10" for "1.")
};

struct SourceLines {
    // Line numbers count from 1; 0 stands for "not in the file".
    std::array<int, kSectionCount> keywordLine{};
    // Element i is the line of record i + 1 (of the section's last reading).
    std::array<std::vector<int>, kSectionCount> recordLines;
    std::vector<CutText> cutTexts;
    std::vector<LenientNumber> lenientNumbers;
    // The line at which the reader stopped with an error; 0 when it did not.
    int failedLine = 0;

    // The line of record `record` (from 1), 0 when unknown.
    int recordLine(Section section, int record) const
    {
        const auto& lines = recordLines[sectionIndex(section)];
        return record >= 1 && static_cast<std::size_t>(record) <= lines.size()
                   ? lines[static_cast<std::size_t>(record - 1)] : 0;
    }
};

} // namespace rules
