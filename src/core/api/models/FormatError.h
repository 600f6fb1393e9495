#pragma once

#include <stdexcept>
#include <string>

namespace sovra {

// A service answer whose shape breaks a strict field: a key that must hold text
// or a list holds another kind of value. A missing key never raises it.
// Callers outside the record parsers turn it into an ApiError of kind unknown.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace sovra
