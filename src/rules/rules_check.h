// The rules check: what in a document would make the game or the editor
// misbehave. Errors are faults the game cannot work with (a reference to an
// advance that does not exist, an advance that needs itself, a missing
// section, a file the reader stops on); warnings are values the editors cannot
// show or would change (outside a spin button's range or a choice list, a text
// longer than its field or holding a character a text field refuses, two
// orders with one key letter, two records of one name, a number the reader
// read leniently, a prerequisite that can never be had).
//
// Both `tarvenor-tool rules check` and a window over the tables in memory use
// it; a finding carries what is needed to open its record.
#pragma once

#include "rules_document.h"
#include "sections.h"
#include "source_lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace rules {

struct Finding {
    enum class Severity { Warning, Error };
    int line = 0;              // 0 when not known (a missing section, tables without source lines)
    Severity severity = Severity::Warning;
    Section section = Section::Cosmic;
    int record = 0;            // record number from 1; 0 for the section as a whole
    std::string recordName;    // the record's name as messages show it
    std::string field;         // the field's name in the data model ("att", "paradropRange"); empty for the record
    std::string message;       // "@UNITS, Musketeers: attack 120 is outside 0 to 99"
    std::string problem;       // the message without its place: "attack 120 is outside 0 to 99"
    // The JSON Pointer of what the finding is about in `rules dump`: the field
    // ("/units/3/att"), else the record ("/advances/4") or the section ("/terrain").
    std::string path;
};

// Checks tables in memory. With `lines` (from the reader) findings carry their
// line and missing sections are found; without, they carry line 0 and a
// fixed-size section counts as missing when its name list is short.
// Findings come in file order; those without a line come last, in section order.
std::vector<Finding> checkRules(const RulesDocument& doc, const SourceLines* lines = nullptr);

// Checks tables in memory that were read from a file, with the numbers the
// reader read leniently then (SourceLines::lenientNumbers): each still gives
// its warning while its field holds what was read.
std::vector<Finding> checkRules(const RulesDocument& doc, const std::vector<LenientNumber>& readLeniently);

// Reads rules text and checks it. A text the reader stops on gives one error
// finding at the line where it stopped, with the reader's message.
std::vector<Finding> checkRulesText(std::string_view text);

bool hasErrors(const std::vector<Finding>& findings);

} // namespace rules
