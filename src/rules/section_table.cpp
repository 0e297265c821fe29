/*
 * Shows one list section of a rules document as a grid of display texts and turns typed texts back
 * into changes to the document. The constructor builds the columns from the section's spreadsheet
 * columns. It looks each field up in the schema description of an empty document to choose its
 * kind, range and list entries, then moves the name column to the front. cells and cell read
 * values through the description of the document they are given. withCells copies the document and
 * sets each cell through setCell, which checks the text against the column's range or list and
 * throws CellRefused on a refusal; a leader's two titles are then set together. A refusal throws
 * before the copy is returned, so the caller's document is never changed.
 */
#include "section_table.h"

#include "codes.h"
#include "field_captions.h"
#include "field_changes.h"
#include "field_refusals.h"
#include "latin1.h"
#include "leader_titles.h"
#include "rules_csv.h"
#include "rules_schema.h"
#include "text.h"

#include "runtime/exceptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>

namespace rules {

namespace {

using schema::Kind;
using schema::Node;

// A text field of this name becomes the Flags column, checked as a string of 0 and 1 rather than
// as free text.
constexpr std::string_view kFlagsField = "flags";
// The leaders editor's "Default" pair: false is "Female", true "Male".
const std::vector<std::string> kSexEntries = {"Female", "Male"};
// A short list is named whole in a refusal; an advance list is not.
constexpr std::size_t kEntriesNamed = 12;

// The node describes `doc` itself; withCells sets fields through it, so it is used only while that
// document lives.
Node sectionNode(const RulesDocument& doc, Section section)
{
    return schema::describe(doc).children[sectionIndex(section)];
}

// Converts the range's choice list from the file's Latin-1 bytes to UTF-8, keeping the order so
// that entry k still stands for value k.
std::vector<std::string> utf8Entries(const FieldRange& range)
{
    std::vector<std::string> entries;
    for (std::string_view entry : choiceEntries(range))
        entries.push_back(latin1ToUtf8(entry));
    return entries;
}

// A number or reference becomes a Choice only when its range is a choice list, otherwise a plain
// Number; a boolean always gets the Female/Male pair; any other kind is Text unless it is the
// flags field.
TableColumn columnOf(Section section, const Node& field, std::string fieldName)
{
    TableColumn column;
    column.caption = fieldCaption(section, fieldName);
    // A leader's title is limited as the leaders editor's title fields are.
    std::string_view rangeName = fieldName.empty() ? std::string_view("name") : std::string_view(fieldName);
    if (section == Section::Leaders && fieldName.starts_with("titles/"))
        rangeName = fieldName.ends_with("/1") ? "femaleTitle" : "maleTitle";
    column.range = fieldRange(section, rangeName);
    switch (field.kind) {
    case Kind::Number:
    case Kind::Reference:
        column.kind = column.range && column.range->kind == FieldRange::Kind::Choice ? TableColumn::Kind::Choice
                                                                                      : TableColumn::Kind::Number;
        break;
    case Kind::Boolean:
        column.kind = TableColumn::Kind::Boolean;
        column.entries = kSexEntries;
        break;
    case Kind::KeyLetter:
        column.kind = TableColumn::Kind::KeyLetter;
        break;
    default:
        column.kind = fieldName == kFlagsField ? TableColumn::Kind::Flags : TableColumn::Kind::Text;
        break;
    }
    if (column.kind == TableColumn::Kind::Choice)
        column.entries = utf8Entries(*column.range);
    // The flags' check boxes and the leaders' "Default" pair have no limits to keep to.
    column.readOnly = column.range == nullptr && column.kind != TableColumn::Kind::Boolean
                      && column.kind != TableColumn::Kind::Flags;
    // Moved last, because the lines above still read fieldName.
    column.field = std::move(fieldName);
    return column;
}

// Accepts only a whole signed 32-bit number after trimming: " 12 " gives 12, while "12a", "" and
// "3000000000" (out of range) give nothing, and so does "+5", because from_chars takes no plus
// sign.
std::optional<std::int32_t> wholeNumber(std::string_view text)
{
    text = trimmed(text);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Sizes must match; bytes are cast to unsigned char before tolower, so bytes above 127 are passed
// to it as valid values.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry a text names: the one it spells, else the one it spells in another case.
std::optional<std::size_t> entryNamed(const std::vector<std::string>& entries, std::string_view text)
{
    // The exact spelling is tried over every entry first, so if two entries differ only in case,
    // the one spelled as typed wins.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k] == text)
            return k;
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (sameIgnoringCase(entries[k], text))
            return k;
    }
    return std::nullopt;
}

// Lists the entries only for short lists: a bad sex gives "'x' is not in the list (Female, Male)",
// while an advance list of more than twelve entries is not spelled out.
std::string notInList(const std::vector<std::string>& entries, std::string_view text)
{
    std::string message = "'" + std::string(text) + "' is not in the list";
    if (entries.size() > kEntriesNamed)
        return message;
    message += " (";
    for (std::size_t k = 0; k < entries.size(); ++k)
        message += (k ? ", " : "") + entries[k];
    return message + ")";
}

} // namespace

// Built once, on the first call, from the spreadsheet's section keys; each key is dereferenced as
// a section.
const std::vector<Section>& tableSections()
{
    // The sections a spreadsheet holds are those a table shows.
    static const std::vector<Section> sections = [] {
        std::vector<Section> list;
        for (std::string_view key : csvSectionKeys())
            list.push_back(*csvSectionOfKey(key));
        return list;
    }();
    return sections;
}

// The columns depend only on the section's layout, so an empty document's description serves. The
// model record is element 0 of a variable list or the first child of a fixed one. When that record
// is not a Record node, the field name is cleared so that fieldOf takes the record itself.
SectionTable::SectionTable(Section section) : m_section(section)
{
    const RulesDocument empty;
    const Node list = sectionNode(empty, section);
    const Node first = list.kind == Kind::VariableList ? list.element(0) : list.children.front();
    m_plainNames = first.kind != Kind::Record;
    for (std::string name : csvColumns(section)) {
        if (m_plainNames)
            name.clear();
        const Node field = schema::fieldOf(first, name);
        m_columns.push_back(columnOf(section, field, std::move(name)));
    }
    // The record's name first, as the editor's list shows it (the leaders' plural stands amid their fields).
    const auto name = std::find_if(m_columns.begin(), m_columns.end(), [](const TableColumn& column) {
        return column.field.empty() || column.field == "name" || column.field == "plural";
    });
    // Moves the found column to position 0 and keeps the others in order: [att, plural, def]
    // becomes [plural, att, def].
    std::rotate(m_columns.begin(), name, name + 1);
}

// "titles/" is seven characters long; for "titles/3/1", stoul reads "3/1" up to the slash, giving
// government 3, and the "/1" ending marks the female title.
std::optional<std::pair<std::size_t, bool>> SectionTable::titleOf(std::size_t column) const
{
    const std::string& field = m_columns[column].field;
    if (m_section != Section::Leaders || !field.starts_with("titles/"))
        return std::nullopt;
    const std::size_t government = static_cast<std::size_t>(std::stoul(field.substr(7)));
    return std::pair{government, field.ends_with("/1")};
}

std::string SectionTable::header(const RulesDocument& doc, std::size_t column) const
{
    if (const auto title = titleOf(column))
        return governmentLabel(doc, title->first) + (title->second ? " Female" : " Male");
    return m_columns[column].caption;
}

// Each count is capped at the file's capacity for the section, so extra names in the document get
// no rows; sections with no table (cosmic values, wonders) have none.
std::size_t SectionTable::rowCount(const RulesDocument& doc) const
{
    switch (m_section) {
    case Section::Advances: return std::min<std::size_t>(doc.advances.names.size(), kAdvanceCapacity);
    case Section::Improvements: return std::min<std::size_t>(doc.improvements.names.size(), kImprovementCapacity);
    case Section::Units: return std::min<std::size_t>(doc.units.names.size(), kUnitCount);
    case Section::Terrain: return std::min<std::size_t>(doc.terrain.names.size(), kTerrainCount);
    case Section::Governments: return std::min<std::size_t>(doc.governments.names.size(), kGovernmentCount);
    case Section::Leaders: return std::min<std::size_t>(doc.leaders.names.size(), kLeaderCount);
    case Section::Caravan: return std::min<std::size_t>(doc.caravan.size(), kCaravanCount);
    case Section::Orders: return std::min<std::size_t>(doc.orders.names.size(), kOrderCount);
    case Section::Difficulty: return std::min<std::size_t>(doc.difficulty.size(), kDifficultyCount);
    case Section::Attitudes: return std::min<std::size_t>(doc.attitudes.size(), kAttitudeCount);
    default: return 0;
    }
}

// A lastRecord of 0 means the range holds for every record; otherwise only rows before it are
// editable. With a lastRecord of 11, rows 0 to 10 are editable.
bool SectionTable::editable(std::size_t row, std::size_t column) const
{
    const TableColumn& col = m_columns[column];
    return !col.readOnly && (col.range == nullptr || col.range->lastRecord == 0
                             || row < static_cast<std::size_t>(col.range->lastRecord));
}

std::string SectionTable::path(std::size_t row, std::size_t column) const
{
    return pathOf(m_section, row, m_columns[column].field);
}

namespace {

// One cell from the field's node in the document's description.
TableCell cellFrom(const RulesDocument& doc, const SectionTable& table, const Node& record, std::size_t row,
                   std::size_t column, const TableColumn& col)
{
    // order is the value stored for numbers, choices and the Female/Male pair (0 or 1); texts have
    // none and sort by their text.
    const FieldRange* range = col.range;
    // A field the file does not hold for this record (the special terrain
    // types' changes) shows nothing, and sorts before every value.
    if (range && range->lastRecord != 0 && !table.editable(row, column))
        return {std::string(), std::numeric_limits<std::int64_t>::min()};
    const Node field = schema::fieldOf(record, col.field);
    switch (col.kind) {
    case TableColumn::Kind::Number:
        return {std::to_string(*field.number), *field.number};
    case TableColumn::Kind::Choice: {
        const std::int32_t value = *field.number;
        // A value without an entry (a code the game does not know) shows none, as the editor's list does.
        const bool listed = value >= 0 && static_cast<std::size_t>(value) < col.entries.size();
        return {listed ? col.entries[static_cast<std::size_t>(value)] : std::string(), value};
    }
    case TableColumn::Kind::Boolean:
        return {col.entries[*field.boolean ? 1 : 0], *field.boolean ? 1 : 0};
    case TableColumn::Kind::KeyLetter:
        // A '\0' key shows as an empty cell; any other key is a Latin-1 byte converted to UTF-8.
        return {*field.keyLetter == '\0' ? std::string() : latin1ToUtf8(std::string(1, *field.keyLetter)), {}};
    case TableColumn::Kind::Text:
        if (table.section() == Section::Leaders && col.field.starts_with("titles/")) {
            const std::size_t government = static_cast<std::size_t>(std::stoul(col.field.substr(7)));
            // A title shows what the leaders editor shows for the pair, not the stored field
            // alone.
            const TitlePair shown = shownTitles(doc, row, government);
            return {latin1ToUtf8((col.field.ends_with("/1") ? shown.female : shown.male).str()), {}};
        }
        [[fallthrough]];
    case TableColumn::Kind::Flags:
        return {latin1ToUtf8(field.getText()), {}};
    }
    return {};
}

} // namespace

// One description of the document serves every row, unlike cell(), which builds a new one on each
// call.
std::vector<std::vector<TableCell>> SectionTable::cells(const RulesDocument& doc) const
{
    const Node list = sectionNode(doc, m_section);
    const std::size_t rows = rowCount(doc);
    std::vector<std::vector<TableCell>> table;
    table.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const Node record = list.kind == Kind::VariableList ? list.element(row) : list.children[row];
        std::vector<TableCell>& cells = table.emplace_back();
        cells.reserve(m_columns.size());
        for (std::size_t column = 0; column < m_columns.size(); ++column)
            cells.push_back(cellFrom(doc, *this, record, row, column, m_columns[column]));
    }
    return table;
}

