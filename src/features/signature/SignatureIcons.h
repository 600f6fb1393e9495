// The round contact and social icons of a signature, painted: a disc in the theme's
// colour with a white mark (a Material icon, a letter or a small drawing).
#pragma once

#include "SignatureModel.h"

#include <QColor>
#include <atomic>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace sovra {

/// Paints the icon into the square of side `size` at the painter's origin.
void paintSignatureIcon(QPainter *painter, SignatureIcon icon, const QColor &color, double size);

/// A painted signature icon of `size` × `size` logical pixels.
class SignatureIconWidget : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The icon's name ("phone", "mail", "web", "address", "linkedin", ...).
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// How many times the icon was painted (the scene graph asks only after `update`).
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)
public:
    explicit SignatureIconWidget(QQuickItem *parent = nullptr);

    QString icon() const { return nameOf(m_painter.icon); }
    void setIcon(const QString &name);
    double size() const { return m_size; }
    void setSize(double v);
    QColor color() const { return m_painter.color; }
    void setColor(const QColor &v);
    int paintCount() const { return m_paintCount.load(); }

    void paint(QPainter *painter) override;

signals:
    void iconChanged();
    void sizeChanged();
    void colorChanged();
    void painted();

private:
    /// What is painted: an icon in a colour. A new painter replaces the old one, and the
    /// item is redrawn only when they differ.
    struct IconPainter
    {
        SignatureIcon icon = SignatureIcon::phone;
        QColor color = QColor(0x16, 0xA4, 0x5F);
        void paint(QPainter *painter, double width) const { paintSignatureIcon(painter, icon, color, width); }
        bool shouldRepaint(const IconPainter &old) const { return old.icon != icon || old.color != color; }
    };
    void replacePainter(const IconPainter &next);

    IconPainter m_painter;
    double m_size = 24;
    std::atomic<int> m_paintCount = 0;
};

} // namespace sovra
