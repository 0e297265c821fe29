/*
 * Converts a rules document to JSON and back through the document's schema description, computes a
 * JSON Patch between two documents, and parses JSON text with errors that name their place. toJson
 * walks the Node tree from rules::schema::describe and turns each kind into a JSON value, writing
 * Latin-1 texts as UTF-8. JsonReader walks the same tree against the input and writes through the
 * nodes into the document. It collects advance references as it goes and checks them only after
 * the unknown codes, which come last, are read. rulesJsonPatch follows rules::fieldChanges through
 * the text-coded JSON of both documents. PathTrackingParser wraps the library's DOM builder and
 * tracks where each value stands, so depth and range errors can name their path.
 */
#include "rules_json.h"

#include "rules/field_changes.h"
#include "rules/field_refusals.h"
#include "rules/latin1.h"
#include "rules/rules_reader.h"
#include "rules/rules_schema.h"
#include "rules/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

namespace rules_json {

using rules::schema::Kind;
using rules::schema::Node;

namespace {

// Under UnknownCodes::AsText, a reference at or above kFirstUnknownAdvance is written as its
// code's text, and the UnknownCodes node becomes an empty object. Otherwise references stay
// numbers, and the codes are listed under their numbers: codes[0] under kFirstUnknownAdvance,
// codes[1] under the next number, and so on.
Json toJson(const Node& node, const rules::RulesDocument& doc, UnknownCodes unknownCodes)
{
    switch (node.kind) {
    case Kind::Number:
        return *node.number;
    case Kind::Reference:
        if (unknownCodes == UnknownCodes::AsText && *node.number >= rules::kFirstUnknownAdvance)
            return latin1ToUtf8(rules::advanceCode(doc, *node.number));
        return *node.number;
    case Kind::Boolean:
        return *node.boolean;
    case Kind::Text:
        return latin1ToUtf8(node.getText());
    case Kind::KeyLetter:
        // A key letter of '\0' means none and is written as "", which the reader turns back into
        // '\0'.
        return *node.keyLetter == '\0' ? std::string() : latin1ToUtf8(std::string_view(node.keyLetter, 1));
    case Kind::Record: {
        Json object = Json::object();
        for (const Node& field : node.children)
            object[std::string(field.key)] = toJson(field, doc, unknownCodes);
        return object;
    }
    case Kind::FixedList:
    case Kind::VariableList: {
        Json array = Json::array();
        for (const Node& element : rules::schema::elementsOf(node))
            array.push_back(toJson(element, doc, unknownCodes));
        return array;
    }
    case Kind::UnknownCodes: {
        Json object = Json::object();
        if (unknownCodes == UnknownCodes::AsText)
            return object;
        const auto& codes = doc.unknownAdvanceCodes;
        for (std::size_t i = 0; i < codes.size(); ++i)
            object[std::to_string(rules::kFirstUnknownAdvance + i)] = latin1ToUtf8(codes[i]);
        return object;
    }
    }
    // Reached only for a kind the switch does not list.
    return nullptr;
}

// A JSON pointer's reference token for `key` (RFC 6901).
std::string pointerToken(std::string_view key)
{
    std::string token;
    for (char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

// UTF-8 text as Latin-1 bytes; a character above U+00FF is refused.
std::string utf8ToLatin1(const std::string& text, const std::string& path)
{
    // The path goes into the error so that a character beyond Latin-1 is reported where it stands.
    rules::Latin1Text latin1 = rules::utf8ToLatin1(text);
    if (latin1.problem)
        throw JsonSchemaError(path, rules::utf8ProblemText(*latin1.problem));
    return std::move(latin1.bytes);
}

// Reads the JSON into the document through its description.
class JsonReader {
public:
    explicit JsonReader(rules::RulesDocument& doc) : m_doc(doc) {}

    void read(const Json& json)
    {
        readNode(rules::schema::describe(m_doc), json, "");
        // References are checked once the unknown codes, which come last, are known.
        for (const auto& [path, ref] : m_references) {
            // A number reference is valid when it lies in 0 to kAdvanceEmpty, or when it names a
            // non-empty entry among the unknown codes read.
            const bool known = ref >= 0 && ref <= rules::kAdvanceEmpty;
            // For a reference below kFirstUnknownAdvance this subtraction wraps, but the first
            // test in `listed` fails before `unknown` is used; an empty entry, a gap left by
            // readUnknownCodes, does not count as listed.
            const auto unknown = static_cast<std::size_t>(ref) - rules::kFirstUnknownAdvance;
            const bool listed = ref >= rules::kFirstUnknownAdvance && unknown < m_doc.unknownAdvanceCodes.size() &&
                                !m_doc.unknownAdvanceCodes[unknown].empty();
            if (!known && !listed)
                throw JsonSchemaError(path, std::to_string(ref) +
                                                " is no advance reference (0 to 95, or a key of /unknownCodes)");
        }
        // A reference by its code's text takes the code's number, the game's
        // or a new unknown code's.
        rules::AdvanceCodeIndex codes(m_doc);
        for (const CodeReference& ref : m_codeReferences) {
            // An empty code skips the blank check and goes to the index lookup as it is.
            if (!ref.code.empty())
                checkCodeReadsBack(ref.code, ref.path);
            const rules::AdvanceRef index = codes.find(ref.code);
            // The lookup can return a game code whose text differs from the one given; such a
            // reference is refused, since the file would then hold the game's code and not this
            // text.
            if (index < rules::kFirstUnknownAdvance && rules::AdvanceCodes[static_cast<std::size_t>(index)] != ref.code)
                throw JsonSchemaError(ref.path, "'" + ref.code + "' reads back as the advance code '" +
                                                    std::string(rules::AdvanceCodes[static_cast<std::size_t>(index)]) + "'");
            *ref.target = index;
        }
    }

private:
    void readNode(const Node& node, const Json& json, const std::string& path)
    {
        switch (node.kind) {
        case Kind::Number:
            *node.number = integer(json, path);
            return;
        case Kind::Reference:
            // A reference given as text cannot be resolved until the unknown codes are known, so
            // its path and target are kept for read. A number is stored now and checked there.
            if (json.is_string()) {
                m_codeReferences.push_back({path, text(json, path, 0), node.number});
                return;
            }
            *node.number = integer(json, path);
            m_references.emplace_back(path, *node.number);
            return;
        case Kind::Boolean:
            if (!json.is_boolean())
                throw JsonSchemaError(path, "expected true or false");
            *node.boolean = json.get<bool>();
            return;
        case Kind::Text:
            node.setText(text(json, path, node.width));
            return;
        case Kind::KeyLetter: {
            // The letter must be one character or none; a byte at or below the blank is refused,
            // the same bytes isBlankOrControl treats as space.
            const std::string key = text(json, path, 1);
            if (!key.empty() && static_cast<unsigned char>(key[0]) <= ' ')
                throw JsonSchemaError(path, "a blank or control character is no key letter");
            *node.keyLetter = key.empty() ? '\0' : key[0];
            return;
        }
        case Kind::Record:
            readRecord(node, json, path);
            return;
        case Kind::FixedList:
            // A fixed list must have exactly as many elements as the schema has children.
            if (!json.is_array() || json.size() != node.children.size())
                throw JsonSchemaError(path, "expected a list of " + std::to_string(node.children.size()));
            for (std::size_t i = 0; i < node.children.size(); ++i)
                readNode(node.children[i], json[i], path + "/" + std::to_string(i));
            return;
        case Kind::VariableList:
            if (!json.is_array())
                throw JsonSchemaError(path, "expected a list");
            if (json.size() > node.capacity)
                throw JsonSchemaError(path, "more than " + std::to_string(node.capacity) +
                                                " records, the most the section holds");
            // The section is resized before its elements are read, so element(i) exists for each
            // index in the JSON.
            node.resize(json.size());
            for (std::size_t i = 0; i < json.size(); ++i)
                readNode(node.element(i), json[i], path + "/" + std::to_string(i));
            return;
        case Kind::UnknownCodes:
            readUnknownCodes(json, path);
            return;
        }
    }

    void readRecord(const Node& node, const Json& json, const std::string& path)
    {
        if (!json.is_object())
            throw JsonSchemaError(path, "expected an object");
        // The first pass refuses keys the schema does not know; the second requires every field.
        // An object thus holds exactly the schema's keys, in any order, and fields are read in
        // schema order.
        for (const auto& [key, value] : json.items()) {
            const bool known = std::any_of(node.children.begin(), node.children.end(),
                                           [&key = key](const Node& field) { return field.key == key; });
            if (!known)
                throw JsonSchemaError(path + "/" + pointerToken(key), "unknown key");
        }
        for (const Node& field : node.children) {
            const std::string fieldPath = path + "/" + pointerToken(field.key);
            const auto it = json.find(std::string(field.key));
            if (it == json.end())
                throw JsonSchemaError(fieldPath, "missing");
            readNode(field, *it, fieldPath);
        }
    }

    void readUnknownCodes(const Json& json, const std::string& path)
    {
        if (!json.is_object())
            throw JsonSchemaError(path, "expected an object");
        std::vector<std::string> codes;
        for (const auto& [key, value] : json.items()) {
            const std::string codePath = path + "/" + pointerToken(key);
            std::size_t number = 0;
            // An empty key makes from_chars fail, so key[0] is reached only for a key with at
            // least one character. A sign, a trailing letter or a leading zero is refused.
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
            const std::size_t first = rules::kFirstUnknownAdvance;
            const std::size_t last = first + rules::schema::kMaxUnknownCodes - 1;
            if (ec != std::errc() || end != key.data() + key.size() || key[0] == '0' || number < first ||
                number > last)
                throw JsonSchemaError(codePath, "an unknown code's number is " + std::to_string(first) + " to " +
                                                    std::to_string(last));
            const std::string code = text(value, codePath, 0);
            checkCodeReadsBack(code, codePath);
            // A fresh local document is used instead of m_doc, so the lookup does not see the
            // codes being read here; a code that resolves to a game code would clash with it.
            rules::RulesDocument probe;
            if (rules::AdvIndex(code, probe) < rules::kFirstUnknownAdvance)
                throw JsonSchemaError(codePath, "'" + code + "' reads back as the advance code '" +
                                                    std::string(rules::AdvanceCodes[static_cast<std::size_t>(
                                                        rules::AdvIndex(code, probe))]) + "'");
            const std::size_t index = number - first;
            // The list grows to the highest number seen, and the numbers between stay empty: keys
            // first and first + 2 give three entries with the middle one "".
            if (codes.size() <= index)
                codes.resize(index + 1);
            codes[index] = code;
        }
        // Replaces the document's unknown codes with those of the JSON alone.
        m_doc.unknownAdvanceCodes = std::move(codes);
    }

    // The reader trims the blanks around a code, so a code with them would
    // come back as another.
    static void checkCodeReadsBack(const std::string& code, const std::string& path)
    {
        if (code.empty() || rules::trimmed(code) != code)
            throw JsonSchemaError(path, "an advance code cannot be empty or start or end with a blank");
    }

    static std::int32_t integer(const Json& json, const std::string& path)
    {
        if (!json.is_number_integer())
            throw JsonSchemaError(path, "expected an integer");
        // The library keeps some non-negative integers as unsigned, so those are compared as
        // uint64: 2147483647 fits, 2147483648 is refused. Once a value fits, reading it as int64
        // gives the same number either way.
        const bool fits = json.is_number_unsigned()
                              ? json.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                              : json.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    json.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits)
            throw JsonSchemaError(path, json.dump() + " is beyond 32 bits");
        return static_cast<std::int32_t>(json.get<std::int64_t>());
    }

    static std::string text(const Json& json, const std::string& path, std::size_t width)
    {
        if (!json.is_string())
            throw JsonSchemaError(path, "expected a text");
        // Conversion comes first, so textRefusal judges the Latin-1 bytes the document will hold,
        // not the UTF-8.
        const std::string bytes = utf8ToLatin1(json.get<std::string>(), path);
        if (const std::optional<std::string> refusal = rules::textRefusal(bytes, width))
            throw JsonSchemaError(path, *refusal);
        return bytes;
    }

    struct CodeReference {
        std::string path;
        std::string code;
        // Where the resolved number is written in the document once read() looks it up.
        rules::AdvanceRef* target;
    };

    rules::RulesDocument& m_doc;
    // Each number reference with its path, for the check in read() after all input is taken.
    std::vector<std::pair<std::string, rules::AdvanceRef>> m_references;
    std::vector<CodeReference> m_codeReferences;
};

} // namespace

Json rulesToJsonValue(const rules::RulesDocument& doc, UnknownCodes unknownCodes)
{
    // The unknown codes are canonicalized on a copy, so the caller's document is not changed.
    rules::RulesDocument canonical = doc;
    rules::schema::canonicalizeUnknownCodes(canonical);
    return toJson(rules::schema::describe(canonical), canonical, unknownCodes);
}

std::string rulesToJson(const rules::RulesDocument& doc)
{
    return rulesToJsonValue(doc).dump();
}

rules::RulesDocument rulesFromJson(const Json& json)
{
    rules::RulesDocument doc;
    // Any part of the document the schema does not describe keeps its default value.
    JsonReader(doc).read(json);
    return doc;
}

Json rulesJsonPatch(const rules::RulesDocument& before, const rules::RulesDocument& after)
{
    // Both sides use code texts for unknown references, so the same code under different numbers
    // compares equal and yields no operation.
    const Json from = rulesToJsonValue(before, UnknownCodes::AsText);
    const Json to = rulesToJsonValue(after, UnknownCodes::AsText);
    Json patch = Json::array();
    auto operation = [&patch](const char* op, const std::string& path, const Json* value) {
        Json item = {{"op", op}, {"path", path}};
        if (value)
            item["value"] = *value;
        patch.push_back(std::move(item));
    };
    // Records only one side has are removed or added whole; the fields of the
    // records both have are tested and replaced one by one.
    std::map<std::string, std::size_t> commonCount;
    for (const rules::FieldChange& change : rules::fieldChanges(before, after)) {
        const auto record = rules::placeOf(change.path).record;
        // A change without a record is the length of a variable list; only the records beyond the
        // shorter length are removed or added whole.
        if (!record) {   // the record count of a list whose length varies
            const Json& a = from.at(Json::json_pointer(change.path));
            const Json& b = to.at(Json::json_pointer(change.path));
            if (!a.is_array() || !b.is_array())
                continue;
            commonCount[change.path] = std::min(a.size(), b.size());
            // Removals run from the last index down so that earlier indices stay valid: from 5
            // elements to 3, it tests and removes /x/4, then /x/3. Each is preceded by a test of
            // its old value.
            for (std::size_t i = a.size(); i-- > b.size();) {
                const std::string path = change.path + "/" + std::to_string(i);
                operation("test", path, &a[i]);
                operation("remove", path, nullptr);
            }
            // Additions run upward, so each appends at the end of the list; only one of the two
            // loops runs for a given change.
            for (std::size_t i = a.size(); i < b.size(); ++i)
                operation("add", change.path + "/" + std::to_string(i), &b[i]);
            continue;
        }
        // The list's path is the first segment: "/units/60/att" gives "/units". Records at or
        // beyond the common count of a list whose length change has been seen were removed or
        // added whole, so their fields are skipped.
        const std::string list = change.path.substr(0, change.path.find('/', 1));
        if (const auto common = commonCount.find(list); common != commonCount.end() && *record >= common->second)
            continue;
        const Json::json_pointer pointer(change.path);
        const Json& a = from.at(pointer);
        const Json& b = to.at(pointer);
        if (a == b)
            continue;   // two ways of writing the same code
        // The test before each replace makes the patch fail on a document whose field no longer
        // holds the old value.
        operation("test", change.path, &a);
        operation("replace", change.path, &b);
    }
    return patch;
}

namespace {

// Builds the document as nlohmann-json's own parser does, and knows the JSON
// path of the value being read, so that a number the library cannot hold
// (1e400) is refused with a message of ours that says where it stands.
class PathTrackingParser {
public:
    PathTrackingParser(Json& root, std::string fileName) : m_dom(root), m_fileName(std::move(fileName)) {}

