/*
 * `NextFrameCall` connects to a window's `frameSwapped` once and then runs its call through a
 * zero-time timer. `FirstFrameGate` combines it with a patience timer to set `open` after the
 * first frame of its window or after `patience` milliseconds, whichever comes first. Both routes
 * end in `openNow`, which stops the other.
 */
#include "FirstFrameGate.h"

#include <QQuickWindow>
#include <QTimer>
#include <QTimerEvent>

namespace sovra {

void NextFrameCall::wait(QQuickWindow *window)
{
    if (m_waiting || !window)
        return;
    m_waiting = true;
    // Each wait gets a new round; a queued call left from a wait that has since been cancelled
    // sees a different `m_round` and does nothing.
    const int round = ++m_round;
    m_frame = QObject::connect(window, &QQuickWindow::frameSwapped, m_owner, [this, round] {
        // Disconnecting after the first frame keeps later frames from queuing more calls.
        QObject::disconnect(m_frame);
        // Out of the frame's signal: what the call makes asks for the next frame itself.
        QTimer::singleShot(0, m_owner, [this, round] {
            if (!m_waiting || round != m_round)
                return;
            m_waiting = false;
            m_call();
        });
    });
}

void NextFrameCall::cancel()
{
    QObject::disconnect(m_frame);
    m_waiting = false;
    ++m_round;
}

FirstFrameGate::FirstFrameGate(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void FirstFrameGate::setPatience(int ms)
{
    if (ms == m_patience)
        return;
    m_patience = ms;
    emit patienceChanged();
}

void FirstFrameGate::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || m_open)
        return;
    // A move to another window restarts both the frame wait and the patience timer; leaving every
    // window stops both without opening. `patience` is read only here.
    m_next.cancel();
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    if (value.window) {
        m_next.wait(value.window);
        m_timer = startTimer(m_patience);
    }
}

void FirstFrameGate::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer)
        openNow();
    else
        QQuickItem::timerEvent(event);
}

void FirstFrameGate::openNow()
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    m_next.cancel();
    if (m_open)
        return;
    m_open = true;
    emit openChanged();
}

} // namespace sovra
