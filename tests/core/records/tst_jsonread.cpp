// The shared JSON readers of the service records.

#include "core/api/models/JsonRead.h"
#include "core/api/models/Money.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

using namespace sovra;

namespace {

// The value of "v" in {"v": <text>}; an empty text gives a missing key.
QJsonValue val(const QByteArray &text)
{
    // An empty text stands for an absent key. Looking "v" up in an empty object gives an undefined
    // QJsonValue, so the readers see a missing value rather than a JSON null, which the "null"
    // rows cover separately.
    if (text.isEmpty())
        return QJsonObject().value(QLatin1StringView("v"));
    // The row text is wrapped as the value of "v" because fromJson only accepts an object or array
    // at top level. A bare scalar such as 25 or "x" then parses, for example 25 becomes {"v": 25}.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson("{\"v\": " + text + "}", &err);
    // A malformed row stops the whole run through qFatal instead of failing one row. A typo in the
    // test data therefore cannot pass quietly as an expected "none".
    if (err.error != QJsonParseError::NoError)
        qFatal("bad fixture %s", text.constData());
    return doc.object().value(QLatin1StringView("v"));
}

// An empty optional becomes an invalid QVariant, so a data row can hold "none" next to real
// integers. QCOMPARE on the QVariants then tells 0 apart from none.
QVariant opt(const std::optional<qint64> &v) { return v ? QVariant(qlonglong(*v)) : QVariant(); }

} // namespace

// Each *_data slot fills a QTest table that the slot of the same name reads row by row with
// QFETCH. The other slots are single-case tests.
class TestJsonRead : public QObject
{
    Q_OBJECT
private slots:
    void integer_data();
    void integer();
    void date_data();
    void date();
    void dateAsParsedKeepsOffset();
    void localDatesAcrossDaylightSaving();
    void dayCountMatchesQDate();
    void localIsoTextRoundTrip();
    void valueText_data();
    void valueText();
    void trimmedText();
    void flagsRealsAmounts();
    void strictTextOrNone_data();
    void strictTextOrNone();
    void recordLists();
};

// Rows give json::toInt's rules. JSON numbers are accepted. So is text that is wholly an integer
// after trimming, with an optional sign and an optional 0x or 0X hex prefix. Reals truncate toward
// zero, so -25.7 gives -25 and -0.5 gives 0. Partial text, decimal text, booleans, null, arrays,
// objects and anything outside qint64 give none.
void TestJsonRead::integer_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
    // An invalid QVariant marks each row where toInt must return none.
    const QVariant none;
    QTest::newRow("int") << QByteArray("25") << QVariant(25LL);
    QTest::newRow("text") << QByteArray("\"25\"") << QVariant(25LL);
    QTest::newRow("text with blanks") << QByteArray("\"  25 \\n\"") << QVariant(25LL);
    QTest::newRow("text plus") << QByteArray("\"+7\"") << QVariant(7LL);
    QTest::newRow("text minus") << QByteArray("\"-7\"") << QVariant(-7LL);
    QTest::newRow("hex") << QByteArray("\"0x1F\"") << QVariant(31LL);
    QTest::newRow("hex upper X, signed") << QByteArray("\"-0X10\"") << QVariant(-16LL);
    QTest::newRow("real truncated") << QByteArray("25.7") << QVariant(25LL);
    QTest::newRow("negative real toward zero") << QByteArray("-25.7") << QVariant(-25LL);
    QTest::newRow("0.9") << QByteArray("0.9") << QVariant(0LL);
    QTest::newRow("text 0") << QByteArray("\"0\"") << QVariant(0LL);
    QTest::newRow("text with words") << QByteArray("\"25 items\"") << none;
    QTest::newRow("decimal text") << QByteArray("\"1.5\"") << none;
    QTest::newRow("empty text") << QByteArray("\"\"") << none;
    QTest::newRow("sign only") << QByteArray("\"-\"") << none;
    QTest::newRow("hex prefix only") << QByteArray("\"0x\"") << none;
    QTest::newRow("bool") << QByteArray("true") << none;
    QTest::newRow("null") << QByteArray("null") << none;
    QTest::newRow("missing") << QByteArray() << none;
    QTest::newRow("array") << QByteArray("[1]") << none;
    QTest::newRow("object") << QByteArray("{}") << none;
    // These rows cover the edges of qint64. 2^63-1 is read both as a number and as text, and -2^63
    // as text. 2^63 must fail ("text overflow", "number above range") rather than wrap around.
    QTest::newRow("max") << QByteArray("9223372036854775807") << QVariant(Q_INT64_C(9223372036854775807));
    QTest::newRow("max text") << QByteArray("\"9223372036854775807\"") << QVariant(Q_INT64_C(9223372036854775807));
    QTest::newRow("min text") << QByteArray("\"-9223372036854775808\"") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("text overflow") << QByteArray("\"9223372036854775808\"") << none;
    // 0x8000000000000000 is 2^63, one past the qint64 maximum. Hex text is range-checked like
    // decimal text and is never reinterpreted as the negative minimum.
    QTest::newRow("hex overflow") << QByteArray("\"0x8000000000000000\"") << none;
    QTest::newRow("number above range") << QByteArray("9223372036854775808") << none;
    QTest::newRow("huge real") << QByteArray("-1e30") << none;
    QTest::newRow("whole real") << QByteArray("3.0") << QVariant(3LL);
    QTest::newRow("real zero") << QByteArray("0.0") << QVariant(0LL);
    QTest::newRow("negative real zero") << QByteArray("-0.0") << QVariant(0LL);
    QTest::newRow("real below one") << QByteArray("-0.5") << QVariant(0LL);
    // 2^53+1 cannot be held exactly in a double, yet the row expects the exact integer. Integral
    // JSON numbers must therefore not lose precision on the way to qint64.
    QTest::newRow("integer above 2^53 kept exact") << QByteArray("9007199254740993") << QVariant(Q_INT64_C(9007199254740993));
    QTest::newRow("min") << QByteArray("-9223372036854775808") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("real above range") << QByteArray("1e19") << none;
    // Text "0.0" is none although the number 0.0 reads as 0. Truncation applies only to JSON
    // numbers, never to text.
    QTest::newRow("text real zero") << QByteArray("\"0.0\"") << none;
}

