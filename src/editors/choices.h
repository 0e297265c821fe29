// The fixed entries of the editors' choice lists.
#pragma once

#include <QStringList>

class QComboBox;

namespace editors {

// Entry 0 `noneEntry` ("No Prerequisite" or "Does Not Expire"), entries 1 to
// 93 the advance names, and with `withNotUsed` entry 94 "Not used": entry k
// stands for advance reference k.
void fillAdvanceChoices(QComboBox* box, const QString& noneEntry, bool withNotUsed);

void fillChoices(QComboBox* box, const QStringList& entries);

} // namespace editors
