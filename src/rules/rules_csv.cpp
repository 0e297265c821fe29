/*
 * Converts one list section of a rules document to CSV text and back again. Export describes the
 * document through the schema and takes the columns from the shape of the section's first record.
 * It writes one row per record and turns the fields that have their own file form (terrain
 * effects, transform targets, the leader colour) into the text the rules file uses, in UTF-8.
 * Import parses the CSV and matches the header to those columns in any order. It then checks the
 * record count and writes each cell into a copy of the document through setFieldText. It gathers
 * every refused cell and throws them together at the end, so the caller's document is only read.
 */
#include "rules_csv.h"

#include "codes.h"
#include "csv.h"
#include "field_changes.h"
#include "field_ranges.h"
#include "field_refusals.h"
#include "latin1.h"
#include "rules_schema.h"
#include "text.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace rules {

namespace {

using schema::Kind;
using schema::Node;

// These ten list sections are the only ones a spreadsheet can hold. csvSectionKeys returns their
// keys in this order, and csvSectionOfKey searches only these, so any other section key gives
// none.
constexpr Section kCsvSections[] = {
    Section::Advances, Section::Improvements, Section::Units,   Section::Terrain,    Section::Governments,
    Section::Leaders,  Section::Caravan,      Section::Orders, Section::Difficulty, Section::Attitudes,
};

// How the rules file writes a field whose stored number is not what it prints.
enum class FileForm {
    Stored,           // as the document's field text
    TerrainEffect,    // the terrain keyword at the stored position ("yes", "no", "Drt", ...)
    TransformTarget,  // 0 "no", then "Drt" to "Oce"
    LeaderColour,     // one higher than stored
};

// Only four fields have a file form: the terrain's irrigate, mine and transform, and the leaders'
// color. Every other field of every section is Stored, including a field with the same name in
// another section.
FileForm fileFormOf(Section section, std::string_view field)
{
    if (section == Section::Terrain && (field == "irrigate" || field == "mine"))
        return FileForm::TerrainEffect;
    if (section == Section::Terrain && field == "transform")
        return FileForm::TransformTarget;
    if (section == Section::Leaders && field == "color")
        return FileForm::LeaderColour;
    return FileForm::Stored;
}

// The keyword's position in TerrainKeywords, if it is one.
std::optional<int> terrainKeywordAt(std::string_view text)
{
    const auto it = std::find(TerrainKeywords.begin(), TerrainKeywords.end(), text);
    if (it == TerrainKeywords.end())
        return std::nullopt;
    return static_cast<int>(it - TerrainKeywords.begin());
}

// The whole text must be a signed 32-bit decimal. "12" gives 12, but "12a", " 12", "+12", "" and a
// value beyond 32 bits all give none.
std::optional<std::int32_t> wholeNumber(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// One CSV column, named as in the header and typed by the schema node it comes from. The width
// bounds the text checks on import.
struct Column {
    std::string name;   // the header's name, which is the field within the record
    Kind kind = Kind::Text;
    std::size_t width = 0;
    bool wholeRecord = false;   // the record is this one text (caravan goods, ...)
};

// A whole-record column passes an empty field name, so the path and the field are the record's
// own.
std::string pathOf(Section section, std::size_t record, const Column& column)
{
    return pathOf(section, record, column.wholeRecord ? std::string_view() : std::string_view(column.name));
}

// The column's field within a record of the section's description.
Node fieldOf(const Node& record, const Column& column)
{
    return schema::fieldOf(record, column.wholeRecord ? std::string_view() : std::string_view(column.name));
}

Node sectionNode(const RulesDocument& doc, Section section)
{
    // The whole document is described again on each call, and only the section's child is kept.
    return schema::describe(doc).children[sectionIndex(section)];
}

// The columns of a section, from the shape of its first record.
std::vector<Column> columnsOf(const Node& list)
{
    // A variable list's shape comes from its element 0, and any other list's from its first child.
    // A record of plain names gives the single column "name", which addresses the whole record.
    const Node first = list.kind == Kind::VariableList ? list.element(0) : list.children.front();
    if (first.kind != Kind::Record)
        return {{"name", first.kind, first.width, true}};
    std::vector<Column> columns;
    for (const Node& field : first.children) {
        if (field.kind != Kind::FixedList) {
            columns.push_back({std::string(field.key), field.kind, field.width});
            continue;
        }
        // The leaders' title pairs: one column per title.
        for (std::size_t g = 0; g < field.children.size(); ++g) {
            for (std::size_t t = 0; t < field.children[g].children.size(); ++t) {
                const Node& title = field.children[g].children[t];
                // The name is the field key with the government and title indices, so key titles,
                // g 3, t 0 gives "titles/3/0". Title index 1 is the female title that
                // checkTitlePairs looks for.
                columns.push_back({std::string(field.key) + "/" + std::to_string(g) + "/" + std::to_string(t),
                                   title.kind, title.width});
            }
        }
    }
    return columns;
}

// The record number from which the file has no such field (the special
// terrain types' change fields), or none.
std::optional<std::size_t> lastRecordWith(Section section, std::string_view field)
{
    const FieldRange* range = fieldRange(section, field);
    // A lastRecord of 0 means the field runs through every record.
    if (range == nullptr || range->lastRecord == 0)
        return std::nullopt;
    return static_cast<std::size_t>(range->lastRecord);
}

std::string cellOf(const RulesDocument& doc, Section section, const Node& recordNode, std::size_t record,
                   const Column& column)
{
    // A column that stops at lastRecord exports an empty cell from that index on. With lastRecord
    // 11, records at index 11 and above, the twelfth onward, are blank.
    if (const auto last = lastRecordWith(section, column.name); last && record >= *last)
        return {};
    std::string text = fieldText(fieldOf(recordNode, column), doc);
    switch (fileFormOf(section, column.name)) {
    case FileForm::Stored:
        break;
    case FileForm::TerrainEffect:
    case FileForm::TransformTarget: {
        // A terrain effect is stored as the keyword position itself. A transform is stored one
        // lower, so stored 0 gives position 1, "no", and stored 1 gives position 2, "Drt".
        const std::int64_t position =
            std::int64_t{*wholeNumber(text)} + (fileFormOf(section, column.name) == FileForm::TransformTarget ? 1 : 0);
        // A value beyond the keywords is written as an empty field.
        text = position >= 0 && position < kTerrainKeywordCount ? std::string(TerrainKeywords[position]) : "";
        break;
    }
    case FileForm::LeaderColour:
        // The colour is written one higher than it is stored, so a stored 0 exports "1".
        text = std::to_string(leaderColorInFile(*wholeNumber(text)));
        break;
    }
    // The field is trimmed as Latin-1 bytes before it becomes UTF-8.
    return latin1ToUtf8(trimmed(text));
}

} // namespace

std::optional<Section> csvSectionOfKey(std::string_view key)
{
    for (Section section : kCsvSections) {
        if (schema::sectionKey(section) == key)
            return section;
    }
    return std::nullopt;
}

std::vector<std::string_view> csvSectionKeys()
{
    std::vector<std::string_view> keys;
    for (Section section : kCsvSections)
        keys.push_back(schema::sectionKey(section));
    return keys;
}

std::vector<std::string> csvColumns(Section section)
{
    // The header depends only on the section's shape, so a default document is described.
    const RulesDocument empty;
    std::vector<std::string> names;
    for (const Column& column : columnsOf(sectionNode(empty, section)))
        names.push_back(column.name);
    return names;
}

std::string exportSectionCsv(const RulesDocument& doc, Section section)
{
    const Node list = sectionNode(doc, section);
    const std::vector<Column> columns = columnsOf(list);
    CsvRow header;
    for (const Column& column : columns)
        header.push_back(column.name);
    std::string csv = csvLine(header);
    const std::vector<Node> records = schema::elementsOf(list);
    for (std::size_t record = 0; record < records.size(); ++record) {
        CsvRow row;
        for (const Column& column : columns)
            row.push_back(cellOf(doc, section, records[record], record, column));
        csv += csvLine(row);
    }
    return csv;
}

namespace {

// Reads the cells of one import into a copy of the document, noting every
// refusal rather than stopping at the first, so that one run shows them all.
class CsvImport {
public:
    // m_doc is the copy that every cell is written into. m_original is kept by reference only to
    // check unknown advance codes against the document as it was given.
    CsvImport(const RulesDocument& doc, Section section) : m_original(doc), m_doc(doc), m_section(section) {}

