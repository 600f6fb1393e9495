// An amount of money, exact: whole ten-thousandths of a manat in a 64-bit integer. Sums
// are exact, and the text shown is rounded once, from the exact amount, never through a
// binary fraction (1.005 shows as 1.01, and 0.20 + 0.70 + 0.10 as 1).
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

class QJsonValue;

namespace sovra {

class Money
{
    Q_GADGET
    /// The amount as shown: no decimals when whole, else exactly two ("12", "12.50").
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool positive READ isPositive CONSTANT)
    Q_PROPERTY(bool zero READ isZero CONSTANT)
public:
    /// Ten-thousandths in one unit.
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths)
    {
        Money m;
        m.m_units = tenThousandths;
        return m;
    }
    /// A decimal text ("12", "-0.5", "1.005", "2.5e-3", " 7.10 "), rounded half away from
    /// zero to ten-thousandths; none for anything else or an amount out of range.
    static std::optional<Money> parse(QStringView text);
    /// A JSON number by its shortest decimal text (so 1.005 is exactly 1.005), else a
    /// numeric text; none otherwise.
    static std::optional<Money> fromJson(const QJsonValue &value);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isPositive() const { return m_units > 0; }
    constexpr bool isWhole() const { return m_units % kScale == 0; }
    /// No decimals when whole, else two, rounded half away from zero; "." as the decimal
    /// point, no grouping.
    QString text() const;
    /// Every digit that matters ("12.5", "1.005", "-3"), for logs and requests.
    QString exactText() const;

    /// Saturates at the range's ends rather than wrapping.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) { return a.m_units <=> b.m_units; }

private:
    qint64 m_units = 0;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::Money)
