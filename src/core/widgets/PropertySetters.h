// The common step of a property setter: store the new value only when it differs.
#pragma once

#include <QtGlobal>

#include <utility>

namespace sovra {

/// Stores `value` in `member` unless they are equal; true when it changed.
template<class T, class V>
bool assignIfChanged(T &member, V &&value)
{
    if (value == member)
        return false;
    member = std::forward<V>(value);
    return true;
}

/// The same for a real number, compared with qFuzzyCompare.
inline bool assignIfChanged(double &member, double value)
{
    if (qFuzzyCompare(value, member))
        return false;
    member = value;
    return true;
}

} // namespace sovra
