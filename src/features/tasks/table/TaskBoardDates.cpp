#include "TaskBoardDates.h"

#include "features/tasks/TaskVocabulary.h"

#include "L.h"

#include <QHash>
#include <QTimeZone>

#include <cstdlib>

namespace sovra {

namespace {

struct DayKey {
    qint64 day = 0;
    int year = 0;
    QString language;
    bool operator==(const DayKey &) const = default;
};

size_t qHash(const DayKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.day, k.year, k.language);
}

} // namespace

QString taskBoardDate(const QDateTime &date, const L &l, const TasksClock &clock)
{
    if (!date.isValid())
        return {};
    const QTimeZone zone = clock.zoneNow();
    const QDate today = clock.now().toTimeZone(zone).date();
    const QDate day = date.toTimeZone(zone).date();
    // Today, tomorrow and yesterday are words of the texts, not forms of the day.
    if (std::abs(today.daysTo(day)) <= 1)
        return formatTaskDate(date, l, clock);
    // The form depends on the day, on whether it is this year and on the language only.
    // Interface thread only; a few hundred days at most are ever shown.
    static QHash<DayKey, QString> known;
    const DayKey key{day.toJulianDay(), today.year(), l.localeName()};
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    if (known.size() >= 1024)
        known.clear();
    const QString text = formatTaskDate(date, l, clock);
    known.insert(key, text);
    return text;
}

} // namespace sovra
