/*
 * Holds the two notification switches as notifier state, reads their stored values once after
 * construction and writes each change back. `_load` fills in only the switches nobody set
 * meanwhile, then marks the object loaded and emits `loadFinished`, which `whenLoaded` waits for.
 * `setNotify` and `setSounds` update the state first and store it afterwards. Turning toasts on
 * also asks `Notifications` for permission once the write has ended.
 */
#include "NotifyPrefs.h"

#include "core/notify/Notifications.h"
#include "core/storage/PreferencesStore.h"
#include "core/errors/Log.h"

#include <QDebug>
#include <QPointer>

#include <QCoroSignal>

namespace sovra {

NotifyPrefs::NotifyPrefs(state::Ref ref, std::shared_ptr<PreferencesStore> preferences)
    : Notifier(std::move(ref)), m_preferences(std::move(preferences))
{
    // Queued, so the read starts from the event loop after this constructor has returned.
    QMetaObject::invokeMethod(this, [this] { _load(); }, Qt::QueuedConnection);
}

QCoro::Task<void> NotifyPrefs::_load()
{
    // The object may be destroyed during either read; past that point the guard decides whether
    // any member is touched.
    QPointer<NotifyPrefs> self(this);
    const std::shared_ptr<PreferencesStore> preferences = m_preferences;
    std::optional<bool> notify;
    std::optional<bool> sounds;
    // If the first read throws, the second is skipped; both switches then fall back to true.
    try {
        notify = co_await preferences->readBool(notifyKey);
        sounds = co_await preferences->readBool(soundsKey);
    } catch (const std::exception &e) {
        qCDebug(lcPrefs).noquote() << "[sovra-prefs] reading the notification switches failed:" << e.what();
    }
    if (!self)
        co_return;
    NotifyPrefsState next = state();
    // A switch the user set before the read ended keeps its value: with toasts turned off
    // mid-load, a stored true is ignored.
    if (!m_notifyChosen)
        next.notify = notify.value_or(true);
    if (!m_soundsChosen)
        next.sounds = sounds.value_or(true);
    m_loaded = true;
    // State is set only on a real difference, so listeners hear nothing when the stored values
    // match the defaults.
    if (!(next == state()))
        setState(next);
    // Emitted even when the reads failed, so waiters in `whenLoaded` always resume.
    emit loadFinished();
}

QCoro::Task<void> NotifyPrefs::whenLoaded()
{
    if (!m_loaded)
        co_await qCoro(this, &NotifyPrefs::loadFinished);
}

QCoro::Task<void> NotifyPrefs::_store(QString key, bool value)
{
    // A copy: the holder may be gone by the time the write ends.
    const std::shared_ptr<PreferencesStore> preferences = m_preferences;
    try {
        co_await preferences->writeBool(key, value);
    } catch (const std::exception &e) {
        qCDebug(lcPrefs).noquote() << "[sovra-prefs] storing" << key << "failed:" << e.what();
    }
}

QCoro::Task<void> NotifyPrefs::setNotify(bool on)
{
    m_notifyChosen = true;
    NotifyPrefsState next = state();
    next.notify = on;
    setState(next);
    QPointer<NotifyPrefs> self(this);
    // Taken before the wait; after it, it is used only while `self` still exists.
    state::Container *container = &ref().container();
    co_await _store(notifyKey, on);
    // Turning off asks for nothing, and the permission answer below is not used.
    if (!on || !self)
        co_return;
    const std::shared_ptr<Notifications> notifications = container->read(notificationsProvider);
    co_await notifications->requestPermission();
}

QCoro::Task<void> NotifyPrefs::setSounds(bool on)
{
    m_soundsChosen = true;
    NotifyPrefsState next = state();
    next.sounds = on;
    setState(next);
    co_await _store(soundsKey, on);
}

const state::NotifierProvider<NotifyPrefs> notifyPrefsProvider(QStringLiteral("notifyPrefsProvider"), [](state::Ref ref) {
    return std::make_shared<NotifyPrefs>(ref, ref.read(preferencesStoreProvider));
});

} // namespace sovra
