// The input part of a painted control: one place where a painted item takes the pointer, the
// focus and the keys as the toolkit's own controls do.
#pragma once

#include <QBasicTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>

namespace sovra {

/// A pressable item as a control takes it: a press of one of `buttons` inside, released
/// inside and not taken over (a flick), is a click; so is the space bar, Return or Enter
/// while it has the focus (the click comes with the key's release, as a button's does). A
/// second button pressed while one holds the control down changes nothing: the first one's
/// release decides. With `holds`, a press held inside for the platform's press-and-hold
/// interval is a hold (the left button's is reported) and no click follows it, whichever
/// button it was. The focus comes with a click and with the Tab key, unless the control is
/// not focusable (then it takes neither the focus nor keys: they go on to the items around
/// it); only focus given by the keyboard shows (`visualFocus`). The item forwards its events
/// here; each call gives true when the state shown changed.
class ControlInput {
public:
    bool pressed = false;
    bool hovered = false;
    bool visualFocus = false;
    /// The buttons that press the control (the left one unless the owner adds others).
    Qt::MouseButtons buttons = Qt::LeftButton;
    /// Presses held long are holds (see above); off by default.
    bool holds = false;

    /// Takes presses, the focus and the pointer's hover; off: none of them.
    void setInteractive(QQuickItem *item, bool interactive);
    bool interactive() const { return m_interactive; }
    /// Takes the focus (a press, Tab) and the press keys; off: the pointer only. True when
    /// the state shown changed.
    bool setFocusable(QQuickItem *item, bool focusable);
    bool focusable() const { return m_focusable; }

    /// `clicked` is set on a click; the release event's button says which one clicked.
    bool press(QQuickItem *item, QMouseEvent *event);
    bool move(QQuickItem *item, QMouseEvent *event);
    bool release(QQuickItem *item, QMouseEvent *event, bool &clicked);
    bool ungrab();
    bool hover(bool entered);
    bool keyPress(QKeyEvent *event);
    bool keyRelease(QKeyEvent *event, bool &clicked);
    bool focus(bool in, Qt::FocusReason reason);
    /// The item's timer event: true when it was the hold's; `held` is set when a left
    /// press became a hold (at `pressPosition()`).
    bool holdTimer(QTimerEvent *event, bool &held);
    /// Where the pointer's last press was, in the item's coordinates.
    QPointF pressPosition() const { return m_pressPosition; }

    /// The keys that press a control: the space bar, Return and Enter.
    static bool isPressKey(int key);

private:
    bool m_interactive = true;
    bool m_focusable = true;
    bool m_inside = false;
    bool m_held = false;
    int m_key = 0; // the key holding the control down, 0 when none
    Qt::MouseButton m_button = Qt::NoButton; // the button holding it down
    QPointF m_pressPosition;
    QBasicTimer m_holdTimer;
};

/// The ring of keyboard focus as `Ink` draws it, inside `rect` with corners of `radius`, in
/// `colour` (none given: the current palette's accent): painted controls draw it while
/// `visualFocus`. Code on a render thread passes the colour it was given.
void paintFocusRing(QPainter *painter, const QRectF &rect, qreal radius, const QColor &colour = {});

} // namespace sovra
