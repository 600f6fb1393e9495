/*
 * Has the same switch mirroring as the settings view, but emits `switchesChanged` instead. Its
 * test goes straight to `Notifications` and wraps the report in a successful `ActionResult`, so
 * the page always gets a value. Without a container it resolves to success with empty text.
 */
#include "NotifySettingsModel.h"

#include "core/notify/Notifications.h"
#include "core/notify/NotifyPrefs.h"
#include "core/state/ActionResult.h"

namespace sovra {

namespace {

QCoro::Task<void> run(QCoro::Task<void> task)
{
    co_await std::move(task); // the switch stores its own failures
}

} // namespace

NotifySettingsModel::NotifySettingsModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    follow(notifyPrefsProvider, [this] { sync(); });
    sync();
}

void NotifySettingsModel::sync()
{
    const NotifyPrefsState &s = read(notifyPrefsProvider);
    if (s.notify == m_notify && s.sounds == m_sounds)
        return;
    m_notify = s.notify;
    m_sounds = s.sounds;
    emit switchesChanged();
}

void NotifySettingsModel::setNotify(bool on)
{
    if (attached())
        run(notifier(notifyPrefsProvider)->setNotify(on));
}

void NotifySettingsModel::setSounds(bool on)
{
    if (attached())
        run(notifier(notifyPrefsProvider)->setSounds(on));
}

QCoro::QmlTask NotifySettingsModel::selfTest()
{
    // Unattached, it still resolves as a success, with an empty report.
    if (!attached())
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult::success(QString()); }());
    // `Notifications` is read now and passed by value, so the coroutine's frame holds its own
    // pointer while the test runs.
    return toQmlTask([](std::shared_ptr<Notifications> notifications) -> QCoro::Task<ActionResult> {
        co_return ActionResult::success(co_await notifications->selfTest());
    }(read(notificationsProvider)));
}

} // namespace sovra
