// Saves a rules document as a rules text file in the game's own layout: the
// twelve sections in a fixed order, each behind its explanatory comment block,
// record lines aligned in columns, CR LF after every line. The reader takes
// every written field back into the same field.
#pragma once

#include "rules_document.h"

#include "runtime/file_io.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace rules {

// Writes the whole file to `out`. Throws runtime::EInOutError when the stream
// reports a failure after writing.
void writeRules(std::ostream& out, const RulesDocument& doc);

// The whole file as one string of bytes (what writeRules puts on a stream).
std::string rulesText(const RulesDocument& doc);

// Saves to `path` through a temporary file beside it that replaces `path` only
// once every byte is written, so a failed save leaves the previous file as it
// was. Throws runtime::EInOutError with the system's message on failure.
runtime::SaveOutcome saveRulesFile(const std::string& path, const RulesDocument& doc);

// The single record lines, without their line end. `n` is the record number
// (from 1); names are the record names of the tables' `names` lists. `codes`
// gives the text of advance references beyond the code table (the unknown codes
// a file held); without it they are written as empty codes.
std::string cosmicLine(int n, std::int32_t value);
std::string advanceLine(int n, std::string_view name, const Advance& advance, const RulesDocument* codes = nullptr);
std::string improvementLine(std::string_view name, const Improvement& improvement,
                            const RulesDocument* codes = nullptr);
std::string wonderLine(int w, AdvanceRef expiry, const RulesDocument* codes = nullptr);
std::string unitLine(std::string_view name, const UnitType& unit, const RulesDocument* codes = nullptr);
std::string terrainLine(int n, std::string_view name, const Terrain& terrain);
std::string governmentLine(std::string_view name, const Government& government);
std::string leaderLine(std::string_view plural, const Leader& leader);
std::string caravanLine(std::string_view name);
std::string orderLine(std::string_view name, char key);
// Difficulty levels and attitudes.
std::string nameLine(std::string_view name);

} // namespace rules
