// The notification switches as the settings page sees them, and its test row.
#pragma once

#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

namespace sovra {

class NotifySettings : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// Toasts for new mail.
    Q_PROPERTY(bool notify READ notify WRITE setNotify NOTIFY changed)
    /// The sounds switch (shown only: the toast's own sound is the one sound on this platform).
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY changed)
public:
    explicit NotifySettings(QObject *parent = nullptr) : NotifySettings(state::Container::app(), parent) {}
    explicit NotifySettings(state::Container &container, QObject *parent = nullptr) : NotifySettings(&container, parent) {}

    bool notify() const { return m_notify; }
    bool sounds() const { return m_sounds; }
    void setNotify(bool on);
    void setSounds(bool on);

    /// Shows a test notification; resolves to the self-test's text.
    Q_INVOKABLE QCoro::QmlTask selfTest();

signals:
    void changed();

private:
    NotifySettings(state::Container *container, QObject *parent);
    void sync();
    bool m_notify = true;
    bool m_sounds = true;
};

} // namespace sovra
