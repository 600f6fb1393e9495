// The preferences store: small interface settings and notification bookkeeping under
// keys that begin with "sovra.". Never a place for credentials.
//
// The interface is asynchronous so that a slower store never holds up a frame; the real
// one (QSettings, organisation and application "Sovra") answers at once.
#pragma once

#include "core/state/Container.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

namespace sovra {

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    /// The value under `key`, or none. Throws PreferencesError.
    virtual QCoro::Task<std::optional<QVariant>> read(QString key) = 0;
    /// Stores the value; returns once it is written. Throws PreferencesError.
    virtual QCoro::Task<void> write(QString key, QVariant value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    /// A text value (any stored value in its text form); none when absent.
    QCoro::Task<std::optional<QString>> readString(QString key);
    /// A flag stored as a boolean or as the text "true"/"false"; none otherwise.
    QCoro::Task<std::optional<bool>> readBool(QString key);
    QCoro::Task<void> writeString(QString key, QString value);
    QCoro::Task<void> writeBool(QString key, bool value);
};

/// The preferences store of the system (QSettings in its native format), or an INI file.
class SettingsPreferencesStore : public PreferencesStore {
public:
    /// The user's preferences of organisation "Sovra", application "Sovra".
    SettingsPreferencesStore();
    /// An INI file at `iniPath` (tests).
    explicit SettingsPreferencesStore(const QString &iniPath);
    ~SettingsPreferencesStore() override;

    QCoro::Task<std::optional<QVariant>> read(QString key) override;
    QCoro::Task<void> write(QString key, QVariant value) override;
    QCoro::Task<void> remove(QString key) override;

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

/// Preferences in memory, for tests: answers can be held back until release(), and
/// reads or writes can be made to fail.
class MemoryPreferencesStore : public PreferencesStore {
public:
    QCoro::Task<std::optional<QVariant>> read(QString key) override;
    QCoro::Task<void> write(QString key, QVariant value) override;
    QCoro::Task<void> remove(QString key) override;

    QHash<QString, QVariant> values;
    bool holding = false;
    bool failReads = false;
    bool failWrites = false;

    void release();
    int heldCount() const { return int(m_held.size()); }

private:
    struct Hold {
        MemoryPreferencesStore *store;
        bool await_ready() const noexcept { return !store->holding; }
        void await_suspend(std::coroutine_handle<> h) { store->m_held.push_back(h); }
        void await_resume() const noexcept {}
    };
    std::deque<std::coroutine_handle<>> m_held;
};

/// The one preferences store of the application. Tests override it.
extern const state::Provider<std::shared_ptr<PreferencesStore>> preferencesStoreProvider;

} // namespace sovra
