/*
 * Builds a tree of Nodes that describes a RulesDocument. Each leaf points straight at one of the
 * document's numbers, flags or key letters, or reaches a text through getText/setText closures,
 * and records and lists group the leaves. describe puts the twelve sections together in writer
 * order, followed by the unknown-codes node. elementsOf, fieldOf, recordName and forEachReference
 * walk the tree, and canonicalizeUnknownCodes uses forEachReference to renumber the document's
 * unknown advance codes. Every node holds pointers or references into the document, and variable
 * lists build their records on demand through element(i), so the document must outlive every node
 * taken from the tree.
 */
#include "rules_schema.h"

#include "record_fields.h"

#include <algorithm>
#include <map>
#include <utility>

namespace rules::schema {

// cosmic() pairs CosmicNames[i] with doc.cosmic[i], so this order is the order of the cosmic
// values in the document.
const std::array<std::string_view, kCosmicCount> CosmicNames = {
    "roadMultiplier", "triremeLossChance", "foodPerCitizen", "foodBoxRows", "shieldBoxRows",
    "settlersFoodLow", "settlersFoodHigh", "firstUnhappySize", "riotFactor", "aqueductSize",
    "sewerSize", "techParadigm", "transformTime", "monarchyFreeUnits", "communismFreeUnits",
    "fundamentalismFreeUnits", "communismPalaceDistance", "fundamentalismSciencePenalty", "changePenalty",
    "paradropRange", "massThrustParadigm", "fundamentalismMaxScience",
};

namespace {

// sectionKey looks a section up here by sectionIndex, so entry i must be the key of the section
// that describe() emits as field i.
constexpr std::array<std::string_view, kSectionCount> kSectionKeys = {
    "cosmic", "advances", "improvements", "wonderExpiry", "units", "terrain",
    "governments", "leaders", "caravan", "orders", "difficulty", "attitudes",
};

// The node keeps only the address of `value`; reads and writes through it go straight to the
// document.
Node number(std::string_view key, std::int32_t& value)
{
    Node n;
    n.kind = Kind::Number;
    n.key = key;
    n.number = &value;
    return n;
}

// AdvanceRef binds to the int32_t parameter, so the only difference from a number is the kind,
// which is what forEachReference looks for.
Node reference(std::string_view key, AdvanceRef& value)
{
    Node n = number(key, value);
    n.kind = Kind::Reference;
    return n;
}

Node boolean(std::string_view key, bool& value)
{
    Node n;
    n.kind = Kind::Boolean;
    n.key = key;
    n.boolean = &value;
    return n;
}

template <std::size_t N>
Node shortText(std::string_view key, ShortString<N>& value)
{
    Node n;
    n.kind = Kind::Text;
    n.key = key;
    n.width = N;
    // Both closures capture the document's field by reference; `width` tells users of the tree the
    // field's fixed width N.
    n.getText = [&value] { return value.str(); };
    n.setText = [&value](std::string_view text) { value = ShortString<N>(text); };
    return n;
}

// Name i of a list that the writer always writes with `fixedCount` records;
// a document read from a file without the section has fewer names, which
// read as empty.
Node fixedName(std::string_view key, std::vector<std::string>& names, std::size_t i, std::size_t fixedCount)
{
    Node n;
    n.kind = Kind::Text;
    n.key = key;
    n.getText = [&names, i] { return i < names.size() ? names[i] : std::string(); };
    // Writing any name first grows the list to the full fixed count, so a section missing from the
    // loaded file gains empty names for its other records; reading never grows it.
    n.setText = [&names, i, fixedCount](std::string_view text) {
        if (names.size() < fixedCount)
            names.resize(fixedCount);
        names[i] = std::string(text);
    };
    return n;
}

Node listName(std::string_view key, std::vector<std::string>& names, std::size_t i)
{
    Node n;
    n.kind = Kind::Text;
    n.key = key;
    // A record beyond the list's count (kept in the tables' storage) has no name yet.
    n.getText = [&names, i] { return i < names.size() ? names[i] : std::string(); };
    // Unlike fixedName, this does not grow the list: the list's resize must already have made room
    // for record i.
    n.setText = [&names, i](std::string_view text) { names[i] = std::string(text); };
    return n;
}

// The fields are moved in: a braced list would copy every node below them,
// which made describing the document cost twice what it needs to.
template <class... Fields>
Node record(Fields&&... fields)
{
    Node n;
    n.kind = Kind::Record;
    n.children.reserve(sizeof...(fields));
    (n.children.push_back(std::forward<Fields>(fields)), ...);
    return n;
}

// A record's fields as its section's field list gives them; `nameOf(key)`
// makes the node of its name, which lives in the table's names.
template <class Record, std::size_t N, class NameNode>
Node recordOf(const fields::Field<Record> (&list)[N], Record& record, NameNode&& nameOf)
{
    using fields::Form;
    Node n;
    n.kind = Kind::Record;
    // One slot more than the field list, for a field appended later, such as the titles that
    // leaders() adds.
    n.children.reserve(N + 1);
    for (const fields::Field<Record>& field : list) {
        switch (field.form) {
        case Form::Name: n.children.push_back(nameOf(field.key)); break;
        case Form::Reference: n.children.push_back(reference(field.key, record.*field.number)); break;
        case Form::Title: n.children.push_back(shortText(field.key, record.*field.title)); break;
        case Form::Flags: n.children.push_back(shortText(field.key, record.*field.flags)); break;
        case Form::MaleFlag: n.children.push_back(boolean(field.key, record.*field.flag)); break;
        // Every other form is stored as a plain number through the same member pointer.
        default: n.children.push_back(number(field.key, record.*field.number)); break;
        }
    }
    return n;
}

Node fixedList(std::string_view key, std::vector<Node> elements)
{
    Node n;
    n.kind = Kind::FixedList;
    n.key = key;
    n.children = std::move(elements);
    return n;
}

template <class Table>
Node variableList(std::string_view key, Table& table, std::function<Node(std::size_t)> element)
{
    Node n;
    n.kind = Kind::VariableList;
    n.key = key;
    // Capacity is the storage the table holds, while the count follows the names, so the number of
    // records is the length of the names vector.
    n.capacity = table.records.size();
    n.count = [&table] { return table.names.size(); };
    n.resize = [&table](std::size_t size) { table.names.resize(size); };
    n.element = std::move(element);
    return n;
}

template <std::size_t Count>
Node nameList(std::string_view key, std::vector<std::string>& names)
{
    std::vector<Node> elements;
    for (std::size_t i = 0; i < Count; ++i)
        elements.push_back(fixedName("name", names, i, Count));
    return fixedList(key, std::move(elements));
}

Node cosmic(RulesDocument& doc)
{
    std::vector<Node> values;
    for (std::size_t i = 0; i < kCosmicCount; ++i) {
        Node value = number(CosmicNames[i], doc.cosmic[i]);
        // The label lets messages give the value's name rather than its position.
        value.label = CosmicNames[i];
        values.push_back(std::move(value));
    }
    return fixedList("cosmic", std::move(values));
}

Node advances(RulesDocument& doc)
{
    AdvanceTable& t = doc.advances;
    // The closure captures the table by reference, and the table lives inside doc, so element(i)
    // stays valid only while doc does.
    return variableList("advances", t, [&t](std::size_t i) {
        return recordOf(fields::kAdvanceFields, t.records[i],
                        [&](std::string_view key) { return listName(key, t.names, i); });
    });
}

Node improvements(RulesDocument& doc)
{
    ImprovementTable& t = doc.improvements;
    return variableList("improvements", t, [&t](std::size_t i) {
        return recordOf(fields::kImprovementFields, t.records[i],
                        [&](std::string_view key) { return listName(key, t.names, i); });
    });
}

Node wonderExpiry(RulesDocument& doc)
{
    std::vector<Node> wonders;
    for (std::size_t w = 0; w < kWonderCount; ++w) {
        // Each expiry is a Reference node, so forEachReference and the renumbering of unknown
        // codes reach it.
        Node wonder = reference("expiry", doc.wonderExpiry[w]);
        wonder.label = WonderNames[w];
        wonders.push_back(std::move(wonder));
    }
    return fixedList("wonderExpiry", std::move(wonders));
}

// A section of a fixed number of records, each with the fields of `list`.
template <class Table, class Record, std::size_t N>
Node fixedRecords(std::string_view key, Table& table, const fields::Field<Record> (&list)[N])
{
    // The count comes from the records' storage, not from the names; fixedName gets it as the
    // count to grow the names to.
    const std::size_t count = table.records.size();
    std::vector<Node> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        records.push_back(recordOf(list, table.records[i], [&table, i, count](std::string_view name) {
            return fixedName(name, table.names, i, count);
        }));
    }
    return fixedList(key, std::move(records));
}

// The leaders' fields, and after them the title pairs of each government.
Node leaders(RulesDocument& doc)
{
    // Record i of the result is leader i; each leader then gets a "titles" list of one [male,
    // female] pair per government. For example, the path "titles/3/0" names government 3's male
    // title.
    Node leaders = fixedRecords("leaders", doc.leaders, fields::kLeaderFields);
    for (std::size_t i = 0; i < kLeaderCount; ++i) {
        std::vector<Node> titles;
        for (TitlePair& pair : doc.leaders.records[i].titles) {
            Node male = shortText("maleTitle", pair.male);
            male.label = "male";
            Node female = shortText("femaleTitle", pair.female);
            female.label = "female";
            titles.push_back(fixedList({}, {std::move(male), std::move(female)}));
        }
        leaders.children[i].children.push_back(fixedList("titles", std::move(titles)));
    }
    return leaders;
}

Node orders(RulesDocument& doc)
{
    std::vector<Node> orders;
    for (std::size_t i = 0; i < kOrderCount; ++i) {
        Node key;
        // The key letter is reached through a plain char pointer; '\0' stands for no letter.
        key.kind = Kind::KeyLetter;
        key.key = "key";
        key.keyLetter = &doc.orders.keys[i];
        orders.push_back(record(fixedName("name", doc.orders.names, i, kOrderCount), std::move(key)));
    }
    return fixedList("orders", std::move(orders));
}

Node unknownCodes(RulesDocument& doc)
{
    // This node carries only the document; users reach doc.unknownAdvanceCodes through it.
    Node n;
    n.kind = Kind::UnknownCodes;
    n.key = "unknownCodes";
    n.document = &doc;
    return n;
}

} // namespace

