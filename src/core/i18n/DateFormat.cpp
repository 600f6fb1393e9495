#include "DateFormat.h"

#include "core/api/models/ZoneOffsets.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <tuple>

namespace sovra {

namespace {

icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    if (s.isBogus())
        return {};
    return QString::fromUtf16(s.getBuffer(), s.length());
}

icu::Locale icuLocale(const QString &language)
{
    return icu::Locale(language.toLatin1().constData());
}

// The system's zone is made again only when its id changes: making it reads and copies the
// zone's rules every time.
QTimeZone orSystemZone(const QTimeZone &zone)
{
    if (zone.isValid())
        return zone;
    thread_local QByteArray systemId;
    thread_local QTimeZone system;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!system.isValid() || id != systemId) {
        systemId = id;
        system = QTimeZone::systemTimeZone();
    }
    return system;
}

// A local time asks the C library for the zone at every conversion; the rules below work on
// the instant converted to UTC once.
QDateTime inUtc(const QDateTime &instant)
{
    if (instant.timeSpec() == Qt::UTC)
        return instant;
    if (instant.timeSpec() != Qt::LocalTime)
        return instant.toUTC();
    // A list passes the same local "now" for every row; comparing two local times that
    // share their daylight-saving state compares their fields and asks nothing.
    thread_local QDateTime lastLocal;
    thread_local QDateTime lastUtc;
    if (!lastLocal.isValid() || !(instant == lastLocal)) {
        lastLocal = instant;
        lastUtc = instant.toUTC();
    }
    return lastUtc;
}

// Each zone's offsets, remembered for the stretches between its changes: QTimeZone works the
// offset out from the zone's rules at every conversion, and a list converts a date per row.
ZoneOffsets &offsetsOf(const QTimeZone &zone)
{
    thread_local std::map<QByteArray, ZoneOffsets> tables;
    // Nearly always the zone of the call before: compared without making its id.
    thread_local ZoneOffsets *last = nullptr;
    if (last && last->zone() == zone)
        return *last;
    QByteArray id = zone.id();
    auto it = tables.find(id);
    if (it == tables.end()) {
        if (tables.size() >= 16)
            tables.clear();
        it = tables.emplace(std::move(id), ZoneOffsets(zone)).first;
    }
    last = &it->second;
    return *last;
}

// Both caches are bounded by what the interface asks for (four languages, a handful of
// skeletons, normally one zone); the limit only guards against a caller that varies them
// without end.
constexpr std::size_t cacheLimit = 64;

icu::DateTimePatternGenerator *generatorFor(const QString &language)
{
    thread_local std::map<QString, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
    auto it = generators.find(language);
    if (it != generators.end())
        return it->second.get();
    if (generators.size() >= cacheLimit)
        generators.clear();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(language), status));
    if (U_FAILURE(status))
        generator.reset();
    // A failure is remembered too: it would fail again for the same language.
    return generators.emplace(language, std::move(generator)).first->second.get();
}

struct Formatter {
    std::unique_ptr<icu::SimpleDateFormat> format;
    // ICU does not know the zone's id (Qt also has zones that are only a fixed offset):
    // the formatter is in UTC and is given the zone's wall-clock time instead.
    bool wallClock = false;
};

const Formatter *formatterFor(const QString &language, const QString &skeleton, const QTimeZone &zone)
{
    using Key = std::tuple<QString, QString, QByteArray>;
    thread_local std::map<Key, Formatter> formatters;
    Key key{language, skeleton, zone.id()};
    auto it = formatters.find(key);
    if (it != formatters.end())
        return it->second.format ? &it->second : nullptr;
    if (formatters.size() >= cacheLimit)
        formatters.clear();

    Formatter made;
    const QString pattern = datePattern(skeleton, language);
    if (!pattern.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(language), status);
        if (U_SUCCESS(status)) {
            std::unique_ptr<icu::TimeZone> icuZone(
                icu::TimeZone::createTimeZone(toIcu(QString::fromLatin1(zone.id()))));
            if (!icuZone || *icuZone == icu::TimeZone::getUnknown()) {
                icuZone.reset(icu::TimeZone::getGMT()->clone());
                made.wallClock = true;
            }
            format->adoptTimeZone(icuZone.release());
            made.format = std::move(format);
        }
    }
    const Formatter &stored = formatters.emplace(std::move(key), std::move(made)).first->second;
    return stored.format ? &stored : nullptr;
}

} // namespace

