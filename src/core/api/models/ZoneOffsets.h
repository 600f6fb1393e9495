// A time zone's offset from UTC, looked up once for each stretch of time in which it does
// not change. QTimeZone (and the C library behind local time) works the offset out from the
// zone's rules at every conversion, which for a zone with rules (anything but UTC) costs
// microseconds; a list converts the date of every row, and rows lie close together in time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace sovra {

class ZoneOffsets {
public:
    explicit ZoneOffsets(const QTimeZone &zone);

    const QTimeZone &zone() const { return m_zone; }

    /// The zone's offset from UTC in seconds at the instant (milliseconds since the epoch),
    /// as QTimeZone::offsetFromUtc gives it.
    int offsetAt(qint64 msecsSinceEpoch);

    /// The wall-clock date-time in the zone at the instant, as a Qt::UTC value holding
    /// those wall-clock fields (a cheap carrier of date and time).
    QDateTime wallClock(qint64 msecsSinceEpoch);

    /// The calendar date in the zone at the instant.
    QDate dateAt(qint64 msecsSinceEpoch);

    /// The offsets of the system's zone, kept per thread and made again when the system's
    /// zone changes: at once when TZ changes, within a second when /etc/localtime does.
    static ZoneOffsets &system();

private:
    struct Span {
        qint64 from = 0; // first millisecond with `offset`
        qint64 to = 0;   // first millisecond after it
        int offset = 0;
    };
    Span lookUp(qint64 msecs) const;

    QTimeZone m_zone;
    bool m_hasTransitions = false;
    // The most recently used spans, newest first: a list crosses few offset changes.
    std::array<Span, 4> m_spans{};
    int m_count = 0;
};

} // namespace sovra
