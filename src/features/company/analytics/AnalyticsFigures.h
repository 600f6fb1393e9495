// The figures of the mail analytics, worked out from one report: daily averages, the
// comparison with yesterday, the charts' scale and bar fractions, which day labels show, the
// busiest hour, and the texts of the tiles, tooltips and person rows.
#pragma once

#include "core/api/models/CompanyRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace sovra {

class L;

namespace analytics {

/// The smallest share of the bar area a bar takes, so that a zero still shows a sliver.
inline constexpr double minBarFraction = 0.012;

/// `count` over `days`, rounded to the nearest whole number with halves away from zero;
/// none when `days` is 0 or less (a report that covers no day has no average).
std::optional<qint64> dailyAverage(qint64 count, qint64 days);

/// The tile's note comparing today with yesterday: none without yesterday's count.
std::optional<QString> comparisonNote(qint64 today, std::optional<qint64> yesterday, const L &l);

/// The largest of 1 and every value.
qint64 chartScale(const QList<QList<qint64>> &series);

/// `count / scale`, kept within minBarFraction..1.
double barFraction(qint64 count, qint64 scale);

/// How often day labels show for `n` days: every day up to 7, every second up to 14,
/// every third beyond.
int dayLabelStep(int n);

/// The step once labels up to `labelWidth` wide, with `gap` between them, must not overlap
/// in slots `slotWidth` wide: at least dayLabelStep(n). The first and last label are kept
/// inside the chart, so they may stand off their slot's centre by up to half a label.
int fittedLabelStep(int n, double slotWidth, double labelWidth, double gap);

/// Whether the entry at `j` of `n` is labelled with `step`: counted back from the last day,
/// which is always labelled.
bool isLabelled(int n, int j, int step);

/// The first hour with the largest total of received and sent mail (a later hour must be
/// strictly larger); none when every hour is zero.
std::optional<int> busiestHour(const QList<InOut> &hours);

/// An hour as the charts write it: "09:00"; 24 wraps to "00:00".
QString hourText(int hour);

/// The note under the hour chart: the busiest hour and the one after it, or that no mail
/// came today.
QString busiestNote(const QList<InOut> &hours, const L &l);

/// A whole number with the grouping of the interface language ("1,234" in English).
QString groupedNumber(qint64 value, const L &l);

} // namespace analytics
} // namespace sovra