    RulesDocument run(std::string_view csv)
    {
        std::vector<CsvRow> rows;
        try {
            rows = parseCsv(csv);
        } catch (const CsvSyntaxError& e) {
            // A syntax error becomes a single refusal at the parser's row and column.
            throw CsvImportError(e.what(), {{e.row, e.column, e.what()}});
        }
        if (rows.empty())
            throw CsvImportError("the CSV has no header row");
        const Node list = sectionNode(m_doc, m_section);
        const std::vector<Column> columns = columnsOf(list);
        const std::vector<std::size_t> placeOfColumn = matchHeader(rows.front(), columns);
        // The first row is the header, so the remaining rows are the records.
        const std::size_t records = rows.size() - 1;
        if (list.kind == Kind::VariableList) {
            if (records > list.capacity)
                throw CsvImportError("the CSV has " + std::to_string(records) + " records; the section holds at most " +
                                     std::to_string(list.capacity));
            // Rows beyond the old count start from the table's storage, as a
            // record added in the editor does.
            setFieldText(m_doc, pathOf(m_section, std::nullopt), std::to_string(records));
        } else if (records != list.children.size()) {
            throw CsvImportError("the CSV has " + std::to_string(records) + " records; the section has " +
                                 std::to_string(list.children.size()));
        }
        const std::vector<Node> recordNodes = schema::elementsOf(list);
        // CSV row r, counted from 1 with the header as row 1, is record r - 1. take receives those
        // 1-based row and column numbers for its refusals.
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const CsvRow& row = rows[r];
            if (row.size() != columns.size()) {
                throw CsvImportError("row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) +
                                     " cells; the header has " + std::to_string(columns.size()));
            }
            // placeOfColumn maps each section column to its position in the CSV, which is why the
            // columns may come in any order.
            for (std::size_t c = 0; c < columns.size(); ++c)
                take(recordNodes[r - 1], r - 1, columns[c], row[placeOfColumn[c]], r + 1, placeOfColumn[c] + 1);
            // The title pairs are checked after the whole row is written, because a pair's male
            // and female titles sit in separate columns.
            if (m_section == Section::Leaders)
                checkTitlePairs(r - 1, rows.front(), r + 1);
        }
        // The refusals of all rows are gathered first. The first refusal's message becomes the
        // exception's message, and the document is returned only when there are none.
        if (!m_refusals.empty()) {
            const CsvRefusal& first = m_refusals.front();
            throw CsvImportError(first.message, std::move(m_refusals));
        }
        return std::move(m_doc);
    }

private:
    // For each column of the section, its place in the CSV.
    static std::vector<std::size_t> matchHeader(const CsvRow& header, const std::vector<Column>& columns)
    {
        // Header names are trimmed before matching. Each must name a known column and appear once,
        // and every column must be present. A failure throws at once with no refusals.
        std::map<std::string, std::size_t, std::less<>> placeOf;
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string name(trimmed(header[i]));
            const bool known = std::any_of(columns.begin(), columns.end(),
                                           [&](const Column& column) { return column.name == name; });
            if (!known)
                throw CsvImportError("unknown column '" + name + "' (column " + std::to_string(i + 1) + ")");
            // emplace fails on a repeated name, and placeOf[name] then gives the earlier position
            // for the message.
            if (!placeOf.emplace(name, i).second)
                throw CsvImportError("column '" + name + "' comes twice (columns " +
                                     std::to_string(placeOf[name] + 1) + " and " + std::to_string(i + 1) + ")");
        }
        std::vector<std::size_t> places;
        for (const Column& column : columns) {
            const auto it = placeOf.find(column.name);
            if (it == placeOf.end())
                throw CsvImportError("column '" + column.name + "' is missing");
            places.push_back(it->second);
        }
        return places;
    }

