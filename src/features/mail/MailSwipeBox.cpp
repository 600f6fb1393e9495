/*
 * Lets the user drag a row (the target) sideways to dismiss it: to the right archives, to the left
 * trashes. The box filters its children's mouse events, so the row keeps its taps until a move
 * passes dragThreshold; then the box grabs the pointer, moves the target's x itself and tracks its
 * speed. On release _settle either dismisses, sliding the target a full width away and emitting
 * swiped when that slide ends, or slides it back to 0. A dismissing box ignores drags and dismiss
 * calls until reset.
 */
#include "MailSwipeBox.h"

#include "MailParts.h"

#include "core/theme/ThemeEnvironment.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>

#include <algorithm>
#include <cmath>

namespace sovra {

MailSwipeBox::MailSwipeBox(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // Routes the children's mouse events through childMouseEventFilter first, so a drag that
    // starts on the row is seen.
    setFiltersChildMouseEvents(true);
}

void MailSwipeBox::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    if (m_targetConnection)
        disconnect(m_targetConnection);
    m_target = target;
    if (target)
        m_targetConnection = connect(target, &QQuickItem::xChanged, this, &MailSwipeBox::_targetMoved);
    // Brings the background in line with the new target at once: no target, or one at x 0, deletes
    // it.
    _targetMoved();
    emit targetChanged();
}

void MailSwipeBox::setBackground(QQmlComponent *background)
{
    if (background == m_background)
        return;
    m_background = background;
    delete m_backgroundItem;
    _targetMoved();
    emit backgroundChanged();
}

// The background exists only while the row is off its place: every row has a box, and few
// are ever swiped.
void MailSwipeBox::_targetMoved()
{
    const bool off = m_target && m_target->x() != 0;
    if (!off) {
        if (m_backgroundItem)
            m_backgroundItem->deleteLater();
        m_backgroundItem = nullptr;
        return;
    }
    if (m_backgroundItem)
        return;
    QQmlComponent *background = m_background ? m_background.data()
                                             : mailPart(qmlEngine(this), QStringLiteral("MailSwipeBackground.qml"));
    // A component still loading or in error gives no background now; m_backgroundItem stays null,
    // so the next move of the target tries again.
    if (!background || !background->isReady())
        return;
    QQmlContext *context = background->creationContext();
    // beginCreate and completeCreate bracket the set-up, so the box, parent, size and stacking are
    // in place before creation completes.
    QObject *object = background->beginCreate(context ? context : qmlContext(this));
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return;
    }
    // A background that asks for its box gets it.
    if (item->metaObject()->indexOfProperty("box") >= 0)
        background->setInitialProperties(item, {{QStringLiteral("box"), QVariant::fromValue<QObject *>(this)}});
    item->setParentItem(this);
    item->setSize(size());
    if (m_target)
        item->stackBefore(m_target);
    background->completeCreate();
    m_backgroundItem = item;
}

void MailSwipeBox::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_backgroundItem)
        m_backgroundItem->setSize(newGeometry.size());
}

void MailSwipeBox::setSwipeable(bool swipeable)
{
    if (swipeable == m_swipeable)
        return;
    m_swipeable = swipeable;
    // Turning swiping off snaps a dragged or sliding row back to 0, but a dismissal already under
    // way runs to its end.
    if (!swipeable && !m_dismissing && m_target) {
        if (m_slide)
            m_slide->stop();
        m_target->setX(0);
    }
    emit swipeableChanged();
}

void MailSwipeBox::dismiss(MailMove::Target destination)
{
    if (!m_swipeable || m_dismissing || !m_target)
        return;
    m_dismissing = true;
    m_destination = destination;
    emit dismissingChanged();
    // With a width of 360 the row slides to 360 for Archive and to -360 for Trash.
    _slideTo(destination == MailMove::Archive ? width() : -width(), true);
}

void MailSwipeBox::reset()
{
    if (m_slide)
        m_slide->stop();
    // Only reset clears dismissing; until then dismiss, drags and settling do nothing.
    if (m_dismissing) {
        m_dismissing = false;
        emit dismissingChanged();
    }
    if (m_target)
        m_target->setX(0);
}

