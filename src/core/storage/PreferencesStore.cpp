/*
 * Implements the typed helpers of PreferencesStore on top of its virtual read and write. It also
 * provides a QSettings-backed store and an in-memory test store. The QSettings store syncs after
 * every change and throws PreferencesError when the status afterwards is an error. The memory
 * store parks each operation while holding is set and resumes them in order on release.
 * preferencesStoreProvider builds the user-scope QSettings store.
 */
#include "PreferencesStore.h"

#include <QSettings>

namespace sovra {

QCoro::Task<std::optional<QString>> PreferencesStore::readString(QString key)
{
    const std::optional<QVariant> value = co_await read(std::move(key));
    // Absent, invalid or null values all give none. Anything else goes through toString, so a
    // stored bool comes back as "true" or "false".
    if (!value || !value->isValid() || value->isNull())
        co_return std::nullopt;
    co_return value->toString();
}

QCoro::Task<std::optional<bool>> PreferencesStore::readBool(QString key)
{
    const std::optional<QVariant> value = co_await read(std::move(key));
    if (!value || !value->isValid())
        co_return std::nullopt;
    // Real bools are taken as they are. Otherwise only the exact texts "true" and "false" count,
    // so "1" or "True" give none. A value read back from an INI file can arrive as text.
    if (value->typeId() == QMetaType::Bool)
        co_return value->toBool();
    const QString text = value->toString();
    if (text == QLatin1String("true"))
        co_return true;
    if (text == QLatin1String("false"))
        co_return false;
    co_return std::nullopt;
}

QCoro::Task<void> PreferencesStore::writeString(QString key, QString value)
{
    co_await write(std::move(key), QVariant(std::move(value)));
}

QCoro::Task<void> PreferencesStore::writeBool(QString key, bool value)
{
    co_await write(std::move(key), QVariant(value));
}

// --- QSettings ---------------------------------------------------------------------------

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sovra"),
                                             QStringLiteral("Sovra")))
{
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

SettingsPreferencesStore::~SettingsPreferencesStore() = default;

QString SettingsPreferencesStore::fileName() const
{
    return m_settings->fileName();
}

QCoro::Task<std::optional<QVariant>> SettingsPreferencesStore::read(QString key)
{
    // contains separates an absent key from a stored empty value.
    if (!m_settings->contains(key))
        co_return std::nullopt;
    co_return m_settings->value(key);
}

QCoro::Task<void> SettingsPreferencesStore::write(QString key, QVariant value)
{
    m_settings->setValue(key, value);
    // sync writes now, so a finished task means the value is on disk. The status afterwards
    // reports a failed write or a format error.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw PreferencesError("the preferences could not be written");
    co_return;
}

QCoro::Task<void> SettingsPreferencesStore::remove(QString key)
{
    m_settings->remove(key);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw PreferencesError("the preferences could not be written");
    co_return;
}

// --- In memory ---------------------------------------------------------------------------

QCoro::Task<std::optional<QVariant>> MemoryPreferencesStore::read(QString key)
{
    // Suspends while holding is set, until release resumes it.
    co_await Hold{this};
    if (failReads)
        throw PreferencesError("read refused");
    const auto it = values.constFind(key);
    if (it == values.cend())
        co_return std::nullopt;
    co_return it.value();
}

QCoro::Task<void> MemoryPreferencesStore::write(QString key, QVariant value)
{
    co_await Hold{this};
    if (failWrites)
        throw PreferencesError("write refused");
    values.insert(key, std::move(value));
}

QCoro::Task<void> MemoryPreferencesStore::remove(QString key)
{
    co_await Hold{this};
    if (failWrites)
        throw PreferencesError("write refused");
    values.remove(key);
}

void MemoryPreferencesStore::release()
{
    // holding is cleared first, so operations started while the held ones resume run at once
    // instead of joining the queue.
    holding = false;
    while (!m_held.empty()) {
        auto h = m_held.front();
        m_held.pop_front();
        // Each resume runs that coroutine up to its next suspension before the next held one is
        // taken, so they go on in arrival order.
        h.resume();
    }
}

const state::Provider<std::shared_ptr<PreferencesStore>> preferencesStoreProvider(
    QStringLiteral("preferencesStoreProvider"),
    [](state::Ref) -> std::shared_ptr<PreferencesStore> { return std::make_shared<SettingsPreferencesStore>(); });

} // namespace sovra
