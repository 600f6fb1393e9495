// The input part of a painted control: one place where a painted item takes the pointer, the
// focus and the keys as the toolkit's own controls do.
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>

namespace sovra {

/// A pressable item as a control takes it: a left press inside, released inside and not taken
/// over (a flick), is a click; so is the space bar, Return or Enter while it has the focus
/// (the click comes with the key's release, as a button's does). The focus comes with a
/// click and with the Tab key; only focus given by the keyboard shows (`visualFocus`). The
/// item forwards its events here; each call gives true when the state shown changed.
class ControlInput {
public:
    bool pressed = false;
    bool hovered = false;
    bool visualFocus = false;
    /// Takes presses, the focus and the pointer's hover; off: none of them.
    void setInteractive(QQuickItem *item, bool interactive);
    bool interactive() const { return m_interactive; }

    /// `clicked` is set on a click.
    bool press(QQuickItem *item, QMouseEvent *event);
    bool move(QQuickItem *item, QMouseEvent *event);
    bool release(QQuickItem *item, QMouseEvent *event, bool &clicked);
    bool ungrab();
    bool hover(bool entered);
    bool keyPress(QKeyEvent *event);
    bool keyRelease(QKeyEvent *event, bool &clicked);
    bool focus(bool in, Qt::FocusReason reason);

    /// The keys that press a control: the space bar, Return and Enter.
    static bool isPressKey(int key);

private:
    bool m_interactive = true;
    bool m_inside = false;
    int m_key = 0; // the key holding the control down, 0 when none
};

/// The ring of keyboard focus as `Ink` draws it, inside `rect` with corners of `radius`, in
/// `colour` (none given: the current palette's accent): painted controls draw it while
/// `visualFocus`. Code on a render thread passes the colour it was given.
void paintFocusRing(QPainter *painter, const QRectF &rect, qreal radius, const QColor &colour = {});

} // namespace sovra
