#include "choices.h"

#include "rules/codes.h"

#include <QComboBox>

namespace editors {

void fillAdvanceChoices(QComboBox* box, const QString& noneEntry, bool withNotUsed)
{
    QStringList entries{noneEntry};
    for (std::string_view name : rules::AdvanceNames)
        entries << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    if (withNotUsed)
        entries << QStringLiteral("Not used");
    fillChoices(box, entries);
}

void fillChoices(QComboBox* box, const QStringList& entries)
{
    box->clear();
    box->addItems(entries);
    box->setMaxVisibleItems(16);
}

} // namespace editors
