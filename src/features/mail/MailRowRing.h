// The painted node of a mail row that is the keyboard's current row: the row's tint inside
// the focus ring, as the list draws it while it has the keyboard's focus.
#pragma once

#include <QQuickWindow>
#include <QSGNode>
#include <QSGRectangleNode>

namespace sovra {

/// The tint of the keyboard's current row inside the focus ring (four edges of the ring's width).
class MailRowRingNode : public QSGNode {
public:
    explicit MailRowRingNode(QQuickWindow *window)
    {
        fill = window->createRectangleNode();
        appendChildNode(fill);
        for (QSGRectangleNode *&edge : edges) {
            edge = window->createRectangleNode();
            appendChildNode(edge);
        }
    }
    void set(const QRectF &rect, const QColor &tint, const QColor &ring)
    {
        constexpr qreal w = 2; // Theme.focusRingWidth
        fill->setRect(rect);
        fill->setColor(tint);
        edges[0]->setRect(QRectF(rect.left(), rect.top(), rect.width(), w));
        edges[1]->setRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w));
        edges[2]->setRect(QRectF(rect.left(), rect.top() + w, w, rect.height() - 2 * w));
        edges[3]->setRect(QRectF(rect.right() - w, rect.top() + w, w, rect.height() - 2 * w));
        for (QSGRectangleNode *edge : edges)
            edge->setColor(ring);
    }
    QSGRectangleNode *fill;
    QSGRectangleNode *edges[4];
};

} // namespace sovra
