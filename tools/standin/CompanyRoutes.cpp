// The company side of the mail service: domains, people and mailboxes of a domain and their
// administration, staff entries, read-only chats, the staff's tasks and the mail analytics.
#include "Json.h"
#include "Routes.h"
#include "TaskJson.h"

#include <QRegularExpression>

namespace sovra::standin {

namespace {

// The three outcomes of the hosting token check: none sent, sent but not the owner's, and the
// owner's.
enum class HostingHeader { Absent, Invalid, Valid };

// The "X-Corvana-Token" of a member-administration call, judged against the company's owner.
HostingHeader hostingHeader(DemoState &st, const RouteContext &ctx, const Company &c)
{
    const QString jwt = QString::fromLatin1(ctx.request.header("X-Corvana-Token")).trimmed();
    if (jwt.isEmpty())
        return HostingHeader::Absent;
    const HostingUser *u = st.hostingUserByToken(jwt);
    // A token that resolves to some other hosting user counts as Invalid, the same as an unknown
    // token.
    return u && u->id == c.hostingUserId ? HostingHeader::Valid : HostingHeader::Invalid;
}

// The failure of a call that needs the owner's hosting token, or nothing when it is valid.
std::optional<ScriptedReply> needOwner(HostingHeader h)
{
    // The two failures have distinct codes, so a client can tell a missing owner sign-in from an
    // expired one.
    if (h == HostingHeader::Valid)
        return std::nullopt;
    if (h == HostingHeader::Absent) {
        return envelope::error(403, QStringLiteral("Only the hosting account owner can do this. Please sign in with the hosting account."),
                               QStringLiteral("owner_session_required"));
    }
    return envelope::error(403, QStringLiteral("The hosting session has ended. Please sign in with the hosting account again."),
                           QStringLiteral("corvana_token_invalid"));
}

ScriptedReply notManager()
{
    return envelope::error(403, QStringLiteral("Only the company's managers can do this."), QStringLiteral("not_manager"));
}

using CompanyHandler = std::function<ScriptedReply(const RouteContext &, Session &, Company &)>;

// A route of the company views: a valid session that manages its company.
RouteHandler managed(DemoState &st, CompanyHandler handler)
{
    // The order matters: authed checks the session first, then a session with no company and a
    // non-manager both get the same not_manager reply.
    return authed(st, [&st, handler](const RouteContext &ctx, Session &s) {
        Company *c = companyOfSession(st, s);
        if (!c || !managesCompany(st, s, *c))
            return notManager();
        return handler(ctx, s, *c);
    });
}

// The domain named by the "domain" query member, when it belongs to the company.
Domain *queryDomain(DemoState &st, const RouteContext &ctx, const Company &c, ScriptedReply *failure)
{
    // Trimmed and lower-cased before lookup. An unknown domain and one of another company both
    // give 404, so the reply does not show which case it was.
    const QString name = ctx.request.queryValue(QStringLiteral("domain")).trimmed().toLower();
    if (name.isEmpty()) {
        *failure = envelope::validation(QStringLiteral("domain"), QStringLiteral("The domain is required."));
        return nullptr;
    }
    Domain *d = st.domain(name);
    if (!d || st.companyOfDomain(name) != &c) {
        *failure = envelope::error(404, QStringLiteral("Domain not found."));
        return nullptr;
    }
    return d;
}

Person *memberOf(DemoState &st, const Company &c, const QString &address)
{
    Person *p = st.person(address);
    // Limits a lookup by address to this company's people; anyone else is treated as not found.
    return p && p->companyId == c.id ? p : nullptr;
}

double usedMb(const Mailbox &box)
{
    qint64 total = 0;
    for (const MailMessage &m : box.messages) {
        // Each message counts 800 bytes plus the UTF-8 size of both bodies and of every
        // attachment.
        total += 800 + m.bodyPlain.toUtf8().size() + m.bodyHtml.toUtf8().size();
        for (const MailAttachment &a : m.attachments)
            total += a.data.size();
    }
    // Rounds to two decimals; 100 messages of 200 body bytes make 100000 bytes, 0.0954 MB, shown
    // as 0.1.
    return std::round(total / 1048576.0 * 100) / 100;
}

// activationSyncs works as a countdown per domain. A negative value is skipped. A positive value
// is lowered by one while the status stays "waiting". At zero the domain is entitled for a year
// and gets a hosting service, so a value of 2 activates on the third sync.
void activatePending(DemoState &st, Company &c)
{
    for (Domain &d : c.domains) {
        if (d.activationSyncs < 0)
            continue;
        if (d.activationSyncs > 0) {
            --d.activationSyncs;
            d.corvanaStatus = QStringLiteral("waiting");
            continue;
        }
        d.activationSyncs = -1;
        d.entitled = true;
        d.corvanaStatus = QStringLiteral("active");
        d.entitledUntil = QDateTime::currentDateTimeUtc().addYears(1);
        HostingService svc;
        svc.id = st.nextId("service");
        svc.userId = c.hostingUserId;
        svc.domain = d.domain;
        svc.diskLimitMb = 10240;
        // The service user name is the first domain label cut to 8 characters; "nurlan-tikinti.az"
        // gives "nurlan-t".
        svc.userName = d.domain.section(u'.', 0, 0).left(8);
        st.services << svc;
        d.serviceId = svc.id;
    }
}

QJsonObject inOut(int received, int sent)
{
    return QJsonObject{{QStringLiteral("received"), received}, {QStringLiteral("sent"), sent}};
}

} // namespace

void registerCompanyRoutes(Router &r, DemoState &st)
{
    // Only sync=1 advances pending activations, so plain reads never change domain state.
    r.get(kMail + "/company", managed(st, [&st](const RouteContext &ctx, Session &s, Company &c) {
        if (ctx.request.queryValue(QStringLiteral("sync")) == QLatin1String("1"))
            activatePending(st, c);
        return envelope::ok(companyJson(st, c, s.kind == Session::Kind::Mailbox));
    }));

    // --- people and mailboxes of a domain --------------------------------------------------
    r.get(kMail + "/company/members", managed(st, [&st](const RouteContext &ctx, Session &s, Company &c) {
        ScriptedReply failure;
        Domain *d = queryDomain(st, ctx, c, &failure);
        if (!d)
            return failure;
        QString state;
        // "ok" is the only state in which mailbox usage and the count are shown; a domain with no
        // service becomes "not_linked" whatever the token said.
        switch (hostingHeader(st, ctx, c)) {
        case HostingHeader::Valid: state = QStringLiteral("ok"); break;
        case HostingHeader::Absent: state = QStringLiteral("owner_session"); break;
        case HostingHeader::Invalid: state = QStringLiteral("unavailable"); break;
        }
        if (d->serviceId == 0)
            state = QStringLiteral("not_linked");
        QJsonArray out;
        int boxes = 0;
        for (const Person *p : st.peopleOfDomain(d->domain)) {
            const Mailbox *box = st.mailbox(p->email);
            boxes += box ? 1 : 0;
            QJsonObject o{{QStringLiteral("email"), p->email},
                          {QStringLiteral("name"), json::textOrNull(p->name)},
                          {QStringLiteral("position"), json::textOrNull(p->position)},
                          {QStringLiteral("phone"), json::textOrNull(p->phone)},
                          {QStringLiteral("staff_id"), p->id},
                          {QStringLiteral("has_mailbox"), box != nullptr},
                          {QStringLiteral("sessions"), int(st.sessionsOf(p->email).size())},
                          {QStringLiteral("is_self"), p->email == s.email},
                          {QStringLiteral("last_seen_at"), json::time(p->lastSeen)}};
            // Usage and quota are only given when the owner's token is valid and the domain has a
            // service.
            if (box && state == QLatin1String("ok")) {
                o.insert(QStringLiteral("used_mb"), usedMb(*box));
                o.insert(QStringLiteral("quota_mb"), box->quotaMb);
            }
            out.append(o);
        }
        QJsonObject meta{{QStringLiteral("mailboxes"), state}};
        if (state == QLatin1String("ok"))
            meta.insert(QStringLiteral("mailbox_count"), boxes);
        return envelope::ok(out, meta);
    }));

    // Checks run in order: owner token, domain, service link, local part, free address, password,
    // mailbox limit. Nothing is changed until all pass.
    r.post(kMail + "/company/members", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        if (auto failure = needOwner(hostingHeader(st, ctx, c)))
            return *failure;
        const QJsonObject body = ctx.body();
        const QString domainName = body.value(QStringLiteral("domain")).toString().trimmed().toLower();
        Domain *d = st.domain(domainName);
        if (!d || st.companyOfDomain(domainName) != &c)
            return envelope::validation(QStringLiteral("domain"), QStringLiteral("The domain does not belong to the company."));
        if (d->serviceId == 0)
            return envelope::error(422, QStringLiteral("The domain has no hosting service yet."), QStringLiteral("not_linked"));
        const QString local = body.value(QStringLiteral("local_part")).toString().trimmed().toLower();
        // Allows 1 to 64 characters that start and end with a letter or digit.
        static const QRegularExpression localRe(QStringLiteral("^[a-z0-9](?:[a-z0-9._-]{0,62}[a-z0-9])?$"));
        if (!localRe.match(local).hasMatch())
            return envelope::validation(QStringLiteral("local_part"), QStringLiteral("Use letters a–z, digits, dots, hyphens and underscores."));
        const QString email = local + u'@' + d->domain;
        // Only an existing mailbox blocks the address; a staff entry without one is reused further
        // down.
        if (st.mailbox(email))
            return envelope::validation(QStringLiteral("local_part"), QStringLiteral("This address is already taken."));
        const QString password = body.value(QStringLiteral("password")).toString();
        if (password.size() < 8)
            return envelope::validation(QStringLiteral("password"), QStringLiteral("The password must be at least 8 characters."));
        int boxes = 0;
        for (const Person *p : st.peopleOfDomain(d->domain))
            boxes += st.mailbox(p->email) ? 1 : 0;
        // A limit of zero or less means no limit.
        if (d->emailLimit > 0 && boxes >= d->emailLimit)
            return envelope::error(422, QStringLiteral("The hosting package allows no further mailboxes."), QStringLiteral("mailbox_limit_reached"));

        Person *p = st.person(email);
        if (!p) {
            Person np;
            np.id = st.nextId("person");
            np.companyId = c.id;
            np.email = email;
            np.domain = d->domain;
            st.people << np;
            p = &st.people.last();
        }
        p->hasMailbox = true;
        if (body.value(QStringLiteral("name")).isString())
            p->name = body.value(QStringLiteral("name")).toString().trimmed();
        if (body.value(QStringLiteral("position")).isString())
            p->position = body.value(QStringLiteral("position")).toString().trimmed();
        Mailbox box;
        box.email = email;
        box.password = password;
        box.signedInEver = false;
        // A missing, zero or negative quota_mb gives 1024.
        box.quotaMb = body.value(QStringLiteral("quota_mb")).toDouble() > 0 ? body.value(QStringLiteral("quota_mb")).toDouble() : 1024;
        box.folders = st.defaultFolders();
        box.settings = QJsonObject{{QStringLiteral("undo_send_seconds"), 5},
                                   {QStringLiteral("iface"), QJsonObject{{QStringLiteral("blockImages"), false}}}};
        // The welcome is added through st.mailbox(email) after this insert because box is a local
        // copy. signedInEver starts false, so /open refuses this mailbox until its owner signs in.
        st.mailboxes.insert(email, box);
        MailMessage welcome;
        welcome.folderId = st.folderIdBySlug(box, QStringLiteral("inbox"));
        welcome.from = Address{c.name, QStringLiteral("noreply@") + d->domain};
        welcome.to << Address{p->name, email};
        welcome.subject = QStringLiteral("Xoş gəlmisiniz, %1!").arg(p->name.isEmpty() ? email : p->name);
        welcome.bodyPlain = QStringLiteral("Poçt qutunuz hazırdır: %1\n\nSovra ilə poçt, söhbət və tapşırıqlar bir yerdədir.").arg(email);
        welcome.date = QDateTime::currentDateTimeUtc();
        welcome.unread = true;
        st.addMessage(*st.mailbox(email), welcome);
        // Answers 201 with the new address.
        return envelope::ok(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("has_mailbox"), true}}, {}, 201);
    }));

    r.del(kMail + "/company/members/{address}", managed(st, [&st](const RouteContext &ctx, Session &s, Company &c) {
        if (auto failure = needOwner(hostingHeader(st, ctx, c)))
            return *failure;
        Person *p = memberOf(st, c, ctx.param(QStringLiteral("address")));
        if (!p)
            return envelope::error(404, QStringLiteral("Person not found."));
        // Stops a manager from removing the staff entry their own session belongs to.
        if (p->email == s.email)
            return envelope::error(422, QStringLiteral("You cannot remove yourself."), QStringLiteral("cannot_remove_self"));
        const QString email = p->email;
        // Removes the mailbox, its mailbox sessions and the staff entry; staff_deleted is reported
        // true whether or not a mailbox existed.
        const bool hadMailbox = st.mailboxes.remove(email) > 0;
        st.sessions.removeIf([&](const Session &o) { return o.kind == Session::Kind::Mailbox && o.email == email; });
        st.people.removeIf([&](const Person &x) { return x.email == email; });
        return envelope::ok(QJsonObject{{QStringLiteral("mailbox_deleted"), hadMailbox},
                                        {QStringLiteral("staff_deleted"), true}});
    }));

    // Unlike the other member changes, signing someone out needs only a manager session, not the
    // owner's hosting token.
    r.post(kMail + "/company/members/{address}/sign-out", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        Person *p = memberOf(st, c, ctx.param(QStringLiteral("address")));
        if (!p)
            return envelope::error(404, QStringLiteral("Person not found."));
        return envelope::ok(QJsonObject{{QStringLiteral("sessions_closed"), st.endSessionsOf(p->email)}});
    }));

    r.post(kMail + "/company/members/{address}/password", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        if (auto failure = needOwner(hostingHeader(st, ctx, c)))
            return *failure;
        Person *p = memberOf(st, c, ctx.param(QStringLiteral("address")));
        Mailbox *box = p ? st.mailbox(p->email) : nullptr;
        if (!box)
            return envelope::error(404, QStringLiteral("Mailbox not found."));
        const QString password = ctx.body().value(QStringLiteral("password")).toString();
        if (password.size() < 8)
            return envelope::validation(QStringLiteral("password"), QStringLiteral("The password must be at least 8 characters."));
        box->password = password;
        // A new password also ends every session of that address and reports how many were closed.
        return envelope::ok(QJsonObject{{QStringLiteral("sessions_closed"), st.endSessionsOf(p->email)}});
    }));

    // Opens a staff mailbox in the manager's view: a sign-in answer for that mailbox.
    r.post(kMail + "/company/members/{address}/open", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        Person *p = memberOf(st, c, ctx.param(QStringLiteral("address")));
        Mailbox *box = p ? st.mailbox(p->email) : nullptr;
        if (!box)
            return envelope::error(404, QStringLiteral("Mailbox not found."));
        // A mailbox nobody has signed in to cannot be opened in the manager view.
        if (!box->signedInEver) {
            return envelope::error(422, QStringLiteral("This person has not signed in to Sovra yet."),
                                   QStringLiteral("not_in_sovra"));
        }
        // Opens a fresh mailbox session marked as a manager view and answers as if that mailbox
        // had signed in.
        Session &view = st.openSession(Session::Kind::Mailbox, p->email, QStringLiteral("Manager view"));
        view.managerView = true;
        return envelope::ok(signInAnswer(st, view));
    }));

    r.post(kMail + "/staff", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        const QJsonObject body = ctx.body();
        const QString domainName = body.value(QStringLiteral("domain")).toString().trimmed().toLower();
        if (!st.domain(domainName) || st.companyOfDomain(domainName) != &c)
            return envelope::validation(QStringLiteral("domain"), QStringLiteral("The domain does not belong to the company."));
        const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
        // The address must end in "@" plus the domain and have a local part; "@x.az" for domain
        // "x.az" has 5 characters, not more than 5, so it is refused.
        if (!email.endsWith(u'@' + domainName) || email.size() <= domainName.size() + 1)
            return envelope::validation(QStringLiteral("email"), QStringLiteral("The address must be of the domain %1.").arg(domainName));
        Person *p = st.person(email);
        if (!p) {
            Person np;
            np.id = st.nextId("person");
            np.companyId = c.id;
            np.email = email;
            np.domain = domainName;
            st.people << np;
            p = &st.people.last();
        }
        // Name and position are always overwritten, so a missing member becomes an empty string.
        p->name = body.value(QStringLiteral("name")).toString().trimmed();
        p->position = body.value(QStringLiteral("position")).toString().trimmed();
        return envelope::ok(json::person(*p));
    }));

    // --- read-only chats of the staff ------------------------------------------------------
    r.get(kMail + "/company/chats", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        ScriptedReply failure;
        Domain *d = queryDomain(st, ctx, c, &failure);
        if (!d)
            return failure;
        struct Pair {
            QString a, b;
            int count = 0;
            QDateTime last;
        };
        QList<Pair> pairs;
        for (const ChatMessage &m : st.chat) {
            // A message is listed when either side's domain is the queried one.
            if (m.from.section(u'@', 1) != d->domain && m.to.section(u'@', 1) != d->domain)
                continue;
            // Ordering the two addresses puts both directions of a conversation into one pair.
            const QString a = qMin(m.from, m.to), b = qMax(m.from, m.to);
            auto it = std::find_if(pairs.begin(), pairs.end(), [&](const Pair &p) { return p.a == a && p.b == b; });
            if (it == pairs.end()) {
                pairs << Pair{a, b, 0, QDateTime()};
                it = pairs.end() - 1;
            }
            ++it->count;
            if (!it->last.isValid() || m.createdAt > it->last)
                it->last = m.createdAt;
        }
        // Newest conversation first.
        std::sort(pairs.begin(), pairs.end(), [](const Pair &x, const Pair &y) { return x.last > y.last; });
        QJsonArray out;
        for (const Pair &p : pairs) {
            out.append(QJsonObject{
                {QStringLiteral("a"), QJsonObject{{QStringLiteral("email"), p.a}, {QStringLiteral("name"), json::textOrNull(st.displayName(p.a))}}},
                {QStringLiteral("b"), QJsonObject{{QStringLiteral("email"), p.b}, {QStringLiteral("name"), json::textOrNull(st.displayName(p.b))}}},
                {QStringLiteral("messages"), p.count},
                {QStringLiteral("last_at"), json::time(p.last)},
            });
        }
        return envelope::ok(out);
    }));

    r.get(kMail + "/company/chats/thread", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        ScriptedReply failure;
        if (!queryDomain(st, ctx, c, &failure))
            return failure;
        const QString a = ctx.request.queryValue(QStringLiteral("a")).trimmed().toLower();
        const QString b = ctx.request.queryValue(QStringLiteral("b")).trimmed().toLower();
        if (a.isEmpty() || b.isEmpty())
            return envelope::validation(a.isEmpty() ? QStringLiteral("a") : QStringLiteral("b"), QStringLiteral("Both people are required."));
        // Both people must belong to the company, not just to the queried domain.
        if (!memberOf(st, c, a) || !memberOf(st, c, b))
            return envelope::error(404, QStringLiteral("Person not found."));
        // Defaults to 80 and is clamped to 1..200, so limit=0 gives 1 and limit=500 gives 200.
        const int limit = qBound(1, ctx.request.hasQuery(QStringLiteral("limit")) ? ctx.request.queryValue(QStringLiteral("limit")).toInt() : 80, 200);
        // A cursor: only ids below it are listed; zero, negative or missing means no cursor.
        const int before = ctx.request.queryValue(QStringLiteral("before")).toInt();
        QList<const ChatMessage *> list;
        for (const ChatMessage &m : st.chat) {
            const bool between = (m.from == a && m.to == b) || (m.from == b && m.to == a);
            if (between && (before <= 0 || m.id < before))
                list << &m;
        }
        // After sorting by id, only the newest `limit` messages are kept. For 200 messages with
        // limit 80 the last 80 come back with has_more true, and the next page passes the smallest
        // returned id as before.
        std::sort(list.begin(), list.end(), [](auto *x, auto *y) { return x->id < y->id; });
        const bool more = list.size() > limit;
        if (more)
            list = list.mid(list.size() - limit);
        QJsonArray out;
        for (const ChatMessage *m : list) {
            QJsonObject o{{QStringLiteral("id"), m->id},
                          {QStringLiteral("from"), m->from},
                          {QStringLiteral("to"), m->to},
                          {QStringLiteral("body"), m->body},
                          {QStringLiteral("kind"), m->kind},
                          {QStringLiteral("created_at"), json::time(m->createdAt)},
                          {QStringLiteral("is_read"), m->read},
                          {QStringLiteral("audio_url"), m->kind == QLatin1String("voice") && !m->audio.isEmpty()
                               ? QJsonValue(kMail + QStringLiteral("/company/chat-file/%1").arg(m->id)) : QJsonValue(QJsonValue::Null)},
                          {QStringLiteral("duration_ms"), m->kind == QLatin1String("voice") ? QJsonValue(m->durationMs) : QJsonValue(QJsonValue::Null)}};
            out.append(o);
        }
        return envelope::ok(out, QJsonObject{{QStringLiteral("has_more"), more}});
    }));

    r.get(kMail + "/company/chat-file/{id}", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        const int id = ctx.param(QStringLiteral("id")).toInt();
        for (const ChatMessage &m : st.chat) {
            // A recording is served only for a voice message whose sender belongs to the company.
            if (m.id == id && m.kind == QLatin1String("voice") && memberOf(st, c, m.from))
                return envelope::bytes(m.audio, m.audioMime);
        }
        return envelope::error(404, QStringLiteral("Recording not found."));
    }));

    // --- the staff's tasks -----------------------------------------------------------------
    r.get(kMail + "/company/tasks", managed(st, [&st](const RouteContext &ctx, Session &s, Company &c) {
        ScriptedReply failure;
        Domain *d = queryDomain(st, ctx, c, &failure);
        if (!d)
            return failure;
        // Without a status the filter is "open"; any other value than the four known ones is
        // refused.
        const QString filter = ctx.request.hasQuery(QStringLiteral("status")) ? ctx.request.queryValue(QStringLiteral("status")) : QStringLiteral("open");
        if (!QStringList{QStringLiteral("open"), QStringLiteral("overdue"), QStringLiteral("done"), QStringLiteral("all")}.contains(filter))
            return envelope::validation(QStringLiteral("status"), QStringLiteral("Unknown filter."));
        const QString assignee = ctx.request.queryValue(QStringLiteral("assignee")).trimmed().toLower();
        // Local midnight of today, so a task due earlier today is not yet overdue.
        const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0));
        auto overdue = [&](const Todo &t) {
            return t.status != QLatin1String("done") && t.dueAt.isValid() && t.dueAt.toLocalTime() < today;
        };
        QList<int> boardIds;
        QJsonArray boards;
        // Only boards of the queried domain are returned, and only their tasks are considered.
        for (TaskBoard &b : st.boards) {
            if (b.domain == d->domain) {
                boardIds << b.id;
                boards.append(boardJson(st, b, true));
            }
        }
        QList<Todo *> list;
        for (Todo &t : st.todos) {
            if (!boardIds.contains(t.boardId))
                continue;
            if (!assignee.isEmpty() && !t.assignees.contains(assignee))
                continue;
            const bool done = t.status == QLatin1String("done");
            if ((filter == QLatin1String("open") && done) || (filter == QLatin1String("done") && !done)
                || (filter == QLatin1String("overdue") && !overdue(t)))
                continue;
            list << &t;
        }
        // Tasks with a due time come first, earliest due first, with ties broken by id.
        std::sort(list.begin(), list.end(), [](const Todo *x, const Todo *y) {
            if (x->dueAt.isValid() != y->dueAt.isValid())
                return x->dueAt.isValid();
            return x->dueAt != y->dueAt ? x->dueAt < y->dueAt : x->id < y->id;
        });
        QJsonArray out;
        for (const Todo *t : list)
            out.append(todoJson(st, *t, s.email));
        QJsonArray people;
        // Per-person counts ignore the status and assignee filters; an overdue task is counted
        // both in open and in overdue.
        for (const Person *p : st.peopleOfDomain(d->domain)) {
            int open = 0, late = 0, done = 0;
            for (const Todo &t : st.todos) {
                if (!boardIds.contains(t.boardId) || !t.assignees.contains(p->email))
                    continue;
                if (t.status == QLatin1String("done"))
                    ++done;
                else
                    ++open;
                late += overdue(t) ? 1 : 0;
            }
            people.append(QJsonObject{{QStringLiteral("email"), p->email},
                                      {QStringLiteral("name"), json::textOrNull(p->name)},
                                      {QStringLiteral("open"), open},
                                      {QStringLiteral("overdue"), late},
                                      {QStringLiteral("done"), done}});
        }
        return envelope::ok(out, QJsonObject{{QStringLiteral("boards"), boards}, {QStringLiteral("people"), people}});
    }));

    // --- mail analytics --------------------------------------------------------------------
    r.get(kMail + "/company/analytics", managed(st, [&st](const RouteContext &ctx, Session &, Company &c) {
        ScriptedReply failure;
        Domain *d = queryDomain(st, ctx, c, &failure);
        if (!d)
            return failure;
        // Seven days unless days is given, which must be a number from 1 to 90.
        int days = 7;
        if (ctx.request.hasQuery(QStringLiteral("days"))) {
            bool ok = false;
            days = ctx.request.queryValue(QStringLiteral("days")).toInt(&ok);
            if (!ok || days < 1 || days > 90)
                return envelope::validation(QStringLiteral("days"), QStringLiteral("The period must be 1 to 90 days."));
        }
        const bool fresh = ctx.request.queryValue(QStringLiteral("fresh")) == QLatin1String("1");
        const QDate today = QDate::currentDate();
        // The period ends today and includes it; days = 7 starts six days back.
        const QDate first = today.addDays(-(days - 1));
        QList<QPair<int, int>> series(days, {0, 0});
        QList<QPair<int, int>> hours(24, {0, 0});
        int todayIn = 0, todayOut = 0, yIn = 0, yOut = 0, pIn = 0, pOut = 0, unreadTotal = 0;
        QJsonArray members;
        int counted = 0, total = 0;
        for (const Person *p : st.peopleOfDomain(d->domain)) {
            const Mailbox *box = st.mailbox(p->email);
            if (!box)
                continue;
            ++total;
            // People whose statistics are not "ok" are listed with their status but left out of
            // every total; coverage reports counted against total.
            if (p->statsStatus != QLatin1String("ok")) {
                members.append(QJsonObject{{QStringLiteral("email"), p->email},
                                           {QStringLiteral("name"), json::textOrNull(p->name)},
                                           {QStringLiteral("position"), json::textOrNull(p->position)},
                                           {QStringLiteral("status"), p->statsStatus}});
                continue;
            }
            ++counted;
            int mTodayIn = 0, mTodayOut = 0, mIn = 0, mOut = 0, mUnread = 0;
            QDateTime lastIn, lastOut;
            for (const MailMessage &m : box->messages) {
                // Everything outside sent, drafts and spam counts as received.
                const bool sent = m.folderId == QLatin1String("sent");
                const bool received = !sent && m.folderId != QLatin1String("drafts") && m.folderId != QLatin1String("spam");
                if (!sent && !received)
                    continue;
                const QDateTime local = m.date.toLocalTime();
                const QDate day = local.date();
                if (received) {
                    // Unread counts only received messages that are still in the inbox.
                    mUnread += (m.unread && m.folderId == st.folderIdBySlug(*box, QStringLiteral("inbox"))) ? 1 : 0;
                    if (!lastIn.isValid() || m.date > lastIn)
                        lastIn = m.date;
                } else if (!lastOut.isValid() || m.date > lastOut) {
                    lastOut = m.date;
                }
                // Today's and yesterday's totals and the hourly series are counted before the
                // period check, so they do not depend on days.
                if (day == today) {
                    (sent ? mTodayOut : mTodayIn) += 1;
                    // The hourly series is today's alone, whatever the period.
                    auto &hour = hours[local.time().hour()];
                    (sent ? hour.second : hour.first) += 1;
                }
                if (day == today.addDays(-1))
                    (sent ? yOut : yIn) += 1;
                // Skips messages outside the period, including ones dated after today.
                if (day < first || day > today)
                    continue;
                (sent ? mOut : mIn) += 1;
                // With days = 7 and first six days back, a message from yesterday lands in slot 5.
                auto &slot = series[first.daysTo(day)];
                (sent ? slot.second : slot.first) += 1;
            }
            todayIn += mTodayIn;
            todayOut += mTodayOut;
            pIn += mIn;
            pOut += mOut;
            unreadTotal += mUnread;
            members.append(QJsonObject{{QStringLiteral("email"), p->email},
                                       {QStringLiteral("name"), json::textOrNull(p->name)},
                                       {QStringLiteral("position"), json::textOrNull(p->position)},
                                       {QStringLiteral("status"), QStringLiteral("ok")},
                                       {QStringLiteral("today"), inOut(mTodayIn, mTodayOut)},
                                       {QStringLiteral("period"), inOut(mIn, mOut)},
                                       {QStringLiteral("unread"), mUnread},
                                       {QStringLiteral("last_received_at"), json::time(lastIn)},
                                       {QStringLiteral("last_sent_at"), json::time(lastOut)}});
        }
        QJsonArray seriesJson, hoursJson;
        for (int i = 0; i < days; ++i) {
            QJsonObject o = inOut(series[i].first, series[i].second);
            o.insert(QStringLiteral("date"), first.addDays(i).toString(Qt::ISODate));
            seriesJson.append(o);
        }
        for (int h = 0; h < 24; ++h) {
            QJsonObject o = inOut(hours[h].first, hours[h].second);
            o.insert(QStringLiteral("hour"), h);
            hoursJson.append(o);
        }
        // generated_at is now when fresh=1 and otherwise ten minutes ago.
        return envelope::ok(QJsonObject{
            {QStringLiteral("domain"), d->domain},
            {QStringLiteral("days"), days},
            {QStringLiteral("generated_at"), json::time(fresh ? QDateTime::currentDateTimeUtc()
                                                               : QDateTime::currentDateTimeUtc().addSecs(-600))},
            {QStringLiteral("totals"), QJsonObject{{QStringLiteral("today"), inOut(todayIn, todayOut)},
                                                   {QStringLiteral("yesterday"), inOut(yIn, yOut)},
                                                   {QStringLiteral("period"), inOut(pIn, pOut)},
                                                   {QStringLiteral("unread"), unreadTotal}}},
            {QStringLiteral("series"), seriesJson},
            {QStringLiteral("hours"), hoursJson},
            {QStringLiteral("members"), members},
            {QStringLiteral("coverage"), QJsonObject{{QStringLiteral("counted"), counted}, {QStringLiteral("total"), total}}},
        });
    }));
}

} // namespace sovra::standin
