// A list section of a rules document as a table: one row per record, one
// column per field, each cell the text the section's editor shows for the
// field (a choice or a reference by its entry in the editor's list, the
// unit flags as their string of 0 and 1). Setting cells takes such texts and
// keeps to the editor's rules: the same ranges, lists and refusals, and the
// leaders' title pairs kept as the editor keeps them. The table window shows
// and edits a section through this; a block pasted from a spreadsheet is set
// here whole or not at all.
#pragma once

#include "field_ranges.h"
#include "rules_document.h"
#include "sections.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

namespace schema { struct Node; }

struct TableColumn {
    enum class Kind {
        Text,
        Number,
        Choice,     // a number or a reference, shown as its entry of `entries`
        Boolean,    // "Female" or "Male", as the leaders editor's radio pair
        Flags,      // the unit flags: fifteen characters of 0 and 1
        KeyLetter,  // an order's key: one character; an empty text keeps the key
    };
    std::string field;      // within the record, as placeOf names it ("att", "titles/3/0"; "" for a list of names)
    std::string caption;    // UTF-8
    Kind kind = Kind::Text;
    // The editor's limits for the field; null for the unit flags, the
    // leaders' "Default", and fields no editor changes.
    const FieldRange* range = nullptr;
    // No editor changes the field (the names of improvements and terrain).
    bool readOnly = false;
    std::vector<std::string> entries;  // Choice and Boolean: entry k stands for value k (UTF-8)
};

struct TableCell {
    std::string text;                   // as shown, UTF-8
    std::optional<std::int64_t> order;  // numbers and choices: the value stored, which sorting goes by
};

// A cell to set: its row and column (from 0) and the text typed or pasted (UTF-8).
struct CellText {
    std::size_t row = 0;
    std::size_t column = 0;
    std::string text;
};

// A value the cell cannot take; what() names the record and the column
// ("Clubmen, Attack: 'x' is not a valid integer value").
class CellRefused : public std::runtime_error {
public:
    CellRefused(std::size_t row, std::size_t column, const std::string& message)
        : std::runtime_error(message), row(row), column(column)
    {
    }
    std::size_t row;
    std::size_t column;
};

class SectionTable {
public:
    // One of the ten list sections (not the cosmic values, not the wonders).
    explicit SectionTable(Section section);

    Section section() const { return m_section; }
    const std::vector<TableColumn>& columns() const { return m_columns; }
    // The column of the record's name, which the table's filter looks in: the first.
    static constexpr std::size_t kNameColumn = 0;

    // The column's heading: its caption, for a leader's titles the
    // government's name as the leaders editor labels the row ("Despotism Male").
    std::string header(const RulesDocument& doc, std::size_t column) const;

    // The records the section's editor lists.
    std::size_t rowCount(const RulesDocument& doc) const;
    // Every cell, row by row.
    std::vector<std::vector<TableCell>> cells(const RulesDocument& doc) const;
    TableCell cell(const RulesDocument& doc, std::size_t row, std::size_t column) const;
    // Whether the editor changes the field of this record at all (the terrain
    // editor's change fields are for the base types only).
    bool editable(std::size_t row, std::size_t column) const;
    // The field's path in the document ("/units/3/att").
    std::string path(std::size_t row, std::size_t column) const;
    // How messages name the row: the record's name, or "#4" (from 1) when it has none. UTF-8.
    std::string rowLabel(const RulesDocument& doc, std::size_t row) const;

    // `doc` with the cells set, in the order given. A text equal to what the
    // cell shows is no change and is not checked, so that a block copied from
    // the table pastes back as it was. Throws CellRefused for the first cell
    // that cannot take its text; nothing of `doc` changes then.
    RulesDocument withCells(const RulesDocument& doc, const std::vector<CellText>& cells) const;

private:
    // Sets one cell, after checking it. A leader's title is checked but not
    // set: its text is returned, for the pair to be set whole.
    std::optional<std::string> setCell(RulesDocument& doc, const schema::Node& list, const CellText& cell) const;
    [[noreturn]] void refuse(const RulesDocument& doc, const CellText& cell, const std::string& reason) const;
    // The government of a leader's title column and whether it is the female title.
    std::optional<std::pair<std::size_t, bool>> titleOf(std::size_t column) const;

    Section m_section;
    bool m_plainNames = false;  // the records are their names alone (caravan goods, ...)
    std::vector<TableColumn> m_columns;
};

// The ten sections a table shows, in the order of the file.
const std::vector<Section>& tableSections();

} // namespace rules
