// The operating system's protected key-value store, as the client sees it: string
// values under string keys, reached asynchronously. The real store is the system
// keychain (KeychainStore); tests use MemoryProtectedStore.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <optional>
#include <stdexcept>

namespace sovra {

/// A failure of the protected store. The message never carries a stored value.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        timeout,     ///< the store did not answer in time
        denied,      ///< the user or the system refused access
        unavailable, ///< no protected store on this system
        tooLarge,    ///< the value exceeds what the store accepts
        other,
    };
    StoreError(Kind kind, const QString &message) : std::runtime_error(message.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;
    /// The value under `key`, or none when there is none. Throws StoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    /// Stores `value` under `key`, replacing any earlier value. Throws StoreError.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    /// Deletes `key`; deleting an absent key is no failure. Throws StoreError.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

/// A protected store in memory, for tests: it can hold its answers back, refuse
/// values above a size limit (as the Windows credential store does above 2,560
/// bytes), fail on demand and record what it was asked.
class MemoryProtectedStore : public ProtectedStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    /// The stored values (tests read and seed them directly).
    QHash<QString, QString> values;
    /// Writes of a value whose UTF-8 form is longer fail with StoreError::tooLarge; 0: no limit.
    qsizetype maxValueBytes = 0;
    /// While set, every operation waits until release() (or forever).
    bool holding = false;
    /// When set, every operation fails with this kind.
    std::optional<StoreError::Kind> failWith;
    /// "read <key>", "write <key>", "remove <key>", in the order the operations ran.
    QStringList log;

    /// Lets every held operation go on, in the order they were asked.
    void release();
    int heldCount() const { return int(m_held.size()); }

private:
    struct Hold {
        MemoryProtectedStore *store;
        bool await_ready() const noexcept { return !store->holding; }
        void await_suspend(std::coroutine_handle<> h) { store->m_held.push_back(h); }
        void await_resume() const noexcept {}
    };
    void check(const QString &op, const QString &key);
    std::deque<std::coroutine_handle<>> m_held;
};

} // namespace sovra
