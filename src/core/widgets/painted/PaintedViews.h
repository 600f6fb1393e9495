// Shared views drawn with QPainter: the avatar disc and an icon filled with the
// call-to-action gradient.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// A person as a coloured disc with initials, or with a photo when one is given.
class AvatarItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Avatar)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString colorKey READ colorKey WRITE setColorKey NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(QByteArray photo READ photo WRITE setPhoto NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QColor discColor READ discColor NOTIFY changed)
    Q_PROPERTY(bool showsPhoto READ showsPhoto NOTIFY changed)
public:
    explicit AvatarItem(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &v);
    QString colorKey() const { return m_colorKey; }
    void setColorKey(const QString &v);
    double size() const { return m_size; }
    void setSize(double v);
    QByteArray photo() const { return m_photo; }
    void setPhoto(const QByteArray &v);
    QString initials() const;
    QColor discColor() const;
    bool showsPhoto() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_name;
    QString m_colorKey;
    double m_size = 40;
    QByteArray m_photo;
    QImage m_image;
};

/// An icon of the icon fonts painted with the call-to-action gradient laid over its box.
class GradientIconItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(GradientIcon)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
public:
    explicit GradientIconItem(QQuickItem *parent = nullptr);
    QString name() const { return m_name; }
    void setName(const QString &v);
    double size() const { return m_size; }
    void setSize(double v);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_name;
    double m_size = 38;
};

/// A rounded shape filled with the call-to-action gradient (top-left to bottom-right).
class CtaSurfaceItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(CtaSurface)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
public:
    explicit CtaSurfaceItem(QQuickItem *parent = nullptr);
    double radius() const { return m_radius; }
    void setRadius(double v);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    double m_radius = 0;
};

/// A stroked arc (spinners): angles in degrees, 0 at 12 o'clock, clockwise.
class ProgressArcItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProgressArc)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle NOTIFY changed)
    Q_PROPERTY(double spanAngle READ spanAngle WRITE setSpanAngle NOTIFY changed)
public:
    explicit ProgressArcItem(QQuickItem *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    double strokeWidth() const { return m_stroke; }
    void setStrokeWidth(double v);
    double startAngle() const { return m_start; }
    void setStartAngle(double v);
    double spanAngle() const { return m_span; }
    void setSpanAngle(double v);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color = Qt::black;
    double m_stroke = 2;
    double m_start = 0;
    double m_span = 270;
};

} // namespace sovra
