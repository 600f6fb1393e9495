/*
 * Holds the input state of a painted control. The item forwards each pointer, hover, key, focus
 * and timer event to the matching method here, and repaints when that method returns true. A press
 * has one owner at a time: m_button for the mouse, m_key for a press key. While a key holds the
 * control down, pointer moves and releases leave `pressed` alone. The hold timer targets the item,
 * so the item must pass its timer events to holdTimer. paintFocusRing draws the ring that controls
 * show while visualFocus is set.
 */
#include "core/widgets/inputs/ControlInput.h"

#include "core/theme/AppColors.h"
#include "core/widgets/FrameTexts.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace sovra {

bool ControlInput::isPressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void ControlInput::setInteractive(QQuickItem *item, bool interactive)
{
    // Tab focus needs both flags, as in setFocusable. Hover events stop once this is off, so no
    // leave event would clear `hovered`.
    m_interactive = interactive;
    item->setAcceptHoverEvents(interactive);
    item->setActiveFocusOnTab(interactive && m_focusable);
    if (!interactive)
        hovered = false;
}

bool ControlInput::setFocusable(QQuickItem *item, bool focusable)
{
    m_focusable = focusable;
    item->setActiveFocusOnTab(m_interactive && focusable);
    if (focusable)
        return false;
    bool changed = visualFocus;
    visualFocus = false;
    if (m_key) {
        // A key holding it down lets go without a click.
        m_key = 0;
        pressed = false;
        changed = true;
    }
    return changed;
}

bool ControlInput::press(QQuickItem *item, QMouseEvent *event)
{
    // An ignored event goes on to the items below.
    if (!(buttons & event->button())) {
        event->ignore();
        return false;
    }
    event->accept();
    // The event is accepted but starts nothing while a key or another button already holds the
    // control.
    if (pressed || m_button != Qt::NoButton)
        return false;
    m_button = event->button();
    m_pressPosition = event->position();
    m_inside = true;
    m_held = false;
    if (m_interactive && m_focusable)
        item->forceActiveFocus(Qt::MouseFocusReason);
    // The item is the timer's receiver; the interval comes from the platform's style hints.
    if (holds)
        m_holdTimer.start(QGuiApplication::styleHints()->mousePressAndHoldInterval(), item);
    pressed = true;
    return true;
}

bool ControlInput::move(QQuickItem *item, QMouseEvent *event)
{
    event->accept();
    if (m_key)
        return false;
    // Dragging out clears `pressed` and dragging back in sets it again; true only on a change.
    m_inside = item->contains(event->position());
    const bool was = pressed;
    pressed = m_inside;
    return was != pressed;
}

bool ControlInput::release(QQuickItem *item, QMouseEvent *event, bool &clicked)
{
    if (!(buttons & event->button())) {
        event->ignore();
        return false;
    }
    event->accept();
    // Another button than the one holding it down: the first one's release decides.
    if (m_button != Qt::NoButton && event->button() != m_button)
        return false;
    m_holdTimer.stop();
    // A press that leaves the item and comes back is still a click, because m_inside follows the
    // last move; a hold or a key holding the control cancels it.
    clicked = m_inside && item->contains(event->position()) && !m_key && !m_held;
    m_inside = false;
    m_button = Qt::NoButton;
    // While a key holds the control, only that key's release ends the press.
    if (m_key)
        return false;
    const bool was = pressed;
    pressed = false;
    return was;
}

bool ControlInput::ungrab()
{
    // Taken over (a flick): no click.
    m_holdTimer.stop();
    m_inside = false;
    m_button = Qt::NoButton;
    if (m_key || !pressed)
        return false;
    pressed = false;
    return true;
}

bool ControlInput::holdTimer(QTimerEvent *event, bool &held)
{
    // Timer events of other timers return false, so the item handles them itself.
    if (event->timerId() != m_holdTimer.timerId())
        return false;
    m_holdTimer.stop();
    // Held inside: no click follows, whichever button it was.
    if (m_button != Qt::NoButton && m_inside) {
        m_held = true;
        held = m_button == Qt::LeftButton;
    }
    return true;
}

bool ControlInput::hover(bool entered)
{
    if (!m_interactive || hovered == entered)
        return false;
    hovered = entered;
    return true;
}

bool ControlInput::keyPress(QKeyEvent *event)
{
    // Keypad Enter carries KeypadModifier, so that modifier alone is allowed.
    if (!m_interactive || !m_focusable || !isPressKey(event->key()) || (event->modifiers() & ~Qt::KeypadModifier)) {
        event->ignore();
        return false;
    }
    event->accept();
    // Auto-repeats and a second press key are swallowed: the first key owns the press.
    if (event->isAutoRepeat() || m_key)
        return false;
    m_key = event->key();
    const bool was = pressed;
    pressed = true;
    return !was;
}

bool ControlInput::keyRelease(QKeyEvent *event, bool &clicked)
{
    if (!m_key || event->key() != m_key) {
        event->ignore();
        return false;
    }
    event->accept();
    // Auto-repeat releases arrive between repeats; ignoring them keeps the control pressed.
    if (event->isAutoRepeat())
        return false;
    m_key = 0;
    clicked = true;
    pressed = false;
    return true;
}

bool ControlInput::focus(bool in, Qt::FocusReason reason)
{
    const bool was = visualFocus;
    visualFocus = in && m_focusable && showsFocus(reason);
    bool changed = was != visualFocus;
    if (!in && m_key) {
        // The key's press ends without a click when the focus goes.
        m_key = 0;
        pressed = false;
        changed = true;
    }
    return changed;
}

void paintFocusRing(QPainter *painter, const QRectF &rect, qreal radius, const QColor &colour)
{
    constexpr qreal width = 2; // Theme.focusRingWidth
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // An invalid colour, which is the default argument, falls back to the palette's accent.
    painter->setPen(QPen(colour.isValid() ? colour : AppColorsBridge::instance()->accent(), width));
    const qreal half = width / 2;
    // The pen is centred on the path, so insetting by half its width keeps the 2-pixel ring inside
    // `rect`. The radius shrinks by the same amount, so a radius of 6 becomes 5, and it is clamped
    // at 0.
    painter->drawRoundedRect(rect.adjusted(half, half, -half, -half), qMax<qreal>(0, radius - half), qMax<qreal>(0, radius - half));
    painter->restore();
}

} // namespace sovra