TableCell SectionTable::cell(const RulesDocument& doc, std::size_t row, std::size_t column) const
{
    const Node list = sectionNode(doc, m_section);
    const Node record = list.kind == Kind::VariableList ? list.element(row) : list.children[row];
    return cellFrom(doc, *this, record, row, column, m_columns[column]);
}

std::string SectionTable::rowLabel(const RulesDocument& doc, std::size_t row) const
{
    // Row 3 with an empty name is labelled "#4".
    const std::string name = cell(doc, row, kNameColumn).text;
    return name.empty() ? "#" + std::to_string(row + 1) : name;
}

void SectionTable::refuse(const RulesDocument& doc, const CellText& cell, const std::string& reason) const
{
    // The message reads "<row label>, <column heading>: <reason>".
    throw CellRefused(cell.row, cell.column, rowLabel(doc, cell.row) + ", " + header(doc, cell.column) + ": " + reason);
}

// The row and column are checked first because the lookups below index with them unchecked.
std::optional<std::string> SectionTable::setCell(RulesDocument& doc, const schema::Node& list, const CellText& cell) const
{
    if (cell.row >= rowCount(doc) || cell.column >= m_columns.size())
        throw CellRefused(cell.row, cell.column,
                          "row " + std::to_string(cell.row + 1) + ", column " + std::to_string(cell.column + 1) +
                              " lies outside the table");
    const Node record = list.kind == Kind::VariableList ? list.element(cell.row) : list.children[cell.row];
    // The unchanged-text test comes before the editable check, so that a copied block holding
    // uneditable cells pastes back without a refusal.
    if (cell.text == cellFrom(doc, *this, record, cell.row, cell.column, m_columns[cell.column]).text)
        return std::nullopt;
    if (!editable(cell.row, cell.column))
        refuse(doc, cell, "this field is not changed here");
    const TableColumn& column = m_columns[cell.column];
    const std::string fieldPath = path(cell.row, cell.column);
    // Writes the text through the record's node in `doc`; setFieldText is given the document path
    // as well.
    const auto set = [&](std::string_view field, std::string_view where, std::string_view text) {
        setFieldText(schema::fieldOf(record, field), doc, where, text);
    };
    switch (column.kind) {
    case TableColumn::Kind::Number: {
        const std::optional<std::int32_t> value = wholeNumber(cell.text);
        if (!value)
            refuse(doc, cell, runtime::invalidInteger(cell.text).what());
        // Present here: a Number column without a range is read-only and has already been refused.
        const FieldRange& range = *column.range;
        if (!editorCanEnter(range, *value))
            refuse(doc, cell,
                   std::to_string(*value) + " is outside " + std::to_string(range.min) + " to " + std::to_string(range.max));
        set(column.field, fieldPath, std::to_string(*value));
        return std::nullopt;
    }
    case TableColumn::Kind::Choice: {
        const std::optional<std::size_t> entry = entryNamed(column.entries, cell.text);
        if (!entry)
            refuse(doc, cell, notInList(column.entries, cell.text));
        // A reference is set by the code the file writes for it.
        set(column.field, fieldPath,
            column.range->isAdvanceReference() ? std::string(AdvanceCodes[*entry]) : std::to_string(*entry));
        return std::nullopt;
    }
    case TableColumn::Kind::Boolean: {
        const std::optional<std::size_t> entry = entryNamed(column.entries, cell.text);
        if (!entry)
            refuse(doc, cell, notInList(column.entries, cell.text));
        set(column.field, fieldPath, *entry == 1 ? "true" : "false");
        return std::nullopt;
    }
    case TableColumn::Kind::Flags:
        // Exactly kFlagCount characters, each 0 or 1; anything else is refused whole.
        if (cell.text.size() != static_cast<std::size_t>(kFlagCount)
            || cell.text.find_first_not_of("01") != std::string::npos)
            refuse(doc, cell, "'" + cell.text + "' is not " + std::to_string(kFlagCount) + " flags of 0 and 1");
        set(column.field, fieldPath, cell.text);
        return std::nullopt;
    case TableColumn::Kind::KeyLetter:
    case TableColumn::Kind::Text:
        break;
    }
    // An emptied key letter keeps the key the order had, as the editor's field does.
    if (column.kind == TableColumn::Kind::KeyLetter && cell.text.empty())
        return std::nullopt;
    // Text must be expressible in Latin-1, and range->max is the longest text the editor lets the
    // user type.
    const Latin1Text latin1 = utf8ToLatin1(cell.text);
    if (latin1.problem)
        refuse(doc, cell, utf8ProblemText(*latin1.problem));
    if (auto refusal = typedTextRefusal(latin1.bytes, static_cast<std::size_t>(column.range->max)))
        refuse(doc, cell, *refusal);
    // A leader's title is set with the other title of its pair once the block is in.
    if (titleOf(cell.column))
        return latin1.bytes;
    set(column.field, fieldPath, latin1.bytes);
    return std::nullopt;
}

