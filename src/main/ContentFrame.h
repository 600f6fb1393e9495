// Reports the first frame of a window that shows content of the kinds wanted, once that
// frame is on screen. What the window shows is asked of `FirstContent` (what its visible
// views state) when a frame's animations have advanced, right before it is drawn; the
// report comes when that frame has been swapped.
#pragma once

#include "core/startup/FirstContent.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <functional>

namespace sovra {

class ContentFrame : public QObject {
    Q_OBJECT
public:
    ContentFrame(QQuickWindow *window, FirstContent::Kinds wanted, QObject *parent = nullptr);

    /// Called right where that frame is swapped: on the render thread when the scene graph
    /// has one. For a measurement that ends with the swap itself; a call queued to the
    /// interface thread would also count whatever was queued there before the frame.
    void setAtSwap(std::function<void()> atSwap) { m_atSwap = std::move(atSwap); }

signals:
    /// On this object's thread, once the frame with the content is on screen.
    void shown();

private:
    void onAnimating();

    QPointer<QQuickWindow> m_window;
    FirstContent::Kinds m_wanted;
    std::function<void()> m_atSwap;
    int m_started = 0;
    std::atomic<int> m_swapped{0};
    std::atomic<int> m_waitFor{0};
    bool m_seen = false;
};

} // namespace sovra
