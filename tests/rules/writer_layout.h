// The expected layout of a written rules file, block by block, a walk that
// compares the lines of a file with it, and the reader's way of cutting a
// record line into fields. Shared by the writer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Record counts of the sections whose length varies with the document.
struct Counts {
    std::size_t advances, improvements, units, terrain, governments, leaders, caravan, orders, difficulty, attitudes;
};

inline constexpr Counts kFullCounts{93, 67, 54, 33, 7, 21, 16, 11, 6, 9};

// Splits the file at its CR LF line ends; the text after the last one must be empty.
inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// One step of the expected layout: an exact line, or a number of lines of a kind.
struct Step {
    enum Kind { Exact, Comments, Records, Empty } kind;
    std::string text;
    std::size_t count = 1;
};

inline Step X(std::string text) { return {Step::Exact, std::move(text), 1}; }
inline Step C(std::size_t count) { return {Step::Comments, {}, count}; }
inline Step R(std::size_t count) { return {Step::Records, {}, count}; }
inline Step E(std::size_t count) { return {Step::Empty, {}, count}; }
inline const Step S = {Step::Exact, ";", 1};

inline std::vector<Step> expectedLayout(const Counts& n)
{
    return {
        // header
        S, X(";   TARVENOR GAME DATA"), C(1), S, C(5), S, E(1),
        // cosmic principles
        S, X(";   Cosmic Principles"), S, C(4), S, X("@COSMIC"), R(22), E(1),
        // advances
        S, X(";   Tarvenor Advances"), S, C(10), X(";     preq1, preq2 = Prerequisites"), S, C(5), S, C(6), S,
        X("@CIVILIZE"), R(n.advances), S, C(3), S, C(3), S, E(1),
        // improvements
        S, X(";  City Improvements"), S, X(";   cost(x10), upkeep, preq"), S, X("@IMPROVE"), R(n.improvements),
        X(" "),
        // wonder expiry
        S, C(1), S, X("@ENDWONDER"), R(28), E(2),
        // unit types
        S, X(";    Unit Types"), S,
        X("; until, domain,  move,rng,  att,def  hit,firepwr  cost,hold,  role, preq,  flags"), S, C(3), S, C(4),
        S, C(4), S, C(2), S, C(12), S, C(1), S, C(4), S, C(15), S, S, X("@UNITS"), R(n.units), E(1), S, C(7), S,
        C(6), S, C(3), S, X("; Ideas:"), S, C(1), S, E(2),
        // terrain
        S, X(";  Terrain"), S, X(";  Movecost, defense,   food, shields, trade,"),
        X(";        . . .  Irrigate, bonus, #turns, ai-irrigate,"), X(";        . . .  Mine,     bonus, #turns, ai-mine"),
        X(";        . . .  Transform"), S, C(2), S, C(2), S, C(1), S, C(1), S, C(9), S, X("@TERRAIN"), R(n.terrain),
        E(4),
        // governments
        X("@GOVERNMENTS"), R(n.governments), E(1),
        // leaders
        S, X(";   Leaders"), S, X(";   leader, female, color, style, plural, adjective, ..."),
        X(";           ...attack, expand, civilize, ..."), X(";           ...govt, male, female...<repeat>"), S, C(1),
        S, C(6), S, C(3), S, C(1), S, C(1), S, X("@LEADERS"), R(n.leaders), E(1), R(2), E(3),
        // trading commodities
        S, X(";   Trading Commodities"), S, X("@CARAVAN"), R(n.caravan), E(2),
        // the short lists
        X("@ORDERS"), R(n.orders), E(2), X("@DIFFICULTY"), R(n.difficulty), E(1), X("@ATTITUDES"),
        R(n.attitudes), E(14),
    };
}

// Walks the lines along the layout; returns the first difference, or "" when they agree.
inline std::string compareLayout(const std::vector<std::string>& lines, const std::vector<Step>& layout)
{
    std::size_t at = 0;
    for (std::size_t s = 0; s < layout.size(); ++s) {
        const Step& step = layout[s];
        for (std::size_t k = 0; k < step.count; ++k, ++at) {
            const std::string where = "step " + std::to_string(s) + ", line " + std::to_string(at + 1);
            if (at >= lines.size())
                return where + ": the file ends early";
            const std::string& line = lines[at];
            bool ok = false;
            switch (step.kind) {
            case Step::Exact: ok = line == step.text; break;
            case Step::Comments: ok = line.size() > 1 && line[0] == ';'; break;
            case Step::Records: ok = !line.empty() && line[0] != ';' && line[0] != '@' && line[0] != ' '; break;
            case Step::Empty: ok = line.empty(); break;
            }
            if (!ok)
                return where + ": unexpected \"" + line + "\"";
        }
    }
    if (at != lines.size())
        return std::to_string(lines.size() - at) + " lines after the end of the layout, first \"" + lines[at] + "\"";
    return {};
}

// A field or line without its outer blanks and control characters, as the reader takes it.
inline std::string trim(std::string text)
{
    auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// The fields as the reader cuts a record line: the line and every piece lose
// their outer blanks and control characters, and a comma at the very end
// gives no empty last field.
inline std::vector<std::string> readerFields(std::string line)
{
    line = trim(line);
    std::vector<std::string> fields;
    if (line.empty())
        return fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(trim(line.substr(start, comma - start)));
    if (start < line.size())
        fields.push_back(trim(line.substr(start)));
    return fields;
}

} // namespace testsupport
