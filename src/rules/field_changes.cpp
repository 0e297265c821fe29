/*
 * Turns a rules document into named text fields and back. Every operation starts from
 * schema::describe, a tree of nodes over the document's sections. tokensOf splits a JSON-pointer
 * path, and nodeAt and childOf walk the tree by key or index. valueText reads a leaf as text, and
 * setNode writes text back through the node into the document. collect walks the whole tree for
 * fieldValues, and Differ walks two trees side by side for fieldChanges. applyChanges replays such
 * changes: it grows variable lists before setting their records' fields and sets the counts last.
 */
#include "field_changes.h"

#include "rules_reader.h"
#include "rules_schema.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace rules {

namespace {

using schema::Kind;
using schema::Node;

bool isList(const Node& node)
{
    return node.kind == Kind::FixedList || node.kind == Kind::VariableList;
}

std::size_t countOf(const Node& list)
{
    // A count above the table's capacity is capped at it, so walks over a list stop at its last
    // stored record.
    return std::min(list.count(), list.capacity);
}

// The element number a list token names: decimal digits in the pointer's
// form, without leading zeros.
std::optional<std::size_t> listIndex(std::string_view token)
{
    // Rejects the empty token and any token with a leading zero, so "0" names element 0 but "03"
    // names nothing; each element has one spelling.
    if (token.empty() || (token.size() > 1 && token.front() == '0'))
        return std::nullopt;
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
    // A sign, a trailing non-digit ("3a") or a value too large for size_t all fail here.
    if (ec != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return index;
}

// `exists` is false for a record beyond its list's count: its name reads as
// empty, its other fields as the table keeps them.
std::string valueText(const Node& node, const RulesDocument& doc, bool exists = true)
{
    // Reads a leaf as the text the dump writes. Records, lists and any other kind give empty text,
    // which is why fieldText answers a variable list's count itself.
    switch (node.kind) {
    case Kind::Number:
        return std::to_string(*node.number);
    case Kind::Reference:
        return std::string(advanceCode(doc, *node.number));
    case Kind::Boolean:
        return *node.boolean ? "true" : "false";
    case Kind::Text:
        return exists ? node.getText() : std::string();
    case Kind::KeyLetter:
        // A key letter of zero reads as empty, matching setNode, which stores zero for empty text.
        return *node.keyLetter == '\0' ? std::string() : std::string(1, *node.keyLetter);
    default:
        return {};
    }
}

// The child of a record or fixed list that `token` names; null when there is
// none or when `node` is neither.
const Node* fixedChild(const Node& node, std::string_view token)
{
    // Fields of the unknown-codes kind are never matched, so no path reaches them; collect and
    // Differ skip them as well.
    if (node.kind == Kind::Record) {
        for (const Node& field : node.children) {
            if (field.key == token && field.kind != Kind::UnknownCodes)
                return &field;
        }
        return nullptr;
    }
    if (node.kind != Kind::FixedList)
        return nullptr;
    const std::optional<std::size_t> index = listIndex(token);
    return index && *index < node.children.size() ? &node.children[*index] : nullptr;
}

// The child of a record or list that `token` names; for a variable list only
// records within its count. Null when there is none.
std::optional<Node> childOf(const Node& node, std::string_view token)
{
    // A variable list's elements are made on request by element(), and only indices below the
    // capped count are accepted, so a record past the count cannot be reached by path.
    if (node.kind == Kind::VariableList) {
        const std::optional<std::size_t> index = listIndex(token);
        return index && *index < countOf(node) ? std::optional<Node>(node.element(*index)) : std::nullopt;
    }
    const Node* child = fixedChild(node, token);
    return child ? std::optional<Node>(*child) : std::nullopt;
}

std::vector<std::string_view> tokensOf(std::string_view path)
{
    // Every path must start with '/'. "/units/3/att" splits into "units", "3" and "att"; "/" alone
    // gives one empty token, and a trailing slash adds an empty last token. The views point into
    // the caller's text, which must outlive them.
    if (path.empty() || path.front() != '/')
        throw FieldError("'" + std::string(path) + "' is not a field's path");
    std::vector<std::string_view> tokens;
    path.remove_prefix(1);
    while (true) {
        const std::size_t slash = path.find('/');
        tokens.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return tokens;
}

Node nodeAt(const Node& root, std::string_view path)
{
    // Walks by pointer: copying a section's subtree at every step would make
    // applying a whole file's changes slow. Only a variable list makes its
    // element on request; `made` keeps it.
    const Node* node = &root;
    std::optional<Node> made;
    for (std::string_view token : tokensOf(path)) {
        const Node* child = nullptr;
        if (node->kind == Kind::VariableList) {
            if (std::optional<Node> element = childOf(*node, token)) {
                made = std::move(element);
                child = &*made;
            }
        } else {
            child = fixedChild(*node, token);
        }
        if (!child)
            throw FieldError("no field " + std::string(path));
        node = child;
    }
    // A record or fixed list is not a field. A variable list is, standing for its count, which
    // setNode can set.
    if (node->kind == Kind::Record || node->kind == Kind::FixedList)
        throw FieldError(std::string(path) + " is not a single field");
    // Returns a copy of the node; setFieldText writes through such a copy, so its values still
    // reach the document.
    return *node;
}

std::int32_t numberFrom(std::string_view text, std::string_view path)
{
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, trailing characters ("12x") and values outside int32 ("3000000000") all throw.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw FieldError(std::string(path) + ": '" + std::string(text) + "' is not a number");
    return value;
}

void setNode(const Node& node, RulesDocument& doc, std::string_view path, std::string_view text)
{
    // Writes the text through the node into the document. The number, boolean, key letter and
    // count cases check the text before writing, so a FieldError there leaves the field as it was.
    switch (node.kind) {
    case Kind::Number:
        *node.number = numberFrom(text, path);
        return;
    case Kind::Reference:
        *node.number = AdvIndex(text, doc);
        return;
    case Kind::Boolean:
        if (text != "true" && text != "false")
            throw FieldError(std::string(path) + ": '" + std::string(text) + "' is neither true nor false");
        *node.boolean = text == "true";
        return;
    case Kind::Text:
        node.setText(text);
        return;
    case Kind::KeyLetter:
        // Empty text clears the key letter to zero; more than one byte is refused.
        if (text.size() > 1)
            throw FieldError(std::string(path) + ": '" + std::string(text) + "' is more than one letter");
        *node.keyLetter = text.empty() ? '\0' : text.front();
        return;
    case Kind::VariableList: {
        const std::int32_t count = numberFrom(text, path);
        // A count must lie in 0 to capacity: with a capacity of 100, "100" resizes the list, while
        // "101" or "-1" throws.
        if (count < 0 || static_cast<std::size_t>(count) > node.capacity)
            throw FieldError(std::string(path) + ": " + std::string(text) + " records do not fit the table");
        node.resize(static_cast<std::size_t>(count));
        return;
    }
    default:
        throw FieldError(std::string(path) + " is not a single field");
    }
}

void collect(const Node& node, const RulesDocument& doc, std::string& path, std::vector<FieldValue>& out)
{
    if (node.kind == Kind::UnknownCodes)
        return;
    if (node.kind == Kind::Record || isList(node)) {
        // The count is emitted at the list's own path before its records, e.g. "/advances" = "89"
        // and then "/advances/0/name".
        if (node.kind == Kind::VariableList)
            out.push_back({path, std::to_string(countOf(node))});
        const std::size_t length = path.size();
        // A record's children are named by key and a list's by position.
        const std::vector<Node> children = schema::elementsOf(node);
        for (std::size_t i = 0; i < children.size(); ++i) {
            path += '/';
            path += node.kind == Kind::Record ? std::string(children[i].key) : std::to_string(i);
            collect(children[i], doc, path, out);
            // Cuts the path back after each child, so one buffer builds every path.
            path.resize(length);
        }
        return;
    }
    out.push_back({path, valueText(node, doc)});
}

// Compares the descriptions of two documents in one walk. It records a change for each leaf whose
// text differs and for each variable list whose count differs.
class Differ {
public:
    Differ(const RulesDocument& a, const RulesDocument& b) : m_a(a), m_b(b) {}

    std::vector<FieldChange> run()
    {
        std::string path;
        // Both roots exist; only records past a variable list's count are compared as absent.
        compare(schema::describe(m_a), schema::describe(m_b), true, true, path);
        return std::move(m_changes);
    }

private:
    // Indexes b's children by a's positions and takes the kind from a alone, so the two
    // descriptions must share their shape.
    void compare(const Node& a, const Node& b, bool aExists, bool bExists, std::string& path)
    {
        if (a.kind == Kind::UnknownCodes)
            return;
        const std::size_t length = path.size();
        // Appends one token, recurses, then cuts the path back, as collect does.
        auto descend = [&](const Node& ca, const Node& cb, std::string_view token, bool ea, bool eb) {
            path += '/';
            path += token;
            compare(ca, cb, ea, eb, path);
            path.resize(length);
        };
        if (a.kind == Kind::Record) {
            for (std::size_t f = 0; f < a.children.size(); ++f)
                descend(a.children[f], b.children[f], a.children[f].key, aExists, bExists);
        } else if (a.kind == Kind::FixedList) {
            for (std::size_t i = 0; i < a.children.size(); ++i)
                descend(a.children[i], b.children[i], std::to_string(i), aExists, bExists);
        } else if (a.kind == Kind::VariableList) {
            const std::size_t countA = countOf(a);
            const std::size_t countB = countOf(b);
            // The count change comes before its records' changes, keeping the dump's order.
            if (countA != countB)
                m_changes.push_back({path, std::to_string(countA), std::to_string(countB)});
            // Walks up to the larger count. With counts 3 and 5, "/advances" changes from 3 to 5,
            // then records 3 and 4 are compared with the first side absent: their names read as
            // empty and their other fields as stored.
            for (std::size_t i = 0; i < std::max(countA, countB); ++i)
                descend(a.element(i), b.element(i), std::to_string(i), i < countA, i < countB);
        } else {
            std::string before = valueText(a, m_a, aExists);
            std::string after = valueText(b, m_b, bExists);
            if (before != after)
                m_changes.push_back({path, std::move(before), std::move(after)});
        }
    }

    const RulesDocument& m_a;
    const RulesDocument& m_b;
    std::vector<FieldChange> m_changes;
};

// Linear search over the section keys; an unknown key gives no section.
std::optional<Section> sectionOfKey(std::string_view key)
{
    for (int s = 0; s < kSectionCount; ++s) {
        if (schema::sectionKey(static_cast<Section>(s)) == key)
            return static_cast<Section>(s);
    }
    return std::nullopt;
}

// True only for a one-token path that names a variable list at the root, such as "/advances";
// "/advances/0" never is.
bool isCountPath(const Node& root, std::string_view path)
{
    const std::vector<std::string_view> tokens = tokensOf(path);
    if (tokens.size() != 1)
        return false;
    const std::optional<Node> list = childOf(root, tokens.front());
    return list && list->kind == Kind::VariableList;
}

} // namespace

std::vector<FieldValue> fieldValues(const RulesDocument& doc)
{
    std::vector<FieldValue> values;
    std::string path;
    collect(schema::describe(doc), doc, path, values);
    return values;
}

std::vector<FieldChange> fieldChanges(const RulesDocument& before, const RulesDocument& after)
{
    return Differ(before, after).run();
}

std::string fieldText(const RulesDocument& doc, std::string_view path)
{
    const Node root = schema::describe(doc);
    // A count is answered here because nodeAt would return the list node, whose valueText is
    // empty. path.substr(1) drops the slash to leave the list's key.
    if (isCountPath(root, path))
        return std::to_string(countOf(*childOf(root, path.substr(1))));
    return valueText(nodeAt(root, path), doc);
}

void setFieldText(RulesDocument& doc, std::string_view path, std::string_view text)
{
    // Describes the whole document on every call; the node-taking overload below spares that for
    // callers setting many fields.
    setNode(nodeAt(schema::describe(doc), path), doc, path, text);
}

std::string fieldText(const schema::Node& field, const RulesDocument& doc)
{
    return valueText(field, doc);
}

void setFieldText(const schema::Node& field, RulesDocument& doc, std::string_view path, std::string_view text)
{
    setNode(field, doc, path, text);
}

bool isAdvanceReference(const RulesDocument& doc, std::string_view path)
{
    try {
        // Any FieldError, including one for a malformed path, gives false rather than an
        // exception.
        return nodeAt(schema::describe(doc), path).kind == Kind::Reference;
    } catch (const FieldError&) {
        return false;
    }
}

void applyChanges(RulesDocument& doc, const std::vector<FieldChange>& changes, Direction direction)
{
    const bool forward = direction == Direction::Forward;
    const Node root = schema::describe(doc);
    // Make room for every record named before setting fields, and shrink to
    // the wanted count only after.
    std::vector<const FieldChange*> counts;
    for (const FieldChange& change : changes) {
        if (!isCountPath(root, change.path))
            continue;
        counts.push_back(&change);
        const Node list = *childOf(root, change.path.substr(1));
        // Grows to the larger of both sides' counts, so the records either direction names exist.
        // A change from 3 to 5 needs no growth when applied Backward to a document holding 5.
        // Applied Forward to a document holding 3, it grows the list to 5 first.
        const std::int32_t wanted = std::max(numberFrom(change.before, change.path), numberFrom(change.after, change.path));
        // A negative count is clamped to zero and never grows anything; a count beyond capacity
        // throws in setNode.
        if (static_cast<std::size_t>(std::max(wanted, 0)) > countOf(list))
            setNode(list, doc, change.path, std::to_string(wanted));
    }
    auto apply = [&](const FieldChange& change) {
        // Count changes are skipped here, because setting one now could shrink a list before its
        // records' fields are set.
        if (isCountPath(root, change.path))
            return; // set last, below
        setNode(nodeAt(root, change.path), doc, change.path, forward ? change.after : change.before);
    };
    if (forward) {
        for (const FieldChange& change : changes)
            apply(change);
    } else {
        // Backward replays the list from its end, so when two changes name the same field, the
        // earlier change's before value is applied last.
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            apply(*it);
    }
    // Counts are set last to the chosen side's value, shrinking any list the first pass grew.
    for (const FieldChange* change : counts)
        setNode(*childOf(root, change->path.substr(1)), doc, change->path, forward ? change->after : change->before);
}

FieldPlace placeOf(std::string_view path)
{
    const std::vector<std::string_view> tokens = tokensOf(path);
    // The first token names the section; "/units" alone gives the section with no record, as a
    // count path does.
    const std::optional<Section> section = sectionOfKey(tokens.front());
    if (!section)
        throw FieldError(std::string(path) + " lies outside the twelve sections");
    FieldPlace place;
    place.section = *section;
    if (tokens.size() < 2)
        return place;
    std::size_t record = 0;
    const std::string_view index = tokens[1];
    // Unlike listIndex, any whole decimal number is accepted here, leading zeros included.
    const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), record);
    if (ec != std::errc() || end != index.data() + index.size())
        throw FieldError("'" + std::string(path) + "' names no record");
    place.record = record;
    // The remaining tokens are joined back with '/': "/leaders/2/titles/3/0" gives record 2 and
    // field "titles/3/0".
    for (std::size_t t = 2; t < tokens.size(); ++t) {
        if (t > 2)
            place.field += '/';
        place.field += tokens[t];
    }
    return place;
}

std::string pathOf(Section section, std::optional<std::size_t> record, std::string_view field)
{
    // The field is used only together with a record; with no record the path names the section
    // alone, the form placeOf reads as a count.
    std::string path = "/" + std::string(schema::sectionKey(section));
    if (record) {
        path += "/" + std::to_string(*record);
        if (!field.empty())
            path += "/" + std::string(field);
    }
    return path;
}

} // namespace rules
