// Reads a rules text file into the section tables. The reader is lenient: it
// reads the sections it recognises, skips every other line, and stops only on a
// malformed strict number or a record line with too few fields.
#pragma once

#include "rules_document.h"
#include "source_lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rules {

// Splits a record line at its commas; every field is trimmed of blanks and
// control characters. A comma at the very end gives no empty last field.
std::vector<std::string> ParseString(std::string_view line);

// The number at the start of a "@COSMIC" value line, before any ";" comment.
std::int32_t GetValue1(std::string_view line);

// Turns advance codes into AdvanceRefs. Only the first three characters count.
// Codes the game does not know are kept in doc.unknownAdvanceCodes and get a
// reference of 100 or more, so that they are written back exactly as read.
// The unknown codes are looked up in a hash index rather than by walking the
// list, so a file that holds very many of them still reads in linear time.
// The index covers the codes `doc` held when it was made and those it adds;
// nothing else may add to doc.unknownAdvanceCodes while it is in use.
class AdvanceCodeIndex {
public:
    explicit AdvanceCodeIndex(RulesDocument& doc);
    AdvanceRef find(std::string_view text);

private:
    RulesDocument& m_doc;
    std::unordered_map<std::string, AdvanceRef> m_unknown;
};

// One code's AdvanceRef, for a single look-up (an index made for the call).
AdvanceRef AdvIndex(std::string_view text, RulesDocument& doc);

// Leading blanks, an optional sign, then decimal digits or "$" and hex digits;
// reading stops at the first character that does not fit. Never fails.
std::int32_t lenientNumber(std::string_view text);

// The whole text must be such a number; throws EConvertError
// "'%s' is not a valid integer value" otherwise.
std::int32_t strictNumber(std::string_view text);

// Reads rules text into `doc` in place. Sections the text does not hold, and
// slots beyond a section's new record count, keep what they held. Throws on a
// malformed field; `doc` then holds what was read up to there, so callers that
// must not change their document on failure read into a copy (see loadRulesFile).
// With `sourceLines`, the reader also notes the line of every section and record
// and the texts it cut, and on failure the line at which it stopped.
void readRules(std::string_view text, RulesDocument& doc, SourceLines* sourceLines = nullptr);

// Whether the reader found any section keyword that opened a section.
bool anySectionFound(const SourceLines& lines);

// Why a file in which no section keyword opens a section is not read.
constexpr const char* kNoSectionFound = "not a rules file: no section found";

// The largest rules file read: real ones are under 100 KB, and a file of
// this size would already take a long time and much memory to read.
constexpr std::uint64_t kLargestRulesFile = std::uint64_t(256) << 20;

// Reads the file at `path` over a copy of `current` and returns it: the caller
// takes the result over only when the whole file was read. A larger file than
// kLargestRulesFile is refused before it is read. `sourceLines` as readRules.
// A failure of the reader becomes an EFileError that names the file and the
// line; a file in which no section opens is refused ("not a rules file: no
// section found"); a file that cannot be read gives the system's message
// (EInOutError).
RulesDocument loadRulesFile(const std::string& path, const RulesDocument& current,
                            SourceLines* sourceLines = nullptr);

// The same for text already read (standard input), which `name` stands for
// in messages.
RulesDocument readRulesFileText(const std::string& name, std::string_view text, const RulesDocument& current,
                                SourceLines* sourceLines = nullptr);

} // namespace rules
