// Contacts and address completion, colleagues' photos, the staff directory and chat.
#include "SovraApi.h"

#include "core/api/models/JsonRead.h"

namespace sovra {

namespace {
// Used by chat, sendChat and sendVoice. sendVoice appends "/voice".
QString chatPath(const QString &email) { return QStringLiteral("/chat/") + idSegment(email); }
} // namespace

QCoro::Task<QList<Contact>> SovraApi::contacts()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/contacts"));
    const ApiResult r = co_await std::move(request);
    co_return recordsOf<Contact>(dataList(r));
}

// The body is forwarded unchanged; this layer validates none of its fields. updateContact does the
// same.
QCoro::Task<void> SovraApi::createContact(JsonBody body)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/contacts"), {.body = std::move(body)});
    co_await std::move(request);
}

QCoro::Task<void> SovraApi::updateContact(qint64 id, JsonBody body)
{
    const auto c = m_client;
    auto request = c->patch(QStringLiteral("/contacts/") + QString::number(id), {.body = std::move(body)});
    co_await std::move(request);
}

QCoro::Task<void> SovraApi::deleteContact(qint64 id)
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/contacts/") + QString::number(id));
    co_await std::move(request);
}

QCoro::Task<QList<MailAddress>> SovraApi::autocomplete(QString query)
{
    // A query of only whitespace returns an empty list without a request. Any other query is sent
    // untrimmed, with a limit of 8.
    if (query.trimmed().isEmpty())
        co_return QList<MailAddress>();
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/contacts/autocomplete"),
        {.query = {{QStringLiteral("q"), query}, {QStringLiteral("limit"), QStringLiteral("8")}}});
    const ApiResult r = co_await std::move(request);
    QList<MailAddress> out;
    // Entries for which MailAddress::parse yields nothing are skipped, so fewer than 8 addresses
    // may come back.
    for (const QJsonValue &e : dataList(r))
        if (auto address = MailAddress::parse(e))
            out.append(std::move(*address));
    co_return out;
}

QCoro::Task<QHash<QString, QString>> SovraApi::peopleAvatars(QStringList emails)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/people/avatars"),
        {.body = JsonBody{{QStringLiteral("emails"), QJsonArray::fromStringList(emails)}}});
    const ApiResult r = co_await std::move(request);
    QHash<QString, QString> out;
    // An absent "data" gives an empty map.
    if (json::isAbsent(r.data))
        co_return out;
    for (const QJsonObject &e : objectsOf(dataList(r))) {
        const QJsonValue email = e.value(QStringLiteral("email"));
        const QJsonValue version = e.value(QStringLiteral("v"));
        // Entries whose email or "v" is not a string are skipped. Emails are lowercased, so "A@x"
        // and "a@x" share one key and the later entry replaces the earlier one.
        if (email.isString() && version.isString())
            out.insert(email.toString().toLower(), version.toString());
    }
    co_return out;
}

// version goes out as the "v" query. The raw bytes from the request are returned unparsed.
QCoro::Task<QByteArray> SovraApi::personAvatar(QString email, QString version)
{
    const auto c = m_client;
    auto request = c->bytes(QStringLiteral("/people/") + idSegment(email) + QStringLiteral("/avatar"),
        {.query = {{QStringLiteral("v"), version}}});
    co_return co_await std::move(request);
}

QCoro::Task<QList<StaffMember>> SovraApi::staff()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/staff"));
    const ApiResult r = co_await std::move(request);
    co_return recordsOf<StaffMember>(dataList(r));
}

QCoro::Task<ChatPeerList> SovraApi::chatPeers()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/chat"));
    const ApiResult r = co_await std::move(request);
    ChatPeerList out;
    out.peers = recordsOf<ChatPeer>(dataList(r));
    // The unread total comes from the meta through metaCount, not from summing the peers.
    out.unreadTotal = metaCount(r, QStringLiteral("unread_total"));
    co_return out;
}

QCoro::Task<ChatThread> SovraApi::chat(QString email)
{
    const auto c = m_client;
    auto request = c->get(chatPath(email));
    const ApiResult r = co_await std::move(request);
    ChatThread out;
    out.messages = recordsOf<ChatMessage>(dataList(r));
    // me is set only when a meta is present; otherwise it keeps its default value.
    if (r.meta)
        out.me = json::valueText(r.meta->value(QStringLiteral("me")));
    co_return out;
}

QCoro::Task<ChatMessage> SovraApi::sendChat(QString email, QString text)
{
    const auto c = m_client;
    auto request = c->post(chatPath(email), {.body = JsonBody{{QStringLiteral("body"), text}}});
    const ApiResult r = co_await std::move(request);
    co_return ChatMessage::parse(dataObject(r));
}

QCoro::Task<ChatMessage> SovraApi::sendVoice(QString email, MultipartForm form)
{
    const auto c = m_client;
    auto request = c->post(chatPath(email) + QStringLiteral("/voice"), {.body = std::move(form)});
    const ApiResult r = co_await std::move(request);
    co_return ChatMessage::parse(dataObject(r));
}

// Same shape as companyChatFile, but under "/chat-file/" instead of the company path.
QCoro::Task<SavedFile> SovraApi::chatFile(qint64 messageId, FileTarget target)
{
    const auto c = m_client;
    auto request = c->download(QStringLiteral("/chat-file/") + QString::number(messageId), std::move(target));
    co_return co_await std::move(request);
}

} // namespace sovra
