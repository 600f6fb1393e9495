/*
 * Converts JSON values from service replies into integers, dates and texts. The lenient readers
 * (toInt, toDate, toText, textForm, valueText) answer a value of the wrong kind with nullopt or a
 * fallback. The strict readers (textOrNone, objectOrFail, array) accept a value that isAbsent
 * allows but throw FormatError through fail for any other wrong kind. Integers come from JSON
 * numbers, truncated toward zero when they hold a fraction, or from text through parseInt, which
 * checks for overflow. Dates go through a hand-written ISO 8601 parser that computes day numbers
 * itself and takes local offsets from the ZoneOffsets::system cache instead of asking Qt's local
 * time for each row.
 */
#include "core/api/models/JsonRead.h"
#include "core/api/models/ZoneOffsets.h"

#include <QCborValue>
#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <string>

namespace sovra::json {

// Never returns, which is why textOrNone, objectOrFail and array end with a call to it. For
// example, key "data" with "a list" throws "\"data\": expected a list".
void fail(Key key, const char *expected)
{
    std::string msg = "\"";
    msg.append(key.name.data(), size_t(key.name.size()));
    msg.append("\": expected ");
    msg.append(expected);
    throw FormatError(msg);
}

// ---- integers -------------------------------------------------------------

std::optional<qint64> truncateReal(double d)
{
    // -2^63 and 2^63 are exact doubles; NaN fails both comparisons.
    constexpr double lo = -9223372036854775808.0;
    // The upper bound is exclusive because 2^63 is one past qint64's maximum. So 9.3e18 gives
    // none, while -1.7 truncates toward zero to -1.
    constexpr double hi = 9223372036854775808.0;
    if (!(d >= lo && d < hi))
        return std::nullopt;
    return static_cast<qint64>(std::trunc(d));
}

// Accepts surrounding blanks, one optional sign, an optional 0x or 0X prefix and then only digits
// of the chosen base. "+0x1F" gives 31. "12a", "0x", "-" and "" each give none.
std::optional<qint64> parseInt(QStringView s)
{
    s = s.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (n - i >= 2 && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    // The magnitude allowed is one larger for a negative number, so "-9223372036854775808" fits
    // while the same digits without a sign overflow.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 acc = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        unsigned d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return std::nullopt;
        // Tests acc * base + d <= limit without overflowing, using floor division. With base 10,
        // limit 2^63-1 and acc at 922337203685477580, a digit 8 passes but a 9 fails.
        if (acc > (limit - d) / base)
            return std::nullopt;
        acc = acc * base + d;
    }
    if (!negative)
        return qint64(acc);
    // -2^63 cannot come from negating qint64(acc), because 2^63 does not fit in a qint64, so it is
    // returned directly.
    if (acc == quint64(1) << 63)
        return std::numeric_limits<qint64>::min();
    return -qint64(acc);
}

std::optional<qint64> toInt(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Double: {
        // toInteger gives an integer as is and a whole real inside the 64-bit
        // range exactly, without the detour through a QCborValue; the two
        // fallbacks tell a real 0 from "not whole or out of range".
        const qint64 whole = v.toInteger(0);
        // For example, 2.7: toInteger(0) is 0 and toInteger(1) is 1, so the value is not whole and
        // truncateReal gives 2. For 0.0, both calls give 0, so 0 is returned.
        if (whole != 0 || v.toInteger(1) == 0)
            return whole;
        return truncateReal(v.toDouble());
    }
    // Text is read as an integer, so "42" and " -0x10 " work. Booleans, null, arrays and objects
    // give none.
    case QJsonValue::String:
        return parseInt(v.toString());
    default:
        return std::nullopt;
    }
}

// ---- dates ----------------------------------------------------------------

namespace {

// A reading position over the trimmed text. peek yields '\0' past the end, so lookahead checks
// need no bounds tests. take trusts that its caller has already checked the digits.
struct Cursor
{
    QStringView s;
    qsizetype i = 0;

