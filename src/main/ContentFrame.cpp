/*
 * Reports once, through shown, the first swapped frame whose content FirstContent finds of the
 * wanted kinds. onAnimating numbers each frame as its animations advance and records the number of
 * the first frame with such content. The frameSwapped handler counts swaps; once the count reaches
 * that number it calls the optional atSwap hook right there, then queues shown to this object's
 * thread.
 */
#include "ContentFrame.h"

namespace sovra {

ContentFrame::ContentFrame(QQuickWindow *window, FirstContent::Kinds wanted, QObject *parent)
    : QObject(parent), m_window(window), m_wanted(wanted)
{
    if (!window)
        return;
    connect(window, &QQuickWindow::afterAnimating, this, &ContentFrame::onAnimating, Qt::DirectConnection);
    // Frames are counted where they are swapped; the one waited for is told to this thread.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const int n = ++m_swapped;
            int want = m_waitFor.load();
            // The exchange to -1 lets one swap claim the frame; e.g. with frame 3 recorded, the
            // third swap sets -1, and later swaps fail the want > 0 test.
            if (want > 0 && n >= want && m_waitFor.compare_exchange_strong(want, -1)) {
                if (m_atSwap)
                    m_atSwap();
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Once reported, counting stops.
                        if (m_window)
                            disconnect(m_window, nullptr, this, nullptr);
                        emit shown();
                    },
                    Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    window->update();
}

void ContentFrame::onAnimating()
{
    const int frame = ++m_started;
    if (m_seen || !m_window)
        return;
    if (FirstContent::shownIn(m_window) & m_wanted) {
        m_seen = true;
        m_waitFor.store(frame);
    }
}

} // namespace sovra
