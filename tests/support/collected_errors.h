// Collects the messages the central handler would show in a message box, so
// that no modal window ever blocks a test.
#pragma once

#include "feedback/error_handler.h"

#include <QStringList>

namespace testsupport {

class CollectedErrors {
public:
    CollectedErrors()
    {
        feedback::ErrorHandler::setReporter([this](const QString& m) { messages << m; });
    }
    ~CollectedErrors() { feedback::ErrorHandler::setReporter({}); }
    QStringList messages;
};

} // namespace testsupport
