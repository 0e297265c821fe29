#include "record_name_validator.h"

#include <QLineEdit>

namespace editors {

QValidator::State RecordNameValidator::validate(QString& input, int&) const
{
    if (input.contains(QLatin1Char(',')))
        return Invalid;
    // The file holds one byte a character: what lies above Latin-1 could only
    // be saved as something else.
    for (QChar c : input) {
        if (c.unicode() > 0xFF)
            return Invalid;
    }
    if (input.startsWith(QLatin1Char(';')) || input.startsWith(QLatin1Char('@')))
        return Invalid;
    return Acceptable;
}

void keepRecordLineWhole(QLineEdit* edit)
{
    edit->setValidator(new RecordNameValidator(edit));
}

} // namespace editors
