#include "LogoMark.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sovra {

LogoMarkItem::LogoMarkItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(40, 40);
}

void LogoMarkItem::paint(QPainter *p) { paintMark(p, width()); }

void LogoMarkItem::paintMark(QPainter *p, double side)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const double s = side / 32.0;
    p->scale(s, s);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0xC6, 0xFB, 0x4B));
    p->drawRoundedRect(QRectF(0, 0, 32, 32), 10.4, 10.4);

    QPen pen(QColor(0x08, 0x26, 0x15), 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);

    // Envelope: square top corners, bottom corners rounded with radius 1.8.
    QPainterPath outline;
    outline.moveTo(8, 11.6);
    outline.lineTo(24, 11.6);
    outline.lineTo(24, 20.8);
    outline.arcTo(QRectF(22.2 - 1.8, 20.8 - 1.8, 3.6, 3.6), 0, -90); // to (22.2, 22.6)
    outline.lineTo(9.8, 22.6);
    outline.arcTo(QRectF(9.8 - 1.8, 20.8 - 1.8, 3.6, 3.6), -90, -90); // to (8, 20.8)
    outline.closeSubpath();
    p->drawPath(outline);

    // Flap: a V whose bottom is an arc of radius 2 bulging downwards.
    const double cx = 16.0;
    const double cy = 16.6 - std::sqrt(4.0 - 1.1 * 1.1);
    const double startDeg = std::atan2(16.6 - cy, 14.9 - cx) * 180.0 / M_PI; // below-left
    const double endDeg = std::atan2(16.6 - cy, 17.1 - cx) * 180.0 / M_PI;   // below-right
    QPainterPath flap;
    flap.moveTo(8.7, 12.3);
    flap.lineTo(14.9, 16.6);
    // Qt's angles run counter-clockwise with y up, so negate the y-down angles.
    flap.arcTo(QRectF(cx - 2, cy - 2, 4, 4), -startDeg, -(endDeg - startDeg));
    flap.lineTo(23.3, 12.3);
    p->drawPath(flap);
    p->restore();
}

} // namespace sovra