std::string_view sectionKey(Section section)
{
    return kSectionKeys[sectionIndex(section)];
}

Node describe(RulesDocument& doc)
{
    // The argument order fixes the section order, so it must agree with kSectionKeys and with
    // Section.
    return record(cosmic(doc), advances(doc), improvements(doc), wonderExpiry(doc),
                   fixedRecords("units", doc.units, fields::kUnitFields),
                   fixedRecords("terrain", doc.terrain, fields::kTerrainFields),
                   fixedRecords("governments", doc.governments, fields::kGovernmentFields), leaders(doc),
                   nameList<kCaravanCount>("caravan", doc.caravan), orders(doc),
                   nameList<kDifficultyCount>("difficulty", doc.difficulty),
                   nameList<kAttitudeCount>("attitudes", doc.attitudes), unknownCodes(doc));
}

std::vector<Node> elementsOf(const Node& list)
{
    // A fixed list gives copies of its nodes. A variable list builds min(count, capacity) records,
    // so 120 names over 100 slots gives 100 elements.
    if (list.kind != Kind::VariableList)
        return list.children;
    std::vector<Node> elements;
    const std::size_t count = std::min(list.count(), list.capacity);
    for (std::size_t i = 0; i < count; ++i)
        elements.push_back(list.element(i));
    return elements;
}

