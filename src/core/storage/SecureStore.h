// Every credential of the client, kept in the protected store: the signed-in mailboxes,
// the active one, the company session, the address remembered for the sign-in form and
// the install tag. Nothing is kept in memory: each operation reads the store afresh and
// writes whole values back.
//
// Operations run one at a time, in the order they were asked, so that an operation that
// reads the account list and writes it back never works on a list that another one is
// about to change. Each access of the store waits at most the time limit (10 s): a read
// that runs out of time counts as absent, a removal that runs out of time is ignored,
// and a write that runs out of time fails with StoreError::timeout.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/state/Container.h"
#include "core/storage/AsyncGuards.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/StoredAccount.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace sovra {

/// What a start restores: the stored mailboxes, the active one and the company session.
struct StoredSession {
    QList<StoredAccount> accounts;
    std::optional<StoredAccount> active;
    std::optional<CompanySession> company;
};

class SecureStore {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{10000};

    /// Keys of the protected store.
    static inline const QString accountsKey = QStringLiteral("sovra.accounts");
    static inline const QString activeKey = QStringLiteral("sovra.active");
    static inline const QString companyKey = QStringLiteral("sovra.company");
    static inline const QString emailKey = QStringLiteral("sovra.email");
    static inline const QString legacyTokenKey = QStringLiteral("sovra.token");
    static inline const QString installKey = QStringLiteral("sovra.install");

    /// Long values are split into parts over `store` (see SplitValueStore).
    explicit SecureStore(std::shared_ptr<ProtectedStore> store, std::chrono::milliseconds timeLimit = defaultTimeLimit);

    /// Everything a start restores, read in one turn. Unlike the single reads, a read
    /// that runs out of time fails (StoreError::timeout): a locked or slow store must not
    /// look like an empty one to the start, which would then offer a fresh sign-in.
    QCoro::Task<StoredSession> readSession();
    /// The stored mailboxes; migrates the store of an older single-account build once.
    QCoro::Task<QList<StoredAccount>> readAccounts();
    /// Writes the list, then, when given, the active address.
    QCoro::Task<void> writeAccounts(QList<StoredAccount> accounts, std::optional<QString> activeEmail = std::nullopt);
    QCoro::Task<std::optional<QString>> readActiveEmail();
    /// The account whose address is the stored active one, else the first; none without accounts.
    QCoro::Task<std::optional<StoredAccount>> readActiveAccount();
    QCoro::Task<void> setActive(QString email);
    /// Adds the account, or replaces the entry with its address in any letter case, and
    /// makes it the active one.
    QCoro::Task<void> upsert(StoredAccount account);
    /// Drops the account (any letter case); gives the new active address, or none when no
    /// account is left (the account keys are then deleted).
    QCoro::Task<std::optional<QString>> remove(QString email);
    /// Stores a new display name for the account (any letter case); the active key stays.
    QCoro::Task<void> rename(QString email, std::optional<QString> name);
    /// The active account's address, else the address remembered for the sign-in form.
    QCoro::Task<std::optional<QString>> readEmail();
    QCoro::Task<void> writeEmail(QString email);
    /// The active account's token; with no account, the company session's mail-service token.
    QCoro::Task<std::optional<QString>> readToken();
    QCoro::Task<std::optional<CompanySession>> readCompany();
    /// None deletes the company session.
    QCoro::Task<void> writeCompany(std::optional<CompanySession> session);
    /// The tag that names this installation, made and stored on first use. Never fails
    /// because of a write.
    QCoro::Task<QString> installTag();

    /// A new tag: 6 characters drawn by the system's secure random source.
    static QString newInstallTag();
    static bool isValidInstallTag(const QString &tag);

    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

private:
    /// How a read of the list went: a time-out is told apart so that an operation that
    /// writes the list back never replaces accounts it could not see.
    struct ListRead {
        std::optional<QList<StoredAccount>> accounts; ///< none: absent, empty or unreadable
        bool timedOut = false;
    };

    QCoro::Task<std::optional<QString>> _read(QString key, bool *timedOut = nullptr);
    QCoro::Task<void> _write(QString key, QString value);
    QCoro::Task<void> _delete(QString key);

    QCoro::Task<ListRead> _readList();
    QCoro::Task<QList<StoredAccount>> _readAccounts();
    /// The list for an operation that writes it back; throws on a time-out.
    QCoro::Task<QList<StoredAccount>> _accountsForUpdate();
    QCoro::Task<void> _writeAccounts(QList<StoredAccount> accounts, std::optional<QString> activeEmail);
    QCoro::Task<std::optional<StoredAccount>> _readActiveAccount();
    QCoro::Task<std::optional<CompanySession>> _readCompany(bool *timedOut = nullptr);

    std::shared_ptr<ProtectedStore> m_store;
    std::chrono::milliseconds m_timeLimit;
    SerialQueue m_queue;
};

/// The one SecureStore of the application, over the system keychain. Tests override it.
extern const state::Provider<std::shared_ptr<SecureStore>> secureStoreProvider;

} // namespace sovra
