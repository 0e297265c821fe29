// JSON Patch (RFC 6902), applied in place, operation by operation, so that a
// failure names its operation and a long patch costs time in proportion to its
// length: no operation copies the document.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace rules_json {

using Json = nlohmann::ordered_json;

// A `test` operation whose value differs from the document's: `here` is the
// document's value, null with `missing` set when the path names nothing.
struct FailedTest {
    std::size_t operation = 0;
    std::string path;
    Json here;
    bool missing = false;
    Json expected;
};

// A patch that does not apply: "mod.json: /2 ("replace" "/units/60/att"): ...".
class JsonPatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A `test` that failed while tests must pass; `failure` says where and what.
class JsonPatchTestFailed : public JsonPatchError {
public:
    JsonPatchTestFailed(const std::string& message, FailedTest failure)
        : JsonPatchError(message), failure(std::move(failure))
    {
    }
    FailedTest failure;
};

enum class PatchTests {
    MustPass,   // a failed test stops the patch (JsonPatchTestFailed)
    Skip,       // a failed test is noted and the patch goes on
};

// Applies `patch` to `document`. Throws JsonPatchError for a patch that is no
// list of operations, an operation that is malformed or does not apply (a path
// that names nothing, a parent that is a number or a text), and, under
// PatchTests::MustPass, JsonPatchTestFailed. The document is left part-patched
// on failure; callers that write it should not. Returns the failed tests that
// PatchTests::Skip passed over. `patchName` names the patch in messages.
std::vector<FailedTest> applyJsonPatch(Json& document, const Json& patch, const std::string& patchName,
                                       PatchTests tests = PatchTests::MustPass);

} // namespace rules_json
