#pragma once

// The one set of readers that every service record uses. Each reader takes a
// JSON value (or an object and a key) and never fails on a missing key or a
// null; only the strict readers (text or none, lists) throw FormatError when
// the value has another kind.

#include "core/api/models/FormatError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

namespace sovra::json {

// A JSON key given as a string literal, without allocation or strlen.
struct Key
{
    QLatin1StringView name;
    template <qsizetype N>
    constexpr Key(const char (&s)[N]) noexcept : name(s, N - 1) {}
    constexpr explicit Key(QLatin1StringView n) noexcept : name(n) {}
};

inline QJsonValue at(const QJsonObject &o, Key k) { return o.value(k.name); }

[[noreturn]] void fail(Key key, const char *expected);

// ---- integers -----------------------------------------------------------
// A JSON integer as is; a real truncated toward zero when it lies inside the
// 64-bit range; a text parsed by parseInt; anything else none.
std::optional<qint64> toInt(const QJsonValue &v);
// Surrounding white space ignored, optional sign, decimal digits or
// hexadecimal after "0x"/"0X". Overflow and anything else give none.
std::optional<qint64> parseInt(QStringView text);
// A real truncated toward zero, none outside the 64-bit range (or NaN).
std::optional<qint64> truncateReal(double d);

// ---- dates --------------------------------------------------------------
enum class Zone { Local, AsParsed };
// ISO-8601: a date (extended "2024-05-01" or basic "20240501", year with an
// optional sign and 4 to 6 digits), optionally followed by "T", "t" or a space
// and a time "HH", "HH:mm", "HH:mm:ss" with an optional fraction ("." or ",")
// and an optional zone ("Z", "+04", "+04:00", "+0400", optionally after a
// space). A time without zone is local time. Zone::Local converts every result
// to local time; Zone::AsParsed keeps the parsed offset (UTC for "Z").
std::optional<QDateTime> parseIsoDate(QStringView text, Zone zone = Zone::Local);
// Only a non-empty text is tried; numbers are not dates.
std::optional<QDateTime> toDate(const QJsonValue &v);
// Local date-time as "yyyy-MM-ddTHH:mm:ss.zzz" without zone.
QString localIsoText(const QDateTime &dt);

// ---- texts --------------------------------------------------------------
// A text trimmed at both ends; empty after trimming, or another kind, gives none.
std::optional<QString> toText(const QJsonValue &v);
// The value's text form: text as is, integers in decimal, reals with their
// decimal point ("2.5", "1e+21"), booleans as true/false, arrays and objects
// as compact JSON. Null or missing gives none.
std::optional<QString> textForm(const QJsonValue &v);
// textForm with a fallback for null or missing ("value as text").
QString valueText(const QJsonValue &v, const QString &fallback = {});
// JavaScript-style shortest text of a real, with ".0" on whole values.
QString realText(double d);

// ---- flags and numbers --------------------------------------------------
// true only for the JSON boolean true.
inline bool flag(const QJsonValue &v) { return v.isBool() && v.toBool(); }
// false only for the JSON boolean false.
inline bool flagOn(const QJsonValue &v) { return !(v.isBool() && !v.toBool()); }
// A JSON number; text is not parsed.
inline std::optional<double> toReal(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

// ---- objects ------------------------------------------------------------
inline std::optional<QJsonObject> toObject(const QJsonValue &v)
{
    if (v.isObject())
        return v.toObject();
    return std::nullopt;
}
inline QJsonObject objectOrEmpty(const QJsonValue &v) { return v.isObject() ? v.toObject() : QJsonObject(); }
inline bool isAbsent(const QJsonValue &v) { return v.isNull() || v.isUndefined(); }

// ---- object + key conveniences -------------------------------------------
inline std::optional<qint64> integer(const QJsonObject &o, Key k) { return toInt(at(o, k)); }
inline qint64 integer(const QJsonObject &o, Key k, qint64 fallback) { return toInt(at(o, k)).value_or(fallback); }
inline std::optional<QDateTime> date(const QJsonObject &o, Key k) { return toDate(at(o, k)); }
inline std::optional<QString> trimmed(const QJsonObject &o, Key k) { return toText(at(o, k)); }
inline QString text(const QJsonObject &o, Key k, const QString &fallback = {}) { return valueText(at(o, k), fallback); }
inline bool flag(const QJsonObject &o, Key k) { return flag(at(o, k)); }
inline bool flagOn(const QJsonObject &o, Key k) { return flagOn(at(o, k)); }
inline std::optional<double> real(const QJsonObject &o, Key k) { return toReal(at(o, k)); }
inline QJsonObject object(const QJsonObject &o, Key k) { return objectOrEmpty(at(o, k)); }

// Strict: a text used as sent; null or missing gives none; another kind throws.
std::optional<QString> textOrNone(const QJsonValue &v, Key k);
inline std::optional<QString> textOrNone(const QJsonObject &o, Key k) { return textOrNone(at(o, k), k); }

// Strict: an object; null or missing gives an empty object; another kind throws.
QJsonObject objectOrFail(const QJsonValue &v, Key k);
inline QJsonObject objectOrFail(const QJsonObject &o, Key k) { return objectOrFail(at(o, k), k); }

// Strict: an array; null or missing gives the empty array; another kind throws.
QJsonArray array(const QJsonValue &v, Key k);
inline QJsonArray array(const QJsonObject &o, Key k) { return array(at(o, k), k); }

// Strict list of records: the array's object elements, in order, each built by
// parse; other elements are skipped.
template <typename Parse>
auto records(const QJsonValue &v, Key k, Parse &&parse)
{
    using T = std::decay_t<decltype(parse(QJsonObject()))>;
    QList<T> out;
    const QJsonArray a = array(v, k);
    out.reserve(a.size());
    for (const QJsonValue e : a) {
        if (e.isObject())
            out.append(parse(e.toObject()));
    }
    return out;
}
template <typename T>
QList<T> list(const QJsonObject &o, Key k)
{
    return records(at(o, k), k, [](const QJsonObject &e) { return T::parse(e); });
}

// ---- field tables ---------------------------------------------------------
// A record with many optional keys can describe its fields as a table sorted
// by key; readFields walks the object's keys once and dispatches each known
// one, which is much cheaper than a lookup per field (a lookup costs more than
// reading a key) when most keys are missing (a row of ids and flags) and no
// dearer for a full row; an object with more keys than the table is read by
// lookups instead. Each reader must leave the field's default for an undefined
// value, so that both ways give the same record.
template <typename Fields>
struct Field
{
    Key key;
    void (*read)(Fields &, const QJsonValue &);
};

// Three-way comparison of an ASCII key with a decoded key (code unit order).
inline int keyCompare(QLatin1StringView a, QStringView b) noexcept
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = char16_t(uchar(a.data()[i]));
        const char16_t y = b.utf16()[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
inline bool keyLess(QLatin1StringView a, QStringView b) noexcept { return keyCompare(a, b) < 0; }
inline bool keyEquals(QLatin1StringView a, QStringView b) noexcept
{
    return a.size() == b.size() && keyCompare(a, b) == 0;
}

template <typename Fields, std::size_t N>
constexpr bool sortedByKey(const std::array<Field<Fields>, N> &table)
{
    for (std::size_t i = 1; i < N; ++i) {
        const QLatin1StringView a = table[i - 1].key.name;
        const QLatin1StringView b = table[i].key.name;
        qsizetype k = 0;
        while (k < a.size() && k < b.size() && a[k] == b[k])
            ++k;
        const bool less = k < a.size() && k < b.size() ? a[k].unicode() < b[k].unicode() : a.size() < b.size();
        if (!less)
            return false;
    }
    return true;
}

template <typename Fields, std::size_t N>
void readFields(const QJsonObject &o, Fields &f, const std::array<Field<Fields>, N> &table)
{
    if (o.size() > qsizetype(N)) {
        for (const Field<Fields> &e : table)
            e.read(f, o.value(e.key.name));
        return;
    }
    // An object's keys come in code unit order, as the table's do, so a cursor
    // that only moves forward finds each known key in a step or two. A key
    // that the cursor passes is looked up in the whole table, so the result
    // never depends on that order; only the speed does.
    std::size_t cursor = 0;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QString key = it.key();
        int c = 1;
        while (cursor < N && (c = keyCompare(table[cursor].key.name, key)) < 0)
            ++cursor;
        if (cursor < N && c == 0) {
            table[cursor++].read(f, it.value());
            continue;
        }
        const auto pos = std::lower_bound(table.begin(), table.end(), QStringView(key),
                                          [](const Field<Fields> &e, QStringView k) { return keyLess(e.key.name, k); });
        if (pos != table.end() && keyEquals(pos->key.name, key))
            pos->read(f, it.value());
    }
}

} // namespace sovra::json
