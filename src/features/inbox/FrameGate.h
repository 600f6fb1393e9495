// Opens once the window of an item has put a frame on screen after the gate was made
// (QML `FrameGate`). Work that the first frame does not need (the new-mail watcher's first
// check, the update check, the co-manager check) waits for it, so it never delays that frame.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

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
    QMetaObject::Connection m_frame;
    bool m_passed = false;
};

} // namespace sovra
