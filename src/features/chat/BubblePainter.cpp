#include "BubblePainter.h"

#include <QPainter>

#include <algorithm>

namespace sovra {

QPainterPath bubblePath(const QSizeF &size, bool mine, bool tail)
{
    const double w = size.width();
    const double h = size.height();
    const double room = BubblePainter::kTailRoom;
    const double left = mine ? 0 : room;
    const double right = mine ? w - room : w;
    const double r = std::min({BubblePainter::kRadius, (right - left) / 2, h / 2});
    if (right <= left || h <= 0)
        return {};

    // The body clockwise from the top-left corner; the bottom corner on the tail side is
    // square when the tail hangs from it.
    const bool squareRight = tail && mine;
    const bool squareLeft = tail && !mine;
    QPainterPath body;
    body.moveTo(left + r, 0);
    body.lineTo(right - r, 0);
    body.arcTo(right - 2 * r, 0, 2 * r, 2 * r, 90, -90);
    if (squareRight) {
        body.lineTo(right, h);
    } else {
        body.lineTo(right, h - r);
        body.arcTo(right - 2 * r, h - 2 * r, 2 * r, 2 * r, 0, -90);
    }
    if (squareLeft) {
        body.lineTo(left, h);
    } else {
        body.lineTo(left + r, h);
        body.arcTo(left, h - 2 * r, 2 * r, 2 * r, 270, -90);
    }
    body.lineTo(left, r);
    body.arcTo(left, 0, 2 * r, 2 * r, 180, -90);
    body.closeSubpath();
    if (!tail)
        return body;

    const double e = mine ? right : left;
    const double s = mine ? 1 : -1;
    QPainterPath tailPath;
    tailPath.moveTo(e - 12 * s, h);
    tailPath.lineTo(e, h - 14);
    tailPath.lineTo(e + 7 * s, h - 4);
    tailPath.quadTo(e + 7 * s, h, e + 3 * s, h);
    tailPath.closeSubpath();
    return body.united(tailPath);
}

BubblePainter::BubblePainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BubblePainter::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void BubblePainter::setMine(bool mine)
{
    if (mine == m_mine)
        return;
    m_mine = mine;
    m_pathValid = false;
    emit mineChanged();
    update();
}

void BubblePainter::setTail(bool tail)
{
    if (tail == m_tail)
        return;
    m_tail = tail;
    m_pathValid = false;
    emit tailChanged();
    update();
}

void BubblePainter::setOutline(const QColor &outline)
{
    if (outline == m_outline)
        return;
    // The outlined shape is half a pixel smaller on every side: a new path.
    if ((outline.alpha() == 0) != (m_outline.alpha() == 0))
        m_pathValid = false;
    m_outline = outline;
    emit outlineChanged();
    update();
}

void BubblePainter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_pathValid = false;
        update();
    }
}

void BubblePainter::paint(QPainter *painter)
{
    ++m_paints;
    const bool outlined = m_outline.alpha() > 0;
    if (!m_pathValid) {
        // An outline is drawn on the shape's edge: the shape is inset by half its width so
        // that the item's bounds do not cut it.
        m_path = outlined ? bubblePath(size() - QSizeF(1, 1), m_mine, m_tail).translated(0.5, 0.5)
                          : bubblePath(size(), m_mine, m_tail);
        m_pathValid = true;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(outlined ? QPen(m_outline, 1) : QPen(Qt::NoPen));
    painter->setBrush(m_color);
    painter->drawPath(m_path);
}

} // namespace sovra
