/*
 * Checks a proposed send time, offers preset times, and formats send times for the panel, the
 * toast, the chip and the service's ISO string. All day and hour work uses the local time zone.
 */
#include "SendTime.h"

#include "L.h"
#include "core/i18n/DateFormat.h"

#include <QTimeZone>

namespace sovra {

std::optional<SendTimeProblem> sendTimeProblem(const QDateTime &time, const QDateTime &now)
{
    // A time less than one minute ahead counts as past, so now itself is rejected.
    if (time < now.addSecs(60))
        return SendTimeProblem::past;
    if (time > now.addSecs(31'622'400))
        return SendTimeProblem::tooFar;
    return std::nullopt;
}

std::optional<QString> sendTimeProblemText(std::optional<SendTimeProblem> problem, const L &l)
{
    if (!problem)
        return std::nullopt;
    return *problem == SendTimeProblem::past ? l.schedTooSoon() : l.schedTooFar();
}

namespace {
QDateTime at(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0));
}
} // namespace

QList<SchedulePreset> schedulePresets(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    const QDate tomorrow = today.addDays(1);
    QList<SchedulePreset> out{{SchedulePresetKind::tomorrowMorning, at(tomorrow, 9)},
                              {SchedulePresetKind::tomorrowAfternoon, at(tomorrow, 14)}};
    // Gives the days until the next Monday with Qt's numbering (Monday 1 … Sunday 7). Wednesday
    // gives ((1−3)%7+7)%7 = 5; Monday gives 0, which becomes 7; Sunday gives 1, whose Monday 9:00
    // equals tomorrow morning, so it is skipped.
    int ahead = ((1 - today.dayOfWeek()) % 7 + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    if (ahead != 1)
        out.append({SchedulePresetKind::mondayMorning, at(today.addDays(ahead), 9)});
    // "This evening" is offered only before 17:00 local time.
    if (local.time().hour() < 17)
        out.append({SchedulePresetKind::thisEvening, at(today, 18)});
    return out;
}

QDateTime defaultSendTime(const QDateTime &now)
{
    return at(now.toLocalTime().date().addDays(1), 9);
}

bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

QString isoWithOffset(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    // Example: an offset of −90 minutes gives a = 90, sign '-', and the suffix "-01:30"; +330
    // gives "+05:30".
    const int minutes = local.offsetFromUtc() / 60;
    const int a = std::abs(minutes);
    return QStringLiteral("%1-%2-%3T%4:%5:%6%7%8:%9")
        .arg(local.date().year(), 4, 10, QLatin1Char('0'))
        .arg(local.date().month(), 2, 10, QLatin1Char('0'))
        .arg(local.date().day(), 2, 10, QLatin1Char('0'))
        .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(local.time().second(), 2, 10, QLatin1Char('0'))
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString formatSendTime(const QDateTime &time, const QString &language, const QDateTime &now)
{
    const QDateTime local = time.toLocalTime();
    // The year is left out when the send time falls in the current local year.
    const bool sameYear = local.date().year() == now.toLocalTime().date().year();
    return formatDateSkeleton(local, sameYear ? QStringLiteral("MMMEd") : QStringLiteral("yMMMEd"), language) + u' '
        + formatDateSkeleton(local, QStringLiteral("Hm"), language);
}

QString azLocativeSuffix(const QDateTime &time)
{
    const QTime t = time.time();
    // The minute decides, or the hour on the full hour. For example, 14:30 gives n 30 → "da", 9:00
    // gives n 9 → "da", and 14:05 gives n 5 → "də".
    const int n = t.minute() != 0 ? t.minute() : t.hour();
    const int d = n % 10;
    if (d == 0)
        return (n == 20 || n == 50) ? QStringLiteral("də") : QStringLiteral("da");
    return (d == 6 || d == 9) ? QStringLiteral("da") : QStringLiteral("də");
}

QString scheduledToastText(const QDateTime &time, const L &l, const QDateTime &now)
{
    return l.schedToast(formatSendTime(time, l.localeName(), now), azLocativeSuffix(time.toLocalTime()));
}

QString formatScheduleChip(const QDateTime &time, const L &l, const QDateTime &now)
{
    const QDate day = time.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    const QString language = l.localeName();
    const QString hm = formatDateSkeleton(time, QStringLiteral("Hm"), language);
    // Today and tomorrow are named; other days get a date, with the year only when it differs from
    // this year.
    if (day == today)
        return l.schedToday() + u' ' + hm;
    if (day == today.addDays(1))
        return l.schedTomorrow() + u' ' + hm;
    const QString date = formatDateSkeleton(time, day.year() == today.year() ? QStringLiteral("MMMd")
                                                                             : QStringLiteral("yMMMd"),
                                            language);
    return date + QStringLiteral(", ") + hm;
}

} // namespace sovra
