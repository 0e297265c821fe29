// The property the rules fuzzer checks, shared with the regression test that
// replays every input the fuzzer ever failed on: reading any bytes either stops
// with one of the reader's own errors, or gives a document that the writer saves
// as text that reads back without error and saves again to the same bytes.
//
// Some documents the reader produces cannot come back unchanged, for reasons
// that lie in the file format rather than in the code; `whyNoRoundTrip` names
// them, and the round trip is only checked when it names none. A few more are
// faults of the writer that are reported and awaiting a fix; they are listed
// separately (`knownWriterFault`) so that the fuzzer keeps looking for others.
#pragma once

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace rulesfuzz {

using rules::RulesDocument;

// The section keywords in the order the reader tries them on one line.
inline constexpr std::array<std::string_view, 12> kKeywordOrder = {
    "@COSMIC", "@CIVILIZE", "@IMPROVE", "@ENDWONDER", "@UNITS", "@TERRAIN",
    "@GOVERNMENTS", "@LEADERS", "@CARAVAN", "@ORDERS", "@DIFFICULTY", "@ATTITUDES",
};

inline bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// The line a fixed-size section read last is tried against the keywords that
// come after the section's own; true when `lineStart` opens such a section.
inline bool opensLaterSection(std::string_view lineStart, std::string_view sectionKeyword)
{
    bool after = false;
    for (std::string_view keyword : kKeywordOrder) {
        if (after && startsWith(lineStart, keyword))
            return true;
        if (keyword == sectionKeyword)
            after = true;
    }
    return false;
}

inline bool endsInBlankOrControl(std::string_view s)
{
    return !s.empty() && static_cast<unsigned char>(s.back()) <= ' ';
}

inline bool trimmedEmpty(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// Why the document cannot be saved and read back to the same text although
// reader and writer both do what they should; empty when it can. No such
// document is known: every document the reader gives is held to the round trip.
inline std::string whyNoRoundTrip(const RulesDocument&)
{
    return {};
}

// Documents that show a writer fault which is reported and awaits its fix
// (see docs/rules-fuzz.md); empty when the document shows none of them.
inline std::string knownWriterFault(const RulesDocument&)
{
    // None known: every fault the fuzzer found is fixed, and its input replays
    // as a regression test.
    return {};
}

enum class Outcome {
    Rejected,         // the reader stopped with one of its own errors
    NotComparable,    // read, but whyNoRoundTrip or knownWriterFault names a reason
    RoundTripped,     // read, saved, read back and saved again to the same bytes
    Failed,           // anything else: `problem` says what
};

struct Result {
    Outcome outcome = Outcome::Failed;
    std::string problem;   // the reason for NotComparable, the fault for Failed
};

// The first line where two texts differ, for a readable failure message.
inline std::string firstDifference(std::string_view a, std::string_view b)
{
    size_t line = 1, start = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            break;
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    auto lineAt = [start](std::string_view s) {
        const size_t end = s.find("\r\n", start);
        return std::string(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    };
    return "line " + std::to_string(line) + ": \"" + lineAt(a) + "\" became \"" + lineAt(b) + "\"";
}

// Reads `input` over a copy of `base` (a fresh document or one already loaded,
// as the editor loads a second file over the first) and checks the round trip.
// With `skipKnownFaults` false the documents of knownWriterFault are checked
// too, which shows whether those faults are still there.
inline Result checkRoundTrip(std::string_view input, const RulesDocument& base, bool skipKnownFaults = true)
{
    RulesDocument first = base;
    try {
        rules::readRules(input, first);
    } catch (const runtime::Exception&) {
        return {Outcome::Rejected, {}};
    } catch (const std::exception& e) {
        return {Outcome::Failed, std::string("the reader threw a foreign exception: ") + e.what()};
    }
    if (std::string why = whyNoRoundTrip(first); !why.empty())
        return {Outcome::NotComparable, why};
    if (std::string fault = knownWriterFault(first); skipKnownFaults && !fault.empty())
        return {Outcome::NotComparable, "known writer fault: " + fault};

    const std::string saved = rules::rulesText(first);
    RulesDocument second;
    try {
        rules::readRules(saved, second);
    } catch (const std::exception& e) {
        return {Outcome::Failed, std::string("the saved text does not read back: ") + e.what()};
    }
    const std::string savedAgain = rules::rulesText(second);
    if (savedAgain != saved)
        return {Outcome::Failed, "saved again it differs, " + firstDifference(saved, savedAgain)};
    return {Outcome::RoundTripped, {}};
}

} // namespace rulesfuzz
