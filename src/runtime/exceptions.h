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

// "'%s' is not a valid integer value"
EConvertError invalidInteger(const std::string& text);
// "'%s' is not a valid floating point value"
EConvertError invalidFloat(const std::string& text);

} // namespace runtime