QString datePattern(const QString &skeleton, const QString &language)
{
    icu::DateTimePatternGenerator *generator = generatorFor(language);
    if (!generator)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(pattern);
}

QString formatDateSkeleton(const QDateTime &when, const QString &skeleton, const QString &language,
                           const QTimeZone &zone)
{
    if (!when.isValid())
        return {};
    const QDateTime instant = inUtc(when);
    const QTimeZone z = orSystemZone(zone);
    const Formatter *formatter = formatterFor(language, skeleton, z);
    if (!formatter)
        return {};
    qint64 msecs = instant.toMSecsSinceEpoch();
    if (formatter->wallClock)
        msecs += qint64(offsetsOf(z).offsetAt(msecs)) * 1000;
    icu::UnicodeString out;
    formatter->format->format(UDate(msecs), out);
    return fromIcu(out);
}

QDate calendarDay(const QDateTime &instant, const QTimeZone &zone)
{
    if (!instant.isValid())
        return {};
    // Only a local time needs the C library to give its instant (see inUtc).
    const qint64 msecs = instant.timeSpec() == Qt::LocalTime ? inUtc(instant).toMSecsSinceEpoch()
                                                             : instant.toMSecsSinceEpoch();
    return (zone.isValid() ? offsetsOf(zone) : offsetsOf(orSystemZone(zone))).dateAt(msecs);
}

QDate localDay(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    switch (time.timeSpec()) {
    case Qt::OffsetFromUTC:
    case Qt::LocalTime:
        return time.date();
    default:
        // A UTC time (a record's date where the local offset is 0, say): the system zone's
        // remembered offsets, without asking for the zone each time.
        return ZoneOffsets::system().dateAt(time.toMSecsSinceEpoch());
    }
}

QString dayKey(QDate day)
{
    if (!day.isValid())
        return {};
    return QString::number(day.year()) + u'-' + QString::number(day.month()) + u'-' + QString::number(day.day());
}

QString dayKey(const std::optional<QDateTime> &time)
{
    return time ? dayKey(localDay(*time)) : QString();
}

namespace {

enum class DayRelation { Today, Yesterday, ThisYear, OtherYear };

/// `date` and `now` in UTC.
DayRelation relationTo(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    const QDate day = calendarDay(date, zone);
    const QDate today = calendarDay(now, zone);
    if (day == today)
        return DayRelation::Today;
    // Literally the day a full 86,400 seconds back: around a daylight-saving change that
    // can be today or two days back rather than today's calendar predecessor.
    if (day == calendarDay(now.addSecs(-86400), zone))
        return DayRelation::Yesterday;
    return day.year() == today.year() ? DayRelation::ThisYear : DayRelation::OtherYear;
}

} // namespace

QString formatListDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now,
                       const QTimeZone &zone)
{
    if (!date || !date->isValid())
        return {};
    const QString language = l.localeName();
    const QDateTime instant = inUtc(*date);
    switch (relationTo(instant, inUtc(now), zone)) {
    case DayRelation::Today:
        return formatDateSkeleton(instant, QStringLiteral("Hm"), language, zone);
    case DayRelation::Yesterday:
        return l.dayYesterday();
    case DayRelation::ThisYear:
        return formatDateSkeleton(instant, QStringLiteral("MMMd"), language, zone);
    case DayRelation::OtherYear:
        break;
    }
    return formatDateSkeleton(instant, QStringLiteral("yMd"), language, zone);
}

QString formatGroupLabel(const std::optional<QDateTime> &date, const L &l, const QDateTime &now,
                         const QTimeZone &zone)
{
    if (!date || !date->isValid())
        return {};
    const QDateTime instant = inUtc(*date);
    switch (relationTo(instant, inUtc(now), zone)) {
    case DayRelation::Today:
        return l.dayToday();
    case DayRelation::Yesterday:
        return l.dayYesterday();
    case DayRelation::ThisYear:
        return formatDateSkeleton(instant, QStringLiteral("MMMMd"), l.localeName(), zone);
    case DayRelation::OtherYear:
        break;
    }
    return formatDateSkeleton(instant, QStringLiteral("yMMMMd"), l.localeName(), zone);
}

} // namespace sovra
