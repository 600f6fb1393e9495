// A state holder for one choice kept in the preferences store as text (the theme mode,
// the interface language): it starts from a default, loads the stored text right after
// creation without holding up the first frame, and stores every new choice.
#pragma once

#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/errors/Log.h"

#include <QDebug>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace sovra {

template<class S>
class PreferenceNotifier : public state::Notifier<S> {
public:
    /// True once the stored text has been read (or found missing).
    bool loaded() const { return m_loaded; }

protected:
    /// `key` is the preference's key; `what` names the value in log lines ("the language").
    PreferenceNotifier(state::Ref ref, std::shared_ptr<PreferencesStore> preferences, QString key, QString what)
        : state::Notifier<S>(std::move(ref)), m_preferences(std::move(preferences)), m_key(std::move(key)),
          m_what(std::move(what))
    {
        QMetaObject::invokeMethod(this, [this]() { load(); }, Qt::QueuedConnection);
    }

    /// The state a stored text stands for, or none to keep the current state.
    virtual std::optional<S> stateFromStored(const QString &stored) const = 0;

    /// Replaces the state at once, then stores `text`; returns once it is stored. A failed
    /// write leaves the state in effect for this run only. A choice made before the stored
    /// one has loaded is kept.
    QCoro::Task<void> applyAndStore(S state, QString text)
    {
        m_chosen = true;
        this->setState(std::move(state));
        // Copies: the holder may be gone by the time the write ends.
        const std::shared_ptr<PreferencesStore> preferences = m_preferences;
        const QString key = m_key;
        const QString what = m_what;
        try {
            co_await preferences->writeString(key, text);
        } catch (const std::exception &e) {
            qCDebug(lcPrefs).noquote() << "[sovra-prefs] storing" << what << "failed:" << e.what();
        }
    }

private:
    QCoro::Task<void> load()
    {
        QPointer<QObject> self(this);
        const QString what = m_what;
        std::optional<QString> stored;
        try {
            stored = co_await m_preferences->readString(m_key);
        } catch (const std::exception &e) {
            qCDebug(lcPrefs).noquote() << "[sovra-prefs] reading" << what << "failed:" << e.what();
        }
        if (!self)
            co_return;
        m_loaded = true;
        if (m_chosen || !stored)
            co_return; // a choice made meanwhile wins over the stored one
        if (std::optional<S> state = stateFromStored(*stored))
            this->setState(std::move(*state));
    }

    std::shared_ptr<PreferencesStore> m_preferences;
    QString m_key;
    QString m_what;
    bool m_chosen = false;
    bool m_loaded = false;
};

} // namespace sovra
