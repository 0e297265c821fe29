#include "csv.h"

namespace rules {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(std::string_view text, std::size_t at)
{
    return text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

// Reads a quoted cell from just after its opening quote to just after its
// closing one, a doubled quote standing for one quote; false when the text
// ends before the closing quote.
bool readQuoted(std::string_view text, std::size_t& at, std::string& cell)
{
    while (at < text.size()) {
        if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
                cell += '"';
                at += 2;
                continue;
            }
            ++at;
            return true;
        }
        cell += text[at++];
    }
    return false;
}

} // namespace

std::vector<CsvRow> parseCsv(std::string_view text)
{
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    std::vector<CsvRow> rows;
    if (text.empty())
        return rows;
    CsvRow row;
    std::size_t at = 0;
    while (true) {
        const std::size_t rowNumber = rows.size() + 1;
        const std::size_t columnNumber = row.size() + 1;
        std::string cell;
        if (at < text.size() && text[at] == '"') {
            ++at;
            if (!readQuoted(text, at, cell))
                throw CsvSyntaxError(rowNumber, columnNumber, "a quoted cell has no closing quote");
            if (at < text.size() && text[at] != ',' && !isLineEnd(text, at))
                throw CsvSyntaxError(rowNumber, columnNumber, "a quoted cell goes on after its closing quote");
        } else {
            while (at < text.size() && text[at] != ',' && !isLineEnd(text, at)) {
                if (text[at] == '"')
                    throw CsvSyntaxError(rowNumber, columnNumber, "a quote inside a cell that is not quoted");
                cell += text[at++];
            }
        }
        row.push_back(std::move(cell));
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        rows.push_back(std::move(row));
        row.clear();
        if (at < text.size())
            at += text[at] == '\r' ? 2 : 1;
        if (at >= text.size())
            return rows;
    }
}

std::string csvLine(const CsvRow& cells)
{
    // A row of one empty cell would be an empty line, which some programs skip.
    if (cells.size() == 1 && cells[0].empty())
        return "\"\"\r\n";
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        const std::string& cell = cells[i];
        if (cell.find_first_of(",\"\r\n") == std::string::npos) {
            line += cell;
            continue;
        }
        line += '"';
        for (char c : cell) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

std::vector<CsvRow> parseTsv(std::string_view text)
{
    std::vector<CsvRow> rows;
    CsvRow row;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string cell;
        if (text[at] == '"') {
            ++at;
            readQuoted(text, at, cell); // a cell the text ends in is taken as it stands
            // Whatever follows the closing quote up to the next tab belongs to the cell.
        }
        while (at < text.size() && text[at] != '\t' && !isLineEnd(text, at))
            cell += text[at++];
        row.push_back(std::move(cell));
        if (at < text.size() && text[at] == '\t') {
            ++at;
            // A tab at the very end still opens an (empty) last cell.
            if (at >= text.size())
                row.emplace_back();
            continue;
        }
        rows.push_back(std::move(row));
        row.clear();
        if (at < text.size())
            at += text[at] == '\r' ? 2 : 1;
    }
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}

std::string tsvText(const std::vector<CsvRow>& rows)
{
    std::string text;
    for (const CsvRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += '\t';
            const std::string& cell = row[i];
            if (cell.find_first_of("\t\r\n") == std::string::npos && (cell.empty() || cell.front() != '"')) {
                text += cell;
                continue;
            }
            text += '"';
            for (char c : cell) {
                if (c == '"')
                    text += '"';
                text += c;
            }
            text += '"';
        }
        text += '\n';
    }
    return text;
}

} // namespace rules
