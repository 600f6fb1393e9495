// The two notification switches of the settings page: toasts for new mail, and sounds.
// Both are on until the stored values have been read; each change is stored at once.
#pragma once

#include "core/state/Container.h"

#include <QMetaType>

#include <QCoroTask>

namespace sovra {

class PreferencesStore;

struct NotifyPrefsState {
    Q_GADGET
    Q_PROPERTY(bool notify MEMBER notify CONSTANT)
    Q_PROPERTY(bool sounds MEMBER sounds CONSTANT)
public:
    bool notify = true;
    bool sounds = true;
    bool operator==(const NotifyPrefsState &) const = default;
};

class NotifyPrefs : public state::Notifier<NotifyPrefsState> {
    Q_OBJECT
public:
    static inline const QString notifyKey = QStringLiteral("sovra.notify.newMail");
    static inline const QString soundsKey = QStringLiteral("sovra.notify.sounds");

    /// Reads both switches right after creation; a switch set before they arrive wins.
    NotifyPrefs(state::Ref ref, std::shared_ptr<PreferencesStore> preferences);

    /// Sets the switch at once and stores it; turning it on then asks the platform for
    /// permission to notify. A failed write leaves the switch in effect for this run.
    QCoro::Task<void> setNotify(bool on);
    QCoro::Task<void> setSounds(bool on);

    bool loaded() const { return m_loaded; }
    /// Completes once the stored values have been read (at once when they have).
    QCoro::Task<void> whenLoaded();

signals:
    void loadFinished();

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _store(QString key, bool value);

    std::shared_ptr<PreferencesStore> m_preferences;
    bool m_loaded = false;
    bool m_notifyChosen = false;
    bool m_soundsChosen = false;
};

extern const state::NotifierProvider<NotifyPrefs> notifyPrefsProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::NotifyPrefsState)
