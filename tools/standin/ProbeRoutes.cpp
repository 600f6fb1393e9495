// Probes: routes that are no part of the services, for tests and for a person trying the client
// against the stand-in. They need no session; the stand-in listens on loopback only.
#include "Blobs.h"
#include "Json.h"
#include "Routes.h"
#include "TaskJson.h"

namespace sovra::standin {

namespace {

ScriptedReply noMailbox()
{
    return envelope::error(404, QStringLiteral("No such mailbox."));
}

// "plan.pdf" -> "pdf": the demo file kinds by extension, plain text for the rest.
QString kindOf(const QString &fileName)
{
    const QString ext = fileName.section(u'.', -1).toLower();
    for (const char *kind : {"pdf", "png", "csv"}) {
        if (ext == QLatin1String(kind))
            return ext;
    }
    return QStringLiteral("txt");
}

} // namespace

void registerProbeRoutes(Router &r, DemoState &st)
{
    // Reads the whole request and hangs up without a word, for every method, under both
    // services: what a server (or a proxy in front of it) does when it drops a connection
    // after taking a request in.
    for (const QString &base : {kMail, kHosting}) {
        for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
            r.add(method, base + QStringLiteral("/_probe/hang-up"), [](const RouteContext &) {
                ScriptedReply reply;
                reply.drop = true;
                return reply;
            });
        }
    }

