// A text style as views apply it: size in logical pixels (the text scale already applied),
// weight, letter spacing, line height as a multiple of the size (0: left to the font),
// colour, family and the ready font. AppTypography makes every style through TextStyles,
// reading the theme environment itself so that its bindings follow the text scale.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(int weight MEMBER weight)
    /// A number, or null when the font keeps its own spacing.
    Q_PROPERTY(QVariant letterSpacing MEMBER letterSpacing)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
    /// A colour, or undefined when the style leaves the colour to the view (the buttons'
    /// label): readers test `color !== undefined`.
    Q_PROPERTY(QVariant color MEMBER color)
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(QFont font MEMBER font)

public:
    double size = 0;
    int weight = QFont::Normal;
    QVariant letterSpacing = QVariant::fromValue(nullptr);
    double lineHeight = 0;
    QVariant color;
    QString family;
    QFont font;

    /// What a style is made of, before the text scale.
    struct Values {
        double size = 0;
        int weight = QFont::Normal;
        QVariant letterSpacing;
        double lineHeight = 0;
        QVariant color;
        QString family;
    };
    /// The style of `values` at `textScale`, its font sized in points of `pointsPerPixel`.
    static TextStyle made(const Values &values, double textScale, double pointsPerPixel);
    /// A copy of `style` with some of size (unscaled px), weight, letterSpacing, lineHeight
    /// and color replaced by the entries of `changes`; absent or undefined entries keep
    /// the style's own.
    static TextStyle adjusted(const TextStyle &style, const QVariantMap &changes, double textScale,
                              double pointsPerPixel);

    bool operator==(const TextStyle &) const = default;
};

/// The factory behind AppTypography.make and AppTypography.adjust. Those read ThemeEnv's
/// text scale, points per pixel and family and pass them here: a binding that calls them
/// then depends on the text scale.
class TextStyleFactory : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TextStyles)
    QML_SINGLETON
public:
    explicit TextStyleFactory(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE sovra::TextStyle make(double size, int weight, const QVariant &letterSpacing, double lineHeight,
                                      const QVariant &color, const QString &family, double textScale,
                                      double pointsPerPixel) const;
    Q_INVOKABLE sovra::TextStyle adjust(const sovra::TextStyle &style, const QVariantMap &changes,
                                        double textScale, double pointsPerPixel) const;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::TextStyle)