    // Each scalar first counts itself as the next element of an enclosing list, then goes to the
    // DOM builder.
    bool null() { return value() && m_dom.null(); }
    bool boolean(bool v) { return value() && m_dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return value() && m_dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value() && m_dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) { return value() && m_dom.number_float(v, text); }
    bool string(Json::string_t& v) { return value() && m_dom.string(v); }
    bool binary(Json::binary_t& v) { return value() && m_dom.binary(v); }
    bool start_object(std::size_t n)
    {
        // Depth is checked before the new level is counted or pushed, so the error stands before
        // any deeper value is built.
        enterLevel();
        value();
        m_levels.push_back(Level{false, 0, {}});
        return m_dom.start_object(n);
    }
    bool key(Json::string_t& k)
    {
        // Only the last key of an object is kept; the path needs nothing more.
        m_levels.back().key = k;
        return m_dom.key(k);
    }
    bool end_object()
    {
        m_levels.pop_back();
        return m_dom.end_object();
    }
    bool start_array(std::size_t n)
    {
        enterLevel();
        value();
        m_levels.push_back(Level{true, 0, {}});
        return m_dom.start_array(n);
    }
    bool end_array()
    {
        m_levels.pop_back();
        return m_dom.end_array();
    }
    template <class Error>
    bool parse_error(std::size_t position, const std::string& token, const Error& error)
    {
        // The library reports a number it cannot hold, such as 1e400, as out_of_range; other
        // errors go to the DOM builder unchanged.
        if constexpr (std::is_same_v<Error, Json::out_of_range>) {
            // The value that failed has not been counted yet: its path is the next one.
            throw JsonInputError(m_fileName + ": " + pathOfNextValue() + ": the number " + token + " is out of range");
        }
        return m_dom.parse_error(position, token, error);
    }

private:
    struct Level {
        bool array;
        std::size_t count; // elements read so far, in an array
        std::string key;   // the last key read, in an object
    };

