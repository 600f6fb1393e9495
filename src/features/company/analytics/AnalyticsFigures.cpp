/*
 * Pure helpers that turn the report's counts into chart figures and screen texts, with no state of
 * their own. The charts call chartScale once per data set, then barFraction for each bar against
 * that scale. fittedLabelStep raises dayLabelStep until labels fit, and isLabelled picks slots by
 * counting back from the last one. busiestNote combines busiestHour with hourText.
 */
#include "AnalyticsFigures.h"

#include "L.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace sovra::analytics {

std::optional<qint64> dailyAverage(qint64 count, qint64 days)
{
    // E.g. 10 over 4 days is 2.5 and gives 3; 9 over 4 (2.25) gives 2.
    if (days <= 0)
        return std::nullopt;
    // std::llround rounds halves away from zero.
    return qint64(std::llround(double(count) / double(days)));
}

std::optional<QString> comparisonNote(qint64 today, std::optional<qint64> yesterday, const L &l)
{
    if (!yesterday)
        return std::nullopt;
    if (today == *yesterday)
        return l.statsSameAsYesterday();
    if (today > *yesterday)
        return l.statsUpVsYesterday(today - *yesterday);
    return l.statsDownVsYesterday(*yesterday - today);
}

qint64 chartScale(const QList<QList<qint64>> &series)
{
    // Starting at 1 gives an empty or all-zero chart a scale of 1, so each of its bars becomes a
    // minBarFraction sliver.
    qint64 scale = 1;
    for (const QList<qint64> &values : series)
        for (const qint64 v : values)
            scale = std::max(scale, v);
    return scale;
}

double barFraction(qint64 count, qint64 scale)
{
    const double f = scale > 0 ? double(count) / double(scale) : 0.0;
    return std::clamp(f, minBarFraction, 1.0);
}

int dayLabelStep(int n)
{
    return n <= 7 ? 1 : n <= 14 ? 2 : 3;
}

int fittedLabelStep(int n, double slotWidth, double labelWidth, double gap)
{
    const int least = dayLabelStep(n);
    if (n <= 1 || slotWidth <= 0)
        return least;
    // Neighbouring labels' centres must be a label and a gap apart; an edge label pushed
    // inwards needs up to half a label more.
    const double need = labelWidth + gap + std::max(0.0, (labelWidth - slotWidth) / 2);
    // The small subtraction keeps an exact multiple from rising a step through rounding error.
    // E.g. slot 20, label 30, gap 8: need is 30 + 8 + 5 = 43, and 43/20 = 2.15 gives every third
    // slot.
    const int fit = int(std::ceil(need / slotWidth - 1e-9));
    return std::max(least, fit);
}

bool isLabelled(int n, int j, int step)
{
    // E.g. n 30, step 3: j 29, 26, …, 2 are labelled, but j 0 is not.
    return step > 0 && j >= 0 && j < n && (n - 1 - j) % step == 0;
}

std::optional<int> busiestHour(const QList<InOut> &hours)
{
    std::optional<int> best;
    qint64 most = 0;
    for (int h = 0; h < hours.size(); ++h) {
        const qint64 total = hours[h].received() + hours[h].sent();
        // Strictly greater keeps the earliest hour on a tie; an empty list gives no hour.
        if (total > most) {
            most = total;
            best = h;
        }
    }
    return best;
}

QString hourText(int hour)
{
    // The double modulo wraps negatives too: -1 gives "23:00".
    return QStringLiteral("%1:00").arg(((hour % 24) + 24) % 24, 2, 10, QLatin1Char('0'));
}

QString busiestNote(const QList<InOut> &hours, const L &l)
{
    const std::optional<int> h = busiestHour(hours);
    if (!h)
        return l.statsNoMailToday();
    return l.statsBusiestHour(hourText(*h), hourText(*h + 1));
}

QString groupedNumber(qint64 value, const L &l)
{
    return QLocale(l.localeName()).toString(value);
}

} // namespace sovra::analytics
