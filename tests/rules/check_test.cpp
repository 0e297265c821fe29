// The rules check: a clean file gives no finding, and each small change of it
// gives the one finding it should, at its line. Plus the check on tables in
// memory, without source lines.
#include "rules/field_changes.h"
#include "rules/rules_check.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/file_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rules;

namespace {

using Severity = Finding::Severity;

// The sample with the unit names cut to the 13 characters the editor's field
// holds: a file the check finds nothing in.
const std::string& cleanText()
{
    // Built once on first call and kept: the sample is read, each unit name is cut to at most 13
    // characters with substr, and the document is written back as text. Every fault case below
    // edits this text, so each expects only the finding its own edit adds.
    static const std::string text = [] {
        RulesDocument doc;
        readRules(runtime::readWholeFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt"), doc);
        for (std::string& name : doc.units.names)
            name = name.substr(0, 13);
        return rulesText(doc);
    }();
    return text;
}

// The number of the line holding `keyword` alone, from 1.
int keywordLine(const std::string& text, const std::string& keyword)
{
    // The keyword must stand alone between two CR LF pairs. `at` is the index of the CR LF before
    // it, so `text` must hold the keyword.
    const size_t at = text.find("\r\n" + keyword + "\r\n");
    EXPECT_NE(at, std::string::npos) << keyword;
    int line = 2;
    for (size_t i = 0; i < at; ++i)
        line += text[i] == '\n';
    return line;
}

// `text` with record line `record` of the section `keyword` replaced by `line`
// (several lines may be given, joined by CR LF).
std::string withLine(std::string text, const std::string& keyword, int record, const std::string& line)
{
    size_t pos = text.find("\r\n" + keyword + "\r\n") + keyword.size() + 4;
    // Every line below the keyword counts as a record line here, so `record` is a count of lines,
    // not of parsed records.
    for (int i = 1; i < record; ++i)
        pos = text.find("\r\n", pos) + 2;
    // Replaces only the characters up to the line's own CR LF, so the line ending stays and the
    // lines after it keep their place.
    return text.replace(pos, text.find("\r\n", pos) - pos, line);
}

// Finds the line the same way withLine does and returns it without its CR LF, so a case can change
// part of an existing record.
std::string recordLineOf(const std::string& text, const std::string& keyword, int record)
{
    size_t pos = text.find("\r\n" + keyword + "\r\n") + keyword.size() + 4;
    for (int i = 1; i < record; ++i)
        pos = text.find("\r\n", pos) + 2;
    return text.substr(pos, text.find("\r\n", pos) - pos);
}

// Joins each finding as "line: message" on its own line. The result is "" when there are none,
// which gives readable failure output and an exact empty check.
std::string describe(const std::vector<Finding>& findings)
{
    std::string all;
    for (const Finding& f : findings)
        all += std::to_string(f.line) + ": " + f.message + "\n";
    return all;
}

} // namespace

TEST(RulesCheck, TheCleanFileHasNoFinding)
{
    // Compared as text so that any stray finding shows up in the failure output with its line.
    EXPECT_EQ(describe(checkRulesText(cleanText())), "");
}

TEST(RulesCheck, EachFaultGivesOneFindingAtItsLine)
{
    const std::string& clean = cleanText();
    // The third unit's line is kept whole so the duplicate-name case can put another name in front
    // of the rest of it.
    const std::string unit3 = recordLineOf(clean, "@UNITS", 3);   // Clubmen, nil, 0, 1.,0, 1a,1d, ...
    struct Case {
        const char* what;
        std::string text;
        const char* keyword;   // the section whose record line the finding is at
        int record;            // 0: the keyword line; -1: no line
        Severity severity;
        std::string message;
    };
    // Each unit case replaces the same third @UNITS record, so every unit finding is expected at
    // record 3.
    auto unit = [&](const std::string& line) { return withLine(clean, "@UNITS", 3, line); };
    const std::string leaders1 = recordLineOf(clean, "@LEADERS", 1);
    std::string hundredAndOne = clean;
    {
        std::string extra;
        // Eight advances numbered 94 to 101 are made. Added to the sample's 93, they give 101
        // records, one more than the 100 @CIVILIZE may hold, so the finding is at record 101.
        for (int i = 94; i <= 101; ++i)
            extra += "Extra " + std::to_string(i) + ", 1, 0, nil, nil, 0, 0\r\n";
        // Finds the first line starting with ';' after the @CIVILIZE keyword. The +2 puts the
        // insert just past the last record's CR LF, so the extra records follow the existing ones
        // directly.
        const size_t after = clean.find("\r\n;", clean.find("\r\n@CIVILIZE\r\n") + 2) + 2;
        hundredAndOne.insert(after, extra);
    }
    std::string noAttitudes = clean;
    // Replacing the 10 characters of the keyword with ";ATTITUDES" turns it into a comment line,
    // so the reader sees no such section.
    noAttitudes.replace(noAttitudes.find("@ATTITUDES"), 10, ";ATTITUDES");

    // Each case names the section and record where its one finding must be reported, its severity,
    // and a part of its message that must appear.
    const Case cases[] = {
        {"number beyond the spin button", unit("Clubmen,      nil, 0, 1.,0,120a,1d,   1h,1f,  1,0,  0, nil, 000000000000000"),
         "@UNITS", 3, Severity::Warning, "@UNITS, Clubmen: attack 120 is outside 0 to 99"},
        {"unknown advance code", unit("Clubmen,      nil, 0, 1.,0,  1a,1d,   1h,1f,  1,0,  0, Xyz, 000000000000000"),
         "@UNITS", 3, Severity::Error, "@UNITS, Clubmen: prerequisite 'Xyz' is no advance code the game knows"},
        {"reference outside the editor's list", unit("Clubmen,      no, 0, 1.,0,  1a,1d,   1h,1f,  1,0,  0, nil, 000000000000000"),
         "@UNITS", 3, Severity::Warning, "@UNITS, Clubmen: until 'no' has no entry in the editor's list"},
        {"choice outside its list", unit("Clubmen,      nil, 5, 1.,0,  1a,1d,   1h,1f,  1,0,  0, nil, 000000000000000"),
         "@UNITS", 3, Severity::Warning, "@UNITS, Clubmen: domain 5 is outside its list (0 to 2)"},
        {"flags not 15 zeros and ones", unit("Clubmen,      nil, 0, 1.,0,  1a,1d,   1h,1f,  1,0,  0, nil, 0000x"),
         "@UNITS", 3, Severity::Warning, "@UNITS, Clubmen: flags '0000x' are not 15 characters 0 or 1"},
        {"two units of one name", unit("Pioneers" + unit3.substr(7)),
         "@UNITS", 3, Severity::Warning, "@UNITS, Pioneers: the name is also that of unit 1 (line "},
        {"empty advance code", withLine(clean, "@IMPROVE", 2, "Drill Yard,               3,  1,    ,"),
         "@IMPROVE", 2, Severity::Error, "@IMPROVE, Drill Yard: prerequisite is an empty advance code"},
        {"advance that needs itself", withLine(clean, "@CIVILIZE", 2, "Alphabet,           5, 1,  Alp, nil, 0, 2    ; Alp"),
         "@CIVILIZE", 2, Severity::Error, "@CIVILIZE, Alphabet: the advance needs itself: Alphabet -> Alphabet"},
        {"cycle of two", withLine(withLine(clean, "@CIVILIZE", 1, "Advanced Flight,    4,-1,  Alp, nil, 3, 0    ; AFl"),
                                  "@CIVILIZE", 2, "Alphabet,           5, 1,  AFl, nil, 0, 2    ; Alp"),
         "@CIVILIZE", 1, Severity::Error,
         "@CIVILIZE, Advanced Flight: the advance needs itself: Advanced Flight -> Alphabet -> Advanced Flight"},
        {"cosmic value beyond its field", withLine(clean, "@COSMIC", 1, "120     ; Road movement multiplier"),
         "@COSMIC", 1, Severity::Warning, "@COSMIC, roadMultiplier: Road Movement Multiplier 120 is outside 0 to 99"},
        {"terrain government outside its list",
         withLine(clean, "@TERRAIN", 1, "Desert,     1,1,  0,1,0,   yes, 1, 5, 9,   yes, 1,10, 0,  Pln,   ; Drt"),
         "@TERRAIN", 1, Severity::Warning, "@TERRAIN, Desert: irrigation government 9 is outside its list (0 to 6)"},
        {"leader colour outside its list", withLine(clean, "@LEADERS", 1, [&] {
             std::string l = leaders1;
             l.replace(l.find("0, 1, 1, "), 9, "1, 10, 1, ");   // female column 1, colour 10
             return l;
         }()),
         "@LEADERS", 1, Severity::Warning, "colour 9 is outside its list (0 to 6)"},
        {"text cut when read", withLine(clean, "@LEADERS", 1, "Aaaaabbbbbcccccdddddeeeeef" + leaders1.substr(leaders1.find(','))),
         "@LEADERS", 1, Severity::Warning, "leader is 26 characters long; only its first 23 are kept"},
        {"name that starts with @", withLine(clean, "@CARAVAN", 2, " @Timber,"),
         "@CARAVAN", 2, Severity::Warning, "@CARAVAN, @Timber: name '@Timber' starts with '@'"},
        {"name longer than its field", withLine(clean, "@ATTITUDES", 1, "Furiously Enraged"),
         "@ATTITUDES", 1, Severity::Warning, "name 'Furiously Enraged' is 17 characters long; the field holds 15"},
        {"two orders with one key", withLine(clean, "@ORDERS", 2, "Sentry,             F"),
         "@ORDERS", 2, Severity::Warning, "@ORDERS, Sentry: key letter 'F' is also that of order 1"},
        {"section missing", noAttitudes, "@ATTITUDES", -1, Severity::Warning, "@ATTITUDES: the section is missing"},
        {"list over its capacity", hundredAndOne, "@CIVILIZE", 101, Severity::Error,
         "@CIVILIZE: The section @CIVILIZE holds more than 100 advances"},
        {"file the reader stops on",
         withLine(clean, "@TERRAIN", 2, "Plains,     1,x,  1,1,0,   yes, 1, 5, 1,   For, 0,15, 0,  Grs,   ; Pln"),
         "@TERRAIN", 2, Severity::Error, "@TERRAIN: 'x' is not a valid integer value"},
    };
    // For every case the check must give exactly one finding, so a change that sets off a second
    // finding fails here even when the first one matches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Finding> findings = checkRulesText(c.text);
        ASSERT_EQ(findings.size(), 1u) << describe(findings);
        const Finding& f = findings[0];
        EXPECT_EQ(f.severity, c.severity);
        // Only a substring is required, so the expected message can leave out a tail such as the
        // line number of the earlier duplicate.
        EXPECT_NE(f.message.find(c.message), std::string::npos) << f.message;
        // The report window shows the problem beside the section and the record.
        EXPECT_FALSE(f.problem.empty());
        // The message must end with the finding's problem after ": ", so the section and record
        // part is placed in front of the problem text.
        EXPECT_TRUE(f.message.ends_with(": " + f.problem)) << f.message;
        if (c.record < 0)
            EXPECT_EQ(f.line, 0);
        else
            EXPECT_EQ(f.line, keywordLine(c.text, c.keyword) + c.record) << f.message;
        // Record is never negative. The missing-section case, given as -1, is expected as record
        // 0, the same as the keyword line.
        EXPECT_EQ(f.record, std::max(c.record, 0));
    }
}

