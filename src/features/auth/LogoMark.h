// The product's mark above the sign-in views, drawn with QPainter.
#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The product mark: a 40 by 40 rounded square with the envelope.
class LogoMarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(LogoMark)
public:
    explicit LogoMarkItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    /// Paints the mark into a square of side `side` at the painter's origin.
    static void paintMark(QPainter *painter, double side);
};

} // namespace sovra
