/*
 * Turns a flag change into cache members and writes them into the cached row, then, on request,
 * into the cached body, asking live before each write.
 */
#include "FlagMirror.h"

#include "core/cache/MailStore.h"

namespace sovra {

QJsonObject flagMembers(const FlagChange &change)
{
    QJsonObject members;
    if (change.unread)
        members.insert(QStringLiteral("is_unread"), *change.unread);
    if (change.starred)
        members.insert(QStringLiteral("is_starred"), *change.starred);
    return members;
}

QCoro::Task<void> mirrorFlags(std::shared_ptr<MailStore> store, QString account, QString folder, qint64 uid,
                              FlagChange change, MirrorBody body, std::function<bool()> live)
{
    const QJsonObject members = flagMembers(change);
    // No store, or an empty change such as FlagChange{} with both flags unset, ends before any
    // write.
    if (!store || members.isEmpty())
        co_return;
    try {
        if (!live())
            co_return;
        co_await store->patchMessage(account, folder, uid, members);
        if (body == MirrorBody::no)
            co_return;
        // Merges the members into the cached body, overwriting only those keys; a body that is not
        // cached stays absent.
        std::optional<QJsonObject> cached = co_await store->body(account, folder, uid);
        if (!cached || !live())
            co_return;
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            cached->insert(it.key(), it.value());
        co_await store->putBody(account, folder, uid, *cached);
    } catch (...) {
        // The cache only follows; the state already shows the change.
    }
}

} // namespace sovra
