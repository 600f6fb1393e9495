/*
 * Shows the `NotifyPrefs` switches to QML by copying their state into two fields and emitting
 * `changed` only when either differs. It forwards writes to the notifier and sends the test row to
 * the mail watcher. Without a container, the switches stay as they are and the test resolves to an
 * empty string.
 */
#include "NotifySettings.h"

#include "core/notify/MailWatcher.h"
#include "core/notify/NotifyPrefs.h"

namespace sovra {

namespace {

QCoro::Task<void> run(QCoro::Task<void> task)
{
    co_await std::move(task); // the switch stores its own failures
}

} // namespace

NotifySettings::NotifySettings(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    // Follows later changes, then copies the current values once.
    follow(notifyPrefsProvider, [this] { sync(); });
    sync();
}

void NotifySettings::sync()
{
    const NotifyPrefsState &s = read(notifyPrefsProvider);
    if (s.notify == m_notify && s.sounds == m_sounds)
        return;
    m_notify = s.notify;
    m_sounds = s.sounds;
    emit changed();
}

void NotifySettings::setNotify(bool on)
{
    // The stored switch comes back through `sync`, not through this call.
    if (attached())
        run(notifier(notifyPrefsProvider)->setNotify(on));
}

void NotifySettings::setSounds(bool on)
{
    if (attached())
        run(notifier(notifyPrefsProvider)->setSounds(on));
}

QCoro::QmlTask NotifySettings::selfTest()
{
    if (!attached())
        return QCoro::QmlTask([]() -> QCoro::Task<QString> { co_return QString(); }());
    return QCoro::QmlTask(read(mailWatcherProvider)->selfTest());
}

} // namespace sovra
