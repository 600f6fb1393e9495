#include "AccountProviders.h"

#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/storage/MailboxAddress.h"

#include <QDebug>

#include <utility>
#include <vector>

namespace sovra {

namespace {

using Credentials = QList<std::pair<QString, QString>>;

/// The stored mailboxes' addresses and tokens: a change of a stored name asks nothing again.
Credentials credentialsOf(const AuthState &s)
{
    Credentials out;
    for (const StoredAccount &a : s.accounts)
        out.append({a.email(), a.token()});
    return out;
}

QCoro::Task<std::optional<qint64>> unreadOf(std::shared_ptr<SovraApi> api)
{
    try {
        const QList<Folder> folders = co_await api->folders();
        co_return inboxUnread(folders);
    } catch (...) {
        // Leaves the mailbox without a badge.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> photoOf(std::shared_ptr<SovraApi> api)
{
    try {
        QByteArray bytes = co_await api->avatarBytes();
        if (!bytes.isEmpty())
            co_return bytes;
    } catch (...) {
        // Leaves the mailbox with its initials.
    }
    co_return std::nullopt;
}

} // namespace

std::optional<qint64> inboxUnread(const QList<Folder> &folders)
{
    for (const Folder &f : folders) {
        if (f.slug() && f.slug()->toLower() == QLatin1String("inbox"))
            return f.unreadCount().value_or(0);
    }
    return std::nullopt;
}

const state::FutureProvider<AccountUnread> accountUnreadProvider(
    QStringLiteral("accountUnreadProvider"), [](state::Ref ref) -> QCoro::Task<AccountUnread> {
        ref.watch(sessionKeyProvider);
        const Credentials accounts = ref.select(authControllerProvider, credentialsOf);
        // All at once: each task runs up to its first wait when it is made.
        std::vector<std::pair<QString, QCoro::Task<std::optional<qint64>>>> asks;
        for (const auto &[email, token] : accounts)
            asks.emplace_back(email, unreadOf(ref.watch(quietApiProvider(mailboxKey(email)))));
        AccountUnread counts;
        for (auto &[email, ask] : asks) {
            if (const std::optional<qint64> n = co_await std::move(ask))
                counts.insert(email, *n);
        }
        co_return counts;
    });

const state::FutureProvider<AccountPhotos> accountAvatarsProvider(
    QStringLiteral("accountAvatarsProvider"), [](state::Ref ref) -> QCoro::Task<AccountPhotos> {
        ref.watch(sessionKeyProvider);
        const Credentials accounts = ref.select(authControllerProvider, credentialsOf);
        if (accounts.size() < 2)
            co_return AccountPhotos{};
        std::vector<std::pair<QString, QCoro::Task<std::optional<QByteArray>>>> asks;
        for (const auto &[email, token] : accounts)
            asks.emplace_back(email, photoOf(ref.watch(quietApiProvider(mailboxKey(email)))));
        AccountPhotos photos;
        for (auto &[email, ask] : asks) {
            if (std::optional<QByteArray> bytes = co_await std::move(ask))
                photos.insert(email, *bytes);
        }
        co_return photos;
    });

} // namespace sovra
