// Comma-separated values as RFC 4180 has them: what spreadsheets (LibreOffice
// Calc, Excel) read and write. Cells are byte strings; the caller decides
// their encoding.
//
// Debian's libcsv would do the reading, but there is no build of it for the
// MinGW Windows tool, and the format is small enough to read here.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

using CsvRow = std::vector<std::string>;

// Text that is not well-formed CSV; `row` and `column` count from 1.
class CsvSyntaxError : public std::runtime_error {
public:
    CsvSyntaxError(std::size_t row, std::size_t column, const std::string& message)
        : std::runtime_error(message), row(row), column(column)
    {
    }
    std::size_t row;
    std::size_t column;
};

// The rows of `text`. Lines may end in CR LF or LF; the last line break is
// optional. A quoted cell may hold commas, quotes (doubled) and line breaks.
// A UTF-8 byte order mark at the start is skipped. Throws CsvSyntaxError.
std::vector<CsvRow> parseCsv(std::string_view text);

// One row as a CSV line with its CR LF; a cell is quoted only when it must be.
std::string csvLine(const CsvRow& cells);

// Tab-separated text as spreadsheets put a block of cells on the clipboard
// (LibreOffice Calc, Excel): cells split at tabs, rows at line breaks, a cell
// that holds a tab, a line break or starts with a quote quoted as in CSV. A
// quote inside a cell that is not quoted is an ordinary character there, and
// the line break after the last row is optional. Never fails: a quoted cell
// without its closing quote runs to the end of the text.
std::vector<CsvRow> parseTsv(std::string_view text);

// Rows as such text, each row ended by a line feed.
std::string tsvText(const std::vector<CsvRow>& rows);

} // namespace rules