    void refuse(std::size_t row, std::size_t column, std::string message)
    {
        m_refusals.push_back({row, column, std::move(message)});
    }

    void take(const Node& recordNode, std::size_t record, const Column& column, const std::string& cell,
              std::size_t row, std::size_t col)
    {
        // The cell is converted from UTF-8 to Latin-1 first. A cell that cannot be converted is
        // refused and checked no further.
        Latin1Text latin1 = utf8ToLatin1(cell);
        if (latin1.problem)
            return refuse(row, col, utf8ProblemText(*latin1.problem));
        const std::string text(trimmed(latin1.bytes));
        // This mirrors the export: past lastRecord the file has no such field, so only an empty
        // cell is accepted and nothing is written.
        if (const auto last = lastRecordWith(m_section, column.name); last && record >= *last) {
            if (!text.empty())
                refuse(row, col, "record " + std::to_string(record + 1) + " has no " + column.name +
                                     " in the file; the cell must be empty");
            return;
        }
        // The file writes a terrain effect beyond the keywords as an empty
        // field, which the reader leaves as it was: so does the import.
        const FileForm form = fileFormOf(m_section, column.name);
        if (text.empty() && (form == FileForm::TerrainEffect || form == FileForm::TransformTarget))
            return;
        // storedText reports why it failed through m_problem, not through its return value.
        const std::optional<std::string> stored = storedText(column, text);
        if (!stored)
            return refuse(row, col, m_problem);
        try {
            // setFieldText makes its own checks, and a FieldError it throws becomes a refusal of
            // this cell.
            setFieldText(fieldOf(recordNode, column), m_doc, pathOf(m_section, record, column), *stored);
        } catch (const FieldError& e) {
            refuse(row, col, e.what());
        }
    }

