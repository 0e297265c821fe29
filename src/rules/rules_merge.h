// A three-way merge of rules documents, field by field: two mods made from
// the same base combine when they change different fields, even fields of the
// same record, which a line-by-line merge of the file cannot do since a whole
// record is one line.
//
// A field changed on one side only takes that side's value; changed on both
// sides to the same value, that value; changed to different values, it is a
// conflict and the merge keeps our value. Records are matched by their place
// in their section, and references to unknown advance codes by the code's
// text, as field changes name them (field_changes.h).
//
// The record count of a list whose length varies is a field as well. Besides
// two different counts, it conflicts when one side removes records that the
// other side changed: the merge would otherwise drop those changes unseen.
#pragma once

#include "field_changes.h"
#include "rules_document.h"

#include <string>
#include <vector>

namespace rules {

struct MergeConflict {
    std::string path;     // the field's pointer, or a variable list's for its count
    std::string base;
    std::string ours;
    std::string theirs;
    // What turns the merge's choice (ours) into theirs. For a count, it also
    // brings back the records that only their side keeps. Applied Backward
    // after Forward, it returns to ours.
    std::vector<FieldChange> toTheirs;
};

struct MergeResult {
    RulesDocument merged;                  // our value in every conflicted field
    std::vector<MergeConflict> conflicts;  // in the dump's order
};

MergeResult mergeRules(const RulesDocument& base, const RulesDocument& ours, const RulesDocument& theirs);

// Settles a conflict of `merged` (which holds ours) for their side.
void takeTheirs(RulesDocument& merged, const MergeConflict& conflict);

} // namespace rules