    bool atEnd() const { return i >= s.size(); }
    char16_t peek(qsizetype ahead = 0) const { return i + ahead < s.size() ? s[i + ahead].unicode() : u'\0'; }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    qsizetype digitRun() const
    {
        qsizetype k = i;
        while (k < s.size() && isDigit(s[k].unicode()))
            ++k;
        return k - i;
    }
    int take(qsizetype count)
    {
        int v = 0;
        for (qsizetype k = 0; k < count; ++k)
            v = v * 10 + (s[i++].unicode() - u'0');
        return v;
    }
    bool twoDigits() const { return isDigit(peek()) && isDigit(peek(1)); }
};

// Milliseconds in a day, and the Julian day number of 1970-01-01, used to hand a day count to
// QDate::fromJulianDay.
constexpr qint64 msPerDay = 86400000;
constexpr qint64 julianDayOfEpoch = 2440588; // 1970-01-01

bool isLeapYear(qint64 isoYear)
{
    return isoYear % 4 == 0 && (isoYear % 100 != 0 || isoYear % 400 == 0);
}

int daysInMonth(qint64 isoYear, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Indexes with month - 1, so month must be in 1..12. parseIsoDate checks the month range first
    // and relies on || short-circuiting before calling this.
    return month == 2 && isLeapYear(isoYear) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date with an ISO year (which
// has a year 0), computed here because QDate's checks and conversions cost
// more than the rest of the date and a page holds a date on every row.
qint64 daysSinceEpoch(qint64 isoYear, int month, int day)
{
    // Counts years from March, so a leap day falls at the end of the year. Days are then counted
    // through 400-year eras of 146097 days each. Worked example for 1970-01-01: y = 1969, era = 4,
    // yearOfEra = 369, dayOfYear = 306, dayOfEra = 135080. That gives 4 * 146097 + 135080 - 719468
    // = 0.
    const qint64 y = isoYear - (month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down for negative years, so era stays a true floor
    // and yearOfEra stays in 0..399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The instant in local time. A Qt::LocalTime value asks the C library for the
// zone at its making and again at every later conversion, and the C library looks at
// /etc/localtime each time it is asked (a file system call per date, when TZ is not set).
// The local offset at the instant, from the system zone's remembered offsets, gives the same
// wall clock and offset without either: a page of rows converts its dates for the cost of
// one lookup of the zone's rules.
QDateTime localAt(qint64 msecsSinceEpoch)
{
    ZoneOffsets &local = ZoneOffsets::system();
    // Without a valid system zone, Qt's own local time is used, with its lookup on each
    // conversion.
    if (!local.zone().isValid())
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, local.offsetAt(msecsSinceEpoch));
}

} // namespace

// Accepts an extended date (YYYY-MM-DD) or a basic date (YYYYMMDD) with 4 to 6 year digits and an
// optional sign. An optional time may follow after T, t or a space, with optional minutes, seconds
// and a fraction; a zone is read only after a time. Anything left over gives none.
std::optional<QDateTime> parseIsoDate(QStringView text, Zone zoneMode)
{
    Cursor c{text.trimmed()};
    if (c.atEnd())
        return std::nullopt;

    // Date part.
    int sign = 1;
    if (c.peek() == u'+' || c.peek() == u'-') {
        sign = c.peek() == u'-' ? -1 : 1;
        ++c.i;
    }
    int year, month, day;
    const qsizetype run = c.digitRun();
    // In the basic form, the last four digits of the run are month and day. "20240315" gives year
    // 2024, month 3, day 15, and "+1000000101" gives year 100000.
    if (run >= 4 && run <= 6 && c.peek(run) == u'-') {
        year = c.take(run);
        ++c.i;
        if (!c.twoDigits())
            return std::nullopt;
        month = c.take(2);
        if (c.peek() != u'-')
            return std::nullopt;
        ++c.i;
        // The digit-run check rejects a third day digit, as in "2024-03-155".
        if (!c.twoDigits() || c.digitRun() != 2)
            return std::nullopt;
        day = c.take(2);
    } else if (run >= 8 && run <= 10) {
        year = c.take(run - 4);
        month = c.take(2);
        day = c.take(2);
    } else {
        return std::nullopt;
    }
    // The sign is applied after the digits are read, so "-0001-01-01" is ISO year -1, which the
    // day count accepts directly.
    year *= sign;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    const qint64 days = daysSinceEpoch(year, month, day);

    // Time part.
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0, msec = 0;
    const char16_t sep = c.peek();
    // The separator counts only when a digit follows it. "2024-03-15T" leaves the T unread, and
    // the end check below then rejects the text.
    if ((sep == u'T' || sep == u't' || sep == u' ') && Cursor::isDigit(c.peek(1))) {
        ++c.i;
        if (!c.twoDigits())
            return std::nullopt;
        hasTime = true;
        hour = c.take(2);
        bool hasMinutes = false;
        // Minutes may follow with a colon or directly, so "14:30" and "1430" both give 14 and 30;
        // seconds follow the same rule.
        if (c.peek() == u':' && Cursor::isDigit(c.peek(1))) {
            ++c.i;
            if (!c.twoDigits())
                return std::nullopt;
            minute = c.take(2);
            hasMinutes = true;
        } else if (c.twoDigits()) {
            minute = c.take(2);
            hasMinutes = true;
        }
        bool hasSeconds = false;
        if (hasMinutes) {
            if (c.peek() == u':' && Cursor::isDigit(c.peek(1))) {
                ++c.i;
                if (!c.twoDigits())
                    return std::nullopt;
                second = c.take(2);
                hasSeconds = true;
            } else if (c.twoDigits()) {
                second = c.take(2);
                hasSeconds = true;
            }
        }
        if (hasSeconds && (c.peek() == u'.' || c.peek() == u',')) {
            ++c.i;
            const qsizetype digits = c.digitRun();
            if (digits == 0)
                return std::nullopt;
            // Only the first three fraction digits are kept, and later digits are cut rather than
            // rounded. ".5" gives 500 ms and ".1239" gives 123 ms.
            for (qsizetype k = 0; k < digits; ++k) {
                const int d = c.s[c.i + k].unicode() - u'0';
                if (k < 3)
                    msec = msec * 10 + d;
            }
            for (qsizetype k = digits; k < 3; ++k)
                msec *= 10;
            c.i += digits;
        }
        // Hour 24 and second 60 pass here for end of day and leap seconds. The next check allows
        // 24 only as 24:00:00.000.
        if (hour > 24 || minute > 59 || second > 60)
            return std::nullopt;
        if (hour == 24 && (minute || second || msec))
            return std::nullopt;
    }

    // Zone part (only after a time).
    bool hasZone = false;
    int offsetSeconds = 0;
    if (hasTime && !c.atEnd()) {
        // One space is allowed between the time and the zone, as in "12:00 +01:00".
        if (c.peek() == u' ')
            ++c.i;
        const char16_t z = c.peek();
        if (z == u'Z' || z == u'z') {
            ++c.i;
            hasZone = true;
        } else if (z == u'+' || z == u'-') {
            ++c.i;
            if (!c.twoDigits())
                return std::nullopt;
            const int oh = c.take(2);
            int om = 0;
            if (c.peek() == u':') {
                ++c.i;
                if (!c.twoDigits())
                    return std::nullopt;
                om = c.take(2);
            } else if (c.twoDigits()) {
                om = c.take(2);
            }
            // Offsets run up to ±23:59. "+05:30" gives 19800 seconds and "-0800" gives -28800.
            if (oh > 23 || om > 59)
                return std::nullopt;
            offsetSeconds = (oh * 3600 + om * 60) * (z == u'-' ? -1 : 1);
            hasZone = true;
        }
    }
    if (!c.atEnd())
        return std::nullopt;

    const qint64 msOfDay = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    QDateTime result;
    if (hasZone) {
        // Subtracting the offset gives the UTC instant. For example, "1970-01-01T01:00+01:00"
        // gives 0 + 3600000 - 3600000 = 0.
        const qint64 utc = days * msPerDay + msOfDay - qint64(offsetSeconds) * 1000;
        // Zone::Local restates the instant at the local offset. Otherwise the written offset is
        // kept, and a zero offset gives a UTC value.
        if (zoneMode == Zone::Local)
            result = localAt(utc);
        else if (offsetSeconds == 0)
            result = QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC);
        else
            result = QDateTime::fromMSecsSinceEpoch(utc, Qt::OffsetFromUTC, offsetSeconds);
    } else {
        // Local wall time; 24:00 and a leap second roll into the next day/minute,
        // and so does a wall time that the clock skips. Every local date-time
        // built asks the system for the zone, so midnight is built only when needed.
        const QDate date = QDate::fromJulianDay(days + julianDayOfEpoch);
        if (msOfDay < msPerDay && second < 60)
            result = QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msOfDay)), Qt::LocalTime);
        if (!result.isValid())
            result = QDateTime(date, QTime(0, 0), Qt::LocalTime).addMSecs(msOfDay);
        // In Local mode even a zone-less result is restated through localAt, so it carries a fixed
        // offset like the zoned case.
        if (result.isValid() && zoneMode == Zone::Local)
            result = localAt(result.toMSecsSinceEpoch());
    }
    if (!result.isValid())
        return std::nullopt;
    return result;
}

