// Waiting for a window's next frame. Work a frame does not need waits until that frame is
// out: what lies below a page's first screen, the new-mail watcher's first check, the
// update check. It then runs on the next turn of the event loop, never inside the frame.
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
/// the event loop. Asking again while a call waits changes nothing; the call never runs once
/// its owner is gone.
class NextFrameCall {
public:
    NextFrameCall(QObject *owner, std::function<void()> call) : m_owner(owner), m_call(std::move(call)) {}
    ~NextFrameCall() { cancel(); }
    NextFrameCall(const NextFrameCall &) = delete;
    NextFrameCall &operator=(const NextFrameCall &) = delete;

    /// Waits for `window`'s next frame; nothing without a window.
    void wait(QQuickWindow *window);
    /// The call waits no longer.
    void cancel();

private:
    QObject *m_owner;
    std::function<void()> m_call;
    QMetaObject::Connection m_frame;
    bool m_waiting = false;
    int m_round = 0;
};

/// Opens once the window of `item` has put a frame on screen after the gate was given the
/// item (QML `FrameGate`), and stays open: what a view binds to `passed` (a Loader's
/// `active`) waits for that frame. The gate asks the window for the frame.
class FrameGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The item whose window's frames count.
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool passed READ passed NOTIFY passedChanged)
public:
    explicit FrameGate(QObject *parent = nullptr) : QObject(parent) {}

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool passed() const { return m_passed; }

signals:
    void itemChanged();
    void passedChanged();

private:
    void watchWindow();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    NextFrameCall m_next{this, [this] {
                             m_passed = true;
                             emit passedChanged();
                         }};
    bool m_passed = false;
};

} // namespace sovra