RulesDocument SectionTable::withCells(const RulesDocument& doc, const std::vector<CellText>& cells) const
{
    // Every cell is set on this copy, in the order given; a later cell for the same field
    // overwrites an earlier one.
    RulesDocument edited = doc;
    // A leader's titles typed in the block, by leader and government: each
    // pair is judged and kept as the editor keeps the two fields of a row,
    // from what the block leaves in both (the other as it was shown).
    struct TypedPair {
        const CellText* cell;   // the first of its cells, which a refusal names
        TitlePair typed;
    };
    // Keyed by (row, government), so both cells of one pair collect into a single entry.
    std::map<std::pair<std::size_t, std::size_t>, TypedPair> titles;
    // One description of the copy serves every cell: it points into the copy.
    const Node list = sectionNode(edited, m_section);
    for (const CellText& cell : cells) {
        const std::optional<std::string> title = setCell(edited, list, cell);
        if (!title)
            continue;
        const auto [government, female] = *titleOf(cell.column);
        // try_emplace keeps the first cell and starts the pair from the titles shown for the
        // original document, so typing only the male title keeps the female one as shown.
        auto [it, added] = titles.try_emplace({cell.row, government}, TypedPair{&cell, shownTitles(doc, cell.row, government)});
        (female ? it->second.typed.female : it->second.typed.male) = *title;
    }
    for (const auto& [place, pair] : titles) {
        const auto [row, government] = place;
        // The pair is judged only after every cell is in, so a block that changes both titles is
        // judged as one change.
        const TitlePair kept = keptTitles(edited, government, pair.typed);
        if (titlePairIsLost(kept.male.str(), kept.female.str()))
            throw CellRefused(row, pair.cell->column,
                              rowLabel(edited, row) + ", " + titlePairRefusal(governmentLabel(edited, government)));
        // Only a pair that keptTitles keeps and that is not lost reaches the copy.
        edited.leaders.records[row].titles[government] = kept;
    }
    return edited;
}

} // namespace rules
