#include "StartupProbe.h"

namespace sovra {

StartupProbe::StartupProbe(QQuickWindow *window, std::chrono::milliseconds fallback, QObject *parent)
    : QObject(parent), m_window(window), m_frame(window, contentKinds)
{
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(fallback);
    connect(&m_fallback, &QTimer::timeout, this, [this] { finish(Outcome::fallback); });
    connect(&m_frame, &ContentFrame::shown, this, [this] { finish(Outcome::content); });
    if (!window) {
        QMetaObject::invokeMethod(this, [this] { finish(Outcome::content); }, Qt::QueuedConnection);
        return;
    }
    // The fallback's clock starts with the first frame that shows any view of the session
    // (never the splash).
    m_firstView = connect(
        window, &QQuickWindow::afterAnimating, this,
        [this] {
            if (m_done || !m_window || FirstContent::shownIn(m_window) == FirstContent::None)
                return;
            disconnect(m_firstView);
            m_fallback.start();
        },
        Qt::DirectConnection);
}

void StartupProbe::finish(Outcome outcome)
{
    if (m_done)
        return;
    m_done = true;
    m_fallback.stop();
    disconnect(m_firstView);
    emit settled(outcome);
}

} // namespace sovra
