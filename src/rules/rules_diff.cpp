/*
 * Lists the differences between two rules documents as text lines, section by section. Both
 * documents are described through the schema, and each section's elements are paired by position
 * up to the shorter count. The extra elements of either side are reported as removed or added. For
 * each pair, a rename is reported first, and the field lines that follow carry the new name.
 * Values are rendered as text, with advance references looked up in their own document. m_keyword
 * holds the current section's keyword, which add puts in front of every line.
 */
#include "rules_diff.h"

#include "rules_schema.h"

namespace rules {

namespace {

using rules::schema::Kind;
using rules::schema::Node;

class Differ {
public:
    Differ(const rules::RulesDocument& a, const rules::RulesDocument& b) : m_a(a), m_b(b) {}

    std::vector<std::string> run()
    {
        const Node a = rules::schema::describe(m_a);
        const Node b = rules::schema::describe(m_b);
        // Sections are walked by index, and m_keyword is set before any line of that section is
        // added.
        for (int s = 0; s < rules::kSectionCount; ++s) {
            m_keyword = std::string(rules::sectionKeyword(static_cast<rules::Section>(s)));
            const std::vector<Node> as = rules::schema::elementsOf(a.children[static_cast<std::size_t>(s)]);
            const std::vector<Node> bs = rules::schema::elementsOf(b.children[static_cast<std::size_t>(s)]);
            // Elements are matched by position, not by name. A record inserted in the middle
            // therefore shows as changes to every later record and one added at the end.
            const std::size_t common = std::min(as.size(), bs.size());
            for (std::size_t i = 0; i < common; ++i)
                compareElement(i, as[i], bs[i]);
            for (std::size_t i = common; i < as.size(); ++i)
                add(" -" + nameOf(as[i], i) + " (record " + std::to_string(i + 1) + ")");
            for (std::size_t i = common; i < bs.size(); ++i)
                add(" +" + nameOf(bs[i], i) + " (record " + std::to_string(i + 1) + ")");
        }
        return std::move(m_lines);
    }

private:
    void add(const std::string& text) { m_lines.push_back(m_keyword + text); }

    // The name is the record name of a record, else the element's label, else the text of a Text
    // element. An empty result falls back to "record i+1".
    static std::string nameOf(const Node& element, std::size_t i)
    {
        std::string name;
        if (element.kind == Kind::Record)
            name = rules::schema::recordName(element);
        else if (!element.label.empty())
            name = element.label;
        else if (element.kind == Kind::Text)
            name = element.getText();
        return name.empty() ? "record " + std::to_string(i + 1) : name;
    }

    void compareElement(std::size_t i, const Node& a, const Node& b)
    {
        std::string label = nameOf(a, i);
        const std::string renamed = nameOf(b, i);
        // Only records with a name on either side, and Text elements, can be renamed. Other
        // element kinds never report a rename, even when their labels differ.
        const bool hasName = a.kind == Kind::Record ? !rules::schema::recordName(a).empty() ||
                                                          !rules::schema::recordName(b).empty()
                                                    : a.kind == Kind::Text;
        if (hasName && label != renamed) {
            add(" " + label + ": renamed to " + renamed);
            label = renamed;
        }
        if (a.kind == Kind::Record) {
            for (std::size_t f = 0; f < a.children.size(); ++f) {
                const Node& field = a.children[f];
                // Fields keyed name or plural are left out of the field lines. A field that
                // changes is labelled like "Musketeers.att".
                if (field.key == "name" || field.key == "plural")
                    continue;
                compareValue(label + "." + std::string(field.key), field, b.children[f]);
            }
        } else if (a.kind != Kind::Text) {
            compareValue(label, a, b);
        }
    }

    void compareValue(const std::string& label, const Node& a, const Node& b)
    {
        if (a.kind == Kind::FixedList) {   // a leader's title pairs
            for (std::size_t i = 0; i < a.children.size(); ++i) {
                const Node& pa = a.children[i];
                const Node& pb = b.children[i];
                for (std::size_t j = 0; j < pa.children.size(); ++j)
                    compareValue(label + "[" + std::to_string(i) + "]." + std::string(pa.children[j].label),
                                 pa.children[j], pb.children[j]);
            }
            return;
        }
        const std::string from = valueText(a, m_a);
        const std::string to = valueText(b, m_b);
        if (from != to)
            add(" " + label + ": " + from + " -> " + to);
    }

    static std::string valueText(const Node& node, const rules::RulesDocument& doc)
    {
        switch (node.kind) {
        case Kind::Number:
            return std::to_string(*node.number);
        case Kind::Reference: {
            // Each reference is converted through its own document, so an unknown code kept at
            // different indices in the two documents compares equal by its text.
            const std::string_view code = rules::advanceCode(doc, *node.number);
            return code.empty() ? "(empty code)" : std::string(code);
        }
        case Kind::Boolean:
            return *node.boolean ? "true" : "false";
        case Kind::Text:
            return "\"" + node.getText() + "\"";
        case Kind::KeyLetter:
            // A '\0' key letter is shown as an empty quoted text.
            return "\"" + (*node.keyLetter == '\0' ? std::string() : std::string(1, *node.keyLetter)) + "\"";
        // Any other kind renders as empty text, so it never shows a difference.
        default:
            return {};
        }
    }

    const rules::RulesDocument& m_a;
    const rules::RulesDocument& m_b;
    std::string m_keyword;
    std::vector<std::string> m_lines;
};

} // namespace

std::vector<std::string> describeDifferences(const rules::RulesDocument& a, const rules::RulesDocument& b)
{
    return Differ(a, b).run();
}

} // namespace rules
