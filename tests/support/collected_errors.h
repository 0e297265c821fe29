// Collects the messages the central handler would show in a message box, so
// that no modal window ever blocks a test.
#pragma once

#include "editors/error_handler.h"

#include <QStringList>

namespace testsupport {

class CollectedErrors {
public:
    CollectedErrors()
    {
        editors::ErrorHandler::setReporter([this](const QString& m) { messages << m; });
    }
    ~CollectedErrors() { editors::ErrorHandler::setReporter({}); }
    QStringList messages;
};

} // namespace testsupport
