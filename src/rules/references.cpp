/*
 * Finds where texts and advances are used in a rules document by walking the tree schema::describe
 * builds of it. forEachField descends every record of every section and hands each leaf to a
 * visitor with its place and dump path. findReferences and findText filter those leaves, and
 * findText compares with Latin-1 letter case folded byte by byte. advanceNamed turns a text into
 * an advance, searchRules joins the two searches, and recordNameOf gives the name a record is
 * listed under.
 */
#include "references.h"

#include "field_changes.h"
#include "rules_schema.h"
#include "text.h"

#include <algorithm>
#include <functional>

namespace rules {

namespace {

using schema::Kind;
using schema::Node;

// Calls `visit` for every single field of the section lists, with its place.
// The counts and the unknown codes are no fields of a record and are left out.
void forEachField(const RulesDocument& doc, const std::function<void(const Node&, const FieldPlaceFound&)>& visit)
{
    const Node root = schema::describe(doc);
    for (int s = 0; s < kSectionCount; ++s) {
        const auto section = static_cast<Section>(s);
        const std::vector<Node> records = schema::elementsOf(root.children[sectionIndex(section)]);
        for (std::size_t r = 0; r < records.size(); ++r) {
            // Walks down a record, building the field's name on the way.
            std::function<void(const Node&, const std::string&)> walk = [&](const Node& node, const std::string& field) {
                // Record children are named by their key and fixed-list children by their
                // position, so title 0 of a leader's pair 3 becomes "titles/3/0".
                if (node.kind == Kind::Record || node.kind == Kind::FixedList) {
                    const std::vector<Node>& children = node.children;
                    for (std::size_t c = 0; c < children.size(); ++c) {
                        const std::string token =
                            node.kind == Kind::Record ? std::string(children[c].key) : std::to_string(c);
                        walk(children[c], field.empty() ? token : field + "/" + token);
                    }
                    return;
                }
                // Any other node is a leaf; a list element that is itself a plain value is visited
                // with an empty field name.
                visit(node, {section, r, field, pathOf(section, r, field)});
            };
            walk(records[r], {});
        }
    }
}

// 'A' (0x41) folds to 'a' (0x61) and 0xC9 folds to 0xE9; 0xDF lies outside the range and is left
// as it is.
unsigned char foldedLatin1(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // ASCII and Latin-1 capitals (apart from the multiplication sign) are one
    // below 0x20 of their small letters.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<unsigned char>(u + 0x20);
    return u;
}

// std::search finds an empty needle at the start, so an empty needle matches every haystack;
// findText therefore returns nothing for an empty text before it searches.
bool containsFolded(std::string_view haystack, std::string_view needle)
{
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [](char a, char b) { return foldedLatin1(a) == foldedLatin1(b); });
    return it != haystack.end();
}

bool equalFolded(std::string_view a, std::string_view b)
{
    // With equal lengths a match can only start at the first byte, so containment here means
    // equality.
    return a.size() == b.size() && containsFolded(a, b);
}

} // namespace

std::optional<AdvanceRef> advanceNamed(const RulesDocument& doc, std::string_view text)
{
    // Codes are tried across every record before any name, so a text that is one advance's code
    // and another's name gives the code's advance. Among equal names the lowest record wins.
    const std::size_t count = std::min<std::size_t>(doc.advances.names.size(), kNamedAdvances);
    for (std::size_t r = 1; r <= count; ++r) {
        if (AdvanceCodes[r] == text)
            return static_cast<AdvanceRef>(r);
    }
    for (std::size_t r = 1; r <= count; ++r) {
        if (!text.empty() && equalFolded(doc.advances.names[r - 1], text))
            return static_cast<AdvanceRef>(r);
    }
    return std::nullopt;
}

std::vector<FieldPlaceFound> findReferences(const RulesDocument& doc, AdvanceRef advance)
{
    std::vector<FieldPlaceFound> found;
    forEachField(doc, [&](const Node& node, const FieldPlaceFound& place) {
        // Only Reference nodes are compared, so a number field that holds the same value is not
        // found.
        if (node.kind == Kind::Reference && *node.number == advance)
            found.push_back(place);
    });
    return found;
}

std::vector<FieldPlaceFound> findText(const RulesDocument& doc, std::string_view text)
{
    std::vector<FieldPlaceFound> found;
    if (text.empty())
        return found;
    forEachField(doc, [&](const Node& node, const FieldPlaceFound& place) {
        // The unit flags are a bit string, not words anyone searches for.
        if (node.kind == Kind::Text && node.key != "flags" && containsFolded(node.getText(), text))
            found.push_back(place);
    });
    return found;
}

SearchResults searchRules(const RulesDocument& doc, std::string_view text)
{
    SearchResults results;
    results.texts = findText(doc, text);
    // A name typed or pasted with a blank around it still names the advance.
    results.advance = advanceNamed(doc, trimmed(text));
    if (results.advance)
        results.references = findReferences(doc, *results.advance);
    return results;
}

std::string recordNameOf(const RulesDocument& doc, Section section, std::size_t record)
{
    // The wonder expiries and cosmic values have fixed names; an index past those tables gives an
    // empty name.
    if (section == Section::WonderExpiry)
        return record < WonderNames.size() ? std::string(WonderNames[record]) : std::string();
    if (section == Section::Cosmic)
        return record < schema::CosmicNames.size() ? std::string(schema::CosmicNames[record]) : std::string();
    const Node list = schema::describe(doc).children[sectionIndex(section)];
    const std::vector<Node> records = schema::elementsOf(list);
    if (record >= records.size())
        return {};
    const Node& node = records[record];
    return node.kind == Kind::Record ? schema::recordName(node) : node.getText();
}

} // namespace rules
