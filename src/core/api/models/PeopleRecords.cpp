/*
 * Builds people and chat records from JSON objects and derives their display labels. Each parse
 * fills a Fields struct key by key and passes it to the record's constructor. The label methods
 * share two helpers that prefer a non-blank trimmed name. Chat send states map to fixed lowercase
 * words, used both for QML and in debug output.
 */
#include "core/api/models/PeopleRecords.h"

namespace sovra {

namespace {

// A name made only of spaces counts as absent, so "  " falls back to the address.
QString nameOrEmail(const std::optional<QString> &name, const QString &email)
{
    if (name) {
        QString n = name->trimmed();
        if (!n.isEmpty())
            return n;
    }
    return email;
}

QString nameOrLocalPart(const std::optional<QString> &name, const QString &email)
{
    if (name) {
        QString n = name->trimmed();
        if (!n.isEmpty())
            return n;
    }
    const qsizetype at = email.indexOf(u'@');
    return at < 0 ? email : email.left(at);
}

// A contact's optional text: a text as sent, a number as its decimal text; none for null,
// a missing key and any other kind, so that one odd contact never breaks the list.
std::optional<QString> looseText(const QJsonValue &v)
{
    if (v.isString() || v.isDouble())
        return json::textForm(v);
    return std::nullopt;
}

} // namespace

Contact Contact::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.name = json::text(json, "name");
    f.email = json::text(json, "email");
    // Role and phone accept text or numbers, so a numeric phone still shows.
    f.role = looseText(json::at(json, "role"));
    f.phone = looseText(json::at(json, "phone"));
    f.isShared = json::flag(json, "is_shared");
    return Contact(std::move(f));
}

StaffMember StaffMember::parse(const QJsonObject &json)
{
    Fields f;
    f.domain = json::text(json, "domain");
    f.email = json::text(json, "email");
    f.name = json::textOrNone(json, "name");
    f.position = json::textOrNone(json, "position");
    return StaffMember(std::move(f));
}

QString StaffMember::label() const
{
    return nameOrEmail(m.name, m.email);
}

ChatPeer ChatPeer::parse(const QJsonObject &json)
{
    Fields f;
    f.email = json::text(json, "email");
    f.name = json::textOrNone(json, "name");
    f.position = json::textOrNone(json, "position");
    f.isManager = json::flag(json, "is_manager");
    f.unread = json::integer(json, "unread", 0);
    f.lastMessage = json::textOrNone(json, "last_message");
    f.lastAt = json::date(json, "last_at");
    f.lastFromMe = json::flag(json, "last_from_me");
    return ChatPeer(std::move(f));
}

QString ChatPeer::label() const
{
    return nameOrEmail(m.name, m.email);
}

QString wireName(ChatSendState state)
{
    switch (state) {
    case ChatSendState::sending:
        return QStringLiteral("sending");
    case ChatSendState::sent:
        return QStringLiteral("sent");
    case ChatSendState::failed:
        return QStringLiteral("failed");
    }
    // Reached only for a value outside the three enumerators.
    return QStringLiteral("sent");
}

QString toString(ChatSendState state)
{
    return QStringLiteral("ChatSendState.") + wireName(state);
}

QDebug operator<<(QDebug dbg, ChatSendState state)
{
    // Restores the stream's quoting and spacing after this returns, so noquote and nospace affect
    // only this output.
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << toString(state);
    return dbg;
}

ChatMessage ChatMessage::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.from = json::text(json, "from");
    f.to = json::text(json, "to");
    f.body = json::text(json, "body");
    // Passes "text" as the fallback kind, matching the Fields default.
    f.kind = json::text(json, "kind", QStringLiteral("text"));
    f.createdAt = json::date(json, "created_at");
    f.isRead = json::flag(json, "is_read");
    f.audioUrl = json::textOrNone(json, "audio_url");
    f.durationMs = json::integer(json, "duration_ms");
    return ChatMessage(std::move(f));
}

ChatMessage ChatMessage::copyWith(const Changes &c) const
{
    Fields f = m;
    // An unset sendState leaves the copied state unchanged.
    if (c.sendState)
        f.sendState = *c.sendState;
    return ChatMessage(std::move(f));
}

bool ChatMessage::isVoice() const
{
    // A voice message needs both the kind and a non-empty recording source, remote or local. A
    // voice message with neither reads as text.
    if (m.kind != u"voice")
        return false;
    return (m.audioUrl && !m.audioUrl->isEmpty()) || (m.localPath && !m.localPath->isEmpty());
}

ChatPair ChatPair::parse(const QJsonObject &json)
{
    // The two sides are nested objects under "a" and "b", and each supplies its own email and
    // name.
    const QJsonObject a = json::objectOrFail(json, "a");
    const QJsonObject b = json::objectOrFail(json, "b");
    Fields f;
    f.aEmail = json::text(a, "email");
    f.bEmail = json::text(b, "email");
    f.aName = json::textOrNone(a, "name");
    f.bName = json::textOrNone(b, "name");
    f.messages = json::integer(json, "messages", 0);
    f.lastAt = json::date(json, "last_at");
    return ChatPair(std::move(f));
}

QString ChatPair::aLabel() const
{
    return nameOrLocalPart(m.aName, m.aEmail);
}

QString ChatPair::bLabel() const
{
    return nameOrLocalPart(m.bName, m.bEmail);
}

} // namespace sovra
