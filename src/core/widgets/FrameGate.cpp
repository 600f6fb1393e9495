#include "FrameGate.h"

#include <QQuickWindow>
#include <QTimer>

namespace sovra {

void NextFrameCall::wait(QQuickWindow *window)
{
    if (m_waiting || !window)
        return;
    m_waiting = true;
    const int round = ++m_round;
    // Swapped on the render thread when the scene graph has one; the call runs on the
    // owner's thread, out of the frame's own work.
    m_frame = QObject::connect(window, &QQuickWindow::frameSwapped, m_owner, [this, round] {
        QObject::disconnect(m_frame);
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

void FrameGate::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (m_item)
        connect(m_item, &QQuickItem::windowChanged, this, [this] { watchWindow(); });
    emit itemChanged();
    watchWindow();
}

void FrameGate::watchWindow()
{
    if (m_passed)
        return;
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    if (window == m_window)
        return;
    m_next.cancel();
    m_window = window;
    if (!window)
        return;
    m_next.wait(window);
    window->update();
}

} // namespace sovra
