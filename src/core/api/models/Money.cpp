/*
 * Parses decimal and JSON amounts into whole ten-thousandths, prints them as rounded or exact
 * text, and adds or subtracts with saturation. parse reads a sign, digits with at most one point
 * and an optional exponent. It then scales the bare digit string by the power of ten left over
 * after the point and the four fixed places, rounding on the first digit it drops. fromJson sends
 * numbers through their decimal text, so rounding always works on decimal digits. Both printers
 * take the magnitude in unsigned arithmetic and add the sign separately.
 */
#include "Money.h"

#include "JsonRead.h"

#include <QJsonValue>

#include <limits>

namespace sovra {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

/// a * 10 + digit, none when it leaves the range.
std::optional<qint64> pushDigit(qint64 a, int digit)
{
    // Fails exactly when a * 10 + digit would pass kMax, because the floored quotient is the
    // largest a whose result still fits.
    if (a > (kMax - digit) / 10)
        return std::nullopt;
    return a * 10 + digit;
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // The digits without the point, and how many of them follow it.
    QString digits;
    qsizetype fraction = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            anyDigit = true;
            if (point)
                ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    qint64 exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        bool expDigit = false;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            expDigit = true;
            // Capping the exponent's growth keeps it from overflowing. An exponent this large
            // already makes a nonzero amount overflow below, or cuts every digit to zero.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i].unicode() - u'0');
        }
        if (!expDigit)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;

    // The value is digits × 10^(exponent − fraction); in ten-thousandths, × 10^(shift).
    const qint64 shift = exponent - fraction + 4;
    qint64 units = 0;
    int roundDigit = 0; // the first digit cut off
    // For "1.23456", digits is 123456, fraction is 5 and shift is -1, so keep is 5. That gives
    // units 12345 and roundDigit 6, which rounds to 12346. When keep is negative, no digit is kept
    // or becomes roundDigit, so the amount is zero.
    const qsizetype keep = shift >= 0 ? digits.size() : digits.size() + shift;
    for (qsizetype k = 0; k < digits.size(); ++k) {
        const int d = digits[k].unicode() - u'0';
        if (k < keep) {
            auto next = pushDigit(units, d);
            if (!next)
                return std::nullopt;
            units = *next;
        } else if (k == keep) {
            roundDigit = d;
        }
    }
    for (qint64 z = 0; z < shift; ++z) {
        // Zero stays zero, and stopping here avoids a loop as long as a huge exponent.
        if (units == 0)
            break;
        auto next = pushDigit(units, 0);
        if (!next)
            return std::nullopt;
        units = *next;
    }
    // Only the first dropped digit decides. Since units is still the magnitude, this rounds half
    // away from zero.
    if (roundDigit >= 5) {
        if (units == kMax)
            return std::nullopt;
        ++units;
    }
    return Money::fromUnits(negative ? -units : units);
}

std::optional<Money> Money::fromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // d != d holds only for NaN.
        if (d != d || d == std::numeric_limits<double>::infinity() || d == -std::numeric_limits<double>::infinity())
            return std::nullopt;
        return parse(json::realText(d));
    }
    if (value.isString())
        return parse(value.toString());
    return std::nullopt;
}

QString Money::text() const
{
    const bool negative = m_units < 0;
    // Magnitudes in unsigned arithmetic, so that the smallest value has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude % kScale == 0)
        return sign + QString::number(magnitude / kScale);
    // Rounds to hundredths using the part below a cent. For example, 1.005 is 10050 units, which
    // is 100 cents plus one because 50 >= 50, so it shows as "1.01".
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    return sign + QString::number(cents / 100) + u'.' + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString Money::exactText() const
{
    const bool negative = m_units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString out = (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / kScale);
    quint64 rest = magnitude % kScale;
    if (rest == 0)
        return out;
    // Pads the remainder to four places, then drops trailing zeros: 10050 gives "0050", then
    // "005", so the result is "1.005".
    QString fraction = QStringLiteral("%1").arg(rest, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return out + u'.' + fraction;
}

Money Money::operator+(Money other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        return fromUnits(other.m_units > 0 ? kMax : std::numeric_limits<qint64>::min());
    return fromUnits(sum);
}

Money Money::operator-(Money other) const
{
    qint64 diff = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &diff))
        return fromUnits(other.m_units < 0 ? kMax : std::numeric_limits<qint64>::min());
    return fromUnits(diff);
}

} // namespace sovra
