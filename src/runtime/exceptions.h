// The program's exception classes. Every failure is an exception that carries
// the text the user is shown; one central handler in the windows shows it.
#pragma once

#include <stdexcept>
#include <string>

namespace runtime {

// The general exception class: all others derive directly from it.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // Whether the message says which file it is about.
    virtual bool namesItsFile() const { return false; }
};

// A file could not be opened, read or written ("File not found", "Disk full", ...).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Text that should have been a number ("'%s' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index into a list that does not exist ("List index out of bounds (%d)").
class EListError : public Exception {
public:
    explicit EListError(long long index);
};

// An operation that the object's state does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A failure that belongs to a place in a named file: a line of a rules file,
// the JSON path of a value, or the file as a whole. It carries the message of
// the failing step unchanged, so that the window and the tool can each say
// where in their own way; what() is "rules.txt, line 454: MESSAGE",
// "mod.json: /units/3/att: MESSAGE" or "rules.txt: MESSAGE".
class EFileError : public Exception {
public:
    EFileError(std::string file, std::string message, int line = 0, std::string jsonPath = {});
    const std::string& file() const { return file_; }
    const std::string& message() const { return message_; }
    int line() const { return line_; } // from 1; 0 when the failure has no line
    const std::string& jsonPath() const { return jsonPath_; }
    bool namesItsFile() const override { return true; }

private:
    std::string file_;
    std::string message_;
    int line_;
    std::string jsonPath_;
};

// Runs `step`, which reads or writes `file`: a failure whose message does not
// yet say which file it is about becomes an EFileError that names `file`.
template <class Step>
auto namingFile(const std::string& file, Step&& step) -> decltype(step())
{
    try {
        return step();
    } catch (const Exception& e) {
        if (e.namesItsFile())
            throw;
        throw EFileError(file, e.what());
    }
}

// "'%s' is not a valid integer value"
EConvertError invalidInteger(const std::string& text);
// "'%s' is not a valid floating point value"
EConvertError invalidFloat(const std::string& text);

} // namespace runtime