Node fieldOf(const Node& record, std::string_view field)
{
    Node node = record;
    // Each step takes the text up to the next '/'. In a Record the step matches a child's key;
    // otherwise it is parsed as a number that indexes node.children.
    while (!field.empty()) {
        const std::size_t slash = field.find('/');
        const std::string_view token = field.substr(0, slash);
        field = slash == std::string_view::npos ? std::string_view() : field.substr(slash + 1);
        if (node.kind == Kind::Record) {
            const auto it = std::find_if(node.children.begin(), node.children.end(),
                                         [&](const Node& child) { return child.key == token; });
            node = *it;
        } else {
            node = node.children[static_cast<std::size_t>(std::stoul(std::string(token)))];
        }
    }
    return node;
}

std::string recordName(const Node& record)
{
    // The first Text child keyed "name" or "plural" wins.
    for (const Node& field : record.children) {
        if (field.kind == Kind::Text && (field.key == "name" || field.key == "plural"))
            return field.getText();
    }
    return {};
}

void forEachReference(const Node& node, const std::function<void(const Node&)>& visit)
{
    // Only Record and list nodes are walked, and a variable list only through its counted records.
    // UnknownCodes and other leaves are skipped.
    if (node.kind == Kind::Reference) {
        visit(node);
        return;
    }
    if (node.kind == Kind::Record || node.kind == Kind::FixedList || node.kind == Kind::VariableList) {
        for (const Node& child : elementsOf(node))
            forEachReference(child, visit);
    }
}

void canonicalizeUnknownCodes(RulesDocument& doc)
{
    std::vector<std::string> codes;
    // `renumbered` maps each old unknown reference to its new one, and `codes` collects the new
    // list of texts in order of first use.
    std::map<AdvanceRef, AdvanceRef> renumbered;
    // The tree is a temporary that lives until this call returns, and writing through ref.number
    // changes the document itself.
    forEachReference(describe(doc), [&](const Node& ref) {
        AdvanceRef& value = *ref.number;
        // Every reference that is written as an empty code reads back as 95.
        if (advanceCode(doc, value).empty()) {
            value = kAdvanceEmpty;
            return;
        }
        if (value < kFirstUnknownAdvance)
            return;
        // Only the first sight of an old number allocates. Two old numbers whose texts are equal
        // share one entry in `codes`: old references 103, 100, 103 with texts A, B, A become
        // kFirstUnknownAdvance, kFirstUnknownAdvance + 1, kFirstUnknownAdvance.
        auto [it, added] = renumbered.try_emplace(value, 0);
        if (added) {
            const std::string text(advanceCode(doc, value));
            auto same = std::find(codes.begin(), codes.end(), text);
            if (same == codes.end())
                same = codes.insert(codes.end(), text);
            it->second = kFirstUnknownAdvance + static_cast<AdvanceRef>(same - codes.begin());
        }
        value = it->second;
    });
    // The list is replaced only after the walk, because advanceCode looks old references up in the
    // old list while the walk goes on.
    doc.unknownAdvanceCodes = std::move(codes);
}

} // namespace rules::schema
