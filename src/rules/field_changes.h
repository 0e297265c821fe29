// A document's fields one by one, and the differences between two documents
// as a list of field changes that can be applied either way. This is the form
// a step of the editor's history takes, what a merge of two mods compares, and
// what a search through every field walks.
//
// A field is named by the JSON pointer of `tarvenor-tool rules dump`
// ("/units/3/att", "/cosmic/19", "/leaders/2/titles/3/0"). Its value is text:
// a number in decimal, a reference as the advance code the file writes ("Bro",
// "nil", "no", an unknown code's own text, "" for an empty code), a boolean as
// "true" or "false", a text or key letter as its Latin-1 bytes. Referring to an
// unknown code by its text rather than by its number keeps a change meaningful
// in another document, whose unknown codes are numbered otherwise.
//
// The record count of a list whose length varies (advances, improvements) is a
// field too: its pointer is the list's ("/advances") and its value the count.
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

struct FieldValue {
    std::string path;
    std::string text;
    friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

struct FieldChange {
    std::string path;
    std::string before;
    std::string after;
    friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

// A path that names no field of the document, or a value the field cannot
// hold ("x" for a number).
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every field of the document in the dump's order; a variable list's count
// comes before its records.
std::vector<FieldValue> fieldValues(const RulesDocument& doc);

// What turns `before` into `after`, in the dump's order. Records that only one
// side has are listed field by field, the other side's values taken from the
// table's storage beyond its count (names there read as empty).
std::vector<FieldChange> fieldChanges(const RulesDocument& before, const RulesDocument& after);

// The field's value. Throws FieldError when the path names no field.
std::string fieldText(const RulesDocument& doc, std::string_view path);

// Sets one field. A record beyond its list's count cannot be set; change the
// count first. Throws FieldError on a path that names no field or a value the
// field cannot hold; the document is unchanged then.
void setFieldText(RulesDocument& doc, std::string_view path, std::string_view text);

namespace schema { struct Node; }

// The same for a field already found in the document's description, for
// callers that walk many fields and would otherwise look each path up anew.
std::string fieldText(const schema::Node& field, const RulesDocument& doc);
void setFieldText(const schema::Node& field, RulesDocument& doc, std::string_view path, std::string_view text);

// True when the path names an advance reference of the document, a field
// whose value is an advance code.
bool isAdvanceReference(const RulesDocument& doc, std::string_view path);

enum class Direction { Forward, Backward };

// Applies the changes' `after` values (Forward) or their `before` values
// (Backward). Counts are changed so that every record named can be set.
// Throws FieldError as setFieldText does; changes already made stay made.
void applyChanges(RulesDocument& doc, const std::vector<FieldChange>& changes, Direction direction = Direction::Forward);

// Where a path points: its section, the record (from 0; none for a section's
// count or for the unknown codes) and the field within the record ("att",
// "titles/3/0"; empty for a list of plain values such as the cosmic values or
// the caravan names, and for a count).
struct FieldPlace {
    Section section = Section::Cosmic;
    std::optional<std::size_t> record;
    std::string field;
};
// Throws FieldError for a path outside the twelve sections.
FieldPlace placeOf(std::string_view path);

// The path of a field from its place: the inverse of placeOf.
std::string pathOf(Section section, std::optional<std::size_t> record, std::string_view field = {});

} // namespace rules
