#include "FrameGate.h"

#include <QQuickWindow>

namespace sovra {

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
    disconnect(m_frame);
    m_window = window;
    if (!window)
        return;
    // Swapped on the render thread when the scene graph has one; the gate opens on this one.
    m_frame = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_passed)
                return;
            m_passed = true;
            disconnect(m_frame);
            emit passedChanged();
        },
        Qt::QueuedConnection);
    window->update();
}

} // namespace sovra
