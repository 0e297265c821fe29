/*
 * Applies a JSON Patch to a document in place. applyJsonPatch hands the operations, in list order,
 * to applyOperation, which turns each pointer into unescaped tokens with tokensOf and then uses
 * add, remove, locate or a comparison. locate walks the tokens from the root, while parentOf stops
 * one short so that the last token can name a new member or a place to insert. Any problem of one
 * operation is thrown as OperationError, and applyJsonPatch rethrows it as JsonPatchError naming
 * the operation's index, op and path. Operations already applied stay applied when a later one
 * throws.
 */
#include "json_patch.h"

#include <algorithm>
#include <string_view>

namespace rules_json {

namespace {

// A problem of one operation; applyJsonPatch adds which operation it was.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Tokens = std::vector<std::string>;

// The reference tokens of a JSON Pointer (RFC 6901), "~1" and "~0" undone.
Tokens tokensOf(const std::string& pointer)
{
    Tokens tokens;
    // An empty pointer names the whole document and yields no tokens; a pointer "/" yields one
    // empty token, the key "".
    if (pointer.empty())
        return tokens;
    if (pointer.front() != '/')
        throw OperationError("'" + pointer + "' is no JSON Pointer: it must start with '/'");
    std::string token;
    // The loop runs up to and including size() so that the last token is pushed at the end: "/a/"
    // gives "a" and "", and "/a/b" gives "a" and "b".
    for (std::size_t i = 1; i <= pointer.size(); ++i) {
        if (i == pointer.size() || pointer[i] == '/') {
            tokens.push_back(std::move(token));
            token.clear();
        } else if (pointer[i] == '~') {
            // A '~' as the last character reads as '\0' and is refused like any other bad escape.
            const char next = i + 1 < pointer.size() ? pointer[i + 1] : '\0';
            if (next != '0' && next != '1')
                throw OperationError("'" + pointer + "' is no JSON Pointer: '~' must be followed by 0 or 1");
            token += next == '0' ? '~' : '/';
            // Skips the escape's digit; the single pass means "~01" becomes "~1", not "/".
            ++i;
        } else {
            token += pointer[i];
        }
    }
    return tokens;
}

// Re-escapes the first `count` tokens into a pointer for messages; a count of 0 gives "", the
// root.
std::string pointerOf(const Tokens& tokens, std::size_t count)
{
    std::string pointer;
    for (std::size_t i = 0; i < count; ++i) {
        pointer += '/';
        for (char c : tokens[i])
            pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return pointer;
}

// Callers pass only values that are neither objects nor lists, so whatever is not a text, number
// or boolean is reported as null.
const char* kindOf(const Json& value)
{
    if (value.is_string())
        return "a text";
    if (value.is_number())
        return "a number";
    if (value.is_boolean())
        return "true or false";
    return "null";
}

enum class Position { Element, Insertion };   // an element of a list, or a place to insert one (up to its end)

// An array index token: digits without a leading zero, naming an element of
// a list of `size` or, for an insertion, also the place after its last.
std::size_t arrayIndex(const std::string& token, std::size_t size, Position position, const std::string& where)
{
    // Capping the token at 18 digits keeps the value within what stoull returns. "0" is accepted
    // but "01" is refused, and so is "-", which add handles before calling this.
    const bool digits = !token.empty() && token.size() <= 18 &&
                        std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (token.size() > 1 && token.front() == '0'))
        throw OperationError(where + ": '" + token + "' is no index of a list");
    const std::size_t index = std::stoull(token);
    // For a list of 3, an Element index may be 0 to 2 and an Insertion index 0 to 3, where 3
    // inserts after the last element.
    if (index > size || (index == size && position == Position::Element))
        throw OperationError(where + " does not exist: the list has " + std::to_string(size) +
                             (size == 1 ? " element" : " elements"));
    return index;
}

// The value the first `count` tokens name.
Json& locate(Json& document, const Tokens& tokens, std::size_t count)
{
    Json* node = &document;
    for (std::size_t i = 0; i < count; ++i) {
        // The path so far, built anew at each step, lets an error name the exact prefix that
        // failed.
        const std::string where = pointerOf(tokens, i + 1);
        if (node->is_object()) {
            const auto it = node->find(tokens[i]);
            if (it == node->end())
                throw OperationError(where + " does not exist");
            node = &*it;
        } else if (node->is_array()) {
            // arrayIndex throws for an index out of range, so operator[] here never grows the
            // list.
            node = &(*node)[arrayIndex(tokens[i], node->size(), Position::Element, where)];
        } else {
            // Names the prefix that holds a scalar: with /a a number, "/a/b" fails as "/a is a
            // number, which holds no members".
            throw OperationError(pointerOf(tokens, i) + " is " + kindOf(*node) + ", which holds no members");
        }
    }
    return *node;
}

// The object or list that holds the value the tokens name.
Json& parentOf(Json& document, const Tokens& tokens)
{
    // Needs at least one token, because size() - 1 would otherwise wrap; add and remove deal with
    // the empty path before calling this.
    Json& parent = locate(document, tokens, tokens.size() - 1);
    if (!parent.is_object() && !parent.is_array())
        throw OperationError(pointerOf(tokens, tokens.size() - 1) + " is " + kindOf(parent) +
                             ", which holds no members");
    return parent;
}

void add(Json& document, const Tokens& tokens, Json value)
{
    if (tokens.empty()) {
        document = std::move(value);
        return;
    }
    Json& parent = parentOf(document, tokens);
    const std::string& token = tokens.back();
    if (parent.is_object()) {
        // operator[] creates the member or overwrites an existing one, as an add to an object may.
        parent[token] = std::move(value);
    } else if (token == "-") {
        parent.push_back(std::move(value));
    } else {
        // The index may equal the list's size, which inserts at its end, the same as "-".
        const std::size_t index = arrayIndex(token, parent.size(), Position::Insertion, pointerOf(tokens, tokens.size()));
        parent.insert(parent.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
}

// Returns the removed value so that move can add it at its new place.
Json remove(Json& document, const Tokens& tokens)
{
    if (tokens.empty())
        throw OperationError("the whole document cannot be removed");
    Json& parent = parentOf(document, tokens);
    const std::string where = pointerOf(tokens, tokens.size());
    Json removed;
    if (parent.is_object()) {
        const auto it = parent.find(tokens.back());
        if (it == parent.end())
            throw OperationError(where + " does not exist");
        // The value is moved out before erase invalidates the iterator.
        removed = std::move(*it);
        parent.erase(it);
    } else {
        const std::size_t index = arrayIndex(tokens.back(), parent.size(), Position::Element, where);
        removed = std::move(parent[index]);
        parent.erase(parent.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return removed;
}

// The operation is already known to be an object here: applyOperation checks that before its first
// lookup.
const Json& member(const Json& operation, const char* key)
{
    const auto it = operation.find(key);
    if (it == operation.end())
        throw OperationError(std::string("the operation has no \"") + key + "\"");
    return *it;
}

Tokens pointerMember(const Json& operation, const char* key)
{
    const Json& pointer = member(operation, key);
    if (!pointer.is_string())
        throw OperationError(std::string("\"") + key + "\" must be a text, a JSON Pointer");
    return tokensOf(pointer.get<std::string>());
}

// Compares token by token, so "/a" is a prefix of "/a/b" but not of "/ab"; equal lists count as
// prefixes.
bool isPrefix(const Tokens& prefix, const Tokens& tokens)
{
    return prefix.size() <= tokens.size() && std::equal(prefix.begin(), prefix.end(), tokens.begin());
}

// Applies one operation. Returns false for a test that failed, with `failure` filled in.
bool applyOperation(Json& document, const Json& operation, FailedTest& failure)
{
    if (!operation.is_object())
        throw OperationError("an operation must be an object");
    const Json& op = member(operation, "op");
    if (!op.is_string())
        throw OperationError("\"op\" must be a text");
    const std::string name = op.get<std::string>();
    // Every operation needs a path, so a missing or malformed "path" is reported before the op is
    // looked at.
    const Tokens path = pointerMember(operation, "path");
    if (name == "add") {
        add(document, path, member(operation, "value"));
    } else if (name == "remove") {
        remove(document, path);
    } else if (name == "replace") {
        const Json& value = member(operation, "value");
        // locate throws when the target is missing, so replace never creates a value; an empty
        // path replaces the whole document.
        locate(document, path, path.size()) = value;
    } else if (name == "move") {
        const Tokens from = pointerMember(operation, "from");
        if (from == path) {
            locate(document, from, from.size());   // it must be there, though nothing moves
            return true;
        }
        // The equal case has returned already, so a prefix here means the target lies inside the
        // value being moved.
        if (isPrefix(from, path))
            throw OperationError("a value cannot be moved into itself");
        // The target path is resolved after the removal: moving /l/0 to /l/2 in a list of 3 leaves
        // 2 elements, so index 2 appends at the end.
        add(document, path, remove(document, from));
    } else if (name == "copy") {
        const Tokens from = pointerMember(operation, "from");
        // add takes its value by value, so the located value is copied before the document
        // changes, even when the copy goes into the same list.
        add(document, path, locate(document, from, from.size()));
    } else if (name == "test") {
        const Json& expected = member(operation, "value");
        // Path and expected value are filled in before the comparison so that a failure carries
        // them whichever way it fails.
        failure.path = pointerOf(path, path.size());
        failure.expected = expected;
        try {
            // Any OperationError from locate, including an index token that is no number, counts
            // as the value missing; errors in the pointer's syntax were thrown by pointerMember
            // before this try.
            const Json& here = locate(document, path, path.size());
            if (here == expected)
                return true;
            failure.here = here;
        } catch (const OperationError&) {
            failure.missing = true;
        }
        return false;
    } else {
        throw OperationError("unknown operation \"" + name + "\" (add, remove, replace, move, copy or test)");
    }
    return true;
}

// Gives, for example, "mod.json: /2 ("replace" "/units/60/att")"; op and path are added only when
// both are texts, and dump() keeps their quotes.
std::string operationName(const std::string& patchName, std::size_t index, const Json& operation)
{
    std::string name = patchName + ": /" + std::to_string(index);
    if (operation.is_object()) {
        const auto op = operation.find("op");
        const auto path = operation.find("path");
        if (op != operation.end() && path != operation.end() && op->is_string() && path->is_string())
            name += " (" + op->dump() + " " + path->dump() + ")";
    }
    return name;
}

} // namespace

std::vector<FailedTest> applyJsonPatch(Json& document, const Json& patch, const std::string& patchName,
                                       PatchTests tests)
{
    if (!patch.is_array())
        throw JsonPatchError(patchName + ": expected a JSON Patch, a list of operations");
    std::vector<FailedTest> skipped;
    for (std::size_t i = 0; i < patch.size(); ++i) {
        // Each operation starts with a fresh record that carries its own index.
        FailedTest failure;
        failure.operation = i;
        try {
            if (applyOperation(document, patch[i], failure))
                continue;
        } catch (const OperationError& e) {
            // Only OperationError is rewrapped; the test failure that follows is handled outside
            // the try, so it is not caught here.
            throw JsonPatchError(operationName(patchName, i, patch[i]) + ": " + e.what());
        }
        if (tests == PatchTests::Skip) {
            skipped.push_back(std::move(failure));
            continue;
        }
        // The message says the path is missing or shows both values as JSON, so a text shows with
        // its quotes.
        const std::string problem = failure.missing ? failure.path + " does not exist"
                                                    : failure.path + " is " + failure.here.dump() +
                                                          ", the patch expects " + failure.expected.dump();
        throw JsonPatchTestFailed(operationName(patchName, i, patch[i]) + ": " + problem, std::move(failure));
    }
    return skipped;
}

} // namespace rules_json
