// The rules document as JSON, both ways: what `tarvenor-tool rules dump`
// prints and what `rules from-json` and `rules patch` read back. Both walk the
// one description of the document in rules/rules_schema.h.
#pragma once

#include "json_patch.h"

#include "rules/latin1.h"

#include "rules/rules_document.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace rules_json {

// How a dump shows a reference to an advance code the game lacks.
enum class UnknownCodes {
    // As a number of 100 or more, its text under "unknownCodes": what
    // `rules dump` prints.
    Numbered,
    // As the code's own text, "unknownCodes" left empty: what a patch is
    // applied to, so that it names another file's codes only by their text
    // and cannot rewrite a code of this file that happens to share a number.
    AsText,
};

// Strings are the file's bytes taken as Latin-1; numbers and references are
// the stored integers; every list the writer writes whole shows all its
// records; "unknownCodes" gives the text of every reference of 100 and more,
// numbered in the order the dump first uses them.
Json rulesToJsonValue(const rules::RulesDocument& doc, UnknownCodes unknownCodes = UnknownCodes::Numbered);
std::string rulesToJson(const rules::RulesDocument& doc);

// JSON that does not fit the dump's schema: `path` is the JSON pointer of the
// offending value ("" for the whole document).
class JsonSchemaError : public std::runtime_error {
public:
    JsonSchemaError(const std::string& path, const std::string& problem)
        : std::runtime_error((path.empty() ? std::string("the document") : path) + ": " + problem)
    {
    }
};

// The document a dump describes. Every key must be there and no other; lists
// of fixed size must have it; numbers must fit 32 bits; texts must fit their
// field, hold no comma, line feed, CR or Ctrl-Z and no character above U+00FF;
// references must be 0 to 95, a key of "unknownCodes", or an advance code as
// the file writes it ("Bro", "nil", a code the game lacks). Throws JsonSchemaError.
rules::RulesDocument rulesFromJson(const Json& json);

// The JSON Patch that turns the dump of `before` into that of `after`, both
// taken with UnknownCodes::AsText: each `replace` is preceded by a `test` of
// the value it replaces and each `remove` by a `test` of the record it
// removes, so that applied to another file it stops where that file differs.
Json rulesJsonPatch(const rules::RulesDocument& before, const rules::RulesDocument& after);

// Latin-1 bytes as UTF-8 text.
using rules::latin1ToUtf8;

// An exception's text without nlohmann-json's "[json.exception.x.n] " tag.
std::string jsonErrorText(const std::exception& e);

// Text that is no JSON, or JSON this program will not take.
class JsonInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects any input may have. A dump nests
// five deep (a leader's title pair) and a patch operation that carries a whole
// dump seven; the margin is for hand-made input. Deeper input is refused while
// it is parsed, before anything walks it recursively.
constexpr int kMaxJsonDepth = 16;

// Parses `text`. Throws JsonInputError naming `sourceName` for text that is
// no JSON, a number beyond a double, or nesting deeper than kMaxJsonDepth.
Json parseJson(std::string_view text, const std::string& sourceName);

} // namespace rules_json