// Each row goes through val and opt, so a none result and a 0 result compare differently.
void TestJsonRead::integer()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    QCOMPARE(opt(json::toInt(val(json))), expected);
}

// Rows give json::toDate's rules. The accepted forms are: Z or z, a space or T separator, offsets
// with or without a colon or hours only, fractions truncated to milliseconds, and the basic form
// without separators. Impossible days, out-of-range fields, trailing text, numbers and null all
// give none. Example: "10:00-0530" is 10:00 at -05:30, so adding 5h30 gives 15:30Z.
void TestJsonRead::date_data()
{
    // Expected: the instant in UTC as ISO text, empty for none. Tests run in Asia/Baku (+04:00).
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("utc");
    QTest::newRow("Z") << QByteArray("\"2024-05-01T10:00:00Z\"") << "2024-05-01T10:00:00.000Z";
    QTest::newRow("lower z, space separator") << QByteArray("\"2024-05-01 10:00:00z\"") << "2024-05-01T10:00:00.000Z";
    QTest::newRow("offset") << QByteArray("\"2024-05-01T10:00:00+02:00\"") << "2024-05-01T08:00:00.000Z";
    QTest::newRow("offset without colon") << QByteArray("\"2024-05-01T10:00-0530\"") << "2024-05-01T15:30:00.000Z";
    QTest::newRow("offset hours only") << QByteArray("\"2024-05-01T10:00:00+03\"") << "2024-05-01T07:00:00.000Z";
    QTest::newRow("fraction truncated to ms") << QByteArray("\"2024-05-01T10:00:00.123456789Z\"") << "2024-05-01T10:00:00.123Z";
    QTest::newRow("comma fraction") << QByteArray("\"2024-05-01T10:00:00,5Z\"") << "2024-05-01T10:00:00.500Z";
    QTest::newRow("hour only") << QByteArray("\"2024-05-01T10Z\"") << "2024-05-01T10:00:00.000Z";
    QTest::newRow("basic form") << QByteArray("\"20240501T101500Z\"") << "2024-05-01T10:15:00.000Z";
    // Text without a zone is local (Baku, +04:00) wall time, so 10:00 local becomes 06:00Z. A date
    // alone is local midnight, which gives 20:00Z on the previous day.
    QTest::newRow("local time") << QByteArray("\"2024-05-01T10:00:00\"") << "2024-05-01T06:00:00.000Z";
    QTest::newRow("date only is local midnight") << QByteArray("\"2024-05-01\"") << "2024-04-30T20:00:00.000Z";
    // 24:00 is read as the midnight that ends the day, i.e. 00:00 local on the next day. Four
    // hours earlier in UTC this is 20:00Z on the day written.
    QTest::newRow("24:00 is next midnight") << QByteArray("\"2024-05-01T24:00:00\"") << "2024-05-01T20:00:00.000Z";
    QTest::newRow("across new year") << QByteArray("\"2024-12-31T23:30:00-01:00\"") << "2025-01-01T00:30:00.000Z";
    QTest::newRow("empty") << QByteArray("\"\"") << QString();
    // Only text is parsed as a date. A JSON number of seconds is none, and so is text made only of
    // digits (the last row).
    QTest::newRow("seconds number") << QByteArray("1714557600") << QString();
    QTest::newRow("null") << QByteArray("null") << QString();
    QTest::newRow("no such day") << QByteArray("\"2024-02-30\"") << QString();
    QTest::newRow("month 13") << QByteArray("\"2024-13-01\"") << QString();
    QTest::newRow("zero date") << QByteArray("\"0000-00-00 00:00:00\"") << QString();
    QTest::newRow("dangling T") << QByteArray("\"2024-05-01T\"") << QString();
    QTest::newRow("zone without time") << QByteArray("\"2024-05-01Z\"") << QString();
    QTest::newRow("offset out of range") << QByteArray("\"2024-05-01T10:00+25:00\"") << QString();
    QTest::newRow("minute 60") << QByteArray("\"2024-05-01T10:60\"") << QString();
    QTest::newRow("trailing words") << QByteArray("\"2024-05-01T10:00:00Z tomorrow\"") << QString();
    QTest::newRow("not a date") << QByteArray("\"yesterday\"") << QString();
    // A fraction and an offset together: 10:00:00.250 at +02:30 gives 07:30:00.250Z.
    QTest::newRow("offset with fraction") << QByteArray("\"2024-05-01T10:00:00.250+02:30\"") << "2024-05-01T07:30:00.250Z";
    // A one-digit fraction means tenths. At -00:30, adding half an hour to 23:59:59.9 crosses into
    // the next day at 00:29:59.900Z.
    QTest::newRow("fraction of one digit, negative offset") << QByteArray("\"2024-05-01T23:59:59.9-00:30\"") << "2024-05-02T00:29:59.900Z";
    QTest::newRow("offset back over a month end") << QByteArray("\"2024-03-01T01:00:00+03:00\"") << "2024-02-29T22:00:00.000Z";
    QTest::newRow("space before zone") << QByteArray("\"2024-05-01 10:00:00 +0100\"") << "2024-05-01T09:00:00.000Z";
    QTest::newRow("leap day") << QByteArray("\"2024-02-29T00:00:00Z\"") << "2024-02-29T00:00:00.000Z";
    QTest::newRow("leap day of a 400th year") << QByteArray("\"2000-02-29T12:00:00Z\"") << "2000-02-29T12:00:00.000Z";
    QTest::newRow("no leap day in a common year") << QByteArray("\"2023-02-29T00:00:00Z\"") << QString();
    QTest::newRow("no leap day in a century") << QByteArray("\"2100-02-29T00:00:00Z\"") << QString();
    QTest::newRow("April 31") << QByteArray("\"2024-04-31T00:00:00Z\"") << QString();
    QTest::newRow("day 0") << QByteArray("\"2024-05-00T00:00:00Z\"") << QString();
    QTest::newRow("month 0") << QByteArray("\"2024-00-10T00:00:00Z\"") << QString();
    QTest::newRow("basic form, impossible day") << QByteArray("\"20230229T000000Z\"") << QString();
    QTest::newRow("hour 25") << QByteArray("\"2024-05-01T25:00:00Z\"") << QString();
    QTest::newRow("24:00 with minutes") << QByteArray("\"2024-05-01T24:01Z\"") << QString();
    QTest::newRow("24:00 with zone") << QByteArray("\"2024-12-31T24:00:00Z\"") << "2025-01-01T00:00:00.000Z";
    // A leap second 23:59:60 is accepted and rolls over to 00:00:00 of the next day. The local
    // form that follows ends at local midnight, which is 20:00Z.
    QTest::newRow("leap second") << QByteArray("\"2016-12-31T23:59:60Z\"") << "2017-01-01T00:00:00.000Z";
    QTest::newRow("local leap second") << QByteArray("\"2016-12-31T23:59:60\"") << "2016-12-31T20:00:00.000Z";
    QTest::newRow("dangling fraction") << QByteArray("\"2024-05-01T10:00:00.Z\"") << QString();
    QTest::newRow("date as text of digits only") << QByteArray("\"1714557600\"") << QString();
}

