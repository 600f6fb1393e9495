#pragma once

// How records reach QML: every record is a Q_GADGET with read-only properties;
// a list of records is handed over as a QVariantList of gadgets, an optional
// value as a QVariant that is invalid (undefined in QML) when there is none.

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace sovra {

template <typename T>
QVariantList toVariantList(const QList<T> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const T &item : list)
        out.append(QVariant::fromValue(item));
    return out;
}

template <typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace sovra
