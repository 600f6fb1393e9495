#include "core/api/models/ZoneOffsets.h"

#include <QElapsedTimer>

#include <limits>

namespace sovra {

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01

QDateTime utcAt(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

} // namespace

ZoneOffsets::ZoneOffsets(const QTimeZone &zone)
    : m_zone(zone), m_hasTransitions(zone.isValid() && zone.hasTransitions())
{
}

ZoneOffsets::Span ZoneOffsets::lookUp(qint64 msecs) const
{
    const QDateTime at = utcAt(msecs);
    const int offset = m_zone.offsetFromUtc(at);
    // Without transitions to bound it, the offset holds for this millisecond only.
    Span exact{msecs, msecs + 1, offset};
    if (!m_hasTransitions || msecs == std::numeric_limits<qint64>::max())
        return exact;
    // The last change at or before the instant (one asked for just after it, since the
    // zone gives the changes strictly before) and the first change after it.
    const QTimeZone::OffsetData before = m_zone.previousTransition(utcAt(msecs + 1));
    const QTimeZone::OffsetData after = m_zone.nextTransition(at);
    // Without an earlier change the span starts at the instant: nothing says that the
    // zone's earliest times had the same offset.
    Span span{msecs, std::numeric_limits<qint64>::max(), offset};
    if (before.atUtc.isValid()) {
        if (before.offsetFromUtc != offset)
            return exact;
        span.from = before.atUtc.toMSecsSinceEpoch();
    }
    if (after.atUtc.isValid())
        span.to = after.atUtc.toMSecsSinceEpoch();
    if (!(span.from <= msecs && msecs < span.to))
        return exact;
    return span;
}

int ZoneOffsets::offsetAt(qint64 msecs)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_spans[i].from <= msecs && msecs < m_spans[i].to) {
            const Span hit = m_spans[i];
            for (int k = i; k > 0; --k)
                m_spans[k] = m_spans[k - 1];
            m_spans[0] = hit;
            return hit.offset;
        }
    }
    const Span span = lookUp(msecs);
    if (m_count < int(m_spans.size()))
        ++m_count;
    for (int k = m_count - 1; k > 0; --k)
        m_spans[k] = m_spans[k - 1];
    m_spans[0] = span;
    return span.offset;
}

QDate ZoneOffsets::dateAt(qint64 msecs)
{
    const qint64 wall = msecs + qint64(offsetAt(msecs)) * 1000;
    return QDate::fromJulianDay(floorDiv(wall, kMsPerDay) + kJulianDayOfEpoch);
}

QDateTime ZoneOffsets::wallClock(qint64 msecs)
{
    return utcAt(msecs + qint64(offsetAt(msecs)) * 1000);
}

ZoneOffsets &ZoneOffsets::system()
{
    // Asking for the system zone's id reads the file system, so it is asked again only when
    // TZ changed or a second has passed; a change of /etc/localtime shows within a second.
    thread_local QByteArray tz;
    thread_local QByteArray id;
    thread_local QElapsedTimer sinceAsked;
    thread_local ZoneOffsets offsets{QTimeZone()};
    const QByteArray env = qgetenv("TZ");
    if (sinceAsked.isValid() && env == tz && !sinceAsked.hasExpired(1000))
        return offsets;
    tz = env;
    sinceAsked.start();
    const QByteArray now = QTimeZone::systemTimeZoneId();
    if (now != id || !offsets.m_zone.isValid()) {
        id = now;
        offsets = ZoneOffsets(QTimeZone::systemTimeZone());
    }
    return offsets;
}

} // namespace sovra
