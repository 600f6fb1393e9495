/*
 * Carries a painted item's press, hover, key and focus state between its event handlers: the item
 * forwards each Qt event to the matching method, which accepts or ignores the event and returns
 * whether `pressed`, `hovered` or `visualFocus` changed, so the item knows to repaint. A pointer
 * press is tracked by `m_inside` and dropped by `ungrab`. A key press is tracked by `m_key`, which
 * keeps pointer moves and releases from touching `pressed` until that key is released or the focus
 * leaves.
 */
#include "core/widgets/ControlInput.h"

#include "core/theme/AppColors.h"
#include "core/widgets/FrameTexts.h"

namespace sovra {

bool ControlInput::isPressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Turning interaction off clears `hovered` so no hover stays painted; `pressed` and `m_key` are
// left as they are.
void ControlInput::setInteractive(QQuickItem *item, bool interactive)
{
    m_interactive = interactive;
    item->setAcceptHoverEvents(interactive);
    item->setActiveFocusOnTab(interactive);
    if (!interactive)
        hovered = false;
}

bool ControlInput::press(QQuickItem *item, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return false;
    }
    event->accept();
    // When already pressed, for example by a held key, the press is accepted but changes nothing,
    // so its release gives no click.
    if (pressed)
        return false;
    m_inside = true;
    if (m_interactive)
        item->forceActiveFocus(Qt::MouseFocusReason);
    pressed = true;
    return true;
}

bool ControlInput::move(QQuickItem *item, QMouseEvent *event)
{
    event->accept();
    // While a key holds the control down, the pointer cannot change `pressed`.
    if (m_key)
        return false;
    // `pressed` follows the pointer: it shows unpressed when dragged out and pressed again when
    // dragged back in, and the call returns true only on a change.
    m_inside = item->contains(event->position());
    const bool was = pressed;
    pressed = m_inside;
    return was != pressed;
}

bool ControlInput::release(QQuickItem *item, QMouseEvent *event, bool &clicked)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return false;
    }
    event->accept();
    // A click needs a press that began here, a release over the item and no key holding the
    // control.
    clicked = m_inside && item->contains(event->position()) && !m_key;
    m_inside = false;
    if (m_key)
        return false;
    const bool was = pressed;
    pressed = false;
    return was;
}

bool ControlInput::ungrab()
{
    // Taken over (a flick): no click.
    m_inside = false;
    // A key holding the control keeps it pressed through a pointer grab's loss.
    if (m_key || !pressed)
        return false;
    pressed = false;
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
    // Only a bare press key counts; the keypad modifier is let through so that Enter on the
    // numeric keypad presses too. Ignored events go on to other handlers.
    if (!m_interactive || !isPressKey(event->key()) || (event->modifiers() & ~Qt::KeypadModifier)) {
        event->ignore();
        return false;
    }
    event->accept();
    // Auto-repeats and a second press key are accepted but change nothing: with Space held,
    // pressing Return leaves `m_key` on Space, so Return's release is ignored and Space's release
    // gives the click.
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
    // Auto-repeated releases are skipped so the hold lasts until the key really comes up.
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
    visualFocus = in && showsFocus(reason);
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
    // Save and restore leave the caller's pen, brush and hints as they were.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colour.isValid() ? colour : AppColorsBridge::instance()->accent(), width));
    // A pen straddles its path, so the rect is inset by half the width to keep the whole stroke
    // inside it, and the radius shrinks by the same amount so the corners stay matched. For
    // example, radius 6 in a rect spanning 0 to 40 is drawn from 1 to 39 with radius 5, never
    // below 0.
    const qreal half = width / 2;
    painter->drawRoundedRect(rect.adjusted(half, half, -half, -half), qMax<qreal>(0, radius - half), qMax<qreal>(0, radius - half));
    painter->restore();
}

} // namespace sovra
