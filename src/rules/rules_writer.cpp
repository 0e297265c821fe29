#include "rules_writer.h"

#include "record_fields.h"
#include "text.h"

#include "rules_comments.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>

namespace rules {

namespace {

namespace c = comments;

void appendNumber(std::string& line, std::int64_t value)
{
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

// Pads with blanks up to `column`; a longer line is left as it is, never cut.
void fillTo(std::string& line, std::size_t column)
{
    if (line.size() < column)
        line.append(column - line.size(), ' ');
}

// A character the file cannot hold in a text (see fileCanHold) would shift
// every record after it; it becomes a blank. The reader can never produce one,
// so a loaded document is written unchanged.
char safeChar(char ch)
{
    return fileCanHold(ch) ? ch : ' ';
}

void appendText(std::string& line, std::string_view text)
{
    for (char ch : text)
        line.push_back(safeChar(ch));
}

// An advance reference outside the code table is a code the file held that the
// game's table lacks, written back as it was read; one that stands for nothing
// is written as an empty code, the same as AdvanceRef 95.
std::string_view codeOf(AdvanceRef ref, const RulesDocument* codes)
{
    if (codes)
        return advanceCode(*codes, ref);
    if (ref < 0 || ref >= kAdvanceCodeSlots)
        return {};
    return AdvanceCodes[static_cast<std::size_t>(ref)];
}

// A terrain effect outside the keyword list is written as an empty field, which
// the reader leaves alone instead of storing a wrong terrain.
std::string_view terrainKeyword(std::int64_t position)
{
    if (position < 0 || position >= kTerrainKeywordCount)
        return {};
    return TerrainKeywords[static_cast<std::size_t>(position)];
}

// Number of records of a table: its names, but never more than the table holds.
std::size_t recordCount(std::size_t names, std::size_t capacity)
{
    return std::min(names, capacity);
}

// The name of record i + 1 of a fixed-size section, empty when the file that
// was loaded did not hold the section. Those sections are written with all
// their records: the reader takes exactly that many lines, so a section written
// short would take the lines after it as its records.
std::string_view nameAt(const std::vector<std::string>& names, std::size_t i)
{
    return i < names.size() ? std::string_view(names[i]) : std::string_view();
}

} // namespace

std::string cosmicLine(int n, std::int32_t value)
{
    std::string line;
    appendNumber(line, value);
    fillTo(line, 8);
    line += "; ";
    if (n >= 1 && n <= kCosmicCount)
        line += c::kCosmicLabels[static_cast<std::size_t>(n - 1)];
    return line;
}

std::string advanceLine(int n, std::string_view name, const Advance& advance, const RulesDocument* codes)
{
    std::string line;
    appendText(line, name);
    line += ',';
    fillTo(line, 20);
    appendNumber(line, advance.aiValue);
    line += ',';
    if (advance.modifier >= 0)
        line += ' ';
    appendNumber(line, advance.modifier);
    line += ",  ";
    for (AdvanceRef preq : {advance.preq1, advance.preq2}) {
        std::string_view code = codeOf(preq, codes);
        line += code;
        line += ", ";
        if (code.size() == 2)
            line += ' ';
    }
    appendNumber(line, advance.epoch);
    line += ", ";
    appendNumber(line, advance.category);
    line += "    ; ";
    // Records beyond the code table (95 and up) have no code of their own.
    line += codeOf(n <= kAdvanceNever ? n : kAdvanceEmpty, nullptr);
    return line;
}

std::string improvementLine(std::string_view name, const Improvement& improvement, const RulesDocument* codes)
{
    // A line that starts with a blank ends the improvement list for the reader,
    // so a name with a leading blank would lose it and every improvement after
    // it. The reader trims names anyway, so trimming here changes nothing else.
    std::string line;
    appendText(line, trimmed(name));
    line += ", ";
    fillTo(line, 26);
    appendNumber(line, improvement.cost);
    line += ',';
    fillTo(line, 30);
    appendNumber(line, improvement.upkeep);
    line += ',';
    fillTo(line, 36);
    line += codeOf(improvement.preq, codes);
    line += ',';
    return line;
}

std::string wonderLine(int w, AdvanceRef expiry, const RulesDocument* codes)
{
    std::string line(codeOf(expiry, codes));
    line += ',';
    fillTo(line, 12);
    line += "; ";
    if (w >= 1 && w <= kWonderCount)
        line += WonderNames[static_cast<std::size_t>(w - 1)];
    return line;
}

namespace {

// A unit number with its suffix letter and the comma after it: "2.,", "3a,".
void appendLettered(std::string& line, const UnitType& unit, std::int32_t UnitType::*member)
{
    appendNumber(line, unit.*member);
    line += fields::fieldOf(fields::kUnitFields, member).letter;
    line += ',';
}

} // namespace

std::string unitLine(std::string_view name, const UnitType& unit, const RulesDocument* codes)
{
    std::string line;
    appendText(line, name);
    line += ',';
    fillTo(line, 14);
    line += codeOf(unit.until, codes);
    line += ',';
    fillTo(line, 19);
    appendNumber(line, unit.domain);
    line += ',';
    if (unit.move < 10)
        line += ' ';
    appendLettered(line, unit, &UnitType::move);
    appendNumber(line, unit.rng);
    line += ", ";
    if (unit.att < 10)
        line += ' ';
    appendLettered(line, unit, &UnitType::att);
    appendLettered(line, unit, &UnitType::def);
    fillTo(line, 38);
    appendLettered(line, unit, &UnitType::hit);
    appendLettered(line, unit, &UnitType::firepwr);
    line += ' ';
    if (unit.cost < 10)
        line += ' ';
    appendNumber(line, unit.cost);
    line += ',';
    appendNumber(line, unit.hold);
    line += ",  ";
    appendNumber(line, unit.role);
    line += ", ";
    line += codeOf(unit.preq, codes);
    line += ',';
    fillTo(line, 60);
    // Flags cut to 15 characters can end in a blank, which the reader trims.
    appendText(line, trimmed(unit.flags.str()));
    return line;
}

// Irrigation and mining share one layout: the terrain the work turns the
// square into, then from a fixed column its bonus, turns (two wide) and the
// AI's preference.
void appendWorkColumns(std::string& line, std::int64_t result, std::size_t column, std::int64_t bonus, std::int64_t turns,
                       std::int64_t ai)
{
    line += terrainKeyword(result);
    line += ", ";
    fillTo(line, column);
    appendNumber(line, bonus);
    line += ',';
    if (turns < 10)
        line += ' ';
    appendNumber(line, turns);
    line += ", ";
    appendNumber(line, ai);
}

std::string terrainLine(int n, std::string_view name, const Terrain& terrain)
{
    std::string line;
    appendText(line, name);
    line += ',';
    fillTo(line, 12);
    appendNumber(line, terrain.movecost);
    line += ',';
    appendNumber(line, terrain.defense);
    line += ",  ";
    appendNumber(line, terrain.food);
    line += ',';
    appendNumber(line, terrain.shields);
    line += ',';
    appendNumber(line, terrain.trade);
    line += ',';
    // The special resources (records 12 on) carry only the production values.
    if (n > kBaseTerrainCount)
        return line;
    line += "   ";
    appendWorkColumns(line, terrain.irrigate, 32, terrain.irrigateBonus, terrain.irrigateTurns, terrain.aiIrrigate);
    line += ",   ";
    appendWorkColumns(line, terrain.mine, 48, terrain.mineBonus, terrain.mineTurns, terrain.aiMine);
    line += ",  ";
    // Transform 0 means "none" and is written as "no", the keyword after "yes".
    line += terrainKeyword(std::int64_t{terrain.transform} + 1);
    line += ',';
    fillTo(line, 65);
    line += "; ";
    line += terrainKeyword(std::int64_t{n} + 1);
    return line;
}

std::string governmentLine(std::string_view name, const Government& government)
{
    std::string line;
    appendText(line, name);
    line += ',';
    fillTo(line, 16);
    appendText(line, trimmed(government.maleTitle.str()));
    line += ',';
    fillTo(line, 29);
    const std::string_view female = trimmed(government.femaleTitle.str());
    appendText(line, female);
    // The reader drops an empty field at the very end of a line; without a
    // female title the line would lack the field the reader needs.
    if (female.empty())
        line += ',';
    return line;
}

std::string leaderLine(std::string_view plural, const Leader& leader)
{
    std::string line;
    appendText(line, trimmed(leader.leader.str()));
    line += ',';
    fillTo(line, 14);
    appendText(line, trimmed(leader.leaderFemale.str()));
    line += ',';
    fillTo(line, 35);
    line += leader.isMale ? "0, " : "1, ";
    appendNumber(line, leaderColorInFile(leader.color));
    line += ", ";
    appendNumber(line, leader.style);
    line += ", ";
    appendText(line, plural);
    line += ',';
    fillTo(line, 57);
    // Texts cut to 23 characters can end in a blank, which the reader trims.
    appendText(line, trimmed(leader.adjective.str()));
    line += ", ";
    fillTo(line, 69);
    for (std::int32_t value : {leader.attack, leader.expand, leader.civilize}) {
        if (value >= 0)
            line += ' ';
        appendNumber(line, value);
        line += ", ";
    }
    fillTo(line, 85);
    bool anyTitle = false;
    bool lastFemaleEmpty = false;
    for (int g = 0; g < kGovernmentCount; ++g) {
        const TitlePair& pair = leader.titles[static_cast<std::size_t>(g)];
        if (pair.male.empty())
            continue;
        if (anyTitle)
            line += ", ";
        appendNumber(line, g);
        line += ", ";
        appendText(line, trimmed(pair.male.str()));
        line += ", ";
        appendText(line, trimmed(pair.female.str()));
        anyTitle = true;
        lastFemaleEmpty = trimmed(pair.female.str()).empty();
    }
    line = std::string(trimmed(line));
    // The reader drops an empty field at the very end of a line, so a last
    // triple with no female title would lose a field and the reader would take
    // the triples in the wrong groups of three, moving titles to another
    // government. A closing comma keeps the empty field.
    if (lastFemaleEmpty)
        line += ',';
    return line;
}

std::string caravanLine(std::string_view name)
{
    std::string line;
    appendText(line, trimmed(name));
    line += ',';
    return line;
}

std::string orderLine(std::string_view name, char key)
{
    std::string line;
    appendText(line, trimmed(name));
    line += ',';
    fillTo(line, 20);
    // No key letter (or a blank, which the reader would trim away) is written as
    // an empty last field, so the line still has the field the reader expects.
    if (static_cast<unsigned char>(key) > ' ')
        line += safeChar(key);
    else
        line += ',';
    return line;
}

std::string nameLine(std::string_view name)
{
    std::string line;
    appendText(line, trimmed(name));
    // An empty line has no field for the reader; a lone comma is an empty name.
    if (line.empty())
        line = ",";
    return line;
}

namespace {

// A record line that starts with "@" is taken for a section keyword when it is
// the last line of a fixed-size section, and one that starts with "@" or ";"
// ends the advance and improvement lists. The reader trims every field of
// blanks and control characters, so a leading `lead` keeps the name or code as
// it is. Improvements take a tab: a line that starts with a blank ends their
// list too.
std::string keptOffKeywords(std::string line, char lead = ' ')
{
    if (!line.empty() && (line[0] == '@' || line[0] == ';'))
        line.insert(line.begin(), lead);
    return line;
}

// Builds the file in one string; every line ends with CR LF.
class FileText {
public:
    void line(std::string_view text)
    {
        m_text += text;
        m_text += "\r\n";
    }
    void separator() { line(";"); }
    void empty(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            line({});
    }
    template <std::size_t N>
    void lines(const std::array<std::string_view, N>& block)
    {
        for (std::string_view text : block)
            line(text);
    }
    // ";", the title, ";": how most sections open.
    void title(std::string_view text)
    {
        separator();
        line(text);
        separator();
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The commented example of a unit line that follows the units section.
UnitType exampleUnit()
{
    UnitType unit;
    unit.until = kAdvanceNil;
    unit.domain = 0;
    unit.move = 2;
    unit.rng = 0;
    unit.att = 3;
    unit.def = 2;
    unit.hit = 2;
    unit.firepwr = 1;
    unit.cost = 5;
    unit.hold = 0;
    unit.role = 0;
    unit.preq = 91;   // U1, the first user-defined advance
    unit.flags = UnitFlags("000000000000010");
    return unit;
}

// The two example leader lines after the leaders section. The reader takes
// exactly 21 leader lines, so it never reads these.
Leader exampleLeader(bool withTitle)
{
    Leader leader;
    leader.leader = Title(withTitle ? "Orvald" : "Cennick");
    leader.leaderFemale = Title(withTitle ? "Ysolde" : "Maera");
    leader.isMale = withTitle;
    leader.color = withTitle ? 2 : 5;
    leader.style = withTitle ? 3 : 1;
    leader.adjective = Title(withTitle ? "Fennish" : "Ostrian");
    leader.attack = withTitle ? 1 : -1;
    leader.expand = withTitle ? -1 : 1;
    leader.civilize = withTitle ? 1 : 0;
    if (withTitle)
        leader.titles[2] = TitlePair{"High Thane", "High Thaness"};
    return leader;
}

} // namespace

std::string rulesText(const RulesDocument& doc)
{
    FileText file;

    // Header
    file.separator();
    file.line(c::kGameTitle);
    file.lines(c::kPublisherNotice);
    file.separator();
    file.lines(c::kChangeWarning);
    file.separator();
    file.empty();

    // Cosmic principles
    file.title(c::kCosmicTitle);
    file.lines(c::kCosmicIntro);
    file.separator();
    file.line("@COSMIC");
    for (int n = 1; n <= kCosmicCount; ++n)
        file.line(cosmicLine(n, doc.cosmic[static_cast<std::size_t>(n - 1)]));
    file.empty();

    // Advances
    file.title(c::kAdvancesTitle);
    file.lines(c::kAiValue);
    file.lines(c::kModifier);
    file.line(c::kPrerequisites);
    file.separator();
    file.lines(c::kEpochLegend);
    file.separator();
    file.lines(c::kCategoryLegend);
    file.separator();
    file.line("@CIVILIZE");
    const std::size_t advances = recordCount(doc.advances.names.size(), kAdvanceCapacity);
    for (std::size_t i = 0; i < advances; ++i)
        file.line(keptOffKeywords(advanceLine(static_cast<int>(i + 1), doc.advances.names[i], doc.advances.records[i], &doc)));
    file.separator();   // ends the advance list for the reader
    file.lines(c::kUserAdvances);
    file.separator();
    file.lines(c::kUserAdvanceCodes);
    file.separator();
    file.empty();

    // Improvements
    file.title(c::kImprovementsTitle);
    file.line(c::kImprovementColumns);
    file.separator();
    file.line("@IMPROVE");
    const std::size_t improvements = recordCount(doc.improvements.names.size(), kImprovementCapacity);
    for (std::size_t i = 0; i < improvements; ++i)
        file.line(keptOffKeywords(improvementLine(doc.improvements.names[i], doc.improvements.records[i], &doc), '\t'));
    file.line(" ");   // a line starting with a blank ends the improvement list for the reader

    // Wonder expiry
    file.separator();
    file.lines(c::kWonderHeading);
    file.separator();
    file.line("@ENDWONDER");
    for (int w = 1; w <= kWonderCount; ++w)
        file.line(keptOffKeywords(wonderLine(w, doc.wonderExpiry[static_cast<std::size_t>(w - 1)], &doc)));
    file.empty(2);

    // Unit types
    file.title(c::kUnitsTitle);
    file.line(c::kUnitColumns);
    file.separator();
    file.lines(c::kUntilMoveRange);
    file.separator();
    file.lines(c::kDomain);
    file.separator();
    file.lines(c::kCombat);
    file.separator();
    file.lines(c::kCostHold);
    file.separator();
    file.lines(c::kRole);
    file.separator();
    file.lines(c::kUnitPreq);
    file.separator();
    file.lines(c::kFlagWarning);
    file.separator();
    for (int bit = 0; bit < kFlagCount; ++bit) {
        std::string pattern(kFlagCount, '0');
        pattern[static_cast<std::size_t>(kFlagCount - 1 - bit)] = '1';
        file.line(";   " + pattern + " = " + std::string(c::kFlagLabels[static_cast<std::size_t>(bit)]));
    }
    file.separator();
    file.separator();
    file.line("@UNITS");
    for (std::size_t i = 0; i < std::size_t{kUnitCount}; ++i)
        file.line(keptOffKeywords(unitLine(nameAt(doc.units.names, i), doc.units.records[i], &doc)));
    file.empty();
    file.separator();
    file.lines(c::kExtraUnits);
    file.separator();
    file.lines(c::kExtraUnitUse);
    file.separator();
    file.lines(c::kExtraUnitSounds);
    file.separator();
    file.line(c::kIdeas);
    file.separator();
    file.line(";" + unitLine("Skirmishers", exampleUnit()));
    file.separator();
    file.empty(2);

    // Terrain
    file.title(c::kTerrainTitle);
    file.lines(c::kTerrainColumns);
    file.separator();
    file.lines(c::kTerrainDefense);
    file.separator();
    file.lines(c::kTerrainEffects);
    file.separator();
    file.lines(c::kTerrainBonus);
    file.separator();
    file.lines(c::kTerrainTurns);
    file.separator();
    file.lines(c::kTerrainAi);
    file.separator();
    file.line("@TERRAIN");
    for (std::size_t i = 0; i < std::size_t{kTerrainCount}; ++i)
        file.line(keptOffKeywords(terrainLine(static_cast<int>(i + 1), nameAt(doc.terrain.names, i), doc.terrain.records[i])));
    file.empty(4);

    // Governments
    file.line("@GOVERNMENTS");
    for (std::size_t i = 0; i < std::size_t{kGovernmentCount}; ++i)
        file.line(keptOffKeywords(governmentLine(nameAt(doc.governments.names, i), doc.governments.records[i])));
    file.empty();

    // Leaders
    file.title(c::kLeadersTitle);
    file.lines(c::kLeaderColumns);
    file.separator();
    file.lines(c::kLeaderFemale);
    file.separator();
    file.lines(c::kLeaderLooks);
    file.separator();
    file.lines(c::kLeaderTemper);
    file.separator();
    file.lines(c::kLeaderGovt);
    file.separator();
    file.lines(c::kLeaderTitles);
    file.separator();
    file.line("@LEADERS");
    for (std::size_t i = 0; i < std::size_t{kLeaderCount}; ++i)
        file.line(keptOffKeywords(leaderLine(nameAt(doc.leaders.names, i), doc.leaders.records[i])));
    file.empty();
    file.line(leaderLine("Fennmen", exampleLeader(true)));
    file.line(leaderLine("Ostrians", exampleLeader(false)));
    file.empty(3);

    // Trading commodities
    file.title(c::kCaravanTitle);
    file.line("@CARAVAN");
    for (std::size_t i = 0; i < std::size_t{kCaravanCount}; ++i)
        file.line(keptOffKeywords(caravanLine(nameAt(doc.caravan, i))));
    file.empty(2);

    // Unit orders
    file.line("@ORDERS");
    for (std::size_t i = 0; i < std::size_t{kOrderCount}; ++i)
        file.line(keptOffKeywords(orderLine(nameAt(doc.orders.names, i), doc.orders.keys[i])));
    file.empty(2);

    // Difficulty levels
    file.line("@DIFFICULTY");
    for (std::size_t i = 0; i < std::size_t{kDifficultyCount}; ++i)
        file.line(keptOffKeywords(nameLine(nameAt(doc.difficulty, i))));
    file.empty();

    // Attitudes
    file.line("@ATTITUDES");
    for (std::size_t i = 0; i < std::size_t{kAttitudeCount}; ++i)
        file.line(keptOffKeywords(nameLine(nameAt(doc.attitudes, i))));
    file.empty(14);

    return file.take();
}

void writeRules(std::ostream& out, const RulesDocument& doc)
{
    const std::string text = rulesText(doc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out)
        throw runtime::EInOutError(runtime::ioErrorText(EIO));
}

runtime::SaveOutcome saveRulesFile(const std::string& path, const RulesDocument& doc)
{
    return runtime::writeFileAtomically(path, [&doc](std::ostream& out) { writeRules(out, doc); });
}

} // namespace rules
