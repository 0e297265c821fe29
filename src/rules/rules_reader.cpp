#include "rules_reader.h"

#include "record_fields.h"
#include "text.h"

#include "runtime/file_backups.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace rules {

namespace {

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Hands out the lines of a rules text. A line ends at CR; an LF right after it
// belongs to the line end. A text without any CR has Unix line ends, and there
// each LF ends a line; in a text with CR line ends an LF elsewhere is an
// ordinary character, so a stray one next to a CR LF adds no line. Ctrl-Z ends
// the text; past the end every line is empty.
class LineSource {
public:
    explicit LineSource(std::string_view text)
        : m_text(text.substr(0, text.find('\x1a'))),
          m_lineEnds(m_text.find('\r') == std::string_view::npos ? '\n' : '\r')
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    // The number of the line `next` returned last, from 1.
    int lineNumber() const { return m_lineNumber; }

    std::string_view next()
    {
        ++m_lineNumber;
        if (atEnd())
            return {};
        const size_t start = m_pos;
        const size_t end = m_text.find(m_lineEnds, start);
        if (end == std::string_view::npos) {
            m_pos = m_text.size();
            return m_text.substr(start);
        }
        m_pos = end + 1;
        if (m_text[end] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
        return m_text.substr(start, end - start);
    }

private:
    std::string_view m_text;
    char m_lineEnds;   // '\r', or '\n' in a text that holds no CR
    size_t m_pos = 0;
    int m_lineNumber = 0;
};

// The fields of one record line; asking for a field the line lacks is the
// "List index out of bounds" error of the whole load.
class Fields {
public:
    explicit Fields(std::vector<std::string> fields) : m_fields(std::move(fields)) {}