    // Copying, comparing and printing the result recurse, so the depth is
    // checked as each level opens, before anything walks the value.
    void enterLevel() const
    {
        // With kMaxJsonDepth levels open, the next list or object is refused.
        if (m_levels.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            throw JsonInputError(m_fileName + ": the JSON nests lists and objects more than " +
                                 std::to_string(kMaxJsonDepth) + " deep; a dump or a patch needs no more than 7");
    }

    // Counts a value that starts; always true.
    bool value()
    {
        if (!m_levels.empty() && m_levels.back().array)
            ++m_levels.back().count;
        return true;
    }

    // For [ {"a": [1, 2, 1e400]} ], the outer list has counted 1, the object holds key "a", and
    // the inner list has counted 2, so the path is "/0/a/2".
    std::string pathOfNextValue() const
    {
        std::string path;
        for (const Level& level : m_levels) {
            path += '/';
            if (level.array) {
                // An outer array holds the value in its last element so far;
                // the innermost one is about to take the value as its next.
                const bool innermost = &level == &m_levels.back();
                path += std::to_string(innermost ? level.count : level.count - 1);
                continue;
            }
            for (const char c : level.key) // RFC 6901 escapes
                path += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return path;
    }

    // Builds the value into the root given to the constructor; each event is passed on to it after
    // the path is updated.
    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::string m_fileName;
    std::vector<Level> m_levels;
};

} // namespace

Json parseJson(std::string_view text, const std::string& sourceName)
{
    Json document;
    PathTrackingParser parser(document, sourceName);
    try {
        // The JsonInputError thrown by the parser itself passes through, since only the library's
        // exceptions are caught.
        Json::sax_parse(text, &parser);
    } catch (const Json::exception& e) {
        throw JsonInputError(sourceName + ": not valid JSON: " + jsonErrorText(e));
    }
    return document;
}

std::string jsonErrorText(const std::exception& e)
{
    std::string what = e.what();
    // Strips a leading "[json.…] " tag, as in "[json.x.1] bad" becoming "bad"; any other message
    // is kept whole.
    if (const auto close = what.find("] "); what.starts_with("[json.") && close != std::string::npos)
        what.erase(0, close + 2);
    return what;
}

} // namespace rules_json
