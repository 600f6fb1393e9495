// The send-time rules and texts, and the picker's decisions that are not drawing, as
// tables. Local time is the process's: a row that depends on it names its zone, and the
// test switches TZ before it builds any local value (a QDateTime keeps the offset it was
// made with).
#include "L.h"
#include "core/errors/ApiError.h"
#include "features/scheduled/SendTime.h"
#include "features/scheduled/SendTimePickerLogic.h"
#include "core/state/ActionResult.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

/// The process's local zone for one scope.
class LocalZone {
public:
    // Keeps the TZ text that was set before, so the destructor can put it back once the scope
    // ends.
    explicit LocalZone(const QByteArray &zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C runtime reread TZ; without it, local-time conversions made inside the
        // scope could keep using the zone read earlier.
        tzset();
    }
    // Puts the earlier TZ back and rereads it, so a row leaves the process zone as it found it for
    // the next row and the next test.
    ~LocalZone()
    {
        qputenv("TZ", m_old);
        tzset();
    }
    // Copying is removed so that only one object restores a given saved zone.
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    QByteArray m_old;
};

// +04:00, -03:30 (in winter), UTC, and one with daylight saving (last Sundays of March
// and October).
const QList<QByteArray> zones = {"Asia/Baku", "America/St_Johns", "UTC", "Europe/Berlin"};

const QStringList languages = {u"az"_s, u"en"_s, u"ru"_s, u"tr"_s};

// Builds a value with no zone argument, so it is local time in whatever TZ is set at the moment of
// the call; a value made before a LocalZone keeps the offset it was made with.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Prints only the wall-clock fields down to milliseconds, with no offset, so two values compare
// equal here when their fields match even if their offsets differ.
QString wall(const QDateTime &t)
{
    return t.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// Turns each preset into "kind yyyy-MM-dd HH:mm:ss.zzz", the same shape the `at` helper in
// presets_data writes, so whole preset lists compare as string lists.
QStringList described(const QList<SchedulePreset> &presets)
{
    QStringList out;
    for (const SchedulePreset &p : presets)
        out << presetKindName(p.kind) + u' ' + wall(p.time);
    return out;
}

// Loads each language's texts once and keeps them in a function-local map; the map holds the
// shared pointer for the rest of the process, so the returned reference stays valid across rows.
const L &texts(const QString &language)
{
    static std::map<QString, std::shared_ptr<const L>> all;
    // operator[] inserts an empty pointer the first time a language is asked for, and the check
    // below then fills it.
    auto &l = all[language];
    if (!l)
        l = lookupL(language);
    return *l;
}

} // namespace

// Each check is data-driven: a `_data` slot adds the rows, and the slot with the same name fetches
// each row's columns and compares.
class TstSendTime : public QObject {
    Q_OBJECT
private slots:
    void problem_data()
    {
        QTest::addColumn<qint64>("ahead"); // seconds from now
        QTest::addColumn<bool>("asUtc");   // the time given as a UTC value
        QTest::addColumn<int>("problem");  // -1: none, else SendTimeProblem
        // The enum values are stored as plain ints so that a single int column can also hold -1
        // for "no problem".
        const int past = int(SendTimeProblem::past), tooFar = int(SendTimeProblem::tooFar);
        // 366 days of 86,400 seconds each, so 31,622,400. The rows show that exactly this lead is
        // still accepted and one second more is tooFar.
        const qint64 year = 31'622'400;
        QTest::newRow("an hour ago") << qint64(-3600) << false << past;
        // A lead of zero counts as past, as does anything under 60 seconds: 59 s is past and 60 s
        // is the first lead with no problem.
        QTest::newRow("now") << qint64(0) << false << past;
        QTest::newRow("59 s ahead") << qint64(59) << false << past;
        QTest::newRow("60 s ahead") << qint64(60) << false << -1;
        QTest::newRow("60 s ahead, as UTC") << qint64(60) << true << -1;
        QTest::newRow("59 s ahead, as UTC") << qint64(59) << true << past;
        QTest::newRow("366 days ahead") << year << false << -1;
        QTest::newRow("366 days and 1 s ahead") << year + 1 << false << tooFar;
        QTest::newRow("366 days and 1 s ahead, as UTC") << year + 1 << true << tooFar;
    }
    void problem()
    {
        QFETCH(qint64, ahead);
        QFETCH(bool, asUtc);
        QFETCH(int, problem);
        // Every row is run in all four zones, and each zone gets its own scope, so `now` is built
        // only after TZ is switched.
        for (const QByteArray &zone : zones) {
            LocalZone scope(zone);
            const QDateTime now = local(2026, 12, 13, 16, 59, 30);
            // addSecs moves the instant. The UTC form has the same instant but different fields,
            // so matching results show that the check goes by instant and not by wall-clock
            // fields.
            const QDateTime time = asUtc ? now.addSecs(ahead).toUTC() : now.addSecs(ahead);
            const std::optional<SendTimeProblem> got = sendTimeProblem(time, now);
            // An empty result maps to -1, which is the "none" value of the problem column.
            QCOMPARE(got ? int(*got) : -1, problem);
        }
    }

