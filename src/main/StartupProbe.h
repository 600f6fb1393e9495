// Finds the application's first frame with content: the first frame that shows the sign-in
// or company view, or mail rows, a list that has settled (empty or failed), the scheduled
// list or a message, as the views themselves state it (`FirstContent`). An inbox whose list
// never settles (a service that does not answer) counts 5 seconds after its shell was first
// on screen. The program opens the start-up gate there (`StartupSequence`).
#pragma once

#include "ContentFrame.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>

namespace sovra {

class StartupProbe : public QObject {
    Q_OBJECT
public:
    enum class Outcome { content, fallback };
    Q_ENUM(Outcome)

    /// What counts as content; a shell alone only starts the fallback's clock.
    static constexpr FirstContent::Kinds contentKinds{FirstContent::Settled | FirstContent::Rows
                                                      | FirstContent::Message};

    /// Without a window it reports at once (from the event loop).
    explicit StartupProbe(QQuickWindow *window, std::chrono::milliseconds fallback = std::chrono::seconds(5),
                          QObject *parent = nullptr);

    bool done() const { return m_done; }

signals:
    /// Once: the first frame with content is on screen, or the fallback's time has passed.
    void settled(sovra::StartupProbe::Outcome outcome);

private:
    void finish(Outcome outcome);

    QPointer<QQuickWindow> m_window;
    ContentFrame m_frame;
    QTimer m_fallback;
    QMetaObject::Connection m_firstView;
    bool m_done = false;
};

} // namespace sovra
