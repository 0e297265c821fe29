// Field changes: the difference of two documents, applied either way, gives
// the bytes the writer writes for the other side; single fields are read and
// set by their dump pointer, and values a field cannot hold are refused.
#include "rules/field_changes.h"
#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace rules;

const RulesDocument& sample()
{
    // Loaded once and shared by every test here as the unchanged side. Each test copies it before
    // changing anything.
    static const RulesDocument doc =
        loadRulesFile((std::filesystem::path(TRE_SAMPLES_DIR) / "rules.txt").string(), RulesDocument{});
    return doc;
}

// `what` labels the trace, and `change` edits a copy of the sample in place.
struct Edit {
    const char* what;
    std::function<void(RulesDocument&)> change;
};

TEST(FieldChanges, AppliedEitherWayGiveTheWritersBytesOfTheOtherSide)
{
    // The edits cover single fields, every value kind (numbers, flags, names, known and unknown
    // codes, the empty code, titles, key letters, booleans) and changes to a list's record count
    // in either direction.
    const std::vector<Edit> edits = {
        {"nothing", [](RulesDocument&) {}},
        {"a unit's attack and flags", [](RulesDocument& d) { d.units.records[0].att = 7; d.units.records[0].flags = UnitFlags("000000000000001"); }},
        {"a cosmic value", [](RulesDocument& d) { d.cosmic[19] = 150; }},
        {"a rename", [](RulesDocument& d) { d.units.names[3] = "Renamed"; }},
        {"a reference to an unknown code", [](RulesDocument& d) { d.units.records[5].preq = AdvIndex("Zzq", d); }},
        {"an empty code", [](RulesDocument& d) { d.wonderExpiry[2] = kAdvanceEmpty; }},
        {"a leader's own title pair", [](RulesDocument& d) { d.leaders.records[1].titles[2] = {Title("Doge"), Title("Dogaressa")}; }},
        {"a key letter removed", [](RulesDocument& d) { d.orders.keys[4] = '\0'; }},
        {"a boolean", [](RulesDocument& d) { d.leaders.records[0].isMale = !d.leaders.records[0].isMale; }},
        {"advances shortened", [](RulesDocument& d) { d.advances.names.resize(80); }},
        {"improvements lengthened", [](RulesDocument& d) {
             d.improvements.names.push_back("Extra");
             // The name is pushed first so the count grows. The record at the new last index,
             // names.size() - 1, is then set.
             d.improvements.records[d.improvements.names.size() - 1] = {12, 3, 9};
         }},
        {"every unit", [](RulesDocument& d) { for (auto& u : d.units.records) u.cost += 1; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        RulesDocument changed = sample();
        edit.change(changed);
        const std::vector<FieldChange> changes = fieldChanges(sample(), changed);
        // The change list must be empty exactly when both documents write the same text, so an
        // edit that writes no different bytes gives no change.
        EXPECT_EQ(changes.empty(), rulesText(changed) == rulesText(sample()));

        RulesDocument forward = sample();
        applyChanges(forward, changes, Direction::Forward);
        EXPECT_EQ(rulesText(forward), rulesText(changed));
        // After applying the changes forward there is nothing left to change, so fieldChanges
        // finds no difference that the written text hides.
        EXPECT_TRUE(fieldChanges(forward, changed).empty());

        RulesDocument backward = changed;
        // Applying the same list backward to the changed copy must restore the sample's text, so
        // each change carries its old value as well as its new one.
        applyChanges(backward, changes, Direction::Backward);
        EXPECT_EQ(rulesText(backward), rulesText(sample()));
    }
}

TEST(FieldChanges, NameFieldsByTheDumpsPointerAndCodesByTheirText)
{
    RulesDocument changed = sample();
    changed.units.records[2].att = 9;
    changed.units.records[2].preq = AdvIndex("Bro", changed);
    changed.cosmic[0] = 4;
    const std::vector<FieldChange> changes = fieldChanges(sample(), changed);
    ASSERT_FALSE(changes.empty());
    // Changes follow the dump's order, in which the cosmic values come first, even though the unit
    // fields were changed first.
    EXPECT_EQ(changes.front().path, "/cosmic/0");
    bool sawAttack = false;
    for (const FieldChange& c : changes) {
        if (c.path == "/units/2/att") {
            sawAttack = true;
            EXPECT_EQ(c.after, "9");
            // `before` is the sample's value in the same text form that fieldText gives.
            EXPECT_EQ(c.before, fieldText(sample(), "/units/2/att"));
        }
        if (c.path == "/units/2/preq") {
            // An advance reference is shown by its code text, not by its index.
            EXPECT_EQ(c.after, "Bro");
        }
    }
    EXPECT_TRUE(sawAttack);

    // An unknown code travels as text: another document numbers its own
    // unknown codes otherwise, and the change must not pick up one of those.
    RulesDocument other = sample();
    // "Abc" is registered first in `other`, so it takes the number that "Xyz" has in
    // `withUnknown`. Applying the change must look "Xyz" up by its text in `other`.
    other.units.records[9].preq = AdvIndex("Abc", other);
    RulesDocument withUnknown = sample();
    withUnknown.units.records[5].preq = AdvIndex("Xyz", withUnknown);
    applyChanges(other, fieldChanges(sample(), withUnknown));
    EXPECT_EQ(fieldText(other, "/units/5/preq"), "Xyz");
    EXPECT_EQ(fieldText(other, "/units/9/preq"), "Abc");
}

TEST(FieldChanges, RefuseWhatNoFieldIsOrCannotHold)
{
    struct Case {
        const char* path;
        const char* text;
    };
    // Every path and value pair here must be refused. The comments on each entry give the reason,
    // and entries without one are values the field's type cannot parse.
    const std::vector<Case> refused = {
        {"units/2/att", "1"},            // not a pointer
        {"/units/54/att", "1"},          // beyond the fixed list
        {"/units/2/attack", "1"},        // no such field
        {"/units/2", "1"},               // a record, not a field
        {"/units/02/att", "1"},          // not the pointer's form of 2
        {"/units/2/att", "1x"},          // not a number
        {"/units/2/att", "99999999999"}, // beyond 32 bits
        {"/units/2/att", ""},
        {"/leaders/0/isMale", "yes"},
        {"/orders/0/key", "ab"},
        {"/advances/95/aiValue", "1"},   // beyond the sample's count
        {"/advances", "101"},            // more records than the table holds
        {"/advances", "-1"},
        {"/unknownCodes/0", "x"},
        {"/nowhere", "1"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.text);
        RulesDocument doc = sample();
        // The refusal must come as a FieldError, not as some other exception.
        EXPECT_THROW(setFieldText(doc, c.path, c.text), FieldError);
        // A refused set must leave no partial change, so the written text stays that of the
        // sample.
        EXPECT_EQ(rulesText(doc), rulesText(sample()));
    }
    RulesDocument doc = sample();
    // -3 is accepted even though the check would flag it: setting a field only needs a value its
    // type can hold, and range rules are left to the check.
    setFieldText(doc, "/units/2/att", "-3");
    EXPECT_EQ(doc.units.records[2].att, -3);
    // Setting "/advances" changes the record count. 90 is below the 100 the table holds, so it is
    // accepted, unlike 101 and -1 above.
    setFieldText(doc, "/advances", "90");
    EXPECT_EQ(fieldText(doc, "/advances"), "90");
}

TEST(FieldChanges, PlacesAndPathsAreInverse)
{
    struct Case {
        const char* path;
        Section section;
        std::optional<std::size_t> record;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"/units/3/att", Section::Units, 3, "att"},
        {"/cosmic/19", Section::Cosmic, 19, ""},
        {"/leaders/2/titles/3/0", Section::Leaders, 2, "titles/3/0"},
        {"/advances", Section::Advances, std::nullopt, ""},
        {"/attitudes/8", Section::Attitudes, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // placeOf splits a pointer into section, optional record index and the rest as the field.
        // A bare section has no record, and a bare record has an empty field. pathOf must rebuild
        // exactly the same string.
        const FieldPlace place = placeOf(c.path);
        EXPECT_EQ(place.section, c.section);
        EXPECT_EQ(place.record, c.record);
        EXPECT_EQ(place.field, c.field);
        EXPECT_EQ(pathOf(place.section, place.record, place.field), c.path);
    }
    // "/unknownCodes" has no place, and a record index that is not a number is refused.
    EXPECT_THROW(placeOf("/unknownCodes/1"), FieldError);
    EXPECT_THROW(placeOf("/units/x/att"), FieldError);
}

TEST(FieldChanges, ValuesListEveryFieldOnceInTheDumpsOrder)
{
    // Lists every field of the sample with its text, starting at "/cosmic/0" and ending in the
    // attitudes.
    const std::vector<FieldValue> values = fieldValues(sample());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front().path, "/cosmic/0");
    // rfind(prefix, 0) == 0 tests whether the last path starts with "/attitudes/".
    EXPECT_EQ(values.back().path.rfind("/attitudes/", 0), 0u);
    // Each listed value must equal what fieldText reads at its path, so the list and single reads
    // agree.
    for (const FieldValue& v : values)
        EXPECT_EQ(fieldText(sample(), v.path), v.text) << v.path;
}

} // namespace

// A patch's refusal shows a reference's values by their codes, so it must
// know which fields are references, in every kind of section.
TEST(FieldChanges, KnowWhichFieldsAreAdvanceReferences)
{
    // A path is a reference only where it names an existing advance-code field. Counts, numbers,
    // titles and paths past the record count are not references.
    const struct {
        const char* path;
        bool reference;
    } cases[] = {
        {"/units/2/att", false},
        {"/units/2/preq", true},
        {"/units/2/until", true},
        {"/advances/35/preq2", true},
        {"/improvements/3/preq", true},
        {"/cosmic/0", false},
        {"/wonderExpiry/1", true},
        {"/leaders/1/titles/2/1", false},
        {"/caravan/1", false},
        {"/advances", false},
        {"/advances/95/preq1", false},   // beyond the count: no field
        {"/nosuchsection/1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isAdvanceReference(sample(), c.path), c.reference);
    }
}