// The row's own taps come first: the box only watches their presses and moves, and takes
// the pointer over once it has gone far enough along the row, as a drag area that filters
// its children does.
bool MailSwipeBox::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            _press(e->scenePosition());
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_tracking && !m_dragging && _move(e->scenePosition())) {
            // From here the box owns the pointer; returning true keeps this move from the row.
            grabMouse();
            setKeepMouseGrab(true);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_tracking && !m_dragging && e->button() == Qt::LeftButton)
            _release();
        return false;
    }
    default:
        return false;
    }
}

void MailSwipeBox::mousePressEvent(QMouseEvent *event)
{
    _press(event->scenePosition());
    event->accept();
}

void MailSwipeBox::mouseMoveEvent(QMouseEvent *event)
{
    // Moves arrive here after the grab, or directly when the press was on the box itself.
    if (m_tracking && _move(event->scenePosition()) && !keepMouseGrab())
        setKeepMouseGrab(true);
    event->accept();
}

void MailSwipeBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tracking && event->button() == Qt::LeftButton)
        _release();
    event->accept();
}

void MailSwipeBox::mouseUngrabEvent()
{
    if (m_tracking)
        _release();
}

void MailSwipeBox::_press(const QPointF &scenePos)
{
    m_tracking = true;
    m_dragging = false;
    m_pressPos = scenePos;
    m_startX = m_target ? m_target->x() : 0;
    m_lastX = m_startX;
    m_lastTime = QDateTime::currentMSecsSinceEpoch();
    m_speed = 0;
}

bool MailSwipeBox::_move(const QPointF &scenePos)
{
    if (!m_target || !m_swipeable || m_dismissing)
        return false;
    const qreal dx = scenePos.x() - m_pressPos.x();
    if (!m_dragging) {
        if (std::abs(dx) <= dragThreshold)
            return false;
        m_dragging = true;
        if (m_slide)
            m_slide->stop();
    }
    // Clamped to one width each way: with a width of 360, a start at 0 and dx of 500, x becomes
    // 360.
    m_target->setX(std::clamp(m_startX + dx, -width(), width()));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Speed is in pixels per millisecond and updates only when the clock has moved, so no division
    // by zero: 30 pixels in 10 ms gives 3.0.
    if (now > m_lastTime) {
        m_speed = (m_target->x() - m_lastX) / qreal(now - m_lastTime);
        m_lastX = m_target->x();
        m_lastTime = now;
    }
    return true;
}

void MailSwipeBox::_release()
{
    const bool dragged = m_dragging;
    // Tracking is cleared before ungrabMouse, so its mouseUngrabEvent does not release a second
    // time.
    m_tracking = false;
    m_dragging = false;
    if (dragged) {
        setKeepMouseGrab(false);
        ungrabMouse();
    }
    _settle();
}

void MailSwipeBox::_settle()
{
    if (!m_swipeable || m_dismissing || !m_target)
        return;
    const qreal x = m_target->x();
    // With a width of 360 a row past 144 pixels is dismissed; at 100 pixels only when moving
    // faster than 1 pixel per millisecond away from 0, and at 24 pixels or less never by speed.
    const bool flung = std::abs(m_speed) > 1.0 && std::abs(x) > 24 && (m_speed > 0) == (x > 0);
    if (std::abs(x) > width() * 0.4 || flung)
        dismiss(x > 0 ? MailMove::Archive : MailMove::Trash);
    else if (x != 0)
        _slideTo(0, false);
}

// Away: accelerating over 160 ms; back: slowing down over 150 ms; at once when the
// platform asks for no animations.
void MailSwipeBox::_slideTo(qreal x, bool away)
{
    if (!m_slide) {
        m_slide = new QPropertyAnimation(this);
        m_slide->setPropertyName("x");
        connect(m_slide, &QAbstractAnimation::finished, this, [this] {
            // The same finished handler serves both directions; a slide back ends without a
            // signal.
            if (m_dismissing)
                emit swiped(m_destination);
        });
    }
    m_slide->stop();
    m_slide->setTargetObject(m_target);
    m_slide->setEndValue(x);
    m_slide->setEasingCurve(away ? QEasingCurve::InCubic : QEasingCurve::OutCubic);
    m_slide->setDuration(ThemeEnvironment::instance()->animationsEnabled() ? (away ? 160 : 150) : 0);
    m_slide->start();
}

} // namespace sovra
