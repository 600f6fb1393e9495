// Dates in the interface language. Texts name a date by a skeleton (the fields it shows:
// "Hm", "MMMd", "yMd", "MMMMd", ...), and ICU's data for the language decides the order,
// the separators and the forms of the month names ("14 декабря" in Russian).
//
// ICU's pattern generators and formatters are costly to make, so each thread keeps a small
// cache of them: one generator per language and one formatter per (language, skeleton,
// time zone). In practice only the interface thread formats dates.
#pragma once

#include "L.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace sovra {

/// The pattern ICU gives for `skeleton` in `language` ("az", "tr", "ru", "en"), e.g.
/// "HH:mm" for "Hm"; empty when ICU has no data to resolve it.
QString datePattern(const QString &skeleton, const QString &language);

/// The instant formatted with the skeleton's pattern, as the wall clock shows it in `zone`
/// (an invalid zone means the system's).
QString formatDateSkeleton(const QDateTime &instant, const QString &skeleton, const QString &language,
                           const QTimeZone &zone = QTimeZone::systemTimeZone());

/// A list row's short date: "" without a date; on the same calendar day as `now`, the time
/// ("Hm"); on the calendar day of (now minus 86,400 seconds), l.dayYesterday(); in the same
/// year, "MMMd"; else "yMd". Calendar days are compared in `zone`, and the language is
/// l.localeName().
QString formatListDate(const std::optional<QDateTime> &date, const L &l,
                       const QDateTime &now = QDateTime::currentDateTime(),
                       const QTimeZone &zone = QTimeZone::systemTimeZone());

/// A list's day heading: as formatListDate, except that the same day gives l.dayToday(),
/// the same year "MMMMd" and any other year "yMMMMd".
QString formatGroupLabel(const std::optional<QDateTime> &date, const L &l,
                         const QDateTime &now = QDateTime::currentDateTime(),
                         const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The calendar date of the instant as the wall clock shows it in `zone` (the key of a day
/// group); an invalid zone means the system's.
QDate calendarDay(const QDateTime &instant, const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The key of a time's local calendar day: year, month and day as decimal numbers without
/// leading zeros, joined by "-" (5 March 2024 gives "2024-3-5"); "" without a time. Two times
/// are on the same day when their keys are equal (chat threads and mail lists group by it).
QString dayKey(const std::optional<QDateTime> &time);
/// The key of a calendar date, as above ("" for an invalid date).
QString dayKey(QDate day);
/// The local calendar date of a time. A record's date carries its local offset and gives its
/// date directly; other times go through the system zone's remembered offsets. Invalid for
/// an invalid time.
QDate localDay(const QDateTime &time);

} // namespace sovra
