// A list section of a rules document as a spreadsheet and back: one row per
// record under a header of the dump's field names, each cell the field as the
// rules file writes it (an advance code, a terrain keyword, the leader colour
// from 1, the flags' bit string), in UTF-8.
#pragma once

#include "rules_document.h"
#include "sections.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

// The section whose dump key is `key`, among the ten list sections a
// spreadsheet can hold (not the cosmic values, not the wonders' expiry).
std::optional<Section> csvSectionOfKey(std::string_view key);

// The dump keys of those sections, in file order.
std::vector<std::string_view> csvSectionKeys();

// The header: the dump's field names of one record ("name", "att",
// "titles/3/0"); a section of plain names has the one column "name".
std::vector<std::string> csvColumns(Section section);

// The section as CSV text with CR LF line ends.
std::string exportSectionCsv(const RulesDocument& doc, Section section);

// A cell the section cannot take; `row` and `column` count from 1, the header
// being row 1.
struct CsvRefusal {
    std::size_t row = 0;
    std::size_t column = 0;
    std::string message;
};

// CSV that cannot be taken: a refused cell (every one is listed), or a fault
// of the whole table (a missing, unknown or repeated column, a wrong number of
// rows), which leaves `refusals` empty.
class CsvImportError : public std::runtime_error {
public:
    CsvImportError(const std::string& message, std::vector<CsvRefusal> refusals = {})
        : std::runtime_error(message), refusals(std::move(refusals))
    {
    }
    std::vector<CsvRefusal> refusals;
};

// `doc` with the section replaced by the CSV's records. Columns may come in any
// order, but each field must have exactly one. The advances and improvements
// take as many rows as their tables hold; every other section exactly its
// record count. Throws CsvImportError; nothing of `doc` changes.
RulesDocument importSectionCsv(const RulesDocument& doc, Section section, std::string_view csv);

} // namespace rules
