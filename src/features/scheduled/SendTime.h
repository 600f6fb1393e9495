// When a message may be sent later, the ready-made times the picker offers, the wire form
// of a send time and the texts that show one. Pure rules: the current moment is an
// argument wherever it matters.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace sovra {

class L;

enum class SendTimeProblem { past, tooFar };
enum class SchedulePresetKind { tomorrowMorning, tomorrowAfternoon, mondayMorning, thisEvening };

struct SchedulePreset {
    SchedulePresetKind kind;
    QDateTime time;
};

/// Less than 60 s ahead: past; more than 366 days ahead: too far; else none.
std::optional<SendTimeProblem> sendTimeProblem(const QDateTime &time, const QDateTime &now);
std::optional<QString> sendTimeProblemText(std::optional<SendTimeProblem> problem, const L &l);
/// Tomorrow 09:00 and 14:00, next Monday 09:00 (not when that is tomorrow), and this
/// evening 18:00 before 17:00. Days are counted on the calendar, not in hours.
QList<SchedulePreset> schedulePresets(const QDateTime &now);
/// Tomorrow at 09:00: where the custom date and time pickers start.
QDateTime defaultSendTime(const QDateTime &now);
/// The same calendar day, compared on the fields as they stand (callers pass local values).
bool sameDay(const QDateTime &a, const QDateTime &b);
/// "2026-12-14T09:00:00+04:00": local time with its offset, no fractions.
QString isoWithOffset(const QDateTime &time);
/// The date ("MMMEd", with the year when it is not now's) and the time ("Hm").
QString formatSendTime(const QDateTime &time, const QString &language,
                       const QDateTime &now = QDateTime::currentDateTime());
/// The Azerbaijani locative ending after the spoken time: "da" or "də".
QString azLocativeSuffix(const QDateTime &time);
/// "The message will be sent on <when>".
QString scheduledToastText(const QDateTime &time, const L &l, const QDateTime &now = QDateTime::currentDateTime());

/// The send time as the chip shows it: "Today 09:30", "Tomorrow 09:30", else the date
/// ("MMMd" this year, "yMMMd" otherwise), ", " and the time ("Hm"). Days are local.
QString formatScheduleChip(const QDateTime &time, const L &l, const QDateTime &now = QDateTime::currentDateTime());

} // namespace sovra