    void problemTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tooSoon");
        QTest::addColumn<QString>("tooFar");
        QTest::newRow("az") << u"az"_s << u"Bu vaxt artıq keçib — gələcək vaxt seçin."_s
                            << u"Ən çox 1 il sonrasına planlaşdırmaq olar."_s;
        QTest::newRow("en") << u"en"_s << u"That time has already passed — pick a time in the future."_s
                            << u"You can schedule at most one year ahead."_s;
        QTest::newRow("ru") << u"ru"_s << u"Это время уже прошло — выберите время в будущем."_s
                            << u"Запланировать можно не более чем на год вперёд."_s;
        QTest::newRow("tr") << u"tr"_s << u"Bu zaman geçti — ileri bir zaman seçin."_s
                            << u"En fazla 1 yıl sonrasına planlanabilir."_s;
    }
    void problemTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, tooSoon);
        QFETCH(QString, tooFar);
        const L &l = texts(language);
        QCOMPARE(sendTimeProblemText(SendTimeProblem::past, l), tooSoon);
        QCOMPARE(sendTimeProblemText(SendTimeProblem::tooFar, l), tooFar);
        // With no problem there is no text at all: the result is empty rather than an empty
        // string.
        QVERIFY(!sendTimeProblemText(std::nullopt, l));
    }

    // Crosses the four zones with the eight cases to make 32 rows. The expected presets are
    // written as local wall times, so they must be the same in every zone.
    void presets_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QStringList>("presets");
        QTest::addColumn<QString>("defaultTime");

        struct Case {
            const char *name;
            QDate day;
            QTime time;
            QStringList presets;
        };
        // Builds one expected preset line for a whole hour. For example, ("thisEvening",
        // "2026-12-13 18") gives "thisEvening 2026-12-13 18:00:00.000".
        const auto at = [](const char *kind, const char *when) {
            return QString::fromLatin1(kind) + u' ' + QString::fromLatin1(when) + u":00:00.000"_s;
        };
        // In these cases the order is tomorrow morning, tomorrow afternoon, Monday morning, this
        // evening. This evening appears at 16:59:59 but not at 17:00 or later. Monday morning is
        // left out on a Sunday, and on a Monday it falls a week later.
        const QList<Case> cases = {
            {"Sunday 16:59: this evening, no Monday", QDate(2026, 12, 13), QTime(16, 59, 59),
             {at("tomorrowMorning", "2026-12-14 09"), at("tomorrowAfternoon", "2026-12-14 14"),
              at("thisEvening", "2026-12-13 18")}},
            {"Sunday 17:30: only tomorrow", QDate(2026, 12, 13), QTime(17, 30),
             {at("tomorrowMorning", "2026-12-14 09"), at("tomorrowAfternoon", "2026-12-14 14")}},
            {"Monday: next Monday a week on", QDate(2026, 12, 14), QTime(10, 0),
             {at("tomorrowMorning", "2026-12-15 09"), at("tomorrowAfternoon", "2026-12-15 14"),
              at("mondayMorning", "2026-12-21 09"), at("thisEvening", "2026-12-14 18")}},
            {"Saturday 17:00: Monday in two days, no evening", QDate(2026, 12, 19), QTime(17, 0),
             {at("tomorrowMorning", "2026-12-20 09"), at("tomorrowAfternoon", "2026-12-20 14"),
              at("mondayMorning", "2026-12-21 09")}},
            {"last day of a month", QDate(2026, 11, 30), QTime(12, 0),
             {at("tomorrowMorning", "2026-12-01 09"), at("tomorrowAfternoon", "2026-12-01 14"),
              at("mondayMorning", "2026-12-07 09"), at("thisEvening", "2026-11-30 18")}},
            {"31 December", QDate(2026, 12, 31), QTime(23, 30),
             {at("tomorrowMorning", "2027-01-01 09"), at("tomorrowAfternoon", "2027-01-01 14"),
              at("mondayMorning", "2027-01-04 09")}},
            {"Saturday before summer time", QDate(2026, 3, 28), QTime(10, 0),
             {at("tomorrowMorning", "2026-03-29 09"), at("tomorrowAfternoon", "2026-03-29 14"),
              at("mondayMorning", "2026-03-30 09"), at("thisEvening", "2026-03-28 18")}},
            {"Saturday before winter time", QDate(2026, 10, 24), QTime(8, 15),
             {at("tomorrowMorning", "2026-10-25 09"), at("tomorrowAfternoon", "2026-10-25 14"),
              at("mondayMorning", "2026-10-26 09"), at("thisEvening", "2026-10-24 18")}},
        };
        for (const QByteArray &zone : zones)
            for (const Case &c : cases)
                QTest::addRow("%s, %s", c.name, zone.constData())
                    << zone << c.day << c.time << c.presets << c.presets.first().section(u' ', 1);
    }
    void presets()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QStringList, presets);
        QFETCH(QString, defaultTime);
        // The zone is set before `now` is built from the row's date and time, so `now` is that
        // wall time in that zone.
        LocalZone scope(zone);
        const QDateTime now(day, time);
        QCOMPARE(described(schedulePresets(now)), presets);
        // The same moment given in UTC makes the same local presets.
        QCOMPARE(described(schedulePresets(now.toUTC())), presets);
        // defaultSendTime is compared by wall fields, so it must give the same local hour as the
        // first preset.
        QCOMPARE(wall(defaultSendTime(now)), defaultTime);
    }

    // Counted on the calendar, tomorrow 09:00 is only 23 hours after today 09:00 when the
    // clocks go forward in the night, and 25 hours when they go back.
    void presetsKeepTheirHourOverClockChanges()
    {
        // In this zone, in 2026, the clocks go forward on 29 March and back on 25 October, the
        // days after the two starting Saturdays below.
        LocalZone scope("Europe/Berlin");
        const QDateTime spring = local(2026, 3, 28, 9, 0);
        // The first preset is tomorrow morning. Its gap is 23 hours, not 24, because the preset
        // keeps 09:00 on the calendar instead of adding a fixed day.
        QCOMPARE(spring.secsTo(schedulePresets(spring).first().time), 23 * 3600);
        const QDateTime autumn = local(2026, 10, 24, 9, 0);
        QCOMPARE(autumn.secsTo(schedulePresets(autumn).first().time), 25 * 3600);
        // The offset printed with the time also changes across the switch, from +01:00 to +02:00
        // in spring and back to +01:00 in autumn.
        QCOMPARE(sovra::isoWithOffset(schedulePresets(spring).first().time), u"2026-03-29T09:00:00+02:00"_s);
        QCOMPARE(sovra::isoWithOffset(schedulePresets(autumn).first().time), u"2026-10-25T09:00:00+01:00"_s);
    }

    // Rows cover a whole-hour offset, half-hour offsets on both sides of the summer switch, zero,
    // and summer and winter in one zone. The 250 ms row shows that fractions of a second are
    // dropped.
    void isoWithOffset_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("4 h ahead") << "Asia/Baku"_ba << QDate(2026, 12, 14) << QTime(9, 0) << u"2026-12-14T09:00:00+04:00"_s;
        QTest::newRow("3.5 h behind") << "America/St_Johns"_ba << QDate(2026, 12, 14) << QTime(9, 0)
                                      << u"2026-12-14T09:00:00-03:30"_s;
        QTest::newRow("2.5 h behind in summer") << "America/St_Johns"_ba << QDate(2026, 7, 1) << QTime(23, 59, 59)
                                                << u"2026-07-01T23:59:59-02:30"_s;
        QTest::newRow("UTC itself") << "UTC"_ba << QDate(2026, 12, 14) << QTime(9, 0) << u"2026-12-14T09:00:00+00:00"_s;
        QTest::newRow("winter time") << "Europe/Berlin"_ba << QDate(2026, 1, 5) << QTime(0, 0) << u"2026-01-05T00:00:00+01:00"_s;
        QTest::newRow("summer time, no fractions") << "Europe/Berlin"_ba << QDate(2026, 7, 1) << QTime(9, 0, 5, 250)
                                                   << u"2026-07-01T09:00:05+02:00"_s;
    }
    void isoWithOffset()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QString, text);
        LocalZone scope(zone);
        const QDateTime value(day, time);
        QCOMPARE(sovra::isoWithOffset(value), text);
        // The same instant as a UTC value, or at some other offset, travels as local time.
        QCOMPARE(sovra::isoWithOffset(value.toUTC()), text);
        QCOMPARE(sovra::isoWithOffset(value.toOffsetFromUtc(-7 * 3600)), text);
    }

    void sameDay_data()
    {
        QTest::addColumn<QDateTime>("a");
        QTest::addColumn<QDateTime>("b");
        QTest::addColumn<bool>("same");
        // Midnight UTC; 86,399 seconds later is 23:59:59 on the same date, and 86,400 seconds
        // later is the next midnight.
        const QDateTime morning(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc());
        QTest::newRow("midnight and 23:59") << morning << morning.addSecs(86'399) << true;
        QTest::newRow("23:59 and the next midnight") << morning.addSecs(86'399) << morning.addSecs(86'400) << false;
        // The same month and day a year later is not the same day, so the year takes part in the
        // comparison.
        QTest::newRow("same day, a year apart") << morning << morning.addYears(1) << false;
        // The fields as they stand: the same instant in two zones may be two days.
        QTest::newRow("same instant, other fields") << morning << morning.toOffsetFromUtc(-3600) << false;
    }
    void sameDay()
    {
        QFETCH(QDateTime, a);
        QFETCH(QDateTime, b);
        QFETCH(bool, same);
        QCOMPARE(sovra::sameDay(a, b), same);
        // Checked in both orders, which requires the comparison to be symmetric.
        QCOMPARE(sovra::sameDay(b, a), same);
    }

    void azLocativeSuffix_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("suffix");
        // The whole hour speaks the hour, otherwise the minute; the last digit decides,
        // and the tens for a round number.
        const QList<std::pair<QTime, const char16_t *>> rows = {
            {QTime(9, 0), u"da"},   {QTime(18, 0), u"də"},  {QTime(14, 30), u"da"}, {QTime(10, 20), u"də"},
            {QTime(0, 0), u"da"},   {QTime(10, 0), u"da"},  {QTime(20, 0), u"də"},  {QTime(12, 40), u"da"},
            {QTime(12, 50), u"də"}, {QTime(1, 0), u"də"},   {QTime(12, 2), u"də"},  {QTime(23, 0), u"də"},
            {QTime(12, 4), u"də"},  {QTime(15, 0), u"də"},  {QTime(16, 0), u"da"},  {QTime(12, 7), u"də"},
            {QTime(12, 8), u"də"},  {QTime(9, 59), u"da"},  {QTime(6, 0), u"da"},   {QTime(11, 1), u"də"},
        };
        // Each row is named by its HH:mm text so that a failure shows the time directly.
        for (const auto &[time, suffix] : rows)
            QTest::addRow("%s", qPrintable(time.toString(u"HH:mm"_s))) << time << QString::fromUtf16(suffix);
    }
    void azLocativeSuffix()
    {
        QFETCH(QTime, time);
        QFETCH(QString, suffix);
        // The date is fixed and only the time varies. For example, 09:59 is not a whole hour, so
        // the minute 59 decides and its last digit 9 gives "da"; 16:00 is a whole hour, so the
        // hour 16 decides and its last digit 6 gives "da".
        QCOMPARE(sovra::azLocativeSuffix(QDateTime(QDate(2026, 12, 14), time)), suffix);
    }

    // A send time in now's year shows no year; one in the next year does.
    void sendTimeTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("sendTime");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("toast");
        // Measured from now on Monday 2026-12-14 at 10:00, these are tomorrow, later today, later
        // this year, and next year.
        const QDateTime tomorrow = local(2026, 12, 15, 9, 0);
        const QDateTime today = local(2026, 12, 14, 18, 30);
        const QDateTime later = local(2026, 12, 24, 14, 30);
        const QDateTime nextYear = local(2027, 1, 4, 10, 20);
        QTest::newRow("en tomorrow") << u"en"_s << tomorrow << u"Tue, Dec 15 09:00"_s << u"Tomorrow 09:00"_s
                                     << u"The message will be sent on Tue, Dec 15 09:00"_s;
        QTest::newRow("en today") << u"en"_s << today << u"Mon, Dec 14 18:30"_s << u"Today 18:30"_s
                                  << u"The message will be sent on Mon, Dec 14 18:30"_s;
        QTest::newRow("en this year") << u"en"_s << later << u"Thu, Dec 24 14:30"_s << u"Dec 24, 14:30"_s
                                      << u"The message will be sent on Thu, Dec 24 14:30"_s;
        QTest::newRow("en next year") << u"en"_s << nextYear << u"Mon, Jan 4, 2027 10:20"_s << u"Jan 4, 2027, 10:20"_s
                                      << u"The message will be sent on Mon, Jan 4, 2027 10:20"_s;
        QTest::newRow("az tomorrow") << u"az"_s << tomorrow << u"15 dek, Ç.a. 09:00"_s << u"Sabah 09:00"_s
                                     << u"Məktub 15 dek, Ç.a. 09:00-da göndəriləcək"_s;
        QTest::newRow("az today") << u"az"_s << today << u"14 dek, B.e. 18:30"_s << u"Bu gün 18:30"_s
                                  << u"Məktub 14 dek, B.e. 18:30-da göndəriləcək"_s;
        QTest::newRow("az next year") << u"az"_s << nextYear << u"4 yan 2027, B.e. 10:20"_s << u"4 yan 2027, 10:20"_s
                                      << u"Məktub 4 yan 2027, B.e. 10:20-də göndəriləcək"_s;
        QTest::newRow("ru tomorrow") << u"ru"_s << tomorrow << u"вт, 15 дек. 09:00"_s << u"Завтра 09:00"_s
                                     << u"Письмо будет отправлено вт, 15 дек. 09:00"_s;
        // The Russian year is followed by a narrow no-break space (U+202F) before "г.", as the
        // locale data writes it.
        QTest::newRow("ru next year") << u"ru"_s << nextYear << u"пн, 4 янв. 2027\u202Fг. 10:20"_s
                                      << u"4 янв. 2027\u202Fг., 10:20"_s
                                      << u"Письмо будет отправлено пн, 4 янв. 2027\u202Fг. 10:20"_s;
        // Turkish data writes the month in full in this skeleton.
        QTest::newRow("tr today") << u"tr"_s << today << u"14 Aralık Pzt 18:30"_s << u"Bugün 18:30"_s
                                  << u"E-posta 14 Aralık Pzt 18:30 tarihinde gönderilecek"_s;
        QTest::newRow("tr this year") << u"tr"_s << later << u"24 Aralık Per 14:30"_s << u"24 Ara, 14:30"_s
                                      << u"E-posta 24 Aralık Per 14:30 tarihinde gönderilecek"_s;
        QTest::newRow("tr next year") << u"tr"_s << nextYear << u"4 Oca 2027 Pzt 10:20"_s << u"4 Oca 2027, 10:20"_s
                                      << u"E-posta 4 Oca 2027 Pzt 10:20 tarihinde gönderilecek"_s;
    }
    void sendTimeTexts()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, time);
        QFETCH(QString, sendTime);
        QFETCH(QString, chip);
        QFETCH(QString, toast);
        // These rows set no zone. The row times and `now` are built in the same process zone, so
        // the calendar day and year comparisons do not depend on which zone that is.
        const QDateTime now = local(2026, 12, 14, 10, 0);
        const L &l = texts(language);
        // formatSendTime takes the language code, while the chip and the toast take the loaded
        // texts.
        QCOMPARE(formatSendTime(time, language, now), sendTime);
        QCOMPARE(formatScheduleChip(time, l, now), chip);
        QCOMPARE(scheduledToastText(time, l, now), toast);
        // A UTC value of the same instant shows the local wall clock.
        QCOMPARE(formatSendTime(time.toUTC(), language, now), sendTime);
        QCOMPARE(formatScheduleChip(time.toUTC(), l, now), chip);
        QCOMPARE(scheduledToastText(time.toUTC(), l, now), toast);
    }

    // The picker's rows: the kind's title, and the time alone on the opening's day.
    void presetRows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("rows");
        // On Monday at 10:00 all four presets are offered. On 31 December at 23:30 and on Sunday
        // at 17:30 this evening is not offered, and on Sunday Monday morning is not offered
        // either.
        const QDateTime monday = local(2026, 12, 14, 10, 0);
        QTest::newRow("en Monday") << u"en"_s << monday
                                   << QStringList{u"preset-tomorrowMorning|Tomorrow morning|Tue, Dec 15 09:00"_s,
                                                  u"preset-tomorrowAfternoon|Tomorrow afternoon|Tue, Dec 15 14:00"_s,
                                                  u"preset-mondayMorning|Monday morning|Mon, Dec 21 09:00"_s,
                                                  u"preset-thisEvening|This evening|18:00"_s};
        QTest::newRow("az Monday") << u"az"_s << monday
                                   << QStringList{u"preset-tomorrowMorning|Sabah səhər|15 dek, Ç.a. 09:00"_s,
                                                  u"preset-tomorrowAfternoon|Sabah günorta|15 dek, Ç.a. 14:00"_s,
                                                  u"preset-mondayMorning|Bazar ertəsi səhər|21 dek, B.e. 09:00"_s,
                                                  u"preset-thisEvening|Bu axşam|18:00"_s};
        QTest::newRow("ru 31 December") << u"ru"_s << local(2026, 12, 31, 23, 30)
                                        << QStringList{u"preset-tomorrowMorning|Завтра утром|пт, 1 янв. 2027\u202Fг. 09:00"_s,
                                                       u"preset-tomorrowAfternoon|Завтра днём|пт, 1 янв. 2027\u202Fг. 14:00"_s,
                                                       u"preset-mondayMorning|В понедельник утром|пн, 4 янв. 2027\u202Fг. 09:00"_s};
        QTest::newRow("tr Sunday evening") << u"tr"_s << local(2026, 12, 13, 17, 30)
                                           << QStringList{u"preset-tomorrowMorning|Yarın sabah|14 Aralık Pzt 09:00"_s,
                                                          u"preset-tomorrowAfternoon|Yarın öğleden sonra|14 Aralık Pzt 14:00"_s};
    }
    void presetRows()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, rows);
        QStringList got;
        // Joins each row into "preset-kind|title|value". This evening's value is the time alone
        // because it falls on the day of `now`; the others use the full send-time text.
        for (const PresetRow &row : sovra::presetRows(now, texts(language)))
            got << u"preset-"_s + presetKindName(row.preset.kind) + u'|' + row.title + u'|' + row.value;
        QCOMPARE(got, rows);
    }

    void matchingPreset_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("index");
        const QDateTime monday = local(2026, 12, 14, 10, 0);
        QTest::newRow("tomorrow morning") << local(2026, 12, 15, 9, 0) << 0;
        // The index points into the list that schedulePresets(monday) returns: 0 is tomorrow
        // morning and 3 is this evening. A UTC value of the same instant still matches.
        QTest::newRow("this evening, given in UTC") << local(2026, 12, 14, 18, 0).toUTC() << 3;
        QTest::newRow("a minute off") << local(2026, 12, 15, 9, 1) << -1;
        // Matching is exact to the second, so one second after Monday morning's 09:00 matches no
        // preset.
        QTest::newRow("a second off") << local(2026, 12, 21, 9, 0, 1) << -1;
        QTest::newRow("an hour in the past") << monday.addSecs(-3600) << -1;
    }
    void matchingPreset()
    {
        QFETCH(QDateTime, time);
        QFETCH(int, index);
        const QDateTime monday = local(2026, 12, 14, 10, 0);
        QCOMPARE(sovra::matchingPreset(schedulePresets(monday), time).value_or(-1), index);
        // The picker logic's presetIndexOf must give the same index when it is given only now and
        // the time.
        QCOMPARE(SendTimePickerLogic::presetIndexOf(monday, time), index);
    }

    void customDateRange_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("base");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("initial");
        // A late hour of `now` still makes today the first allowed date; only the calendar date is
        // used.
        const QDateTime now = local(2026, 12, 14, 23, 50);
        QTest::newRow("base inside") << now << local(2026, 12, 20, 9, 0) << QDate(2026, 12, 14) << QDate(2027, 12, 14)
                                     << QDate(2026, 12, 20);
        QTest::newRow("base in the past") << now << local(2026, 11, 1, 9, 0) << QDate(2026, 12, 14) << QDate(2027, 12, 14)
                                          << QDate(2026, 12, 14);
        // The initial date is the base's date held within first and last: a past base moves to
        // today and a base beyond a year moves to the last date.
        QTest::newRow("base beyond a year") << now << local(2028, 1, 1, 9, 0) << QDate(2026, 12, 14) << QDate(2027, 12, 14)
                                            << QDate(2027, 12, 14);
        // A year after 29 February 2028 there is no 29 February, and the row expects the last date
        // to be 28 February 2029.
        QTest::newRow("29 February") << local(2028, 2, 29, 8, 0) << local(2028, 3, 1, 9, 0) << QDate(2028, 2, 29)
                                     << QDate(2029, 2, 28) << QDate(2028, 3, 1);
    }
    void customDateRange()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, base);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, initial);
        const CustomDateRange r = sovra::customDateRange(base, now);
        QCOMPARE(r.first, first);
        QCOMPARE(r.last, last);
        QCOMPARE(r.initial, initial);
        // The map form returns the same three dates as local midnights under the keys first, last
        // and initial.
        const QVariantMap m = SendTimePickerLogic::customDateRange(base, now);
        QCOMPARE(m.value(u"first"_s).toDateTime(), QDateTime(first, QTime(0, 0)));
        QCOMPARE(m.value(u"last"_s).toDateTime(), QDateTime(last, QTime(0, 0)));
        QCOMPARE(m.value(u"initial"_s).toDateTime(), QDateTime(initial, QTime(0, 0)));
    }

    void customTime()
    {
        // The picked day is a local midnight; only its calendar day counts.
        const QDateTime day = local(2026, 12, 20, 0, 0);
        QCOMPARE(wall(SendTimePickerLogic::customTime(day, 7, 45)), u"2026-12-20 07:45:00.000"_s);
        // In a zone ahead of UTC, the UTC form of that local midnight falls on the 19th by its own
        // fields, yet the result is still the 20th, so the day is read in local time.
        QCOMPARE(wall(SendTimePickerLogic::customTime(day.toUTC(), 23, 59)), u"2026-12-20 23:59:00.000"_s);
    }

    void pickOutcome_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const auto answer = [](bool ok, const QVariant &error) {
            return QVariant(QVariantMap{{u"ok"_s, ok}, {u"error"_s, error}});
        };
        // A validation error with two messages on send_at; only the first, "Must be in the
        // future.", is expected as the field text.
        const ApiError sendAt(ApiErrorKind::validation, u"Invalid data"_s, std::nullopt, 422,
                              {{u"send_at"_s, {u"Must be in the future."_s, u"Second."_s}}});
        const ApiError otherField(ApiErrorKind::validation, u"Invalid subject"_s, std::nullopt, 422,
                                  {{u"subject"_s, {u"Too long."_s}}});
        const ApiError server(ApiErrorKind::server, u"Something went wrong on the server."_s);
        const QString unexpected = texts(u"en"_s).errUnexpected();
        const int picked = int(PickOutcomeKind::Picked), field = int(PickOutcomeKind::FieldError),
                  banner = int(PickOutcomeKind::BannerError);
        // A successful answer is Picked with an empty text. Refusals that do not name send_at show
        // the error's own message in the banner.
        QTest::newRow("success") << answer(true, {}) << picked << QString();
        QTest::newRow("send_at refused") << answer(false, QVariant::fromValue(sendAt)) << field << u"Must be in the future."_s;
        QTest::newRow("another field refused") << answer(false, QVariant::fromValue(otherField)) << banner
                                               << u"Invalid subject"_s;
        QTest::newRow("server failure") << answer(false, QVariant::fromValue(server)) << banner
                                        << u"Something went wrong on the server."_s;
        // A failure with no error, an error of another type, or no answer at all falls back to the
        // language's unexpected-error text in the banner.
        QTest::newRow("failure without an error") << answer(false, {}) << banner << unexpected;
        QTest::newRow("an error that is no ApiError") << answer(false, u"boom"_s) << banner << unexpected;
        QTest::newRow("no answer at all") << QVariant() << banner << unexpected;
        // What the view models' actions resolve to.
        const auto result = [](ActionResult r) { return QVariant::fromValue(r); };
        // ActionResult values wrapped in a QVariant are read the same way as the ok/error maps; a
        // default-built ActionResult counts as a failure with no error.
        QTest::newRow("action: success") << result(ActionResult::success()) << picked << QString();
        QTest::newRow("action: send_at refused") << result(ActionResult::failure(sendAt)) << field
                                                 << u"Must be in the future."_s;
        QTest::newRow("action: another field refused") << result(ActionResult::failure(otherField)) << banner
                                                       << u"Invalid subject"_s;
        QTest::newRow("action: dropped, no error") << result(ActionResult{}) << banner << unexpected;
    }
    void pickOutcome()
    {
        QFETCH(QVariant, result);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Texts are always English here, so the fallback matches `unexpected` from the data slot.
        const PickOutcome o = sovra::pickOutcome(result, texts(u"en"_s));
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.text, text);
    }
};

// Runs the tests with a core application and no GUI, since none of these checks draw anything.
QTEST_GUILESS_MAIN(TstSendTime)
#include "tst_send_time.moc"