// A finding leads to its field: the report opens the editor's page that holds
// it, and names it as the editor's caption does.
TEST(RulesCheck, FindingsNameTheFieldTheyAreAbout)
{
    // Each case edits the document in memory rather than the text, then names the section, the
    // record number from 1, the field name the finding must carry, and part of its problem.
    struct Case {
        const char* what;
        void (*change)(RulesDocument&);
        Section section;
        int record;
        const char* field;
        const char* problem;
    };
    // cosmic[19] is expected as record 20 and cosmic[2] as record 3: findings number records from
    // 1 while the arrays count from 0.
    const Case cases[] = {
        {"cosmic value on the last page", [](RulesDocument& d) { d.cosmic[19] = 150; }, Section::Cosmic, 20,
         "paradropRange", "Max paradrop range 150 is outside 0 to 99"},
        {"cosmic value on the first page", [](RulesDocument& d) { d.cosmic[2] = -1; }, Section::Cosmic, 3,
         "foodPerCitizen", "Food each citizen eats per turn -1 is outside 0 to 99"},
        {"a unit's number", [](RulesDocument& d) { d.units.records[2].att = 120; }, Section::Units, 3, "att",
         "attack 120 is outside 0 to 99"},
        {"a leader's title", [](RulesDocument& d) { d.leaders.records[0].titles[0].male = "Lord, Sir"; },
         Section::Leaders, 1, "maleTitle", "holds a comma"},
        {"two records of one name, about no one field",
         [](RulesDocument& d) { d.units.names[2] = d.units.names[0]; }, Section::Units, 3, "",
         "the name is also that of unit 1"},
    };
    // Each case reads a fresh document from the clean text, so one case's change never carries
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesDocument doc;
        readRules(cleanText(), doc);
        c.change(doc);
        const std::vector<Finding> findings = checkRules(doc);
        ASSERT_EQ(findings.size(), 1u) << describe(findings);
        EXPECT_EQ(findings[0].section, c.section);
        EXPECT_EQ(findings[0].record, c.record);
        // An empty field name means the finding concerns the whole record, as with a duplicate
        // name.
        EXPECT_EQ(findings[0].field, c.field);
        EXPECT_NE(findings[0].problem.find(c.problem), std::string::npos) << findings[0].problem;
    }
}