    // The field text a cell stands for, or none with m_problem set.
    std::optional<std::string> storedText(const Column& column, const std::string& text)
    {
        switch (fileFormOf(m_section, column.name)) {
        case FileForm::TerrainEffect:
        case FileForm::TransformTarget: {
            // A terrain effect stores the keyword position as it is. A transform stores the
            // position minus 1, so "yes" at 0 and "no" at 1 both become 0 and "Drt" at 2 becomes
            // 1.
            const std::optional<int> position = terrainKeywordAt(text);
            if (!position)
                return problem("'" + latin1ToUtf8(text) + "' is no terrain keyword (yes, no, Drt to Oce)");
            if (fileFormOf(m_section, column.name) == FileForm::TerrainEffect)
                return std::to_string(*position);
            return std::to_string(*position <= 1 ? 0 : *position - 1);
        }
        case FileForm::LeaderColour: {
            const std::optional<std::int32_t> number = wholeNumber(text);
            if (!number)
                return problem("'" + latin1ToUtf8(text) + "' is not a whole number");
            // This is the reverse of the export, so a file value of 1 is stored as 0.
            return std::to_string(leaderColorFromFile(*number));
        }
        case FileForm::Stored:
            break;
        }
        switch (column.kind) {
        case Kind::Number:
            // A number is stored as the cell's own text once it parses as a whole number.
            if (!wholeNumber(text))
                return problem("'" + latin1ToUtf8(text) + "' is not a whole number");
            return text;
        case Kind::Reference:
            // A code the game lacks is taken only when the file already held
            // it, so that a mistyped code is not stored as a new one.
            if (!isKnownCode(text))
                return problem("'" + latin1ToUtf8(text) + "' is no advance code");
            return text;
        case Kind::Boolean:
            if (text != "true" && text != "false")
                return problem("'" + latin1ToUtf8(text) + "' is neither true nor false");
            return text;
        case Kind::KeyLetter:
            // An empty key letter passes this size check. A single character is then checked as
            // text of width 1.
            if (text.size() > 1)
                return problem("'" + latin1ToUtf8(text) + "' is more than one letter");
            if (auto refusal = textRefusal(text, 1))
                return problem(*refusal);
            return text;
        default:
            // Any other kind is checked as text against the column's width.
            if (auto refusal = textRefusal(text, column.width))
                return problem(*refusal);
            return text;
        }
    }

    bool isKnownCode(std::string_view text) const
    {
        // An empty text counts as known. So does any code in AdvanceCodes or among the original
        // document's unknown codes.
        const auto& unknown = m_original.unknownAdvanceCodes;
        return text.empty() || std::find(AdvanceCodes.begin(), AdvanceCodes.end(), text) != AdvanceCodes.end() ||
               std::find(unknown.begin(), unknown.end(), text) != unknown.end();
    }

    std::optional<std::string> problem(std::string message)
    {
        m_problem = std::move(message);
        return std::nullopt;
    }

    // A female title beside an empty male one would be lost at the next save.
    void checkTitlePairs(std::size_t record, const CsvRow& header, std::size_t row)
    {
        // This reads the leader back from m_doc, after every cell of the row has been written.
        const Leader& leader = m_doc.leaders.records[record];
        for (std::size_t g = 0; g < leader.titles.size(); ++g) {
            const TitlePair& pair = leader.titles[g];
            if (!titlePairIsLost(pair.male.str(), pair.female.str()))
                continue;
            const std::string female = "titles/" + std::to_string(g) + "/1";
            const auto column = std::find_if(header.begin(), header.end(),
                                             [&](const std::string& name) { return trimmed(name) == female; });
            // The message names the government when the table has an entry at index g, and
            // otherwise uses "government g".
            const std::string government =
                g < m_doc.governments.names.size() ? latin1ToUtf8(m_doc.governments.names[g]) : "government " + std::to_string(g);
            // The column is the 1-based position of the pair's "titles/g/1" header cell.
            refuse(row, static_cast<std::size_t>(column - header.begin()) + 1, titlePairRefusal(government));
        }
    }

    const RulesDocument& m_original;
    RulesDocument m_doc;
    Section m_section;
    std::vector<CsvRefusal> m_refusals;
    std::string m_problem;
};

} // namespace

RulesDocument importSectionCsv(const RulesDocument& doc, Section section, std::string_view csv)
{
    // The import object is used once, because run moves its document and refusals out.
    return CsvImport(doc, section).run(csv);
}

} // namespace rules
