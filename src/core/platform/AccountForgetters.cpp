#include "AccountForgetters.h"

#include "core/cache/MailStore.h"
#include "core/platform/AttachmentFiles.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/SecureStore.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <stdexcept>
#include <vector>

namespace sovra {

namespace {

// Filled by static initialisers before main, read afterwards on the interface thread only.
std::vector<AccountDataForgetter> &forgetters()
{
    static std::vector<AccountDataForgetter> list;
    return list;
}

const QString kFolderKeysPrefix = QStringLiteral("sovra.mailFolderKeys.");
/// The mailboxes whose forgetting is to finish: [{"email": ..., "signIn": bool}].
const QString kPendingKey = QStringLiteral("sovra.pendingForgets");

QString percentEncoded(const QString &address) { return QString::fromLatin1(QUrl::toPercentEncoding(address)); }

QJsonArray parsedPending(const std::optional<QString> &text)
{
    if (!text)
        return {};
    return QJsonDocument::fromJson(text->toUtf8()).array();
}

AccountForgetter::Pending pendingOf(const QJsonObject &o)
{
    return {o.value(QStringLiteral("email")).toString(),
            {.signInAddress = o.value(QStringLiteral("signIn")).toBool(),
             .company = o.value(QStringLiteral("company")).toBool()}};
}

QCoro::Task<void> unmarkIn(std::shared_ptr<PreferencesStore> prefs, QString email)
{
    if (!prefs)
        co_return;
    const std::optional<QString> text = co_await prefs->readString(kPendingKey);
    if (!text)
        co_return;
    QJsonArray kept;
    for (const QJsonValue &v : parsedPending(text))
        if (!sameMailbox(v.toObject().value(QStringLiteral("email")).toString(), email))
            kept.append(v);
    if (kept.isEmpty())
        co_await prefs->remove(kPendingKey);
    else
        co_await prefs->writeString(kPendingKey, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}

} // namespace

bool registerAccountForgetter(AccountDataForgetter forget)
{
    if (forget)
        forgetters().push_back(std::move(forget));
    return true;
}

void forgetAccountData(state::Container &container, const QString &email)
{
    for (const AccountDataForgetter &forget : forgetters()) {
        try {
            forget(container, email);
        } catch (const std::exception &e) {
            qWarning("a mailbox's local data was not removed: %s", e.what());
        } catch (...) {
            qWarning("a mailbox's local data was not removed");
        }
    }
}

const state::Provider<CacheForgetter> cacheForgetterProvider(QStringLiteral("cacheForgetterProvider"), [](state::Ref) {
    return CacheForgetter([](QString email) -> QCoro::Task<bool> {
        const std::shared_ptr<MailStore> store = co_await MailStore::open();
        co_return store && co_await store->clearAccount(email);
    });
});

// One entry per account: the address in one letter case, percent-encoded so that no
// character of it can read as a separator of the settings file.
QString mailFolderKeysPreference(const QString &account)
{
    return kFolderKeysPrefix + percentEncoded(mailboxKey(account));
}

QString seenMarkerPreference(const QString &account) { return QStringLiteral("sovra.notify.seen.") + account.toLower(); }

QCoro::Task<bool> AccountForgetter::forget(QString email, Options options)
{
    if (email.isEmpty())
        co_return true;
    // Everything the steps use is taken now: the container may be gone when a wait ends
    // (the client quit during a sign-out). The features' steps read the container
    // themselves; they run only while it is still there.
    const QPointer<state::Container> container(&m_container);
    const std::shared_ptr<PreferencesStore> prefs = m_container.read(preferencesStoreProvider);
    const QString attachmentRoot = m_container.read(attachmentRootProvider);
    std::shared_ptr<SecureStore> secure;
    if (options.signInAddress) {
        try {
            secure = m_container.read(secureStoreProvider);
        } catch (...) {
        }
    }
    bool done = true;
    try {
        if (const CacheForgetter cache = m_container.read(cacheForgetterProvider))
            done = co_await cache(email);
    } catch (...) {
        done = false;
    }
    if (!done)
        qWarning("the mail cache of a mailbox could not be cleared");

    if (prefs) {
        QStringList keys{mailFolderKeysPreference(email), seenMarkerPreference(email)};
        // Entries written before the address was kept in one letter case.
        if (const QString asGiven = kFolderKeysPrefix + percentEncoded(email); !keys.contains(asGiven))
            keys << asGiven;
        for (const QString &key : keys) {
            try {
                co_await prefs->remove(key);
            } catch (...) {
                qWarning("a preference of a mailbox was not removed");
                done = false;
            }
        }
    }

    if (options.signInAddress) {
        try {
            if (!secure)
                throw std::runtime_error("no secure store");
            // With a mailbox still stored, the sign-in form never shows the remembered
            // address; it then names the active one, so that nothing of this one is left.
            const std::optional<QString> active = co_await secure->readActiveEmail();
            const std::optional<QString> shown = co_await secure->readEmail();
            if (active && !sameMailbox(*active, email))
                co_await secure->writeEmail(*active);
            else if (!shown || sameMailbox(*shown, email))
                co_await secure->writeEmail(QString());
        } catch (...) {
            qWarning("the remembered sign-in address was not removed");
            done = false;
        }
    }

    // A file held open (on Windows) keeps its folder until the next start.
    if (!removeAccountAttachments(attachmentRoot, email)) {
        qWarning("the downloads of a mailbox were not all removed");
        done = false;
    }

    if (!container) {
        // The features' steps are not run; a forgetting marked pending finishes at the next
        // start.
        co_return false;
    }
    forgetAccountData(*container, email);

    if (done) {
        try {
            co_await unmarkIn(prefs, email);
        } catch (...) {
        }
    }
    co_return done;
}

QCoro::Task<void> AccountForgetter::markPending(QString email, Options options)
{
    const std::shared_ptr<PreferencesStore> prefs = m_container.read(preferencesStoreProvider);
    if (!prefs || email.isEmpty())
        co_return;
    QJsonArray list = parsedPending(co_await prefs->readString(kPendingKey));
    for (const QJsonValue &v : std::as_const(list))
        if (sameMailbox(v.toObject().value(QStringLiteral("email")).toString(), email))
            co_return;
    list.append(QJsonObject{{QStringLiteral("email"), email},
                            {QStringLiteral("signIn"), options.signInAddress},
                            {QStringLiteral("company"), options.company}});
    co_await prefs->writeString(kPendingKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

QCoro::Task<QList<AccountForgetter::Pending>> AccountForgetter::pending()
{
    QList<Pending> out;
    const std::shared_ptr<PreferencesStore> prefs = m_container.read(preferencesStoreProvider);
    if (!prefs)
        co_return out;
    try {
        for (const QJsonValue &v : parsedPending(co_await prefs->readString(kPendingKey)))
            if (const Pending p = pendingOf(v.toObject()); !p.email.isEmpty())
                out << p;
    } catch (...) {
    }
    co_return out;
}

QCoro::Task<QStringList> AccountForgetter::finishPending()
{
    QStringList finished;
    const QPointer<state::Container> container(&m_container);
    const std::shared_ptr<PreferencesStore> prefs = m_container.read(preferencesStoreProvider);
    if (!prefs)
        co_return finished;
    QJsonArray list;
    try {
        list = parsedPending(co_await prefs->readString(kPendingKey));
    } catch (...) {
        co_return finished;
    }
    for (const QJsonValue &v : std::as_const(list)) {
        // The rest waits for the next start once the container is gone.
        if (!container)
            break;
        const Pending p = pendingOf(v.toObject());
        if (!p.email.isEmpty() && co_await AccountForgetter(*container).forget(p.email, p.options))
            finished << p.email;
    }
    co_return finished;
}

QCoro::Task<void> AccountForgetter::unmark(QString email)
{
    co_await unmarkIn(m_container.read(preferencesStoreProvider), std::move(email));
}

} // namespace sovra