// An empty expected text means none is required. The failure message then shows what was parsed by
// mistake.
void TestJsonRead::date()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, utc);
    const std::optional<QDateTime> d = json::toDate(val(json));
    if (utc.isEmpty()) {
        QVERIFY2(!d, qPrintable(d ? d->toString(Qt::ISODateWithMs) : QString()));
        return;
    }
    // Besides the instant, the test requires each parsed date to carry local time. Its offset,
    // date and time must equal those of toLocalTime() for the same instant, even when the text
    // named another zone.
    QVERIFY(d);
    // Local time: the wall clock and offset that the C library gives for the instant.
    const QDateTime local = d->toLocalTime();
    QCOMPARE(d->offsetFromUtc(), local.offsetFromUtc());
    QCOMPARE(d->date(), local.date());
    QCOMPARE(d->time(), local.time());
    QCOMPARE(d->toUTC().toString(Qt::ISODateWithMs), utc);
}

// Zone::AsParsed keeps the zone written in the text. +02:00 gives offsetFromUtc 7200 with the wall
// time still 10:00, and Z gives a Qt::UTC spec instead of conversion to local time.
void TestJsonRead::dateAsParsedKeepsOffset()
{
    const auto withOffset = json::parseIsoDate(u"2024-05-01T10:00:00+02:00", json::Zone::AsParsed);
    QVERIFY(withOffset);
    QCOMPARE(withOffset->offsetFromUtc(), 7200);
    QCOMPARE(withOffset->time(), QTime(10, 0));
    const auto utc = json::parseIsoDate(u"2024-05-01T10:00:00Z", json::Zone::AsParsed);
    QVERIFY(utc);
    QCOMPARE(utc->timeSpec(), Qt::UTC);
    QCOMPARE(utc->time(), QTime(10, 0));
}

