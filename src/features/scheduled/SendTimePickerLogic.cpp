/*
 * Turns the scheduling rules of SendTime into what the send-time picker shows and reads back. Free
 * functions build the preset rows, match a time to a preset, bound the custom date picker,
 * assemble a custom time and classify a pick action's answer. The SendTimePickerLogic static
 * methods wrap these for QML: they convert incoming date-times to local time where the day
 * matters, return empty values when the texts object is missing or a time is invalid, and hand
 * calendar days back as local midnights. No state is kept between calls; `now` comes from the
 * caller everywhere except problemText, which reads the clock itself.
 */
#include "SendTimePickerLogic.h"

#include "L.h"
#include "LObject.h"
#include "core/errors/ApiError.h"
#include "core/state/ActionResult.h"
#include "core/i18n/DateFormat.h"

namespace sovra {

// The names are fixed keys, not translated text; the QML wrapper also builds the row key
// "preset-<name>" from them. The trailing empty return is reached only for a value outside the
// four enumerators.
QString presetKindName(SchedulePresetKind kind)
{
    switch (kind) {
    case SchedulePresetKind::tomorrowMorning:
        return QStringLiteral("tomorrowMorning");
    case SchedulePresetKind::tomorrowAfternoon:
        return QStringLiteral("tomorrowAfternoon");
    case SchedulePresetKind::mondayMorning:
        return QStringLiteral("mondayMorning");
    case SchedulePresetKind::thisEvening:
        return QStringLiteral("thisEvening");
    }
    return {};
}

QString presetTitle(SchedulePresetKind kind, const L &l)
{
    switch (kind) {
    case SchedulePresetKind::tomorrowMorning:
        return l.schedPresetTomorrowMorning();
    case SchedulePresetKind::tomorrowAfternoon:
        return l.schedPresetTomorrowAfternoon();
    case SchedulePresetKind::mondayMorning:
        return l.schedPresetMondayMorning();
    case SchedulePresetKind::thisEvening:
        return l.schedPresetThisEvening();
    }
    return {};
}

QList<PresetRow> presetRows(const QDateTime &now, const L &l)
{
    // The presets and the same-day test work on local calendar fields, so `now` is converted
    // first: 22:00 UTC is already the next local day at +04:00.
    const QDateTime localNow = now.toLocalTime();
    QList<PresetRow> rows;
    for (const SchedulePreset &p : schedulePresets(localNow)) {
        // A preset on today's date, such as an 18:00 this evening, shows only its time; later days
        // show date and time.
        const QString value = sameDay(p.time, localNow)
                                  ? formatDateSkeleton(p.time, QStringLiteral("Hm"), l.localeName())
                                  : sovra::formatSendTime(p.time, l.localeName(), localNow);
        rows.append({p, presetTitle(p.kind, l), value});
    }
    return rows;
}

std::optional<int> matchingPreset(const QList<SchedulePreset> &presets, const QDateTime &time)
{
    // Equality compares instants, so a time given in another zone still matches: 09:00+04:00
    // equals 05:00 UTC. When two presets share an instant, the first one wins.
    for (int i = 0; i < presets.size(); ++i)
        if (presets[i].time == time) // QDateTime compares instants
            return i;
    return std::nullopt;
}

CustomDateRange customDateRange(const QDateTime &base, const QDateTime &now)
{
    const QDate first = now.toLocalTime().date();
    // A year later on the calendar; 29 February becomes 28 February.
    const QDate last = first.addYears(1);
    // The clamp keeps the base's day inside the range. A base in the past starts on today, and one
    // more than a year ahead starts on the last day. first never exceeds last, so the clamp's
    // bounds are ordered.
    return {first, last, std::clamp(base.toLocalTime().date(), first, last)};
}

QDateTime customTime(const QDate &day, int hour, int minute)
{
    // The QTime carries zero seconds and milliseconds, and the date-time is built in local time.
    return QDateTime(day, QTime(hour, minute));
}

PickOutcome pickOutcome(const QVariant &result, const L &l)
{
    bool ok = false;
    QVariant error;
    // A C++ ActionResult is read directly. Anything else, including a script object or an invalid
    // value, goes through toMap; an invalid QVariant gives an empty map, so ok is false and the
    // error is invalid.
    if (result.metaType() == QMetaType::fromType<ActionResult>()) {
        const ActionResult answer = result.value<ActionResult>();
        ok = answer.ok;
        if (answer.error)
            error = QVariant::fromValue(*answer.error);
    } else {
        const QVariantMap map = result.toMap();
        ok = map.value(QStringLiteral("ok")).toBool();
        error = map.value(QStringLiteral("error"));
    }
    if (ok)
        return {PickOutcomeKind::Picked, {}};
    // Only an ApiError keeps the service's wording. It becomes a field error when it is shown at
    // send_at, and a banner message otherwise.
    if (error.metaType() == QMetaType::fromType<ApiError>()) {
        const ApiError e = error.value<ApiError>();
        const QString sendAt = QStringLiteral("send_at");
        if (e.shownAt({sendAt}))
            return {PickOutcomeKind::FieldError, e.fieldText(sendAt)};
        return {PickOutcomeKind::BannerError, e.message()};
    }
    // A failure without an ApiError, for example an invalid result, falls back to the generic
    // unexpected-error text.
    return {PickOutcomeKind::BannerError, l.errUnexpected()};
}

// --- QML ---

namespace {
// Calendar days cross to QML as the local start of the day.
QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}
} // namespace

