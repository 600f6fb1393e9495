/*
 * Formats the date picker's titles through `formatDateSkeleton`; the `DateTexts` methods take the
 * locale name from the given `LObject` and return an empty string when none is given.
 */
#include "DateTexts.h"

#include "core/i18n/DateFormat.h"

namespace sovra {

QString datePickerDayTitle(const QDateTime &day, const QString &language, QDate today)
{
    if (!day.isValid())
        return {};
    // The day is turned to local time first, so that both the title and the year compared with
    // `today` are the ones the user sees.
    const QDateTime local = day.toLocalTime();
    const bool sameYear = local.date().year() == today.year();
    return formatDateSkeleton(local, sameYear ? QStringLiteral("MMMEd") : QStringLiteral("yMMMEd"), language);
}

QString datePickerMonthTitle(int year, int month, const QString &language)
{
    // The first day of the month at midnight stands for the whole month.
    return formatDateSkeleton(QDateTime(QDate(year, month, 1), QTime(0, 0)), QStringLiteral("yMMMM"), language);
}

QString DateTexts::dayTitle(const QDateTime &day, LObject *texts)
{
    return texts ? datePickerDayTitle(day, texts->l().localeName()) : QString();
}

QString DateTexts::monthTitle(int year, int month, LObject *texts)
{
    return texts ? datePickerMonthTitle(year, month, texts->l().localeName()) : QString();
}

} // namespace sovra
