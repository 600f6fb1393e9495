/*
 * Keeps every credential of the client in a protected store: a list of signed-in accounts saved as
 * one JSON text, the active address, a company session, a remembered sign-in address and an
 * install tag. Each public operation first takes its turn on m_queue, then calls the private
 * underscore steps. Those steps never take a turn themselves and all go through _read, _write or
 * _delete, which bound each store access by m_timeLimit. The underlying store is wrapped in a
 * SplitValueStore, so a long list or session is kept in parts behind one key. Nothing is cached:
 * every operation reads the store again.
 */
#include "SecureStore.h"

#include "core/api/models/FormatError.h"
#include "core/storage/KeychainStore.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/SplitValueStore.h"
#include "core/errors/Log.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace sovra {

// Every access goes through the SplitValueStore wrapper, so values above its default part size are
// split on write and reassembled on read.
SecureStore::SecureStore(std::shared_ptr<ProtectedStore> store, std::chrono::milliseconds timeLimit)
    : m_store(std::make_shared<SplitValueStore>(std::move(store))), m_timeLimit(timeLimit)
{
}

// --- The three steps that reach the store --------------------------------------------

QCoro::Task<std::optional<QString>> SecureStore::_read(QString key, bool *timedOut)
{
    // The outer optional is the time-out result: none means the limit ran out, while an inner none
    // means the key holds no value. Callers pass `timedOut` preset to false, because it is only
    // ever set to true here.
    std::optional<std::optional<QString>> answer = co_await withTimeout(m_store->read(key), m_timeLimit);
    if (!answer) {
        qCDebug(lcStore).noquote() << "[sovra-store] reading" << key << "timed out";
        if (timedOut)
            *timedOut = true;
        co_return std::nullopt;
    }
    // Passes on the store's own answer, including an inner none for an absent key.
    co_return std::move(*answer);
}

QCoro::Task<void> SecureStore::_write(QString key, QString value)
{
    // A write that runs out of time throws, so callers that write several keys stop at the first
    // late one.
    const bool done = co_await withTimeout(m_store->write(key, std::move(value)), m_timeLimit);
    if (!done)
        throw StoreError(StoreError::Kind::timeout, QStringLiteral("writing %1 timed out").arg(key));
}

QCoro::Task<void> SecureStore::_delete(QString key)
{
    // A late removal is only logged: the operation goes on as if the key were gone.
    const bool done = co_await withTimeout(m_store->remove(key), m_timeLimit);
    if (!done)
        qCDebug(lcStore).noquote() << "[sovra-store] deleting" << key << "timed out";
}

// --- The account list ------------------------------------------------------------------

QCoro::Task<SecureStore::ListRead> SecureStore::_readList()
{
    // Both fields start empty, so a missing, empty or unparseable list and a time-out all return
    // without accounts. Only `timedOut` tells a late read apart.
    ListRead result;
    const std::optional<QString> text = co_await _read(accountsKey, &result.timedOut);
    if (!text || text->isEmpty())
        co_return result;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCDebug(lcStore).noquote() << "[sovra-store] the stored account list is unreadable";
        co_return result;
    }
    // Entries that are not objects or lack an address or token are skipped. A FormatError from any
    // one entry discards the whole list, which then reads like an absent one.
    try {
        QList<StoredAccount> accounts;
        for (const QJsonValue element : doc.array()) {
            if (std::optional<StoredAccount> account = StoredAccount::parse(element))
                accounts.append(std::move(*account));
        }
        result.accounts = std::move(accounts);
    } catch (const FormatError &) {
        qCDebug(lcStore).noquote() << "[sovra-store] the stored account list holds a value of the wrong type";
    }
    co_return result;
}

QCoro::Task<QList<StoredAccount>> SecureStore::_readAccounts()
{
    // With a list present, even one with no usable entries, it is returned as is and no migration
    // is tried.
    const ListRead list = co_await _readList();
    if (list.accounts)
        co_return *list.accounts;
    if (list.timedOut)
        co_return {}; // the list may well exist: never migrate over it

    // The store of an older single-account build: a token and the address beside it.
    const std::optional<QString> token = co_await _read(legacyTokenKey);
    if (!token || token->isEmpty())
        co_return {};
    const QString email = (co_await _read(emailKey)).value_or(QString());
    if (email.isEmpty())
        co_return {};
    const QList<StoredAccount> migrated{StoredAccount(email, *token)};
    // The list is written before the old token is deleted. If this write throws, the old token
    // remains and migration runs again on the next read.
    co_await _writeAccounts(migrated, email);
    co_await _delete(legacyTokenKey);
    co_return migrated;
}

QCoro::Task<QList<StoredAccount>> SecureStore::_accountsForUpdate()
{
    const ListRead list = co_await _readList();
    // A time-out must not become an empty list here, because the caller writes its result back
    // over the accounts it could not see.
    if (list.timedOut)
        throw StoreError(StoreError::Kind::timeout, QStringLiteral("reading %1 timed out").arg(accountsKey));
    if (list.accounts)
        co_return *list.accounts;
    // No list was found, so _readAccounts reads the list again and may migrate the old
    // single-account keys.
    co_return co_await _readAccounts();
}

