// The remembered offsets of a zone against QDateTime's own conversion, instant by instant
// around offset changes: daylight saving both ways, a half-hour shift, changes of the
// standard offset and zones that dropped daylight saving.
#include "core/api/models/ZoneOffsets.h"

#include <QTest>

using namespace sovra;

namespace {

/// Instants (ms since the epoch) around every change of the zone's offset in [from, to):
/// the change itself, a millisecond and an hour either side, and noon of the days around.
QList<qint64> instantsAround(const QTimeZone &zone, const QDateTime &from, const QDateTime &to)
{
    QList<qint64> out;
    for (const QTimeZone::OffsetData &change : zone.transitions(from, to)) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        for (qint64 delta : {-86400000LL, -3600001LL, -3600000LL, -1LL, 0LL, 1LL, 1799999LL, 3600000LL, 86400000LL})
            out << at + delta;
    }
    return out;
}

} // namespace

class TestZoneOffsets : public QObject
{
    Q_OBJECT
private slots:
    void matchesQDateTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Europe/Moscow",
                                 "Asia/Baku", "Europe/Istanbul", "America/Sao_Paulo", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
    }

    void matchesQDateTime()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone tz(zone);
        QVERIFY(tz.isValid());
        const QDateTime from(QDate(1995, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC);
        QList<qint64> instants = instantsAround(tz, from, to);
        // A stretch without changes too, every few hours, read after the changes above so
        // that remembered spans are used as well as made.
        for (qint64 t = from.toMSecsSinceEpoch(); t < to.toMSecsSinceEpoch(); t += 29 * 3600000LL + 123)
            instants << t;
        // One table read in order, one fresh for every instant (nothing remembered), and one
        // read backwards, so that lookups hit, miss and replace remembered spans.
        ZoneOffsets ordered(tz);
        ZoneOffsets reversed(tz);
        for (qsizetype i = 0; i < instants.size(); ++i) {
            const qint64 t = instants[i];
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toTimeZone(tz);
            const int offset = expected.offsetFromUtc();
            const QString where = QStringLiteral("%1 at %2").arg(QString::fromLatin1(zone), expected.toString(Qt::ISODateWithMs));
            QVERIFY2(ordered.offsetAt(t) == offset, qPrintable(where));
            QVERIFY2(ZoneOffsets(tz).offsetAt(t) == offset, qPrintable(where));
            const qint64 back = instants[instants.size() - 1 - i];
            QVERIFY2(reversed.offsetAt(back) == QDateTime::fromMSecsSinceEpoch(back, Qt::UTC).toTimeZone(tz).offsetFromUtc(),
                     qPrintable(where));
            QCOMPARE(ordered.dateAt(t), expected.date());
            const QDateTime wall = ordered.wallClock(t);
            QCOMPARE(wall.date(), expected.date());
            QCOMPARE(wall.time(), expected.time());
        }
    }

    void beforeTheEpochAndFarAhead()
    {
        // Days before 1970 fall on the right calendar date (the division rounds down).
        const QTimeZone ny("America/New_York");
        ZoneOffsets offsets(ny);
        for (const QDateTime &utc : {QDateTime(QDate(1969, 12, 31), QTime(3, 0), Qt::UTC),
                                     QDateTime(QDate(1950, 6, 1), QTime(1, 30), Qt::UTC),
                                     QDateTime(QDate(2199, 3, 30), QTime(12, 0), Qt::UTC)}) {
            const QDateTime expected = utc.toTimeZone(ny);
            QCOMPARE(offsets.dateAt(utc.toMSecsSinceEpoch()), expected.date());
            QCOMPARE(offsets.offsetAt(utc.toMSecsSinceEpoch()), expected.offsetFromUtc());
        }
    }

    void systemZoneFollowsChanges()
    {
        // The tests run in Baku (+04:00, no daylight saving).
        const qint64 t = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        QCOMPARE(ZoneOffsets::system().offsetAt(t), QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime).offsetFromUtc());
        const QByteArray old = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QCOMPARE(ZoneOffsets::system().offsetAt(t), 7200);
        qputenv("TZ", old);
        tzset();
        QCOMPARE(ZoneOffsets::system().offsetAt(t), QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime).offsetFromUtc());
    }
};

QTEST_APPLESS_MAIN(TestZoneOffsets)
#include "tst_zone_offsets.moc"
