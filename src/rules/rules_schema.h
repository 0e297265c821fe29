// The document's fields as one tree, in the order and under the names that
// `tarvenor-tool rules dump` shows them: the one description of the document's
// layout that the JSON dump and its inverse, the diff and the rules check walk.
// The tree points into the document it describes and lives no longer than it.
#pragma once

#include "rules_document.h"
#include "sections.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rules::schema {

enum class Kind {
    Number,        // a signed 32-bit integer
    Reference,     // an AdvanceRef
    Boolean,
    Text,          // a string; `width` > 0 for a fixed-width field
    KeyLetter,     // one character or none ('\0')
    Record,        // named fields, `children`
    FixedList,     // elements, `children`
    VariableList,  // up to `capacity` elements through `count`, `resize`, `element`
    UnknownCodes,  // the texts of the advance codes the game lacks, by reference
};

struct Node {
    Kind kind = Kind::Record;
    // The field's name: the key within its record, or for the elements of a
    // list of plain values the name of what they hold ("name", "expiry", the
    // cosmic value's name); the dump's arrays do not show it.
    std::string_view key;
    std::string_view label;   // a list element's name in messages; empty: its number
    std::int32_t* number = nullptr;
    bool* boolean = nullptr;
    char* keyLetter = nullptr;
    std::function<std::string()> getText;
    std::function<void(std::string_view)> setText;
    std::size_t width = 0;
    std::vector<Node> children;
    std::size_t capacity = 0;
    std::function<std::size_t()> count;
    std::function<void(std::size_t)> resize;
    std::function<Node(std::size_t)> element;
    RulesDocument* document = nullptr;   // for UnknownCodes
};

// The document as a Record whose fields are the twelve sections in writer
// order (field i is Section i) followed by "unknownCodes". Describing a const
// document is fine as long as nothing is written through the tree.
Node describe(RulesDocument& doc);
inline Node describe(const RulesDocument& doc) { return describe(const_cast<RulesDocument&>(doc)); }

// The elements of a list node, whether fixed or variable.
std::vector<Node> elementsOf(const Node& list);

// The field of a record named as placeOf names it: a key ("att") or a path
// of keys and element numbers ("titles/3/0"); empty names the record itself.
// The field must exist.
Node fieldOf(const Node& record, std::string_view field);

// The record's name ("name" or, for leaders, "plural"); empty if it has none.
std::string recordName(const Node& record);

// Calls `visit` for every Reference node of the tree, in tree order.
void forEachReference(const Node& node, const std::function<void(const Node&)>& visit);

// The dump's key of a section ("cosmic", "advances", ...).
std::string_view sectionKey(Section section);

// The names the dump and its messages give the 22 cosmic values.
extern const std::array<std::string_view, kCosmicCount> CosmicNames;

// Renumbers the unknown advance codes in the order the tree first refers to
// them and drops those nothing refers to, so that two documents that write the
// same file describe their codes alike. The written file does not change.
void canonicalizeUnknownCodes(RulesDocument& doc);

// The most unknown codes a document can refer to: one per reference field.
constexpr std::size_t kMaxUnknownCodes =
    2 * kAdvanceCapacity + kImprovementCapacity + kWonderCount + 2 * kUnitCount;

} // namespace rules::schema