QCoro::Task<void> SecureStore::_writeAccounts(QList<StoredAccount> accounts, std::optional<QString> activeEmail)
{
    // The list is written before the active address. If the list write times out, the active key
    // is left unchanged.
    co_await _write(accountsKey, accountsJsonText(accounts));
    if (activeEmail)
        co_await _write(activeKey, *activeEmail);
}

QCoro::Task<std::optional<StoredAccount>> SecureStore::_readActiveAccount()
{
    const QList<StoredAccount> accounts = co_await _readAccounts();
    if (accounts.isEmpty())
        co_return std::nullopt;
    // An active address that matches no entry (with sameMailbox) falls back to the first account,
    // as does an absent one.
    const std::optional<QString> active = co_await _read(activeKey);
    if (active) {
        for (const StoredAccount &account : accounts)
            if (sameMailbox(account.email(), *active))
                co_return account;
    }
    co_return accounts.first();
}

QCoro::Task<std::optional<CompanySession>> SecureStore::_readCompany(bool *timedOut)
{
    const std::optional<QString> text = co_await _read(companyKey, timedOut);
    if (!text || text->isEmpty())
        co_return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(lcStore).noquote() << "[sovra-store] the stored company session is unreadable";
        co_return std::nullopt;
    }
    try {
        // The session may be stored as an object or as an array; either is handed to
        // CompanySession::parse, and a FormatError from it reads as no session.
        co_return CompanySession::parse(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    } catch (const FormatError &) {
        qCDebug(lcStore).noquote() << "[sovra-store] the stored company session holds a value of the wrong type";
        co_return std::nullopt;
    }
}

// --- Operations --------------------------------------------------------------------------

QCoro::Task<StoredSession> SecureStore::readSession()
{
    // The turn object is held to the end of the coroutine, so no other operation runs until the
    // whole session has been read.
    auto turn = co_await m_queue.turn();
    const auto timedOut = [](const QString &key) {
        return StoreError(StoreError::Kind::timeout, QStringLiteral("reading %1 timed out").arg(key));
    };
    StoredSession session;
    const ListRead list = co_await _readList();
    // Unlike readAccounts, every late read here throws, for the list, the active key and the
    // company key alike.
    if (list.timedOut)
        throw timedOut(accountsKey);
    // Without a list, _readAccounts runs and may migrate old keys inside this same turn.
    session.accounts = list.accounts ? *list.accounts : co_await _readAccounts();
    if (!session.accounts.isEmpty()) {
        bool late = false;
        const std::optional<QString> active = co_await _read(activeKey, &late);
        if (late)
            throw timedOut(activeKey);
        // Starts from the first account, so an active key that is absent or matches no entry still
        // yields an active account.
        session.active = session.accounts.first();
        if (active) {
            for (const StoredAccount &account : session.accounts)
                if (sameMailbox(account.email(), *active)) {
                    session.active = account;
                    break;
                }
        }
    }
    bool late = false;
    // The company session is read even when there are no accounts.
    session.company = co_await _readCompany(&late);
    if (late)
        throw timedOut(companyKey);
    co_return session;
}

QCoro::Task<QList<StoredAccount>> SecureStore::readAccounts()
{
    auto turn = co_await m_queue.turn();
    co_return co_await _readAccounts();
}

QCoro::Task<void> SecureStore::writeAccounts(QList<StoredAccount> accounts, std::optional<QString> activeEmail)
{
    auto turn = co_await m_queue.turn();
    co_await _writeAccounts(std::move(accounts), std::move(activeEmail));
}

QCoro::Task<std::optional<QString>> SecureStore::readActiveEmail()
{
    auto turn = co_await m_queue.turn();
    co_return co_await _read(activeKey);
}

QCoro::Task<std::optional<StoredAccount>> SecureStore::readActiveAccount()
{
    auto turn = co_await m_queue.turn();
    co_return co_await _readActiveAccount();
}

QCoro::Task<void> SecureStore::setActive(QString email)
{
    auto turn = co_await m_queue.turn();
    co_await _write(activeKey, email);
}

QCoro::Task<void> SecureStore::upsert(StoredAccount account)
{
    auto turn = co_await m_queue.turn();
    // Throws on a time-out before anything is written.
    QList<StoredAccount> accounts = co_await _accountsForUpdate();
    const QString email = account.email();
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [&](const StoredAccount &a) { return sameMailbox(a.email(), email); });
    // A match keeps the entry's place in the list, and the new account, with its own form of the
    // address, replaces it.
    if (it != accounts.end())
        *it = std::move(account);
    else
        accounts.append(std::move(account));
    // The new or updated account becomes the active one, written in the form of address it was
    // given.
    co_await _writeAccounts(std::move(accounts), email);
}