// Only non-empty JSON text is parsed; a number, null or any other kind gives none, and dates are
// always placed in local time.
std::optional<QDateTime> toDate(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString();
    if (s.isEmpty())
        return std::nullopt;
    return parseIsoDate(s, Zone::Local);
}

// Prints the local wall clock with milliseconds and no offset, such as "2024-03-15T14:30:00.000".
QString localIsoText(const QDateTime &dt)
{
    // The local wall clock's fields, carried by a UTC value.
    ZoneOffsets &system = ZoneOffsets::system();
    const QDateTime local = dt.isValid() && system.zone().isValid() ? system.wallClock(dt.toMSecsSinceEpoch())
                                                                   : dt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // QDate has no year 0, so its year -1 is ISO year 0. QDate year -5 therefore prints as
    // "-0004", and -1 prints as "0000".
    const int isoYear = d.year() < 0 ? d.year() + 1 : d.year();
    QString out;
    out.reserve(24);
    if (isoYear < 0)
        out += u'-';
    out += QString::number(std::abs(isoYear)).rightJustified(4, u'0');
    out += QStringLiteral("-%1-%2T%3:%4:%5.%6")
               .arg(d.month(), 2, 10, QChar(u'0'))
               .arg(d.day(), 2, 10, QChar(u'0'))
               .arg(t.hour(), 2, 10, QChar(u'0'))
               .arg(t.minute(), 2, 10, QChar(u'0'))
               .arg(t.second(), 2, 10, QChar(u'0'))
               .arg(t.msec(), 3, 10, QChar(u'0'));
    return out;
}

