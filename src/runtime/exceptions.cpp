/*
 * Builds the texts of the exceptions in exceptions.h: a list error quotes its index, a file error
 * places its message by line, JSON path or file alone, and two helpers make the conversion errors.
 */
#include "exceptions.h"

namespace runtime {

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")")
{
}

namespace {

std::string placed(const std::string& file, const std::string& message, int line, const std::string& jsonPath)
{
    if (line > 0)
        return file + ", line " + std::to_string(line) + ": " + message;
    if (!jsonPath.empty())
        return file + ": " + jsonPath + ": " + message;
    return file + ": " + message;
}

} // namespace

// The base is built first, so placed() reads the arguments before they are moved into the fields.
EFileError::EFileError(std::string file, std::string message, int line, std::string jsonPath)
    : Exception(placed(file, message, line, jsonPath)), file_(std::move(file)), message_(std::move(message)),
      line_(line), jsonPath_(std::move(jsonPath))
{
}

EConvertError invalidInteger(const std::string& text)
{
    return EConvertError("'" + text + "' is not a valid integer value");
}

EConvertError invalidFloat(const std::string& text)
{
    return EConvertError("'" + text + "' is not a valid floating point value");
}

} // namespace runtime
