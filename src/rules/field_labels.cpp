/*
 * Builds readable names for fields from their pointer paths. Labeller describes the document once.
 * For each path it uses placeOf to find the section and record and labels the record by its name
 * or number. It then appends each further token by the node's label, its key or a bracketed index.
 * fieldLines pairs these labels with fieldValues and shows references by advance name through
 * readable.
 */
#include "field_labels.h"

#include "field_changes.h"
#include "rules_schema.h"

#include <charconv>
#include <optional>

namespace rules {

namespace {

using schema::Kind;
using schema::Node;

// A label together with the kind of field it names, so readable knows which values are advance
// codes.
struct NamedField {
    std::string label;
    Kind kind = Kind::Number;
};

} // namespace

// Names the fields of one document, described once for all of them.
class Labeller {
public:
    // m_root is built once here, and m_doc is held by reference, so the document must stay alive
    // and unchanged.
    explicit Labeller(const RulesDocument& doc) : m_doc(doc), m_root(schema::describe(doc)) {}

    NamedField name(std::string_view path) const
    {
        const FieldPlace place = placeOf(path);
        const Node& list = m_root.children[sectionIndex(place.section)];
        std::string label(sectionKeyword(place.section));
        // A path with no record, such as "/advances", is a count.
        if (!place.record)
            return {label + " records", Kind::VariableList};
        const std::size_t index = *place.record;
        // A variable list accepts any index below its capacity, not only below its count, so
        // records that fieldChanges lists beyond the count can still be named.
        const bool exists = list.kind == Kind::FixedList ? index < list.children.size() : index < list.capacity;
        if (!exists)
            throw FieldError("no field " + std::string(path));
        // Nodes are walked by pointer: a copy of a record's node copies its
        // whole subtree, which made naming many fields cost as much as
        // describing the document again for each.
        std::optional<Node> element;
        if (list.kind != Kind::FixedList)
            element = list.element(index);
        const Node* node = element ? &*element : &list.children[index];
        label += ' ' + recordLabel(*node, index);
        std::string_view field = place.field;
        while (!field.empty()) {
            const std::size_t slash = field.find('/');
            const std::string_view token = field.substr(0, slash);
            field = slash == std::string_view::npos ? std::string_view() : field.substr(slash + 1);
            node = &child(*node, token, path);
            if (!node->label.empty())
                label += '.' + std::string(node->label);
            else if (token != node->key)
                label += '[' + std::string(token) + ']';
            else
                label += '.' + std::string(token);
        }
        return {std::move(label), node->kind};
    }

    // A reference by the name of the advance it refers to, where the
    // document has one.
    std::string readable(const NamedField& field, const std::string& text) const
    {
        if (field.kind != Kind::Reference)
            return text;
        // Matches the code against the named advances from 1 up. Advance r's name sits at names[r
        // - 1], and a missing or empty name falls back to the code.
        for (std::size_t r = 1; r <= kNamedAdvances; ++r) {
            if (AdvanceCodes[r] == text)
                return r <= m_doc.advances.names.size() && !m_doc.advances.names[r - 1].empty()
                           ? m_doc.advances.names[r - 1] : text;
        }
        return text;
    }

private:
    static std::string recordLabel(const Node& record, std::size_t index)
    {
        std::string name;
        if (record.kind == Kind::Record)
            name = schema::recordName(record);
        else if (!record.label.empty())
            name = record.label;
        // Unnamed records are numbered from 1, so index 3 reads as "4".
        return name.empty() ? std::to_string(index + 1) : name;
    }

    static const Node& child(const Node& node, std::string_view token, std::string_view path)
    {
        // Only records and fixed lists are walked below a record; a bad or out-of-range token
        // throws.
        if (node.kind == Kind::Record) {
            for (const Node& field : node.children) {
                if (field.key == token)
                    return field;
            }
        } else if (node.kind == Kind::FixedList) {
            std::size_t i = 0;
            const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), i);
            if (ec == std::errc() && end == token.data() + token.size() && i < node.children.size())
                return node.children[i];
        }
        throw FieldError("no field " + std::string(path));
    }

    const RulesDocument& m_doc;
    Node m_root;
};

FieldLabels::FieldLabels(const RulesDocument& doc) : m_labeller(std::make_unique<Labeller>(doc)) {}

FieldLabels::~FieldLabels() = default;

std::string FieldLabels::operator()(std::string_view path) const
{
    return m_labeller->name(path).label;
}

std::string fieldLabel(const RulesDocument& doc, std::string_view path)
{
    // Describes the document for this one path; FieldLabels spares that cost across many paths.
    return FieldLabels(doc)(path);
}

std::vector<std::string> fieldLines(const RulesDocument& doc)
{
    const Labeller labeller(doc);
    std::vector<std::string> lines;
    for (const FieldValue& value : fieldValues(doc)) {
        const NamedField field = labeller.name(value.path);
        const std::string shown = labeller.readable(field, value.text);
        // An empty value leaves no trailing space, as in "@CARAVAN 4 =".
        lines.push_back(field.label + (shown.empty() ? " =" : " = " + shown));
    }
    return lines;
}

} // namespace rules