    // New mail arrives in a mailbox, as the mail server's delivery would put it there.
    r.post(kMail + "/_probe/mail/deliver", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const QString email = body.value(QStringLiteral("email")).toString();
        if (email.trimmed().isEmpty())
            return envelope::validation(QStringLiteral("email"), QStringLiteral("Name the mailbox."));
        Mailbox *box = st.mailbox(email);
        if (!box)
            return noMailbox();
        const QString folderName = body.value(QStringLiteral("folder")).toString(QStringLiteral("inbox"));
        if (!st.folder(*box, folderName))
            return envelope::error(404, QStringLiteral("Folder not found."));
        MailMessage m;
        m.subject = body.value(QStringLiteral("subject")).toString(QStringLiteral("Yeni məktub"));
        m.from = Address{body.value(QStringLiteral("from_name")).toString(QStringLiteral("Orxan Səfərli")),
                         body.value(QStringLiteral("from_email")).toString(QStringLiteral("orxan.seferli@memar-studio-demo.az"))};
        m.bodyPlain = body.value(QStringLiteral("body")).toString(QStringLiteral("Salam,\n\nBu məktub yoxlama üçün göndərilib."));
        if (body.contains(QStringLiteral("date"))) {
            m.date = json::parseTime(body.value(QStringLiteral("date")).toString());
            if (!m.date.isValid())
                return envelope::validation(QStringLiteral("date"), QStringLiteral("The date is not a valid time."));
        }
        if (const QString name = body.value(QStringLiteral("attachment")).toString(); !name.isEmpty()) {
            MailAttachment a;
            a.id = QStringLiteral("2");
            a.name = name;
            a.data = blobs::attachment(kindOf(name), name, int(box->nextUid), &a.mime);
            m.attachments << a;
        }
        const int uid = st.deliverMail(box->email, folderName, m);
        const MailMessage *stored = st.message(*box, uid);
        return envelope::ok(QJsonObject{{QStringLiteral("uid"), uid},
                                        {QStringLiteral("folder_id"), stored->folderId},
                                        {QStringLiteral("date"), json::time(stored->date)}});
    });

    // Flags changed on another device.
    r.post(kMail + "/_probe/mail/flags", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        Mailbox *box = st.mailbox(body.value(QStringLiteral("email")).toString());
        if (!box)
            return noMailbox();
        std::optional<bool> flags[2];
        const char *const keys[2] = {"is_unread", "is_starred"};
        for (int k = 0; k < 2; ++k) {
            const QJsonValue v = body.value(QLatin1String(keys[k]));
            if (v.isUndefined() || v.isNull())
                continue;
            if (!v.isBool())
                return envelope::validation(QLatin1String(keys[k]), QStringLiteral("The value must be true or false."));
            flags[k] = v.toBool();
        }
        const int uid = body.value(QStringLiteral("uid")).toInt();
        if (!st.setMailFlags(box->email, uid, flags[0], flags[1]))
            return envelope::error(404, QStringLiteral("Message not found."));
        const MailMessage *m = st.message(*box, uid);
        return envelope::ok(QJsonObject{{QStringLiteral("uid"), uid},
                                        {QStringLiteral("folder_id"), m->folderId},
                                        {QStringLiteral("is_unread"), m->unread},
                                        {QStringLiteral("is_starred"), m->starred}});
    });

    // Scheduled sending fails as scripted: {"action": "schedule" | "list" | "cancel" | "send"
    // | "reschedule", "status": 404 | 405 | 409 (0 clears), "times": n (default: until
    // cleared)}. 405 on "schedule" is a service without delayed sending; 409 on "cancel"
    // an entry that is already on its way.
    r.post(kMail + "/_probe/scheduled/fail", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const QString action = body.value(QStringLiteral("action")).toString();
        static const QStringList actions{QStringLiteral("schedule"), QStringLiteral("list"), QStringLiteral("cancel"),
                                         QStringLiteral("send"), QStringLiteral("reschedule")};
        if (!actions.contains(action))
            return envelope::validation(QStringLiteral("action"), QStringLiteral("Name one of: ") + actions.join(u", "));
        const int status = body.value(QStringLiteral("status")).toInt();
        if (status != 0 && status != 404 && status != 405 && status != 409)
            return envelope::validation(QStringLiteral("status"), QStringLiteral("The status must be 404, 405, 409 or 0."));
        if (status == 0)
            st.scheduledFailures.remove(action);
        else
            st.scheduledFailures.insert(action, {status, body.value(QStringLiteral("times")).toInt(-1)});
        return envelope::noContent();
    });

    // A colleague writes in the chat: {"from": the colleague, "to": the user, "text": "..."}.
    // Both need a mailbox in the same company. The message is unread until "to" opens the
    // conversation; the answer is the message as the chat routes give it.
    r.post(kMail + "/_probe/chat/send", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const Person *from = st.person(body.value(QStringLiteral("from")).toString().trimmed());
        const Person *to = st.person(body.value(QStringLiteral("to")).toString().trimmed());
        if (!from || !from->hasMailbox)
            return envelope::validation(QStringLiteral("from"), QStringLiteral("Name a colleague with a mailbox."));
        if (!to || !to->hasMailbox || to->companyId != from->companyId || to->email == from->email)
            return envelope::validation(QStringLiteral("to"), QStringLiteral("Name another mailbox of the same company."));
        const QString text = body.value(QStringLiteral("text")).toString();
        if (text.trimmed().isEmpty() || text.size() > 4000)
            return envelope::validation(QStringLiteral("text"), QStringLiteral("Write 1 to 4000 characters."));
        ChatMessage m;
        m.id = st.nextId("chat");
        m.from = from->email;
        m.to = to->email;
        m.body = text;
        m.createdAt = QDateTime::currentDateTimeUtc();
        st.chat << m;
        return envelope::ok(QJsonObject{{QStringLiteral("id"), m.id},
                                        {QStringLiteral("from"), m.from},
                                        {QStringLiteral("to"), m.to},
                                        {QStringLiteral("body"), m.body},
                                        {QStringLiteral("created_at"), json::time(m.createdAt)}},
                            {}, 201);
    });

    // Chat requests fail as scripted: {"action": "send" | "voice" | "load" | "file", "status":
    // 400 to 599 (0 clears), "times": n (default 1; -1 until cleared)}. "load" is a thread's
    // messages, "file" a recording's download.
    r.post(kMail + "/_probe/chat/fail", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const QString action = body.value(QStringLiteral("action")).toString();
        static const QStringList actions{QStringLiteral("send"), QStringLiteral("voice"), QStringLiteral("load"),
                                         QStringLiteral("file")};
        if (!actions.contains(action))
            return envelope::validation(QStringLiteral("action"), QStringLiteral("Name one of: ") + actions.join(u", "));
        const QJsonValue statusValue = body.value(QStringLiteral("status"));
        const int status = statusValue.toInt(-1);
        if (!statusValue.isDouble() || (status != 0 && (status < 400 || status > 599)))
            return envelope::validation(QStringLiteral("status"), QStringLiteral("The status must be 400 to 599, or 0."));
        const int times = body.value(QStringLiteral("times")).toInt(1);
        if (times == 0 || times < -1)
            return envelope::validation(QStringLiteral("times"), QStringLiteral("Give a count above 0, or -1."));
        if (status == 0)
            st.chatFailures.remove(action);
        else
            st.chatFailures.insert(action, {status, times});
        return envelope::noContent();
    });

    // Tasks: scripted failures and held answers, a colleague's change, a seeded board.
    registerTaskProbes(r, st);

    // Every session of a mailbox ends, as a sign-out from another device or an administrator
    // would end them; the client finds out at its next request.
    r.post(kMail + "/_probe/sessions/revoke", [&st](const RouteContext &ctx) {
        Mailbox *box = st.mailbox(ctx.body().value(QStringLiteral("email")).toString());
        if (!box)
            return noMailbox();
        return envelope::ok(QJsonObject{{QStringLiteral("sessions_closed"), st.endSessionsOf(box->email)}});
    });

    // A message deleted for good on another device.
    r.post(kMail + "/_probe/mail/remove", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        Mailbox *box = st.mailbox(body.value(QStringLiteral("email")).toString());
        if (!box)
            return noMailbox();
        if (!st.removeMail(box->email, body.value(QStringLiteral("uid")).toInt()))
            return envelope::error(404, QStringLiteral("Message not found."));
        return envelope::noContent();
    });
}

} // namespace sovra::standin