TEST(RulesCheck, TablesInMemoryAreCheckedWithoutLines)
{
    RulesDocument doc;
    readRules(cleanText(), doc);
    // Cutting the advance list to 50 makes any reference to a higher advance point past the table,
    // so the check gives more findings than the two picked out below.
    doc.advances.names.resize(50);
    doc.units.records[0].preq = 67;   // Radio: advance 67, past the 50 the table holds
    // Three caravan entries stand for a file that has no @CARAVAN section, as the existing comment
    // says.
    doc.caravan.resize(3);            // as a file without the section leaves it
    const std::vector<Finding> findings = checkRules(doc);
    std::vector<std::string> messages;
    for (const Finding& f : findings) {
        EXPECT_EQ(f.line, 0);
        // find(...) == 0 keeps only messages that begin with these prefixes, so the other findings
        // caused by the shortened advance list do not matter to the comparison.
        if (f.message.find("@UNITS, Pioneers") == 0 || f.message.find("@CARAVAN") == 0)
            messages.push_back(f.message);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "@UNITS, Pioneers: prerequisite 'Rad' is advance 67, but @CIVILIZE holds 50",
                            "@CARAVAN: the section is missing"}))
        << describe(findings);
    // Looks up the Pioneers finding again to check its place. Index 0 in the table becomes record
    // 1, and the record name comes from the unit's name.
    const auto pioneers = std::find_if(findings.begin(), findings.end(),
                                       [](const Finding& f) { return f.message.find("Pioneers") != std::string::npos; });
    ASSERT_NE(pioneers, findings.end());
    EXPECT_EQ(pioneers->section, Section::Units);
    EXPECT_EQ(pioneers->record, 1);
    EXPECT_EQ(pioneers->recordName, "Pioneers");
}

