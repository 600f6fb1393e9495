// The shape of a chat bubble: a rounded body with a tail at the bottom of the near side,
// painted as one path so that body and tail meet without a seam.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// Body and tail of a bubble of `size`: the body leaves 7 px on the tail side (right of an
/// own bubble, left of the peer's) for the tail, its corners are rounded by 14 px, and
/// with `tail` the bottom corner on the tail side is square and the tail hangs from it.
QPainterPath bubblePath(const QSizeF &size, bool mine, bool tail);

class BubblePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// The user's own message: the tail on the right.
    Q_PROPERTY(bool mine READ mine WRITE setMine NOTIFY mineChanged)
    /// The bubble ends a run of one side's messages.
    Q_PROPERTY(bool tail READ tail WRITE setTail NOTIFY tailChanged)
    /// A hairline around the shape, for a bubble of the background's own colour;
    /// transparent (the default) draws none.
    Q_PROPERTY(QColor outline READ outline WRITE setOutline NOTIFY outlineChanged)
public:
    static constexpr double kTailRoom = 7;
    static constexpr double kRadius = 14;

    explicit BubblePainter(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool mine() const { return m_mine; }
    void setMine(bool mine);
    bool tail() const { return m_tail; }
    void setTail(bool tail);
    QColor outline() const { return m_outline; }
    void setOutline(const QColor &outline);
    /// How many times the bubble was painted (for tests of what repaints it).
    int paintCount() const { return m_paints; }

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void mineChanged();
    void tailChanged();
    void outlineChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color;
    bool m_mine = false;
    bool m_tail = false;
    QColor m_outline = Qt::transparent;
    int m_paints = 0;
    QPainterPath m_path;
    bool m_pathValid = false;
};

} // namespace sovra
