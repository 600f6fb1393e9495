#include "TextStyle.h"

#include <QColor>

#include <cmath>

namespace sovra {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

/// A spacing in pixels, or null for none (null and undefined both mean none).
QVariant spacingOf(const QVariant &v)
{
    return isNumber(v) ? QVariant(v.toDouble()) : QVariant::fromValue(nullptr);
}

/// A colour (from a colour or its name), or undefined for none.
QVariant colourOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QColor>())
        return v;
    if (v.metaType() == QMetaType::fromType<QString>())
        return QColor::fromString(v.toString());
    return {};
}

} // namespace

TextStyle TextStyle::made(const Values &values, double textScale, double pointsPerPixel)
{
    TextStyle s;
    s.size = values.size * textScale;
    s.weight = values.weight;
    s.letterSpacing = spacingOf(values.letterSpacing);
    s.lineHeight = values.lineHeight;
    s.color = colourOf(values.color);
    s.family = values.family;
    // Whole points, cut toward zero, and the spacing in absolute pixels: the fonts the
    // views have always been given.
    const double points = s.size * pointsPerPixel;
    s.font.setFamily(s.family);
    s.font.setPointSize(std::isfinite(points) ? int(std::trunc(points)) : 0);
    s.font.setWeight(QFont::Weight(s.weight));
    if (isNumber(s.letterSpacing))
        s.font.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing.toDouble());
    return s;
}

TextStyle TextStyle::adjusted(const TextStyle &style, const QVariantMap &changes, double textScale,
                              double pointsPerPixel)
{
    // An entry absent or undefined (an invalid QVariant) keeps the style's own value.
    const QVariant size = changes.value(QStringLiteral("size"));
    const QVariant weight = changes.value(QStringLiteral("weight"));
    const QVariant spacing = changes.value(QStringLiteral("letterSpacing"));
    const QVariant lineHeight = changes.value(QStringLiteral("lineHeight"));
    const QVariant color = changes.value(QStringLiteral("color"));
    Values values;
    values.size = size.isValid() ? size.toDouble() : style.size / textScale;
    values.weight = weight.isValid() ? weight.toInt() : style.weight;
    values.letterSpacing = spacing.isValid() ? spacing : style.letterSpacing;
    values.lineHeight = lineHeight.isValid() ? lineHeight.toDouble() : style.lineHeight;
    values.color = color.isValid() ? color : style.color;
    values.family = style.family;
    return made(values, textScale, pointsPerPixel);
}

TextStyle TextStyleFactory::make(double size, int weight, const QVariant &letterSpacing, double lineHeight,
                                 const QVariant &color, const QString &family, double textScale,
                                 double pointsPerPixel) const
{
    return TextStyle::made({size, weight, letterSpacing, lineHeight, color, family}, textScale, pointsPerPixel);
}

TextStyle TextStyleFactory::adjust(const TextStyle &style, const QVariantMap &changes, double textScale,
                                   double pointsPerPixel) const
{
    return TextStyle::adjusted(style, changes, textScale, pointsPerPixel);
}

} // namespace sovra
