/*
 * Checks a rules document and returns findings sorted by source line. Checker::run first reports
 * missing sections. It then walks the schema tree section by section, checking each field against
 * its FieldRange entry and the text rules. After that it runs whole-document checks: texts the
 * reader cut, numbers read leniently, duplicate names and order keys, and prerequisite cycles. add
 * builds each finding's message, path and line from the Place it is given and from m_field, which
 * checkField sets before the checks it calls. checkRulesText reads a text first and turns a failed
 * read into a single error finding.
 */
#include "rules_check.h"

#include "field_changes.h"
#include "field_ranges.h"
#include "rules_reader.h"
#include "rules_schema.h"
#include "text.h"

#include "runtime/exceptions.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace rules {

namespace {

using schema::Kind;
using schema::Node;
using Severity = Finding::Severity;

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

class Checker {
public:
    // With source lines the lenient numbers come from them and `readLeniently` is ignored. Without
    // source lines the pointer may be null, and then no lenient-number findings are made.
    Checker(const RulesDocument& doc, const SourceLines* lines, const std::vector<LenientNumber>* readLeniently)
        : m_doc(doc), m_lines(lines), m_readLeniently(lines ? &lines->lenientNumbers : readLeniently)
    {
    }

    std::vector<Finding> run()
    {
        checkMissingSections();
        const Node root = schema::describe(m_doc);
        for (int s = 0; s < kSectionCount; ++s)
            checkSection(static_cast<Section>(s), root.children[static_cast<std::size_t>(s)]);
        m_field.clear(); // what follows is about whole records
        checkCutTexts();
        checkLenientNumbers();
        checkDuplicateNames(Section::Advances, m_doc.advances.names, "advance");
        checkDuplicateNames(Section::Improvements, m_doc.improvements.names, "improvement");
        checkDuplicateNames(Section::Units, m_doc.units.names, "unit");
        checkOrderKeys();
        checkCycles();
        std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding& a, const Finding& b) {
            return std::tuple(a.line == 0, a.line, a.section, a.record) <
                   std::tuple(b.line == 0, b.line, b.section, b.record);
        });
        return std::move(m_findings);
    }

