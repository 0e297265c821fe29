// The fixed entries of the editors' choice lists.
#pragma once

#include "rules/field_ranges.h"

#include <QStringList>

class QComboBox;

namespace editors {

// The field's list as rules/field_ranges.h describes it: entry k stands for
// value k (for an advance reference, AdvanceRef k).
void fillChoices(QComboBox* box, const rules::FieldRange& range);

void fillChoices(QComboBox* box, const QStringList& entries);

} // namespace editors
