// Keeps a typed record name from breaking the record line it is saved in.
// A record line is split at every comma, and a line that starts with ";" or
// "@" ends its section for the reader; a name with such a character would
// shift the record's fields, or lose it and every record after it, when the
// saved file is read again. The file holds one byte a character, so a
// character above U+00FF could only be saved as another one. The field refuses
// all of these as they are typed or pasted; text the program sets is not
// checked.
#pragma once

#include <QValidator>

class QLineEdit;

namespace editors {

class RecordNameValidator : public QValidator {
    Q_OBJECT
public:
    explicit RecordNameValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// Installs the validator on a name field.
void keepRecordLineWhole(QLineEdit* edit);

} // namespace editors