private:
    // The current record, which findings are about, and the field within it
    // ("att", "titles/3/0"; empty for the record as a whole, or for a value of
    // a plain list such as the cosmic values).
    struct Place {
        Section section;
        int record;
        std::string name;
        std::string field = {};

        // Copies the record's place with a new field path, for findings about one field of it.
        Place at(std::string_view fieldPath) const { return {section, record, name, std::string(fieldPath)}; }
    };

    void add(Severity severity, const Place& place, const std::string& message)
    {
        Finding f;
        f.severity = severity;
        f.section = place.section;
        f.record = place.record;
        f.recordName = place.name;
        // The finding's field is the field being checked (m_field), while place.field, which may
        // lie deeper, feeds only the path.
        f.field = m_field;
        // Record 0 stands for the section as a whole and takes its keyword line; without source
        // lines the line is 0.
        f.line = m_lines ? (place.record > 0 ? m_lines->recordLine(place.section, place.record)
                                             : m_lines->keywordLine[sectionIndex(place.section)])
                         : 0;
        std::string where(sectionKeyword(place.section));
        // Messages read "<keyword>, <name>: ..." or "<keyword>, record 7: ..." for a nameless
        // record, and only "<keyword>: ..." for record 0.
        if (place.record > 0)
            where += ", " + (place.name.empty() ? "record " + std::to_string(place.record) : place.name);
        f.message = where + ": " + message;
        f.problem = message;
        // Places count records from 1 and pathOf counts from 0, so record 4 addresses element 3.
        f.path = place.record > 0 ? pathOf(place.section, static_cast<std::size_t>(place.record - 1), place.field)
                                  : pathOf(place.section, std::nullopt);
        m_findings.push_back(std::move(f));
    }

    // With source lines a section is missing when its keyword was never seen. Without them, only
    // the fixed-size sections listed below can be missing, when they hold fewer entries than their
    // count.
    void checkMissingSections()
    {
        // Without source lines: a fixed-size section with a short name list.
        const std::pair<Section, bool> named[] = {
            {Section::Units, m_doc.units.names.size() < kUnitCount},
            {Section::Terrain, m_doc.terrain.names.size() < kTerrainCount},
            {Section::Governments, m_doc.governments.names.size() < kGovernmentCount},
            {Section::Leaders, m_doc.leaders.names.size() < kLeaderCount},
            {Section::Caravan, m_doc.caravan.size() < kCaravanCount},
            {Section::Orders, m_doc.orders.names.size() < kOrderCount},
            {Section::Difficulty, m_doc.difficulty.size() < kDifficultyCount},
            {Section::Attitudes, m_doc.attitudes.size() < kAttitudeCount},
        };
        for (int s = 0; s < kSectionCount; ++s) {
            const auto section = static_cast<Section>(s);
            bool missing = false;
            if (m_lines) {
                missing = m_lines->keywordLine[sectionIndex(section)] == 0;
            } else {
                for (const auto& [namedSection, isShort] : named)
                    missing = missing || (namedSection == section && isShort);
            }
            if (missing)
                add(Severity::Warning, {section, 0, {}}, "the section is missing");
        }
    }

    void checkSection(Section section, const Node& list)
    {
        const std::vector<Node> elements = schema::elementsOf(list);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Node& element = elements[i];
            // Records are numbered from 1, as messages and recordLine take them.
            const int record = static_cast<int>(i + 1);
            if (element.kind == Kind::Record) {
                const Place place{section, record, schema::recordName(element)};
                for (const Node& field : element.children)
                    checkField(place.at(field.key), field);
            } else {
                // A plain list value is checked as a field of its own, with no field path.
                checkField({section, record, elementName(element)}, element);
            }
        }
    }

    void checkField(const Place& place, const Node& field)
    {
        // A leader's titles are fields of the pair that holds them.
        if (!field.key.empty())
            m_field = std::string(field.key);
        const FieldRange* range = fieldRange(place.section, field.key);
        // A field the editor shows only for records 1 to lastRecord is not checked on later
        // records.
        if (range && range->lastRecord != 0 && place.record > range->lastRecord)
            return;
        // Fields without a range entry are named by their key.
        const std::string label(range ? range->label : field.key);
        switch (field.kind) {
        case Kind::Number:
            // A number without a range entry has nothing to be checked against.
            if (range)
                checkNumber(place, *range, *field.number);
            break;
        case Kind::Reference:
            // Every reference is checked for a valid code, whether or not it has a range; only the
            // prerequisite fields are also checked for whether their advance can be had.
            checkReference(place, range, label, *field.number);
            if (field.key == "preq" || field.key == "preq1" || field.key == "preq2")
                checkObtainable(place, label, *field.number);
            break;
        case Kind::Text:
            if (field.key == "flags")
                checkFlags(place, field.getText());
            else
                checkText(place, range, label, field.getText());
            break;
        case Kind::KeyLetter:
            // '\0' means no key letter; a set letter is checked as a one-character text.
            if (*field.keyLetter != '\0')
                checkText(place, range, label, std::string(1, *field.keyLetter));
            break;
        case Kind::FixedList:   // a leader's title pairs
            // Title t of pair p is checked at the path "<field>/p/t", such as "titles/3/0".
            for (std::size_t p = 0; p < field.children.size(); ++p)
                for (std::size_t t = 0; t < field.children[p].children.size(); ++t)
                    checkField(place.at(place.field + "/" + std::to_string(p) + "/" + std::to_string(t)),
                               field.children[p].children[t]);
            break;
        default:
            break;
        }
    }

    void checkNumber(const Place& place, const FieldRange& range, std::int32_t value)
    {
        if (value >= range.min && value <= range.max)
            return;
        const std::string label(range.label);
        // Choice values are worded against their list, others against their min and max: a value
        // of 7 with a range of 0 to 5 gives "<label> 7 is outside 0 to 5".
        if (range.kind == FieldRange::Kind::Choice)
            add(Severity::Warning, place, label + " " + std::to_string(value) + " is outside its list (0 to " +
                                              std::to_string(range.max) + ")");
        else
            add(Severity::Warning, place, label + " " + std::to_string(value) + " is outside " +
                                              std::to_string(range.min) + " to " + std::to_string(range.max));
    }

    void checkReference(const Place& place, const FieldRange* range, const std::string& label, AdvanceRef ref)
    {
        // The checks run from worst to mildest and each error returns, so a reference gets at most
        // one finding. The order is: an empty code, a code past the known ones, an advance beyond
        // the document's records, then a value outside the editor's list.
        const std::string_view code = advanceCode(m_doc, ref);
        if (code.empty()) {
            add(Severity::Error, place, label + " is an empty advance code");
            return;
        }
        if (ref >= kFirstUnknownAdvance) {
            add(Severity::Error, place, label + " " + quoted(code) + " is no advance code the game knows");
            return;
        }
        const auto advances = static_cast<AdvanceRef>(m_doc.advances.names.size());
        // With 80 advance names, reference 85 (when within kNamedAdvances) is reported as advance
        // 85 while the section holds 80.
        if (ref >= 1 && ref <= kNamedAdvances && ref > advances) {
            add(Severity::Error, place, label + " " + quoted(code) + " is advance " + std::to_string(ref) +
                                            ", but " + std::string(sectionKeyword(Section::Advances)) + " holds " +
                                            std::to_string(advances));
            return;
        }
        if (range && (ref < range->min || ref > range->max))
            add(Severity::Warning, place, label + " " + quoted(code) + " has no entry in the editor's list");
    }

    void checkText(const Place& place, const FieldRange* range, const std::string& label, const std::string& text)
    {
        // The checks are independent, so one text can gather several warnings; the length is
        // checked only against a Text range.
        if (range && range->kind == FieldRange::Kind::Text && text.size() > static_cast<std::size_t>(range->max))
            add(Severity::Warning, place, label + " " + quoted(text) + " is " + std::to_string(text.size()) +
                                              " characters long; the field holds " + std::to_string(range->max));
        if (text.find(',') != std::string::npos)
            add(Severity::Warning, place, label + " " + quoted(text) + " holds a comma, which splits its record line");
        if (!text.empty() && (text[0] == ';' || text[0] == '@'))
            add(Severity::Warning, place, label + " " + quoted(text) + " starts with " + quoted(text.substr(0, 1)));
        if (!std::all_of(text.begin(), text.end(), fileCanHold))
            add(Severity::Warning, place, label + " holds a CR or Ctrl-Z, which the file cannot hold");
    }

    void checkFlags(const Place& place, const std::string& flags)
    {
        // Any length other than kFlagCount, or any character other than '0' or '1', gives a single
        // warning.
        const bool binary = flags.find_first_not_of("01") == std::string::npos;
        if (flags.size() != kFlagCount || !binary)
            add(Severity::Warning, place, "flags " + quoted(flags) + " are not 15 characters 0 or 1; the editor "
                                                                     "writes them back as such");
    }

    void checkCutTexts()
    {
        // Cut texts are known only from the reader's source lines.
        if (!m_lines)
            return;
        for (const CutText& cut : m_lines->cutTexts) {
            add(Severity::Warning, {cut.section, cut.record, nameOf(cut.section, cut.record), cut.field},
                cut.field + " is " + std::to_string(cut.length) + " characters long; only its first " +
                    std::to_string(cut.width) + " are kept");
        }
    }

    // Numbers the reader read leniently: the file says one thing, the tables
    // (and a save) another.
    void checkLenientNumbers()
    {
        if (!m_readLeniently)
            return;
        for (const LenientNumber& n : *m_readLeniently) {
            const Place place{n.section, n.record, nameOf(n.section, n.record), n.field};
            if (!stillHolds(place, n.value))
                continue; // changed since it was read: the file's text no longer matters
            // A lenient number of a plain list has no field, so no label comes before its text.
            const FieldRange* range = n.field.empty() ? nullptr : fieldRange(n.section, n.field);
            const std::string label = n.field.empty() ? std::string() : std::string(range ? range->label : n.field) + " ";
            const std::string problem = n.letterMissing ? " has no letter after its number" : " is not a number";
            add(Severity::Warning, place, label + quoted(n.text) + problem + "; read as " + std::to_string(n.value));
        }
    }

    // Whether each advance (by record number) can never be had: a
    // prerequisite is "no", or an advance that can never be had. (A cycle or a
    // code the table lacks is an error of its own, and is not counted here,
    // so that one fault does not give a warning on everything after it.)
    std::vector<bool> neverHadAdvances() const
    {
        // Passes repeat until one marks nothing, because an advance can be marked only after its
        // prerequisite is. With A needing B and B needing "no", and A before B: pass 1 marks B,
        // pass 2 marks A and pass 3 ends. Index 0 is unused, and prerequisites outside 1 to count
        // never mark anything.
        const std::size_t count = std::min<std::size_t>(m_doc.advances.names.size(), kNamedAdvances);
        std::vector<bool> never(count + 1, false);
        auto neverHad = [&](AdvanceRef p) {
            return p == kAdvanceNever || (p >= 1 && static_cast<std::size_t>(p) <= count && never[std::size_t(p)]);
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t a = 1; a <= count; ++a) {
                const Advance& advance = m_doc.advances.records[a - 1];
                if (!never[a] && (neverHad(advance.preq1) || neverHad(advance.preq2)))
                    changed = never[a] = true;
            }
        }
        return never;
    }

    // What needs an advance that can never be had can never be had either.
    // ("no" itself is a deliberate choice.)
    void checkObtainable(const Place& place, const std::string& label, AdvanceRef ref)
    {
        // References outside the advance table, or to advances that can be had, give no finding.
        if (ref < 1 || static_cast<std::size_t>(ref) >= m_neverHad.size() || !m_neverHad[std::size_t(ref)])
            return;
        const Advance& needed = m_doc.advances.records[std::size_t(ref - 1)];
        // The message says "it is not used" when the needed advance names "no" as a prerequisite
        // itself; otherwise the cause lies further down its prerequisites.
        const bool notUsed = needed.preq1 == kAdvanceNever || needed.preq2 == kAdvanceNever;
        add(Severity::Warning, place,
            label + " " + quoted(advanceCode(m_doc, ref)) + " (" + advanceName(ref) + ") can never be had: " +
                (notUsed ? "it is not used" : "it needs an advance that is not used"));
    }

    bool stillHolds(const Place& place, std::int32_t value) const
    {
        try {
            return fieldText(m_doc, pathOf(place.section, static_cast<std::size_t>(place.record - 1), place.field)) ==
                   std::to_string(value);
        } catch (const FieldError&) {
            return false; // the record is gone
        }
    }

    std::string nameOf(Section section, int record) const
    {
        // The document's tree is built anew for every name asked for.
        const Node root = schema::describe(m_doc);
        const std::vector<Node> elements = schema::elementsOf(root.children[sectionIndex(section)]);
        const auto i = static_cast<std::size_t>(record - 1);
        return i < elements.size() ? elementName(elements[i]) : std::string();
    }

    // How messages name a list element: a record by its name, a plain value
    // by what it holds (a cosmic value's name) or its text.
    static std::string elementName(const Node& element)
    {
        if (element.kind == Kind::Record)
            return schema::recordName(element);
        std::string name(element.label);
        if (name.empty() && element.kind == Kind::Text)
            name = element.getText();
        return name;
    }

    void checkDuplicateNames(Section section, const std::vector<std::string>& names, const char* what)
    {
        // Names are compared byte for byte, so names that differ only in letter case are not
        // duplicates; empty names are skipped. Each repeat cites the first holder: records 3, 8
        // and 12 with one name give warnings on 8 and 12, both citing 3.
        std::map<std::string, int> first;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty())
                continue;
            const int record = static_cast<int>(i + 1);
            auto [it, added] = first.try_emplace(names[i], record);
            if (!added)
                add(Severity::Warning, {section, record, names[i], "name"},
                    std::string("the name is also that of ") + what + " " + std::to_string(it->second) +
                        lineSuffix(section, it->second));
        }
    }

    void checkOrderKeys()
    {
        std::map<char, int> first;
        // A key of '\0' means none and never clashes; each later order with a taken letter cites
        // the first order that has it.
        for (std::size_t i = 0; i < kOrderCount; ++i) {
            const char key = m_doc.orders.keys[i];
            if (key == '\0')
                continue;
            const int record = static_cast<int>(i + 1);
            auto [it, added] = first.try_emplace(key, record);
            if (!added) {
                const std::string name = i < m_doc.orders.names.size() ? m_doc.orders.names[i] : std::string();
                add(Severity::Warning, {Section::Orders, record, name, "key"},
                    "key letter " + quoted(std::string(1, key)) + " is also that of order " +
                        std::to_string(it->second) + lineSuffix(Section::Orders, it->second));
            }
        }
    }

    std::string lineSuffix(Section section, int record) const
    {
        // The suffix appears only when source lines give the record a line.
        const int line = m_lines ? m_lines->recordLine(section, record) : 0;
        return line > 0 ? " (line " + std::to_string(line) + ")" : std::string();
    }

    // One cycle for every group of advances that need each other, named from
    // the group's first advance round to it again by the fewest steps.
    void checkCycles()
    {
        const int count = static_cast<int>(std::min<std::size_t>(m_doc.advances.names.size(), kNamedAdvances));
        auto needs = [&](int a) {
            std::vector<int> preqs;
            const Advance& advance = m_doc.advances.records[static_cast<std::size_t>(a - 1)];
            // Only prerequisites within 1 to count are edges; codes beyond the table take no part.
            for (AdvanceRef p : {advance.preq1, advance.preq2})
                if (p >= 1 && p <= count)
                    preqs.push_back(p);
            return preqs;
        };
        // path[b] after a search from a: the advance before b on a shortest way from a.
        auto search = [&](int from, std::vector<int>& before) {
            // A breadth-first search over prerequisites, where before[b] != 0 means b is reachable
            // from `from`. The slot of `from` stays 0 until some path leads back to it, so
            // before[a] != 0 after a's search means a lies on a cycle.
            before.assign(static_cast<std::size_t>(count + 1), 0);
            std::vector<int> queue{from};
            for (std::size_t q = 0; q < queue.size(); ++q) {
                for (int next : needs(queue[q])) {
                    if (before[static_cast<std::size_t>(next)] == 0) {
                        before[static_cast<std::size_t>(next)] = queue[q];
                        queue.push_back(next);
                    }
                }
            }
        };
        std::vector<std::vector<int>> reach(static_cast<std::size_t>(count + 1));
        for (int a = 1; a <= count; ++a)
            search(a, reach[static_cast<std::size_t>(a)]);
        std::vector<bool> reported(static_cast<std::size_t>(count + 1), false);
        for (int a = 1; a <= count; ++a) {
            const std::vector<int>& before = reach[static_cast<std::size_t>(a)];
            // Skips advances already named in an earlier group's cycle, and advances on no cycle.
            if (reported[static_cast<std::size_t>(a)] || before[static_cast<std::size_t>(a)] == 0)
                continue;
            // Marks every b that a reaches and that reaches a, a included.
            for (int b = 1; b <= count; ++b)   // the whole group is named by this one cycle
                if (before[static_cast<std::size_t>(b)] != 0 && reach[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] != 0)
                    reported[static_cast<std::size_t>(b)] = true;
            // Walks `before` back from a to a, then reverses the inner part. With 1 needing 2, 2
            // needing 3 and 3 needing 1, the walk gives [1, 3, 2, 1], reversed to [1, 2, 3, 1] and
            // read "1 -> 2 -> 3 -> 1" in the direction of needing. An advance that needs itself
            // gives [a, a].
            std::vector<int> cycle{a};
            for (int at = before[static_cast<std::size_t>(a)]; at != a; at = before[static_cast<std::size_t>(at)])
                cycle.push_back(at);
            cycle.push_back(a);
            std::reverse(cycle.begin() + 1, cycle.end() - 1);
            std::string names;
            for (int member : cycle)
                names += (names.empty() ? "" : " -> ") + advanceName(member);
            add(Severity::Error, {Section::Advances, a, m_doc.advances.names[static_cast<std::size_t>(a - 1)]},
                "the advance needs itself: " + names);
        }
    }

    std::string advanceName(int record) const
    {
        const std::string& name = m_doc.advances.names[static_cast<std::size_t>(record - 1)];
        // A nameless advance is named by its code.
        return name.empty() ? std::string(AdvanceCodes[static_cast<std::size_t>(record)]) : name;
    }

    const RulesDocument& m_doc;
    const SourceLines* m_lines;
    const std::vector<LenientNumber>* m_readLeniently;
    // Initialised from m_doc, so it must stay declared after m_doc; it is computed once per check.
    const std::vector<bool> m_neverHad = neverHadAdvances();
    std::string m_field; // the field being checked, which findings are about
    std::vector<Finding> m_findings;
};

