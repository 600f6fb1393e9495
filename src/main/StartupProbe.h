// Finds the application's first frame with content and opens the start-up gate there: the
// first frame after the splash that shows the sign-in or company view, or the inbox with its
// rows (or its list settled without any); 5 seconds after the splash at the latest. Until
// then people's photos are held back, and the work that waits for `startupSettledProvider`
// does not begin. Once the gate opens, the memory that the start left free goes back to the
// system.
//
// For the start-up benchmark only (SOVRA_BENCH_EXIT): the program ends at that frame
// ("rows"), or opens the first message there and ends at the frame that shows it
// ("message"), after printing its resident memory.
#pragma once

#include "core/state/Container.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>

namespace sovra {

class StartupProbe : public QObject {
    Q_OBJECT
public:
    enum class Exit { none, rows, message };

    /// Makes people's photos wait for the gate; call before the first view exists.
    static void holdPhotos(state::Container &container);

    StartupProbe(QQuickWindow *window, state::Container &container, Exit exit);

private:
    enum class Stage { content, message, done };
    void onAnimating();
    void onSwapped();
    bool contentShown();
    bool messageShown();
    void settle();
    void finish();

    QPointer<QQuickWindow> m_window;
    QPointer<state::Container> m_container;
    Exit m_exit;
    Stage m_stage = Stage::content;
    QElapsedTimer m_sinceView;
    int m_started = 0;
    int m_armedFrame = 0;
    std::atomic<int> m_swapped{0};
    std::atomic<int> m_waitFor{0};
    bool m_opened = false;
};

} // namespace sovra
