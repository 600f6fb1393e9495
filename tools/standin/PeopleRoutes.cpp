// People: contacts and autocomplete, photos of colleagues, the staff directory and the chat
// between colleagues (text and voice).
#include "Json.h"
#include "Routes.h"

#include <QRegularExpression>

namespace sovra::standin {

namespace {

// A contact holding a non-empty raw object is served as that object unchanged; otherwise the JSON
// is built from its fields, with dept always null and empty role, phone or group passed through
// json::textOrNull.
QJsonObject contactJson(const Contact &c)
{
    if (!c.raw.isEmpty())
        return c.raw;
    return QJsonObject{{QStringLiteral("id"), c.id},
                       {QStringLiteral("name"), c.name},
                       {QStringLiteral("email"), c.email},
                       {QStringLiteral("role"), json::textOrNull(c.role)},
                       {QStringLiteral("phone"), json::textOrNull(c.phone)},
                       {QStringLiteral("is_shared"), c.shared},
                       {QStringLiteral("group_name"), json::textOrNull(c.group)},
                       {QStringLiteral("dept"), QJsonValue::Null}};
}

// Voice messages point audio_url at the chat-file route below, keyed by message id, and carry
// their duration; every other kind gets null for both keys, so all messages share one shape.
QJsonObject chatJson(const ChatMessage &m)
{
    QJsonObject o{{QStringLiteral("id"), m.id},
                  {QStringLiteral("from"), m.from},
                  {QStringLiteral("to"), m.to},
                  {QStringLiteral("body"), m.body},
                  {QStringLiteral("kind"), m.kind},
                  {QStringLiteral("created_at"), json::time(m.createdAt)},
                  {QStringLiteral("is_read"), m.read}};
    if (m.kind == QLatin1String("voice")) {
        o.insert(QStringLiteral("audio_url"), kMail + QStringLiteral("/chat-file/%1").arg(m.id));
        o.insert(QStringLiteral("duration_ms"), m.durationMs);
    } else {
        o.insert(QStringLiteral("audio_url"), QJsonValue::Null);
        o.insert(QStringLiteral("duration_ms"), QJsonValue::Null);
    }
    return o;
}

bool validAddress(const QString &a)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    return re.match(a.trimmed()).hasMatch();
}

// The colleague a chat path names: a person of the same company, else none.
Person *chatPeer(DemoState &st, const Session &s, const QString &address)
{
    Person *peer = st.person(address);
    const Company *mine = companyOfSession(st, s);
    // No peer when the address names nobody, the session has no company, the person belongs to
    // another company or the address is the user's own.
    if (!peer || !mine || peer->companyId != mine->id || peer->email == s.email)
        return nullptr;
    return peer;
}

// A failure scripted for this kind of chat request (see the probe "chat/fail"), if one is set.
std::optional<ScriptedReply> scriptedChatFailure(DemoState &st, const QString &kind)
{
    const std::optional<int> status = st.takeChatFailure(kind);
    if (!status)
        return std::nullopt;
    // The scripted status becomes an error envelope whose message names the request kind; with
    // none set the route runs normally.
    return envelope::error(*status, QStringLiteral("Scripted failure (%1).").arg(kind));
}

// Only the mailbox's own contacts are searched, which lets the edit and delete routes tell a
// shared contact (403) from an unknown id (404).
Contact *ownContact(Mailbox &box, int id)
{
    for (Contact &c : box.contacts) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

} // namespace

// Every handler captures st by reference, so st must outlive the router. withMailbox handlers also
// receive the session's mailbox; authed handlers receive only the session.
void registerPeopleRoutes(Router &r, DemoState &st)
{
    // --- contacts --------------------------------------------------------------------------
    r.get(kMail + "/contacts/autocomplete", withMailbox(st, [&st](const RouteContext &ctx, Session &s, Mailbox &box) {
        const QString q = ctx.request.queryValue(QStringLiteral("q")).trimmed();
        // The limit defaults to 8 and is clamped to 1..20: limit=50 gives 20, and a non-numeric
        // limit parses as 0 and becomes 1.
        int limit = ctx.request.hasQuery(QStringLiteral("limit")) ? ctx.request.queryValue(QStringLiteral("limit")).toInt() : 8;
        limit = qBound(1, limit, 20);
        QJsonArray out;
        // An empty query answers with an empty list instead of every address.
        if (q.isEmpty())
            return envelope::ok(out);
        QSet<QString> seen;
        // An address is offered when the query occurs in its email or name, ignoring case. It is
        // skipped once the limit is reached, when empty, when already offered under its lowercased
        // form, or when it equals the mailbox's own address. Plain entries are bare strings, the
        // others objects with name and email.
        auto offer = [&](const QString &name, const QString &email, bool plain) {
            const QString key = email.toLower();
            if (out.size() >= limit || email.isEmpty() || seen.contains(key) || key == box.email)
                return;
            if (!email.contains(q, Qt::CaseInsensitive) && !name.contains(q, Qt::CaseInsensitive))
                return;
            seen.insert(key);
            if (plain)
                out.append(email);
            else
                out.append(QJsonObject{{QStringLiteral("name"), json::textOrNull(name)}, {QStringLiteral("email"), email}});
        };
        // The order of the sources sets priority: own contacts, shared contacts, colleagues with a
        // mailbox, then correspondents. Because the first match of an address wins and the limit
        // cuts the rest, an address in both a contact and a message appears once, as an object.
        for (const Contact &c : box.contacts)
            offer(c.name, c.email, false);
        for (const Contact &c : st.sharedContacts)
            offer(c.name, c.email, false);
        if (const Company *c = companyOfSession(st, s)) {
            for (const Person *p : st.peopleOfCompany(c->id)) {
                if (p->hasMailbox)
                    offer(p->name, p->email, false);
            }
        }
        // Addresses the user corresponded with, as plain texts.
        for (const MailMessage &m : box.messages) {
            offer(QString(), m.from.email, true);
            for (const Address &a : m.to)
                offer(QString(), a.email, true);
        }
        return envelope::ok(out);
    }));

    r.get(kMail + "/contacts", withMailbox(st, [&st](const RouteContext &, Session &, Mailbox &box) {
        // Own and shared contacts are merged and sorted locale-aware by name, falling back to the
        // email when the name is empty.
        QList<Contact> all = box.contacts + st.sharedContacts;
        std::sort(all.begin(), all.end(), [](const Contact &a, const Contact &b) {
            const QString x = a.name.isEmpty() ? a.email : a.name;
            const QString y = b.name.isEmpty() ? b.email : b.name;
            return QString::localeAwareCompare(x, y) < 0;
        });
        QJsonArray out;
        for (const Contact &c : all)
            out.append(contactJson(c));
        return envelope::ok(out);
    }));

    r.post(kMail + "/contacts", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const QJsonObject body = ctx.body();
        const QString email = body.value(QStringLiteral("email")).toString().trimmed();
        // The email is required and must pass validAddress; name, phone and role are optional and
        // trimmed, and the new id comes from st.nextId("contact").
        if (email.isEmpty())
            return envelope::validation(QStringLiteral("email"), QStringLiteral("The email field is required."));
        if (!validAddress(email))
            return envelope::validation(QStringLiteral("email"), QStringLiteral("The email must be a valid email address."));
        Contact c;
        c.id = st.nextId("contact");
        c.name = body.value(QStringLiteral("name")).toString().trimmed();
        c.email = email;
        c.phone = body.value(QStringLiteral("phone")).toString().trimmed();
        c.role = body.value(QStringLiteral("role")).toString().trimmed();
        box.contacts << c;
        return envelope::ok(contactJson(c), {}, 201);
    }));

    r.patch(kMail + "/contacts/{id}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const int id = ctx.param(QStringLiteral("id")).toInt();
        // An id found only among shared contacts answers 403 with code contact_shared; any other
        // unknown id answers 404.
        Contact *c = ownContact(box, id);
        if (!c) {
            for (const Contact &shared : st.sharedContacts) {
                if (shared.id == id)
                    return envelope::error(403, QStringLiteral("Shared contacts are kept by the company."), QStringLiteral("contact_shared"));
            }
            return envelope::error(404, QStringLiteral("Contact not found."));
        }
        c->raw = QJsonObject(); // an edited contact is served from its fields again
        const QJsonObject body = ctx.body();
        // Only keys present in the body are changed. A present key whose value is not a string
        // reads as empty text, which clears name, phone or role and fails the email check.
        if (body.contains(QStringLiteral("email"))) {
            const QString email = body.value(QStringLiteral("email")).toString().trimmed();
            if (!validAddress(email))
                return envelope::validation(QStringLiteral("email"), QStringLiteral("The email must be a valid email address."));
            c->email = email;
        }
        if (body.contains(QStringLiteral("name")))
            c->name = body.value(QStringLiteral("name")).toString().trimmed();
        if (body.contains(QStringLiteral("phone")))
            c->phone = body.value(QStringLiteral("phone")).toString().trimmed();
        if (body.contains(QStringLiteral("role")))
            c->role = body.value(QStringLiteral("role")).toString().trimmed();
        return envelope::ok(contactJson(*c));
    }));

    r.del(kMail + "/contacts/{id}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const int id = ctx.param(QStringLiteral("id")).toInt();
        if (!ownContact(box, id)) {
            for (const Contact &shared : st.sharedContacts) {
                if (shared.id == id)
                    return envelope::error(403, QStringLiteral("Shared contacts are kept by the company."), QStringLiteral("contact_shared"));
            }
            return envelope::error(404, QStringLiteral("Contact not found."));
        }
        // removeIf drops every own contact with this id; shared contacts were already refused
        // above.
        box.contacts.removeIf([id](const Contact &c) { return c.id == id; });
        return envelope::noContent();
    }));

    // --- photos of people ------------------------------------------------------------------
    r.post(kMail + "/people/avatars", authed(st, [&st](const RouteContext &ctx, Session &) {
        const QJsonValue emails = ctx.body().value(QStringLiteral("emails"));
        // emails must be a list of at most 100 entries. Addresses without a mailbox or without a
        // photo are left out, so the reply can be shorter than the request. v is the avatar
        // version as text.
        if (!emails.isArray())
            return envelope::validation(QStringLiteral("emails"), QStringLiteral("The emails must be a list."));
        if (emails.toArray().size() > 100)
            return envelope::validation(QStringLiteral("emails"), QStringLiteral("At most 100 addresses at a time."));
        QJsonArray out;
        for (const QJsonValue &v : emails.toArray()) {
            const Mailbox *box = st.mailbox(v.toString());
            if (box && !box->avatar.isEmpty())
                out.append(QJsonObject{{QStringLiteral("email"), box->email},
                                       {QStringLiteral("v"), QString::number(box->avatarVersion)}});
        }
        return envelope::ok(out);
    }));

    r.get(kMail + "/people/{address}/avatar", authed(st, [&st](const RouteContext &ctx, Session &) {
        const Mailbox *box = st.mailbox(ctx.param(QStringLiteral("address")));
        if (!box || box->avatar.isEmpty())
            return envelope::error(404, QStringLiteral("No photo."));
        // The MIME type comes from the first two bytes: those bytes mean JPEG, anything else is
        // sent as PNG. The ETag is the avatar version.
        const QByteArray mime = box->avatar.startsWith("\xff\xd8") ? QByteArray("image/jpeg") : QByteArray("image/png");
        return envelope::bytes(box->avatar, mime,
                               {qMakePair(QByteArray("ETag"), QByteArray::number(box->avatarVersion))});
    }));

    // --- staff directory -------------------------------------------------------------------
    r.get(kMail + "/staff", authed(st, [&st](const RouteContext &, Session &s) {
        QJsonArray out;
        const Company *c = companyOfSession(st, s);
        // A session without a company gets an empty directory rather than an error.
        if (!c)
            return envelope::ok(out);
        QList<Person *> list = st.peopleOfCompany(c->id);
        std::sort(list.begin(), list.end(), [](const Person *a, const Person *b) {
            return QString::localeAwareCompare(a->name, b->name) < 0;
        });
        for (const Person *p : list)
            out.append(json::person(*p));
        return envelope::ok(out);
    }));

    // --- chat ------------------------------------------------------------------------------
    r.get(kMail + "/chat", authed(st, [&st](const RouteContext &, Session &s) {
        // One row per colleague, holding the newest message between the two and the count of
        // unread messages sent to the user.
        struct Row {
            const Person *p;
            const ChatMessage *last = nullptr;
            int unread = 0;
        };
        QList<Row> rows;
        const Company *c = companyOfSession(st, s);
        if (c) {
            for (const Person *p : st.peopleOfCompany(c->id)) {
                // The user and colleagues without a mailbox get no conversation row.
                if (p->email == s.email || !p->hasMailbox)
                    continue;
                Row row{p};
                for (const ChatMessage &m : st.chat) {
                    const bool between = (m.from == s.email && m.to == p->email) || (m.from == p->email && m.to == s.email);
                    if (!between)
                        continue;
                    // Using >= lets a later entry in st.chat win when two messages share a
                    // timestamp.
                    if (!row.last || m.createdAt >= row.last->createdAt)
                        row.last = &m;
                    if (m.to == s.email && !m.read)
                        ++row.unread;
                }
                rows << row;
            }
        }
        // Rows with messages come first, newest conversation first; rows without messages follow,
        // ordered by name.
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            if ((a.last != nullptr) != (b.last != nullptr))
                return a.last != nullptr;
            if (a.last && b.last)
                return a.last->createdAt > b.last->createdAt;
            return QString::localeAwareCompare(a.p->name, b.p->name) < 0;
        });
        QJsonArray out;
        int total = 0;
        for (const Row &row : rows) {
            total += row.unread;
            QString lastText;
            if (row.last)
                lastText = row.last->kind == QLatin1String("voice") ? QStringLiteral("🎤") : row.last->body;
            out.append(QJsonObject{
                {QStringLiteral("email"), row.p->email},
                {QStringLiteral("name"), json::textOrNull(row.p->name)},
                {QStringLiteral("position"), json::textOrNull(row.p->position)},
                {QStringLiteral("domain"), row.p->domain},
                {QStringLiteral("is_manager"), row.p->manager || row.p->coManager},
                {QStringLiteral("unread"), row.unread},
                {QStringLiteral("last_message"), row.last ? QJsonValue(lastText) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("last_at"), row.last ? json::time(row.last->createdAt) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("last_from_me"), row.last && row.last->from == s.email},
            });
        }
        // unread_total is the sum of the unread counts of all rows.
        return envelope::ok(out, QJsonObject{{QStringLiteral("unread_total"), total}});
    }));

    r.get(kMail + "/chat/{address}", authed(st, [&st](const RouteContext &ctx, Session &s) {
        // The scripted failure is checked before the peer lookup, so it applies even to an unknown
        // address.
        if (std::optional<ScriptedReply> failure = scriptedChatFailure(st, QStringLiteral("load")))
            return *failure;
        const Person *peer = chatPeer(st, s, ctx.param(QStringLiteral("address")));
        if (!peer)
            return envelope::error(404, QStringLiteral("Person not found."));
        QJsonArray out;
        // The reference is mutable because loading a conversation marks the user's incoming
        // messages read. Messages are returned in st.chat order.
        for (ChatMessage &m : st.chat) {
            const bool between = (m.from == s.email && m.to == peer->email) || (m.from == peer->email && m.to == s.email);
            if (!between)
                continue;
            // A manager looking into a mailbox leaves the messages unread.
            if (m.to == s.email && !s.managerView)
                m.read = true;
            out.append(chatJson(m));
        }
        // me tells the client which sender address is the current user.
        return envelope::ok(out, QJsonObject{{QStringLiteral("me"), s.email}});
    }));

    r.post(kMail + "/chat/{address}", authed(st, [&st](const RouteContext &ctx, Session &s) {
        if (std::optional<ScriptedReply> failure = scriptedChatFailure(st, QStringLiteral("send")))
            return *failure;
        const Person *peer = chatPeer(st, s, ctx.param(QStringLiteral("address")));
        if (!peer)
            return envelope::error(404, QStringLiteral("Person not found."));
        const QString body = ctx.body().value(QStringLiteral("body")).toString();
        // Whitespace-only text is rejected. The 4000 limit counts the untrimmed text, and the body
        // is stored untrimmed.
        if (body.trimmed().isEmpty())
            return envelope::validation(QStringLiteral("body"), QStringLiteral("The message is empty."));
        if (body.size() > 4000)
            return envelope::validation(QStringLiteral("body"), QStringLiteral("The message is too long."));
        ChatMessage m;
        m.id = st.nextId("chat");
        m.from = s.email;
        m.to = peer->email;
        m.body = body;
        m.createdAt = QDateTime::currentDateTimeUtc();
        st.chat << m;
        return envelope::ok(chatJson(m), {}, 201);
    }));

    r.post(kMail + "/chat/{address}/voice", authed(st, [&st](const RouteContext &ctx, Session &s) {
        if (std::optional<ScriptedReply> failure = scriptedChatFailure(st, QStringLiteral("voice")))
            return *failure;
        const Person *peer = chatPeer(st, s, ctx.param(QStringLiteral("address")));
        if (!peer)
            return envelope::error(404, QStringLiteral("Person not found."));
        // Only the parts named audio and duration_ms are used; when a name repeats, the last part
        // wins. A non-numeric duration reads as 0.
        const QList<MultipartPart> parts = parseMultipart(ctx.request);
        const MultipartPart *audio = nullptr;
        int duration = 0;
        for (const MultipartPart &p : parts) {
            if (p.name == "audio")
                audio = &p;
            else if (p.name == "duration_ms")
                duration = QString::fromUtf8(p.data).trimmed().toInt();
        }
        if (!audio || audio->data.isEmpty())
            return envelope::validation(QStringLiteral("audio"), QStringLiteral("The recording is missing."));
        // 10 * 1024 * 1024 is 10485760 bytes; the size check comes after the emptiness check.
        if (audio->data.size() > 10 * 1024 * 1024)
            return envelope::validation(QStringLiteral("audio"), QStringLiteral("The recording may not be larger than 10 MB."));
        ChatMessage m;
        m.id = st.nextId("chat");
        m.from = s.email;
        m.to = peer->email;
        m.kind = QStringLiteral("voice");
        m.createdAt = QDateTime::currentDateTimeUtc();
        m.audio = audio->data;
        // A recording sent without a Content-Type is stored as audio/mp4.
        m.audioMime = audio->contentType.isEmpty() ? QByteArray("audio/mp4") : audio->contentType;
        // A negative duration is stored as 0.
        m.durationMs = qMax(0, duration);
        st.chat << m;
        return envelope::ok(chatJson(m), {}, 201);
    }));

    r.get(kMail + "/chat-file/{id}", authed(st, [&st](const RouteContext &ctx, Session &s) {
        if (std::optional<ScriptedReply> failure = scriptedChatFailure(st, QStringLiteral("file")))
            return *failure;
        const int id = ctx.param(QStringLiteral("id")).toInt();
        for (const ChatMessage &m : st.chat) {
            // Only the sender or the recipient of a voice message can fetch it. Anyone else, a
            // text message or an unknown id all get the same 404.
            if (m.id == id && m.kind == QLatin1String("voice") && (m.from == s.email || m.to == s.email))
                return envelope::bytes(m.audio, m.audioMime);
        }
        return envelope::error(404, QStringLiteral("Recording not found."));
    }));
}

} // namespace sovra::standin
