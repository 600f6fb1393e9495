// Dates from skeletons through ICU's locale data, and the list rows' and day headings'
// choice between a time, "yesterday" and a date, in a fixed zone with daylight saving.
#include "core/i18n/DateFormat.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime inBerlin(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), berlin);
}

QDateTime inUtc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

} // namespace

class TstDateFormat : public QObject {
    Q_OBJECT
private slots:
    void patternsAndFormatting_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");

        const QDateTime dec14 = inUtc(2023, 12, 14, 9, 30);
        QTest::newRow("en Hm, shown in Berlin") << u"en"_s << u"Hm"_s << dec14 << berlin << u"HH:mm"_s << u"10:30"_s;
        QTest::newRow("en Hm, shown in Baku") << u"en"_s << u"Hm"_s << dec14 << QTimeZone("Asia/Baku") << u"HH:mm"_s
                                              << u"13:30"_s;
        // A zone that is only a fixed offset (ICU knows no such id) still shows its wall clock.
        QTest::newRow("en Hm, fixed offset") << u"en"_s << u"Hm"_s << dec14 << QTimeZone(5 * 3600) << u"HH:mm"_s
                                             << u"14:30"_s;
        QTest::newRow("en yMd") << u"en"_s << u"yMd"_s << dec14 << berlin << u"M/d/y"_s << u"12/14/2023"_s;
        QTest::newRow("ru MMMMd, genitive") << u"ru"_s << u"MMMMd"_s << dec14 << berlin << u"d MMMM"_s
                                            << u"14 декабря"_s;
        // ICU puts a narrow no-break space before the Russian year mark.
        QTest::newRow("ru yMMMMd") << u"ru"_s << u"yMMMMd"_s << dec14 << berlin << u"d MMMM y\u202F'г'."_s
                                   << u"14 декабря 2023\u202Fг."_s;
        QTest::newRow("az yMMMMd") << u"az"_s << u"yMMMMd"_s << dec14 << berlin << u"d MMMM y"_s
                                   << u"14 dekabr 2023"_s;
        QTest::newRow("tr MMMd") << u"tr"_s << u"MMMd"_s << dec14 << berlin << u"d MMM"_s << u"14 Ara"_s;
        // The calendar day follows the zone: 23:30 UTC is already the next day in Berlin.
        QTest::newRow("en MMMd across midnight") << u"en"_s << u"MMMd"_s << inUtc(2023, 12, 31, 23, 30) << berlin
                                                 << u"MMM d"_s << u"Jan 1"_s;
    }

    void patternsAndFormatting()
    {
        QFETCH(QString, language);
        QFETCH(QString, skeleton);
        QFETCH(QDateTime, instant);
        QFETCH(QTimeZone, zone);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(datePattern(skeleton, language), pattern);
        QCOMPARE(formatDateSkeleton(instant, skeleton, language, zone), text);
        // The second call is served by the cached formatter and must give the same text.
        QCOMPARE(formatDateSkeleton(instant, skeleton, language, zone), text);
    }

    void listAndGroupInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("listDate");
        QTest::addColumn<QString>("groupLabel");

        struct Language {
            const char *code;
            QString thisYearShort, thisYearLong, lastDecemberShort, lastDecemberLong;
        };
        const Language languages[] = {
            {"az", u"5 mar"_s, u"5 mart"_s, u"14.12.2023"_s, u"14 dekabr 2023"_s},
            {"tr", u"5 Mar"_s, u"5 Mart"_s, u"14.12.2023"_s, u"14 Aralık 2023"_s},
            {"ru", u"5 мар."_s, u"5 марта"_s, u"14.12.2023"_s, u"14 декабря 2023\u202Fг."_s},
            {"en", u"Mar 5"_s, u"March 5"_s, u"12/14/2023"_s, u"December 14, 2023"_s},
        };
        // now: 2024-06-15 10:00 in Berlin.
        for (const Language &lang : languages) {
            const auto l = lookupL(QString::fromLatin1(lang.code));
            const auto row = [&](const char *what, const QDateTime &date, const QString &list, const QString &group) {
                QTest::addRow("%s: %s", lang.code, what) << l->localeName() << date << list << group;
            };
            row("today", inBerlin(2024, 6, 15, 9, 5), u"09:05"_s, l->dayToday());
            row("today at midnight", inBerlin(2024, 6, 15, 0, 0), u"00:00"_s, l->dayToday());
            row("later today", inBerlin(2024, 6, 15, 23, 59), u"23:59"_s, l->dayToday());
            row("yesterday 23:59", inBerlin(2024, 6, 14, 23, 59), l->dayYesterday(), l->dayYesterday());
            row("yesterday 00:00", inBerlin(2024, 6, 14, 0, 0), l->dayYesterday(), l->dayYesterday());
            row("this year", inBerlin(2024, 3, 5, 14, 0), lang.thisYearShort, lang.thisYearLong);
            row("last December", inBerlin(2023, 12, 14, 8, 0), lang.lastDecemberShort, lang.lastDecemberLong);
        }
    }

    void listAndGroupInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, date);
        QFETCH(QString, listDate);
        QFETCH(QString, groupLabel);
        const auto l = lookupL(language);
        const QDateTime now = inBerlin(2024, 6, 15, 10, 0);
        QCOMPARE(formatListDate(date, *l, now, berlin), listDate);
        QCOMPARE(formatGroupLabel(date, *l, now, berlin), groupLabel);
    }

    // "Yesterday" is the calendar day of now minus 86,400 seconds, which differs from
    // today's predecessor near a daylight-saving change; and days are counted in the zone.
    void dayBoundaries_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("listDate");
        QTest::addColumn<QString>("groupLabel");

        // Clocks went forward on 2024-03-31: 86,400 s before 00:30 on April 1 is 23:30 on March 30.
        const QDateTime afterSpring = inBerlin(2024, 4, 1, 0, 30);
        QTest::newRow("spring: today's predecessor is not yesterday")
            << afterSpring << inBerlin(2024, 3, 31, 12, 0) << u"Mar 31"_s << u"March 31"_s;
        QTest::newRow("spring: two calendar days back is yesterday")
            << afterSpring << inBerlin(2024, 3, 30, 23, 45) << u"Yesterday"_s << u"Yesterday"_s;
        QTest::newRow("spring: earlier that day too")
            << afterSpring << inBerlin(2024, 3, 30, 0, 5) << u"Yesterday"_s << u"Yesterday"_s;

        // Clocks went back on 2024-10-27: 86,400 s before 23:30 that day is still October 27.
        const QDateTime autumnNight = inBerlin(2024, 10, 27, 23, 30);
        QTest::newRow("autumn: the day before has no yesterday")
            << autumnNight << inBerlin(2024, 10, 26, 20, 0) << u"Oct 26"_s << u"October 26"_s;
        QTest::newRow("autumn: today") << autumnNight << inBerlin(2024, 10, 27, 0, 10) << u"00:10"_s << u"Today"_s;
        // Just after midnight the ordinary rule holds again.
        QTest::newRow("autumn: next day, yesterday")
            << inBerlin(2024, 10, 28, 0, 30) << inBerlin(2024, 10, 27, 12, 0) << u"Yesterday"_s << u"Yesterday"_s;

        // The day is the one in Berlin, not in UTC or in the system's zone.
        const QDateTime june = inBerlin(2024, 6, 15, 10, 0);
        QTest::newRow("zone: today in Berlin, yesterday in UTC")
            << june << inUtc(2024, 6, 14, 22, 30) << u"00:30"_s << u"Today"_s;
        QTest::newRow("zone: yesterday in Berlin, two days back in UTC")
            << june << inUtc(2024, 6, 13, 22, 30) << u"Yesterday"_s << u"Yesterday"_s;
        QTest::newRow("zone: now given in another zone")
            << june.toTimeZone(QTimeZone("America/New_York")) << inBerlin(2024, 6, 15, 0, 5) << u"00:05"_s
            << u"Today"_s;

        // Across New Year: yesterday wins over the year rule, and the day before has a year.
        const QDateTime newYear = inBerlin(2024, 1, 1, 0, 30);
        QTest::newRow("new year: New Year's Eve is yesterday")
            << newYear << inBerlin(2023, 12, 31, 23, 0) << u"Yesterday"_s << u"Yesterday"_s;
        QTest::newRow("new year: the day before has its year")
            << newYear << inBerlin(2023, 12, 30, 23, 0) << u"12/30/2023"_s << u"December 30, 2023"_s;
    }

    void dayBoundaries()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(QString, listDate);
        QFETCH(QString, groupLabel);
        const LEn en;
        QCOMPARE(formatListDate(date, en, now, berlin), listDate);
        QCOMPARE(formatGroupLabel(date, en, now, berlin), groupLabel);
    }

    void calendarDayIsTheZonesDate()
    {
        const QDateTime instant = inUtc(2024, 6, 14, 22, 30);
        QCOMPARE(calendarDay(instant, berlin), QDate(2024, 6, 15));
        QCOMPARE(calendarDay(instant, QTimeZone::utc()), QDate(2024, 6, 14));
        QCOMPARE(calendarDay(instant, QTimeZone("America/New_York")), QDate(2024, 6, 14));
    }

    void noDateGivesNothing()
    {
        const LRu ru;
        const QDateTime now = inBerlin(2024, 6, 15, 10, 0);
        QCOMPARE(formatListDate(std::nullopt, ru, now, berlin), QString());
        QCOMPARE(formatGroupLabel(std::nullopt, ru, now, berlin), QString());
        QCOMPARE(formatListDate(QDateTime(), ru, now, berlin), QString());
        QCOMPARE(formatDateSkeleton(QDateTime(), u"Hm"_s, u"ru"_s, berlin), QString());
    }
};

QTEST_GUILESS_MAIN(TstDateFormat)
#include "tst_date_format.moc"