// The slot runs in Europe/Berlin to cross daylight-saving changes. Baku, the zone the other tests
// use, has none to exercise.
void TestJsonRead::localDatesAcrossDaylightSaving()
{
    // Around Berlin's changes of 2024 (31 March and 27 October, 01:00 UTC) every parsed date
    // shows the wall clock and offset that the C library's local time gives the instant.
    const QByteArray old = qgetenv("TZ");
    // Setting TZ alone does not make the C library reread the zone. tzset() is needed so that
    // local-time conversions see Berlin.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The guard restores the previous TZ and calls tzset() again, even when a failing QCOMPARE
    // returns early. Later slots therefore still run in their expected zone.
    const auto restore = qScopeGuard([&] {
        qputenv("TZ", old);
        tzset();
    });
    // Both change instants are 01:00 UTC. The deltas probe one day, one hour and one millisecond
    // on either side, plus 3599999 ms, the last millisecond of the hour after the change.
    for (const QDateTime change : {QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC),
                                   QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC)}) {
        for (qint64 delta : {-86400000LL, -3600000LL, -1LL, 0LL, 1LL, 3599999LL, 3600000LL, 86400000LL}) {
            const QDateTime utc = change.addMSecs(delta);
            // UTC text with Z is parsed in the default zone. The result must be the same instant,
            // shown with the Berlin wall time and offset that QDateTime's LocalTime gives it.
            const auto d = json::parseIsoDate(utc.toString(Qt::ISODateWithMs));
            QVERIFY(d);
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(utc.toMSecsSinceEpoch(), Qt::LocalTime);
            QCOMPARE(d->toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
            QCOMPARE(d->offsetFromUtc(), local.offsetFromUtc());
            QCOMPARE(d->date(), local.date());
            QCOMPARE(d->time(), local.time());
        }
    }
    // A wall time without a zone on the skipped hour rolls forward, as local time does.
    const auto skipped = json::parseIsoDate(u"2024-03-31T02:30:00");
    QVERIFY(skipped);
    QCOMPARE(skipped->time(), QTime(3, 30));
    QCOMPARE(skipped->offsetFromUtc(), 7200);
}