    const std::string& operator[](size_t index) const
    {
        if (index >= m_fields.size())
            throw runtime::EListError(static_cast<long long>(index));
        return m_fields[index];
    }
    size_t size() const { return m_fields.size(); }

private:
    std::vector<std::string> m_fields;
};

// The unit lines are cut at every comma without trimming the line first, so a
// comma at the end does give an empty last field.
std::vector<std::string> splitAtEveryComma(std::string_view line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.emplace_back(trimmed(line.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

// Parses sign and digits ("$" for hex) from the start of `s`; `consumed` tells
// how many characters fitted. Values beyond 32 bits are held at the nearest end;
// hex up to $FFFFFFFF is a 32-bit pattern, as the game's runtime reads it.
struct ParsedNumber {
    std::int32_t value = 0;
    size_t consumed = 0;
    bool hasDigits = false;
    bool overflow = false;
};

ParsedNumber parseNumber(std::string_view s)
{
    ParsedNumber result;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    constexpr unsigned long long kCap = 0x1'0000'0000ULL;
    unsigned long long magnitude = 0;
    if (i < s.size() && s[i] == '$') {
        ++i;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            result.hasDigits = true;
            magnitude = std::min(magnitude * 16 + static_cast<unsigned>(digit), kCap);
        }
        if (magnitude >= kCap) {
            result.overflow = true;
            result.value = negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
        } else {
            const auto bits = static_cast<std::uint32_t>(magnitude);
            const auto pattern = static_cast<std::int32_t>(bits);
            result.value = negative ? static_cast<std::int32_t>(0u - bits) : pattern;
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            result.hasDigits = true;
            magnitude = std::min(magnitude * 10 + static_cast<unsigned>(s[i] - '0'), kCap);
        }
        const long long signedValue = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        if (signedValue > std::numeric_limits<std::int32_t>::max()) {
            result.overflow = true;
            result.value = std::numeric_limits<std::int32_t>::max();
        } else if (signedValue < std::numeric_limits<std::int32_t>::min()) {
            result.overflow = true;
            result.value = std::numeric_limits<std::int32_t>::min();
        } else {
            result.value = static_cast<std::int32_t>(signedValue);
        }
    }
    result.consumed = i;
    if (!result.hasDigits)
        result.value = 0;
    return result;
}

// Reads one terrain keyword field; `first` is the smallest list position that
// counts. Returns -1 when the field is no keyword.
int terrainKeywordPosition(std::string_view field)
{
    for (size_t p = 0; p < TerrainKeywords.size(); ++p) {
        if (TerrainKeywords[p] == field)
            return static_cast<int>(p);
    }
    return -1;
}

class Reader {
public:
    Reader(std::string_view text, RulesDocument& doc, SourceLines* sourceLines)
        : m_lines(text), m_doc(doc), m_sourceLines(sourceLines)
    {
    }

    void run()
    {
        try {
            readSections();
        } catch (...) {
            if (m_sourceLines)
                m_sourceLines->failedLine = m_lines.lineNumber();
            throw;
        }
    }

private:
    void readSections()
    {
        std::string current = " ";
        while (!m_lines.atEnd()) {
            current = m_lines.next();
            while ((current.empty() || current[0] != '@') && !m_lines.atEnd())
                current = m_lines.next();
            // The keywords are tried in this fixed order against whatever line the
            // previous section stopped at.
            if (startsWith(current, "@COSMIC")) current = readCosmic();
            if (startsWith(current, "@CIVILIZE")) current = readAdvances();
            if (startsWith(current, "@IMPROVE")) current = readImprovements();
            if (startsWith(current, "@ENDWONDER")) current = readWonders();
            if (startsWith(current, "@UNITS")) current = readUnits();
            if (startsWith(current, "@TERRAIN")) current = readTerrain();
            if (startsWith(current, "@GOVERNMENTS")) current = readGovernments();
            if (startsWith(current, "@LEADERS")) current = readLeaders();
            if (startsWith(current, "@CARAVAN")) current = readNameList(Section::Caravan, m_doc.caravan, kCaravanCount);
            if (startsWith(current, "@ORDERS")) current = readOrders();
            if (startsWith(current, "@DIFFICULTY")) current = readNameList(Section::Difficulty, m_doc.difficulty, kDifficultyCount);
            if (startsWith(current, "@ATTITUDES")) current = readNameList(Section::Attitudes, m_doc.attitudes, kAttitudeCount);
        }
    }

    // Notes where a section starts; its record lines follow through `noteRecord`.
    void noteSection(Section section)
    {
        m_section = section;
        if (!m_sourceLines)
            return;
        m_sourceLines->keywordLine[sectionIndex(section)] = m_lines.lineNumber();
        m_sourceLines->recordLines[sectionIndex(section)].clear();
    }

    std::string nextRecordLine()
    {
        std::string line(m_lines.next());
        if (m_sourceLines)
            m_sourceLines->recordLines[sectionIndex(m_section)].push_back(m_lines.lineNumber());
        return line;
    }

    // A text for a field of `width` characters; a longer one is noted before
    // the field cuts it.
    const std::string& fitted(const std::string& text, size_t width, size_t record, std::string_view field)
    {
        if (m_sourceLines && text.size() > width)
            m_sourceLines->cutTexts.push_back(
                CutText{m_section, static_cast<int>(record + 1), std::string(field), text.size(), width});
        return text;
    }

    // A number read leniently; a text that is not one whole number is noted,
    // so that the check can say what was read instead.
    std::int32_t number(std::string_view text, size_t record, std::string_view field)
    {
        const std::int32_t value = lenientNumber(text);
        // The last field of a line may carry a comment: "3    ; Ast".
        const std::string_view number = trimmed(text.substr(0, text.find(';')));
        if (m_sourceLines && !isWholeNumber(number))
            noteLenient(record, field, number, value, false);
        return value;
    }

    // A unit's number with its one-letter suffix ("1a", "2."): the number is
    // what stands before the last character.
    std::int32_t numberWithLetter(const std::string& text, size_t record, std::string_view field)
    {
        const std::string_view digits = std::string_view(text).substr(0, text.empty() ? 0 : text.size() - 1);
        const std::int32_t value = lenientNumber(digits);
        if (m_sourceLines) {
            const bool letterMissing = !text.empty() && std::isdigit(static_cast<unsigned char>(text.back()));
            if (letterMissing || !isWholeNumber(digits))
                noteLenient(record, field, text, value, letterMissing);
        }
        return value;
    }

    void noteLenient(size_t record, std::string_view field, std::string_view text, std::int32_t value,
                     bool letterMissing)
    {
        m_sourceLines->lenientNumbers.push_back(LenientNumber{m_section, static_cast<int>(record + 1),
                                                              std::string(field), std::string(text), value,
                                                              letterMissing});
    }

    static bool isWholeNumber(std::string_view text)
    {
        text = trimmed(text);
        const ParsedNumber n = parseNumber(text);
        return n.hasDigits && n.consumed == text.size() && !n.overflow;
    }

    // Reads record `k` from its line's fields, column by column in the order
    // of `list`; a field the line lacks stops the load at the first one
    // missing, and a field the record does not have (terrain's work fields
    // for the special resources) is not looked at.
    template <class Record, size_t N>
    void readRecord(const fields::Field<Record> (&list)[N], const Fields& f, size_t k, Record& record,
                    std::vector<std::string>& names)
    {
        using fields::Form;
        for (size_t column = 0; column < N; ++column) {
            const fields::Field<Record>& field = list[column];
            if (!field.holdsFor(k))
                continue;
            const std::string& text = f[column];
            switch (field.form) {
            case Form::Name:
                names.push_back(text);
                break;
            case Form::Number:
                record.*field.number = number(text, k, field.key);
                break;
            case Form::LetteredNumber:
                record.*field.number = numberWithLetter(text, k, field.key);
                break;
            case Form::StrictNumber:
                record.*field.number = strictNumber(text);
                break;
            case Form::Reference:
                record.*field.number = m_codes.find(text);
                break;
            case Form::Title:
                record.*field.title = fitted(text, kTitleWidth, k, field.key);
                break;
            case Form::Flags:
                record.*field.flags = fitted(text, kFlagCount, k, field.key);
                break;
            case Form::TerrainEffect:
                // An unrecognised keyword leaves the stored effect as it was.
                if (const int p = terrainKeywordPosition(text); p >= 0)
                    record.*field.number = p;
                break;
            case Form::TransformTarget:
                if (const int p = terrainKeywordPosition(text); p >= 0)
                    record.*field.number = p <= 1 ? 0 : p - 1;
                break;
            case Form::MaleFlag:
                record.*field.flag = text == "0";
                break;
            case Form::ColourSet:
                record.*field.number = leaderColorFromFile(strictNumber(text));
                break;
            }
        }
    }

    std::string readCosmic()
    {
        noteSection(Section::Cosmic);
        std::string line;
        for (int n = 0; n < kCosmicCount; ++n) {
            line = nextRecordLine();
            // As GetValue1 reads it: the text before any ";" comment.
            const std::string_view value = trimmed(line);
            m_doc.cosmic[static_cast<size_t>(n)] = number(value.substr(0, value.find(';')), size_t(n), "");
        }
        return line;
    }

    std::string readAdvances()
    {
        m_doc.advances.names.clear();
        noteSection(Section::Advances);
        std::string line = nextListLine();
        for (size_t k = 0; !startsWith(line, "@") && !startsWith(line, ";"); ++k) {
            noteListRecord();
            if (k >= kAdvanceCapacity)
                throw runtime::Exception("The section @CIVILIZE holds more than 100 advances");
            readRecord(fields::kAdvanceFields, Fields(ParseString(line)), k, m_doc.advances.records[k],
                       m_doc.advances.names);
            line = nextListLine();
        }
        return line;
    }

    std::string readImprovements()
    {
        m_doc.improvements.names.clear();
        noteSection(Section::Improvements);
        std::string line = nextListLine();
        for (size_t k = 0; !line.empty() && line[0] != '@' && line[0] != ';' && line[0] != ' '; ++k) {
            noteListRecord();
            if (k >= kImprovementCapacity)
                throw runtime::Exception("The section @IMPROVE holds more than 75 improvements");
            readRecord(fields::kImprovementFields, Fields(ParseString(line)), k,
                       m_doc.improvements.records[k], m_doc.improvements.names);
            line = nextListLine();
        }
        return line;
    }

    std::string readWonders()
    {
        noteSection(Section::WonderExpiry);
        std::string line;
        for (size_t w = 0; w < kWonderCount; ++w) {
            line = nextRecordLine();
            const Fields f(ParseString(line));
            m_doc.wonderExpiry[w] = m_codes.find(f[0]);
        }
        return line;
    }

    std::string readUnits()
    {
        m_doc.units.names.clear();
        noteSection(Section::Units);
        std::string line;
        for (size_t n = 0; n < kUnitCount; ++n) {
            line = nextRecordLine();
            readRecord(fields::kUnitFields, Fields(splitAtEveryComma(line)), n, m_doc.units.records[n],
                       m_doc.units.names);
        }
        return line;
    }

    std::string readTerrain()
    {
        m_doc.terrain.names.clear();
        noteSection(Section::Terrain);
        std::string line;
        for (size_t r = 0; r < kTerrainCount; ++r) {
            line = nextRecordLine();
            readRecord(fields::kTerrainFields, Fields(ParseString(line)), r, m_doc.terrain.records[r],
                       m_doc.terrain.names);
        }
        return line;
    }

    std::string readGovernments()
    {
        m_doc.governments.names.clear();
        noteSection(Section::Governments);
        std::string line;
        for (size_t g = 0; g < kGovernmentCount; ++g) {
            line = nextRecordLine();
            readRecord(fields::kGovernmentFields, Fields(ParseString(line)), g,
                       m_doc.governments.records[g], m_doc.governments.names);
        }
        return line;
    }

    std::string readLeaders()
    {
        m_doc.leaders.names.clear();
        noteSection(Section::Leaders);
        std::string line;
        for (size_t n = 0; n < kLeaderCount; ++n) {
            line = nextRecordLine();
            const Fields f(ParseString(line));
            Leader& l = m_doc.leaders.records[n];
            readRecord(fields::kLeaderFields, f, n, l, m_doc.leaders.names);
            // Title triples are taken from the end of the line backwards, so of two
            // triples for one government the leftmost wins.
            for (size_t count = f.size(); count > std::size(fields::kLeaderFields); count -= 3) {
                const std::int32_t g = strictNumber(f[count - 3]);
                if (g >= 0 && g < kGovernmentCount) {
                    l.titles[static_cast<size_t>(g)].male = fitted(f[count - 2], kTitleWidth, n, "titles");
                    l.titles[static_cast<size_t>(g)].female = fitted(f[count - 1], kTitleWidth, n, "titles");
                }
            }
        }
        return line;
    }

    std::string readNameList(Section section, std::vector<std::string>& names, int count)
    {
        names.clear();
        noteSection(section);
        std::string line;
        for (int n = 0; n < count; ++n) {
            line = nextRecordLine();
            const Fields f(ParseString(line));
            names.push_back(f[0]);
        }
        return line;
    }

    std::string readOrders()
    {
        m_doc.orders.names.clear();
        noteSection(Section::Orders);
        std::string line;
        for (size_t n = 0; n < kOrderCount; ++n) {
            line = nextRecordLine();
            const Fields f(ParseString(line));
            m_doc.orders.names.push_back(f[0]);
            // An empty key field leaves the order without a key letter.
            m_doc.orders.keys[n] = f[1].empty() ? '\0' : f[1][0];
        }
        return line;
    }

    // The advance and improvement lists read one line past their records; a
    // line counts as a record only once the loop takes it.
    std::string nextListLine() { return std::string(m_lines.next()); }
    void noteListRecord()
    {
        if (m_sourceLines)
            m_sourceLines->recordLines[sectionIndex(m_section)].push_back(m_lines.lineNumber());
    }

    LineSource m_lines;
    RulesDocument& m_doc;
    SourceLines* m_sourceLines;
    Section m_section = Section::Cosmic;
    AdvanceCodeIndex m_codes{m_doc};
};

} // namespace

std::vector<std::string> ParseString(std::string_view line)
{
    std::vector<std::string> fields;
    line = trimmed(line);
    while (!line.empty()) {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            fields.emplace_back(trimmed(line));
            break;
        }
        fields.emplace_back(trimmed(line.substr(0, comma)));
        line.remove_prefix(comma + 1);
    }
    return fields;
}

std::int32_t GetValue1(std::string_view line)
{
    line = trimmed(line);
    return lenientNumber(line.substr(0, line.find(';')));
}

AdvanceCodeIndex::AdvanceCodeIndex(RulesDocument& doc) : m_doc(doc)
{
    const auto& unknown = m_doc.unknownAdvanceCodes;
    m_unknown.reserve(unknown.size());
    for (size_t i = 0; i < unknown.size(); ++i)
        m_unknown.try_emplace(unknown[i], kFirstUnknownAdvance + static_cast<AdvanceRef>(i));
}

AdvanceRef AdvanceCodeIndex::find(std::string_view text)
{
    const std::string_view key = text.substr(0, 3);
    // Slots 0 to 98 are searched; an empty key finds the first empty slot, 95.
    for (int slot = 0; slot < kAdvanceCodeSlots - 1; ++slot) {
        if (AdvanceCodes[static_cast<size_t>(slot)] == key)
            return slot;
    }
    auto& unknown = m_doc.unknownAdvanceCodes;
    const auto [it, added] =
        m_unknown.try_emplace(std::string(text), kFirstUnknownAdvance + static_cast<AdvanceRef>(unknown.size()));
    if (added)
        unknown.emplace_back(text);
    return it->second;
}

AdvanceRef AdvIndex(std::string_view text, RulesDocument& doc)
{
    return AdvanceCodeIndex(doc).find(text);
}

std::int32_t lenientNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return parseNumber(text).value;
}

std::int32_t strictNumber(std::string_view text)
{
    const ParsedNumber n = parseNumber(text);
    if (!n.hasDigits || n.consumed != text.size() || n.overflow)
        throw runtime::invalidInteger(std::string(text));
    return n.value;
}

bool anySectionFound(const SourceLines& lines)
{
    return std::any_of(lines.keywordLine.begin(), lines.keywordLine.end(), [](int line) { return line > 0; });
}

void readRules(std::string_view text, RulesDocument& doc, SourceLines* sourceLines)
{
    Reader(text, doc, sourceLines).run();
}

RulesDocument readRulesFileText(const std::string& name, std::string_view text, const RulesDocument& current,
                                SourceLines* sourceLines)
{
    RulesDocument doc = current;
    SourceLines ownLines;
    SourceLines& lines = sourceLines ? *sourceLines : ownLines;
    try {
        readRules(text, doc, &lines);
    } catch (const runtime::Exception& e) {
        throw runtime::EFileError(name, e.what(), lines.failedLine);
    }
    if (!anySectionFound(lines))
        throw runtime::EFileError(name, kNoSectionFound);
    return doc;
}

RulesDocument loadRulesFile(const std::string& path, const RulesDocument& current, SourceLines* sourceLines)
{
    return runtime::readNoticingBackup(path, [&] {
        return readRulesFileText(path, runtime::readWholeFile(path, kLargestRulesFile), current, sourceLines);
    });
}

} // namespace rules
