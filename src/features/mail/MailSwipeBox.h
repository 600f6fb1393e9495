// The box a mail row slides in: a drag along the row (a pointer's or a finger's) moves the
// row, and on release the row either goes back or, past 40 % of the width or after a quick
// fling, slides away and the box reports where: towards the end edge to the archive,
// towards the start edge to the trash. Every row of a list has one, so it is one C++ item rather than a tap
// area, a drag group and an animation made in QML for each row.
#pragma once

#include "MailMove.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPropertyAnimation;
class QQmlComponent;

namespace sovra {

class MailSwipeBox : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The item that slides (the row with its backdrop); its x is the swipe.
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    /// False: drags do nothing, and a row off its place goes back.
    Q_PROPERTY(bool swipeable READ swipeable WRITE setSwipeable NOTIFY swipeableChanged)
    /// True from the moment the row goes away until `reset`.
    Q_PROPERTY(bool dismissing READ dismissing NOTIFY dismissingChanged)
    /// MailMove.Archive or MailMove.Trash while dismissing.
    Q_PROPERTY(sovra::MailMove::Target destination READ destination NOTIFY dismissingChanged)
    /// What a swipe uncovers: made under the row, filling the box, while the row is off its
    /// place, and dropped when it is back. A `box` property of its root is set to this box.
    /// Without one, the mail row's (MailSwipeBackground.qml).
    Q_PROPERTY(QQmlComponent *background READ background WRITE setBackground NOTIFY backgroundChanged)
public:
    /// How far a drag goes along the row before the row follows it.
    static constexpr qreal dragThreshold = 12;

    explicit MailSwipeBox(QQuickItem *parent = nullptr);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    bool swipeable() const { return m_swipeable; }
    void setSwipeable(bool swipeable);
    bool dismissing() const { return m_dismissing; }
    MailMove::Target destination() const { return m_destination; }
    QQmlComponent *background() const { return m_background; }
    void setBackground(QQmlComponent *background);

    /// Slides the row away as a gesture would (the Delete key).
    Q_INVOKABLE void dismiss(sovra::MailMove::Target destination);
    /// Brings the row back at once, when its move did not happen or the row is reused.
    Q_INVOKABLE void reset();

signals:
    void targetChanged();
    void swipeableChanged();
    void dismissingChanged();
    void backgroundChanged();
    /// The row went away: to the archive or the trash.
    void swiped(sovra::MailMove::Target destination);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void _press(const QPointF &scenePos);
    /// True once the drag moves the row.
    bool _move(const QPointF &scenePos);
    void _release();
    void _settle();
    void _slideTo(qreal x, bool away);
    void _targetMoved();

    QPointer<QQuickItem> m_target;
    bool m_swipeable = true;
    bool m_dismissing = false;
    MailMove::Target m_destination = MailMove::Trash;

    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    qreal m_startX = 0;
    // The drag's speed, in pixels per millisecond, positive towards the end edge.
    qreal m_lastX = 0;
    qint64 m_lastTime = 0;
    qreal m_speed = 0;
    QPropertyAnimation *m_slide = nullptr;
    QPointer<QQmlComponent> m_background;
    QPointer<QQuickItem> m_backgroundItem;
    QMetaObject::Connection m_targetConnection;
};

} // namespace sovra