// Each month is tried with days 1, 28, 29, 30 and 31. Invalid days such as February 30 or April 31
// must be rejected exactly where QDate is invalid.
void TestJsonRead::dayCountMatchesQDate()
{
    // Dates are turned into instants without QDate; across leap years,
    // centuries, year 0 and years before it every day must land where QDate
    // puts it (ISO year y is QDate year y - 1 for y <= 0).
    for (int year : {-2001, -401, -400, -100, -1, 0, 1, 4, 100, 1600, 1900, 1969, 1970, 2000, 2024, 2100, 9999, 123456}) {
        // QDate has no year 0, so ISO year y <= 0 maps to y - 1. For example, ISO 0 is QDate -1
        // and ISO -400 is QDate -401.
        const int qyear = year <= 0 ? year - 1 : year;
        for (int month = 1; month <= 12; ++month) {
            for (int day : {1, 28, 29, 30, 31}) {
                // This builds text such as "-0400-02-29T12:00:00Z": a sign for negative years, the
                // absolute year padded to at least four digits (123456 keeps all six), then a
                // two-digit month and day.
                const QString text = QStringLiteral("%1%2-%3-%4T12:00:00Z")
                                         .arg(year < 0 ? u"-" : u"")
                                         .arg(std::abs(year), 4, 10, QChar(u'0'))
                                         .arg(month, 2, 10, QChar(u'0'))
                                         .arg(day, 2, 10, QChar(u'0'));
                const QDate expected(qyear, month, day);
                const auto d = json::parseIsoDate(text, json::Zone::AsParsed);
                // Whether parsing succeeds must match QDate's validity. When it does succeed, the
                // millisecond instant at noon UTC must equal QDate's.
                QCOMPARE(bool(d), expected.isValid());
                if (d)
                    QCOMPARE(d->toMSecsSinceEpoch(), QDateTime(expected, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
            }
        }
    }
}

// localIsoText writes local wall time with milliseconds and no zone. In Baku (+04:00),
// 10:00:00.123Z is written as 14:00:00.123, and parseIsoDate reads that zone-less text back as
// local time, giving the same instant.
void TestJsonRead::localIsoTextRoundTrip()
{
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1714557600123, Qt::UTC);
    const QString text = json::localIsoText(instant);
    QCOMPARE(text, QStringLiteral("2024-05-01T14:00:00.123")); // Baku, no zone written
    const auto back = json::parseIsoDate(text);
    QVERIFY(back);
    QCOMPARE(back->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
}

// Rows give json::valueText's rules. Strings are kept verbatim and untrimmed. Integers are written
// without a point, and reals in a short form with an exponent when very small or large. Booleans
// become words and arrays become compact JSON. Null and missing give the fallback argument.
void TestJsonRead::valueText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text as is") << QByteArray("\" a \"") << " a ";
    QTest::newRow("integer") << QByteArray("12") << "12";
    QTest::newRow("negative integer") << QByteArray("-3") << "-3";
    QTest::newRow("real keeps its point") << QByteArray("2.5") << "2.5";
    QTest::newRow("small real") << QByteArray("0.000001") << "0.000001";
    QTest::newRow("tiny real") << QByteArray("1e-7") << "1e-7";
    // 12345678901234567890 is beyond qint64, so it is held as a double. The row expects rounded
    // digits and a trailing ".0", showing it is written as a real, not an integer.
    QTest::newRow("real beyond integers") << QByteArray("12345678901234567890") << "12345678901234567000.0";
    QTest::newRow("huge real") << QByteArray("1.5e300") << "1.5e+300";
    QTest::newRow("bool") << QByteArray("false") << "false";
    QTest::newRow("array") << QByteArray("[1, \"a\"]") << "[1,\"a\"]";
    QTest::newRow("null gives fallback") << QByteArray("null") << "FALLBACK";
    QTest::newRow("missing gives fallback") << QByteArray() << "FALLBACK";
}

void TestJsonRead::valueText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QCOMPARE(json::valueText(val(json), QStringLiteral("FALLBACK")), expected);
}

// toText trims strings. Text that is empty after trimming is none, and so is every non-string
// value, even the number 5.
void TestJsonRead::trimmedText()
{
    QCOMPARE(json::toText(val("\"  a b \"")), std::optional<QString>(QStringLiteral("a b")));
    QVERIFY(!json::toText(val("\"   \"")));
    QVERIFY(!json::toText(val("5")));
    QVERIFY(!json::toText(val("null")));
}