// Each finding names what it is about as a JSON Pointer into the dump: the
// field where there is one, else the record or the section.
TEST(RulesCheck, FindingsPointAtTheirField)
{
    // `path` is the field set through setFieldText and `findingPath` is the JSON Pointer the one
    // resulting finding must give. Indices in these paths count from 0, unlike Finding::record.
    struct Case {
        const char* what;
        std::string path;       // the field set
        std::string value;
        std::string findingPath;
    };
    // Most findings point at the field that was set. The self-needing advance points at the record
    // "/advances/7", because the fault belongs to the advance and not to one prerequisite.
    const std::vector<Case> cases = {
        {"a unit's attack out of range", "/units/2/att", "120", "/units/2/att"},
        {"a leader's title with a comma", "/leaders/1/titles/3/1", "Queen, x", "/leaders/1/titles/3/1"},
        {"a cosmic value out of range", "/cosmic/4", "1000", "/cosmic/4"},
        {"an improvement's prerequisite the game lacks", "/improvements/5/preq", "Xyz", "/improvements/5/preq"},
        {"an advance that needs itself", "/advances/7/preq1", "Bri", "/advances/7"},
        {"two orders with one key", "/orders/3/key", "F", "/orders/3/key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesDocument doc;
        readRules(cleanText(), doc);
        setFieldText(doc, c.path, c.value);
        const std::vector<Finding> findings = checkRules(doc);
        ASSERT_EQ(findings.size(), 1u) << describe(findings);
        EXPECT_EQ(findings[0].path, c.findingPath);
    }
    RulesDocument doc;
    readRules(cleanText(), doc);
    // Three caravan entries, as from a file without the section, give a finding about the whole
    // section, so its path is just "/caravan".
    doc.caravan.resize(3);
    const std::vector<Finding> missing = checkRules(doc);
    ASSERT_EQ(missing.size(), 1u) << describe(missing);
    EXPECT_EQ(missing[0].path, "/caravan");
}

TEST(RulesCheck, NotingLinesChangesNothingTheReaderReads)
{
    // The sample and two fuzz corpus files are each read twice, once with no line record and once
    // with a SourceLines record, to compare the results.
    for (const std::string& file : {std::string(TRE_SAMPLES_DIR) + "/rules.txt",
                                    std::string(TRE_FUZZ_CORPUS_DIR) + "/unix-ctrlz.txt",
                                    std::string(TRE_FUZZ_CORPUS_DIR) + "/at-capacity.txt"}) {
        const std::string text = runtime::readWholeFile(file);
        RulesDocument plain;
        RulesDocument noted;
        SourceLines lines;
        readRules(text, plain);
        readRules(text, noted, &lines);
        // Recording source lines must leave the parsed document equal to a plain read.
        EXPECT_EQ(plain, noted) << file;
        // A failedLine of 0 means the reader stopped on no line in any of these three files.
        EXPECT_EQ(lines.failedLine, 0);
    }
}
