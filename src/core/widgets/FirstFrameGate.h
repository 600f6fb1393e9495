// Waiting for a window's next frame: a view shows its first screen in one frame, then makes
// what lies below it (or behind a tab) right after that frame is out, in the same turn of
// the event loop a user would otherwise spend looking at nothing.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickWindow;

namespace sovra {

/// One call made once after the next frame of a window has been shown, on the next turn of
/// the event loop (never inside the frame's own work). Asking again while a call waits
/// changes nothing; the call never runs once its owner is gone.
class NextFrameCall {
public:
    NextFrameCall(QObject *owner, std::function<void()> call) : m_owner(owner), m_call(std::move(call)) {}
    ~NextFrameCall() { cancel(); }
    NextFrameCall(const NextFrameCall &) = delete;
    NextFrameCall &operator=(const NextFrameCall &) = delete;

    /// Waits for `window`'s next frame; nothing without a window.
    void wait(QQuickWindow *window);
    bool waiting() const { return m_waiting; }
    /// The call waits no longer.
    void cancel();

private:
    QObject *m_owner;
    std::function<void()> m_call;
    QMetaObject::Connection m_frame;
    bool m_waiting = false;
    int m_round = 0;
};

/// Opens once the first frame of the window it stands in has been shown: what a view binds
/// to `open` (a Loader's `active`) is made right after its first screen is up. Once open it
/// stays open. A window that never draws (hidden) opens it after `patience` milliseconds.
class FirstFrameGate : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(int patience READ patience WRITE setPatience NOTIFY patienceChanged)
public:
    explicit FirstFrameGate(QQuickItem *parent = nullptr);

    bool isOpen() const { return m_open; }
    int patience() const { return m_patience; }
    void setPatience(int ms);

signals:
    void openChanged();
    void patienceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void openNow();

    NextFrameCall m_next{this, [this] { openNow(); }};
    bool m_open = false;
    int m_patience = 500;
    int m_timer = 0;
};

} // namespace sovra