// flag is true only for JSON true, with every other value false, including text "true" and 1.
// flagOn is the reverse, false only for JSON false. A missing or null key is therefore off for
// flag and on for flagOn.
void TestJsonRead::flagsRealsAmounts()
{
    QVERIFY(json::flag(val("true")));
    for (const char *v : {"\"true\"", "1", "null", "{}", ""})
        QVERIFY2(!json::flag(val(v)), v);
    QVERIFY(!json::flagOn(val("false")));
    for (const char *v : {"null", "", "\"false\"", "0", "true"})
        QVERIFY2(json::flagOn(val(v)), v);

    QCOMPARE(json::toReal(val("2.5")), std::optional<double>(2.5));
    QCOMPARE(json::toReal(val("3")), std::optional<double>(3));
    // Unlike toInt, toReal reads only JSON numbers: numeric text such as "2.5" is none.
    QVERIFY(!json::toReal(val("\"2.5\"")));

    // Amounts: a number or a numeric text, exact; anything else is none.
    QCOMPARE(Money::fromJson(val("\"12.50\"")), std::optional<Money>(Money::fromUnits(125000)));
    QCOMPARE(Money::fromJson(val("\" 7 \"")), std::optional<Money>(Money::fromUnits(70000)));
    QCOMPARE(Money::fromJson(val("12")), std::optional<Money>(Money::fromUnits(120000)));
    // A missing value, words, a boolean, and text naming infinity or NaN all give none.
    for (const char *v : {"", "\"abc\"", "true", "\"inf\"", "\"nan\""}) // never a non-finite amount
        QVERIFY2(!Money::fromJson(val(v)), v);
}

// Rows give json::textOrNone's rules. Strings come back untrimmed, even when empty. Null and
// missing give none. Any other JSON type throws FormatError.
void TestJsonRead::strictTextOrNone_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text untrimmed") << QByteArray("\" x \"") << false << QVariant(QStringLiteral(" x "));
    QTest::newRow("empty text") << QByteArray("\"\"") << false << QVariant(QString(""));
    QTest::newRow("null") << QByteArray("null") << false << QVariant();
    QTest::newRow("missing") << QByteArray() << false << QVariant();
    QTest::newRow("number") << QByteArray("5") << true << QVariant();
    QTest::newRow("bool") << QByteArray("false") << true << QVariant();
    QTest::newRow("object") << QByteArray("{}") << true << QVariant();
}

void TestJsonRead::strictTextOrNone()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, throws);
    QFETCH(QVariant, expected);
    // Success must only happen on rows that expect no throw. A throw must be expected, and its
    // message must quote the key name "v" that was passed in.
    try {
        const auto t = json::textOrNone(val(json), "v");
        QVERIFY(!throws);
        QCOMPARE(t ? QVariant(*t) : QVariant(), expected);
    } catch (const FormatError &e) {
        QVERIFY2(throws, e.what());
        QVERIFY(QByteArray(e.what()).contains("\"v\""));
    }
}

namespace {
// A minimal record for json::list. It has the static parse(QJsonObject) that the list reader calls
// for each object entry, and keeps one integer read with json::integer.
struct Item
{
    qint64 id = 0;
    static Item parse(const QJsonObject &o) { return {json::integer(o, "id", 0)}; }
};
} // namespace

void TestJsonRead::recordLists()
{
    // The array mixes a number, null and text with two objects, so the test can check that only
    // the object entries are parsed. "n", "s" and "o" hold a null, text and an object for the
    // failure cases.
    const QJsonObject o = QJsonDocument::fromJson(R"({"a": [1, {"id": 5}, null, "x", {"id": 6}], "n": null, "s": "x", "o": {}})").object();
    const QList<Item> items = json::list<Item>(o, "a");
    // Only the two object entries become items, and their order is kept (5, then 6).
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].id, 5);
    QCOMPARE(items[1].id, 6);
    // A null or missing key gives an empty list. A key holding text or an object instead of an
    // array throws FormatError.
    QVERIFY(json::list<Item>(o, "n").isEmpty());
    QVERIFY(json::list<Item>(o, "missing").isEmpty());
    QVERIFY_THROWS_EXCEPTION(FormatError, json::list<Item>(o, "s"));
    QVERIFY_THROWS_EXCEPTION(FormatError, json::list<Item>(o, "o"));
}

// A main without a GUI: the readers need only QCoreApplication.
QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_jsonread.moc"
