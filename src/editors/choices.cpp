/*
 * Fills choice lists, either from a field range's entries, each converted from single-byte text,
 * or from ready strings; refilling replaces the old entries.
 */
#include "choices.h"

#include <QComboBox>

namespace editors {

void fillChoices(QComboBox* box, const rules::FieldRange& range)
{
    QStringList entries;
    for (std::string_view entry : rules::choiceEntries(range))
        entries << QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size()));
    fillChoices(box, entries);
}

void fillChoices(QComboBox* box, const QStringList& entries)
{
    box->clear();
    box->addItems(entries);
    box->setMaxVisibleItems(16);
}

} // namespace editors