QDateTime SendTimePickerLogic::now()
{
    return QDateTime::currentDateTime();
}

QList<SendPreset> SendTimePickerLogic::presets(const QDateTime &now, LObject *texts)
{
    // Without texts or a valid `now`, the picker gets no rows.
    if (!texts || !now.isValid())
        return {};
    QList<SendPreset> out;
    for (const PresetRow &row : presetRows(now, texts->l())) {
        const QString kind = presetKindName(row.preset.kind);
        out.append({kind, QStringLiteral("preset-") + kind, row.title, row.preset.time, row.value});
    }
    return out;
}

int SendTimePickerLogic::presetIndexOf(const QDateTime &now, const QDateTime &time)
{
    if (!now.isValid() || !time.isValid())
        return -1;
    // -1 stands both for no matching preset and for invalid input.
    return matchingPreset(schedulePresets(now), time).value_or(-1);
}

QString SendTimePickerLogic::problemText(const QDateTime &time, LObject *texts)
{
    if (!texts)
        return {};
    // Checks against the current clock rather than a passed `now`, so the answer changes as time
    // passes. When there is no problem, the result is an empty string.
    return sendTimeProblemText(sendTimeProblem(time, QDateTime::currentDateTime()), texts->l()).value_or(QString());
}

QString SendTimePickerLogic::formatSendTime(const QDateTime &time, const QDateTime &now, LObject *texts)
{
    if (!texts || !time.isValid())
        return {};
    return sovra::formatSendTime(time, texts->l().localeName(), now.toLocalTime());
}

QDateTime SendTimePickerLogic::defaultSendTime(const QDateTime &now)
{
    return sovra::defaultSendTime(now);
}

QVariantMap SendTimePickerLogic::customDateRange(const QDateTime &base, const QDateTime &now)
{
    const CustomDateRange r = sovra::customDateRange(base, now);
    return {{QStringLiteral("first"), midnight(r.first)},
            {QStringLiteral("last"), midnight(r.last)},
            {QStringLiteral("initial"), midnight(r.initial)}};
}

QDateTime SendTimePickerLogic::customTime(const QDateTime &day, int hour, int minute)
{
    // Only `day`'s local date is used and its time of day is ignored, so a midnight from
    // customDateRange works as input.
    return sovra::customTime(day.toLocalTime().date(), hour, minute);
}

PickOutcome SendTimePickerLogic::outcome(const QVariant &result, LObject *texts)
{
    // A default PickOutcome: BannerError with empty text.
    if (!texts)
        return {};
    return pickOutcome(result, texts->l());
}

} // namespace sovra
