/*
 * Helpers shared by the route handlers: a 401 reply, a comparison of secrets, wrappers that put a
 * session check and a mailbox lookup in front of a handler, company management checks, and the
 * JSON of a sign-in answer. authed finds the session for the request, runs due scheduled sends,
 * and only then calls the handler. withMailbox wraps authed and answers 403 "no_mailbox" when the
 * session's email has no mailbox.
 */
#include "Routes.h"

#include "Json.h"

namespace sovra::standin {

ScriptedReply unauthenticated()
{
    return envelope::error(401, QStringLiteral("Unauthenticated."), QStringLiteral("unauthenticated"));
}

// Walks every byte up to the longer length without stopping at the first difference, padding the
// shorter with zero bytes. The size difference is folded in too, so "ab" against "ab" plus a zero
// byte gives a diff of 1 and does not match.
bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    unsigned diff = unsigned(x.size() ^ y.size());
    const qsizetype n = qMax(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        diff |= unsigned(quint8(i < x.size() ? x.at(i) : 0) ^ quint8(i < y.size() ? y.at(i) : 0));
    return diff == 0;
}

RouteHandler authed(DemoState &state, SessionHandler handler)
{
    return [&state, handler](const RouteContext &ctx) {
        Session *session = state.authenticate(ctx.request);
        if (!session)
            return unauthenticated();
        // Runs only after the session check passes, so any authenticated request delivers the
        // sends that have come due before the handler reads the state.
        state.runDueSends();
        return handler(ctx, *session);
    };
}

RouteHandler withMailbox(DemoState &state, MailboxHandler handler)
{
    return authed(state, [&state, handler](const RouteContext &ctx, Session &session) {
        Mailbox *box = state.mailbox(session.email);
        if (!box) {
            return envelope::error(403, QStringLiteral("This session has no mailbox."),
                                   QStringLiteral("no_mailbox"));
        }
        return handler(ctx, session, *box);
    });
}

Company *companyOfSession(DemoState &state, const Session &session)
{
    // Company sessions carry the company id; person sessions find the company through the person's
    // email.
    if (session.kind == Session::Kind::Company)
        return state.company(session.companyId);
    return state.companyOfPerson(session.email);
}

bool managesCompany(DemoState &state, const Session &session, const Company &company)
{
    if (session.kind == Session::Kind::Company)
        return session.companyId == company.id;
    const Person *p = state.person(session.email);
    // A person manages only their own company as manager or co-manager, and never while the
    // session is in manager view.
    return p && p->companyId == company.id && (p->coManager || p->manager) && !session.managerView;
}

QJsonObject companyJson(DemoState &state, const Company &company, bool coManager)
{
    QJsonArray domains;
    for (const Domain &d : company.domains) {
        QJsonObject o = json::domain(d);
        // Each domain gets a count of the people that peopleOfDomain finds for it.
        o.insert(QStringLiteral("staff_count"), int(state.peopleOfDomain(d.domain).size()));
        domains.append(o);
    }
    return QJsonObject{{QStringLiteral("id"), company.id},
                       {QStringLiteral("name"), company.name},
                       {QStringLiteral("co_manager"), coManager},
                       {QStringLiteral("domains"), domains}};
}

QJsonObject signInAnswer(DemoState &state, const Session &session)
{
    QJsonObject out{{QStringLiteral("token"), session.token},
                    {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    const Person *p = state.person(session.email);
    const Mailbox *box = state.mailbox(session.email);
    out.insert(QStringLiteral("account"),
               QJsonObject{{QStringLiteral("email"), session.email},
                           {QStringLiteral("name"), p ? json::textOrNull(p->name) : QJsonValue(QJsonValue::Null)},
                           {QStringLiteral("domain"), session.email.section(u'@', 1)}});
    QJsonObject user{{QStringLiteral("email"), session.email},
                     {QStringLiteral("display_name"), p ? json::textOrNull(p->name) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("position"), p ? json::textOrNull(p->position) : QJsonValue(QJsonValue::Null)}};
    // Both URLs default to null and are replaced only when the mailbox holds an image; the "v"
    // query carries the image's version, so a new version gives a new URL.
    user.insert(QStringLiteral("avatar_url"), QJsonValue::Null);
    user.insert(QStringLiteral("logo_url"), QJsonValue::Null);
    if (box && !box->avatar.isEmpty())
        user.insert(QStringLiteral("avatar_url"), kMail + QStringLiteral("/me/avatar?v=%1").arg(box->avatarVersion));
    if (box && !box->logo.isEmpty())
        user.insert(QStringLiteral("logo_url"), kMail + QStringLiteral("/me/logo?v=%1").arg(box->logoVersion));
    out.insert(QStringLiteral("user"), user);
    // The company appears only when the person belongs to one; co_manager is false when no person
    // record exists.
    if (Company *c = state.companyOfPerson(session.email))
        out.insert(QStringLiteral("company"), companyJson(state, *c, p && p->coManager));
    return out;
}

} // namespace sovra::standin
