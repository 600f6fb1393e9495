// The notification switches as the settings page sees them, and its test row.
#pragma once

#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

namespace sovra {

class NotifySettingsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// Toasts for new mail.
    Q_PROPERTY(bool notify READ notify WRITE setNotify NOTIFY switchesChanged)
    /// The sounds switch (shown only: the toast's own sound is the one sound on this platform).
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY switchesChanged)
public:
    explicit NotifySettingsModel(QObject *parent = nullptr) : NotifySettingsModel(state::Container::app(), parent) {}
    explicit NotifySettingsModel(state::Container &container, QObject *parent = nullptr) : NotifySettingsModel(&container, parent) {}

    bool notify() const { return m_notify; }
    bool sounds() const { return m_sounds; }
    void setNotify(bool on);
    void setSounds(bool on);

    /// Shows a test notification; resolves to an ActionResult whose value is the self-test's
    /// report (how permission, toast and sound fared). It never fails: a failure is in the text.
    Q_INVOKABLE QCoro::QmlTask selfTest();

signals:
    void switchesChanged();

private:
    NotifySettingsModel(state::Container *container, QObject *parent);
    void sync();
    bool m_notify = true;
    bool m_sounds = true;
};

} // namespace sovra
