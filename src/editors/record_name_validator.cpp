#include "record_name_validator.h"

#include <QLineEdit>

namespace editors {

QValidator::State TRecordNameValidator::validate(QString& input, int&) const
{
    if (input.contains(QLatin1Char(',')))
        return Invalid;
    if (input.startsWith(QLatin1Char(';')) || input.startsWith(QLatin1Char('@')))
        return Invalid;
    return Acceptable;
}

void keepRecordLineWhole(QLineEdit* edit)
{
    edit->setValidator(new TRecordNameValidator(edit));
}

} // namespace editors