// ---- texts ----------------------------------------------------------------

std::optional<QString> toText(const QJsonValue &v)
{
    // Only text counts; it is trimmed, and text that is blank after trimming gives none.
    if (!v.isString())
        return std::nullopt;
    QString s = v.toString().trimmed();
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

// Writes a double with the fewest digits that read back the same value. A whole value keeps ".0".
// The point is placed in decimal form while its position n is in -5..21; otherwise exponent form
// is used. 1500 gives "1500.0", 0.00012 gives "0.00012", 1e-7 gives "1e-7" and 1e21 gives "1e+21".
QString realText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == 0)
        return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and decimal exponent: "-d.ddde+XX".
    const QString e = QString::number(d, 'e', QLocale::FloatingPointShortest);
    QString digits;
    int exponent = 0;
    bool negative = false;
    qsizetype i = 0;
    if (e.startsWith(u'-')) {
        negative = true;
        i = 1;
    }
    for (; i < e.size() && e[i] != u'e' && e[i] != u'E'; ++i) {
        if (e[i].isDigit())
            digits += e[i];
    }
    if (i < e.size())
        exponent = e.mid(i + 1).toInt();
    // Keeps at least one digit, so a value like 1e25 still has "1" to print.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const int k = int(digits.size());
    const int n = exponent + 1; // position of the decimal point
    QString out = negative ? QStringLiteral("-") : QString();
    // Decimal point at or past the last digit: pad with zeros and add ".0". For 123, digits "123"
    // and n = 3 give "123.0".
    if (k <= n && n <= 21) {
        out += digits;
        out += QString(n - k, u'0');
        out += QStringLiteral(".0");
    } else if (0 < n && n <= 21) {
        out += digits.left(n);
        out += u'.';
        out += digits.mid(n);
    } else if (-6 < n && n <= 0) {
        out += QStringLiteral("0.");
        out += QString(-n, u'0');
        out += digits;
    } else {
        out += digits.left(1);
        if (k > 1) {
            out += u'.';
            out += digits.mid(1);
        }
        out += u'e';
        out += n - 1 >= 0 ? u'+' : u'-';
        out += QString::number(std::abs(n - 1));
    }
    return out;
}

// A whole number that fits in qint64 becomes a QCborValue integer and prints without a fraction,
// so 3.0 gives "3" and 3.5 gives "3.5". Arrays and objects print as compact JSON, while null and
// undefined give none.
std::optional<QString> textForm(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QCborValue c = QCborValue::fromJsonValue(v);
        if (c.isInteger())
            return QString::number(c.toInteger());
        return realText(c.toDouble());
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

// Text is returned untrimmed and may be empty. Other kinds go through textForm, and only null or
// undefined falls back.
QString valueText(const QJsonValue &v, const QString &fallback)
{
    if (v.isString())
        return v.toString();
    if (auto t = textForm(v))
        return *t;
    return fallback;
}

// Strict text: any text, even empty, is returned as is. A value isAbsent allows gives none, and
// any other kind throws FormatError.
std::optional<QString> textOrNone(const QJsonValue &v, Key k)
{
    if (v.isString())
        return v.toString();
    if (isAbsent(v))
        return std::nullopt;
    fail(k, "text");
}

// An absent value gives an empty object, so callers can read keys without a separate check; any
// other kind that is not an object throws.
QJsonObject objectOrFail(const QJsonValue &v, Key k)
{
    if (v.isObject())
        return v.toObject();
    if (isAbsent(v))
        return {};
    fail(k, "an object");
}

// An absent value gives an empty list, so callers can loop over it directly; any other kind that
// is not an array throws.
QJsonArray array(const QJsonValue &v, Key k)
{
    if (v.isArray())
        return v.toArray();
    if (isAbsent(v))
        return {};
    fail(k, "a list");
}

} // namespace sovra::json
