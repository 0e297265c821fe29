#include "exceptions.h"

namespace runtime {

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")")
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
