// The rules document as JSON, both ways: what `tarvenor-tool rules dump`
// prints and what `rules from-json` and `rules patch` read back. Both walk the
// one description of the document in rules/rules_schema.h.
#pragma once

#include "rules/latin1.h"
#include "rules/rules_document.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace rules_json {

using Json = nlohmann::ordered_json;

// Strings are the file's bytes taken as Latin-1; numbers and references are
// the stored integers; every list the writer writes whole shows all its
// records; "unknownCodes" gives the text of every reference of 100 and more,
// numbered in the order the dump first uses them.
Json rulesToJsonValue(const rules::RulesDocument& doc);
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
// field, hold no comma, CR or Ctrl-Z and no character above U+00FF;
// references must be 0 to 95 or a key of "unknownCodes". Throws JsonSchemaError.
rules::RulesDocument rulesFromJson(const Json& json);

// Applies a JSON Patch (RFC 6902) operation by operation, so that a failure
// names its operation: "mod.json: /2 ("replace" "/units/60/att"): ...".
// Throws std::runtime_error; `patchName` names the patch in messages.
Json applyJsonPatch(Json document, const Json& patch, const std::string& patchName);

// Latin-1 bytes as UTF-8 text.
using rules::latin1ToUtf8;

// An exception's text without nlohmann-json's "[json.exception.x.n] " tag.
std::string jsonErrorText(const std::exception& e);

// The bytes of the file at `path` ("-": standard input). Throws
// std::runtime_error (or the file's own error) when it cannot be read.
std::string readInputFile(const std::string& path);

// Reads and parses the JSON file at `path` ("-": standard input). Throws
// std::runtime_error with a message naming the file.
Json readJsonFile(const std::string& path);

} // namespace rules_json
