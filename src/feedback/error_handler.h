// The one place where failures reach the user: every button action runs under
// it, and an exception's message is shown in a message box titled with the
// application's title, the way the program's default handler does.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace feedback {

class ErrorHandler {
public:
    using Reporter = std::function<void(const QString& message)>;

    // Runs `action`; an exception's message is reported and false returned.
    static bool run(QWidget* parent, const std::function<void()>& action);

    // The message an exception shows: its text, with a file named by its
    // name alone ("rules.txt, line 454: '1x' is not a valid integer value").
    static QString messageOf(const std::exception& e);

    // Shows (or hands to the installed reporter) one message.
    static void report(QWidget* parent, const QString& message);

    // Replaces the message box, e.g. to collect messages in tests. An empty
    // reporter restores the message box.
    static void setReporter(Reporter reporter);
};

} // namespace feedback