// The section whose keyword line comes last at or before `line`.
Section sectionAt(const SourceLines& lines, int line)
{
    Section found = Section::Cosmic;
    int best = 0;
    for (int s = 0; s < kSectionCount; ++s) {
        const int keyword = lines.keywordLine[static_cast<std::size_t>(s)];
        // Keyword 0 means the section was not seen. With equal lines the later section number
        // wins, and a line before every keyword gives Cosmic.
        if (keyword != 0 && keyword <= line && keyword >= best) {
            best = keyword;
            found = static_cast<Section>(s);
        }
    }
    return found;
}

} // namespace

std::vector<Finding> checkRules(const RulesDocument& doc, const SourceLines* lines)
{
    // `lines` may be null; then missing sections are judged by short lists, findings carry no line
    // and no lenient numbers are reported.
    return Checker(doc, lines, nullptr).run();
}

std::vector<Finding> checkRules(const RulesDocument& doc, const std::vector<LenientNumber>& readLeniently)
{
    // For a document without its text: findings carry no line, and the lenient numbers come from
    // the given list.
    return Checker(doc, nullptr, &readLeniently).run();
}

std::vector<Finding> checkRulesText(std::string_view text)
{
    RulesDocument doc;
    SourceLines lines;
    try {
        // `lines` is filled as far as reading got, so failedLine, keywordLine and recordLines
        // serve the finding below.
        readRules(text, doc, &lines);
    } catch (const runtime::Exception& e) {
        Finding f;
        f.line = lines.failedLine;
        f.severity = Finding::Severity::Error;
        f.section = sectionAt(lines, lines.failedLine);
        // A list that grew beyond its capacity stops before the line counts as a record.
        const std::vector<int>& records = lines.recordLines[sectionIndex(f.section)];
        f.record = static_cast<int>(records.size()) + (!records.empty() && records.back() < f.line ? 1 : 0);
        f.problem = e.what();
        f.message = std::string(sectionKeyword(f.section)) + ": " + f.problem;
        return {f};
    }
    // A text with no section keyword at all gives one error, with no line or record.
    if (!anySectionFound(lines)) {
        Finding f;
        f.severity = Finding::Severity::Error;
        f.problem = f.message = kNoSectionFound;
        return {f};
    }
    return checkRules(doc, &lines);
}

bool hasErrors(const std::vector<Finding>& findings)
{
    // Warnings alone never count.
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Finding::Severity::Error; });
}

} // namespace rules