QCoro::Task<std::optional<QString>> SecureStore::remove(QString email)
{
    auto turn = co_await m_queue.turn();
    QList<StoredAccount> accounts = co_await _accountsForUpdate();
    // Removes every entry that matches, whatever the number of duplicates.
    accounts.removeIf([&](const StoredAccount &a) { return sameMailbox(a.email(), email); });
    if (accounts.isEmpty()) {
        // With no account left, the account keys and the remembered address are deleted, and the
        // company session and install tag stay. Each late deletion is only logged.
        co_await _delete(accountsKey);
        co_await _delete(activeKey);
        co_await _delete(legacyTokenKey);
        co_await _delete(emailKey);
        co_return std::nullopt;
    }
    const std::optional<QString> stored = co_await _read(activeKey);
    // The active key takes the entry's own form of the address, which the state shows.
    QString active = accounts.first().email();
    if (stored) {
        const auto it = std::find_if(accounts.cbegin(), accounts.cend(),
                                     [&](const StoredAccount &a) { return sameMailbox(a.email(), *stored); });
        if (it != accounts.cend())
            active = it->email();
    }
    co_await _writeAccounts(std::move(accounts), active);
    co_return active;
}

QCoro::Task<void> SecureStore::rename(QString email, std::optional<QString> name)
{
    auto turn = co_await m_queue.turn();
    QList<StoredAccount> accounts = co_await _accountsForUpdate();
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [&](const StoredAccount &a) { return sameMailbox(a.email(), email); });
    // An unknown address or an unchanged name returns without any write.
    if (it == accounts.end() || it->name() == name)
        co_return;
    *it = it->copyWith(std::move(name));
    // Passes no active address, so the active key is not rewritten.
    co_await _writeAccounts(std::move(accounts), std::nullopt);
}

QCoro::Task<std::optional<QString>> SecureStore::readEmail()
{
    auto turn = co_await m_queue.turn();
    if (const std::optional<StoredAccount> active = co_await _readActiveAccount())
        co_return active->email();
    // An empty remembered address counts as none.
    const std::optional<QString> remembered = co_await _read(emailKey);
    if (!remembered || remembered->isEmpty())
        co_return std::nullopt;
    co_return remembered;
}

QCoro::Task<void> SecureStore::writeEmail(QString email)
{
    auto turn = co_await m_queue.turn();
    co_await _write(emailKey, email);
}

QCoro::Task<std::optional<QString>> SecureStore::readToken()
{
    auto turn = co_await m_queue.turn();
    if (const std::optional<StoredAccount> active = co_await _readActiveAccount())
        co_return active->token();
    // The company token is used only when no account exists and the token is not empty.
    const std::optional<CompanySession> company = co_await _readCompany();
    if (company && !company->token().isEmpty())
        co_return company->token();
    co_return std::nullopt;
}

QCoro::Task<std::optional<CompanySession>> SecureStore::readCompany()
{
    auto turn = co_await m_queue.turn();
    co_return co_await _readCompany();
}

QCoro::Task<void> SecureStore::writeCompany(std::optional<CompanySession> session)
{
    auto turn = co_await m_queue.turn();
    if (!session) {
        co_await _delete(companyKey);
        co_return;
    }
    // The session is stored as compact JSON text, which _readCompany parses back.
    co_await _write(companyKey, QString::fromUtf8(QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact)));
}

QCoro::Task<QString> SecureStore::installTag()
{
    auto turn = co_await m_queue.turn();
    // A late or absent read gives an empty string, which fails validation, so a new tag is made.
    const QString stored = (co_await _read(installKey)).value_or(QString());
    if (isValidInstallTag(stored))
        co_return stored;
    const QString tag = newInstallTag();
    // A failed write is only logged. The tag is still returned, so later calls may get a different
    // tag until one is stored.
    try {
        co_await _write(installKey, tag);
    } catch (const std::exception &e) {
        qCDebug(lcStore).noquote() << "[sovra-store] storing the install tag failed:" << e.what();
    }
    co_return tag;
}

QString SecureStore::newInstallTag()
{
    static const QLatin1String alphabet("abcdefghijkmnpqrstuvwxyz23456789");
    QString tag;
    tag.reserve(6);
    for (int i = 0; i < 6; ++i)
        tag.append(QLatin1Char(alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))]));
    return tag;
}

bool SecureStore::isValidInstallTag(const QString &tag)
{
    if (tag.size() != 6)
        return false;
    // Accepts any lowercase ASCII letter or digit, so every tag newInstallTag makes passes this
    // check.
    return std::all_of(tag.cbegin(), tag.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

// Each SecureStore made by this provider wraps a new KeychainStore.
const state::Provider<std::shared_ptr<SecureStore>> secureStoreProvider(
    QStringLiteral("secureStoreProvider"),
    [](state::Ref) { return std::make_shared<SecureStore>(std::make_shared<KeychainStore>()); });

} // namespace sovra
