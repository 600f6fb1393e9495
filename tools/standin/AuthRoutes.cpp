// Mail-service sign-in and account security: password and two-step sign-in, the exchange of a
// hosting token, sessions, password change, two-step enrolment and account deletion.
#include "Json.h"
#include "Routes.h"
#include "Totp.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace sovra::standin {

namespace {

// Failed password attempts allowed per normalised email before /auth/login answers 429; the count
// lives in failedLogins and is cleared only by a successful sign-in or by reaching the second
// step.
const int kMaxFailedLogins = 5;
// Wrong codes allowed per challenge, counted in Challenge::failures rather than per address; a new
// password sign-in opens a fresh challenge with its own count.
const int kMaxChallengeFailures = 5;

// Labels a new session with the client's trimmed device_name, or with the raw User-Agent header
// when that field is missing or blank, so the label can end up empty.
QString deviceOf(const RouteContext &ctx)
{
    const QString device = ctx.body().value(QStringLiteral("device_name")).toString().trimmed();
    if (!device.isEmpty())
        return device;
    return QString::fromUtf8(ctx.request.header("User-Agent"));
}

// Makes eight codes of eight characters, with a dash before the fifth, such as "ABCD-EFGH" (9
// characters); the challenge route upper-cases what the user types, so entry is case-insensitive.
QStringList newRecoveryCodes()
{
    // 32 characters, so bounded(32) below picks each one with equal chance from the system
    // generator.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QStringList codes;
    for (int i = 0; i < 8; ++i) {
        QString code;
        for (int k = 0; k < 8; ++k) {
            if (k == 4)
                code += u'-';
            code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(32)]);
        }
        codes << code;
    }
    return codes;
}

// The device label is sent under both "device" and "name"; is_current compares tokens, so only the
// caller's own session is marked.
QJsonObject sessionJson(const Session &s, const QString &currentToken)
{
    return QJsonObject{{QStringLiteral("id"), s.id},
                       {QStringLiteral("device"), s.device},
                       {QStringLiteral("name"), s.device},
                       {QStringLiteral("ip"), s.ip},
                       {QStringLiteral("created_at"), json::time(s.createdAt)},
                       {QStringLiteral("last_used_at"), json::time(s.lastUsedAt)},
                       {QStringLiteral("is_current"), s.token == currentToken}};
}

// Opens a mailbox session after a correct password or second step.
ScriptedReply finishSignIn(DemoState &state, const QString &email, const QString &device)
{
    // Looked up again here because the two-step path reaches this point from a challenge, not from
    // a mailbox it already holds.
    Mailbox *box = state.mailbox(email);
    if (box)
        box->signedInEver = true;
    // Clearing the counter here also covers the two-step path, where the count was already dropped
    // when the challenge opened.
    state.failedLogins.remove(email);
    if (Person *p = state.person(email))
        p->lastSeen = QDateTime::currentDateTimeUtc();
    // The returned reference goes straight into signInAnswer, which is expected to include the new
    // token.
    Session &session = state.openSession(Session::Kind::Mailbox, email, device);
    return envelope::ok(signInAnswer(state, session));
}

} // namespace

// Every handler captures st by reference, so the DemoState must outlive the Router and every
// request it serves.
void registerAuthRoutes(Router &r, DemoState &st)
{
    // --- sign-in ---------------------------------------------------------------------------
    r.post(kMail + "/auth/login", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
        const QString password = body.value(QStringLiteral("password")).toString();
        // Field errors are collected first so that both can be reported together; the headline
        // message is the first array in the object's key order, so an email error wins over a
        // password error.
        QJsonObject errors;
        if (email.isEmpty())
            errors.insert(QStringLiteral("email"), QJsonArray{QStringLiteral("The email field is required.")});
        else if (!QRegularExpression(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$")).match(email).hasMatch())
            errors.insert(QStringLiteral("email"), QJsonArray{QStringLiteral("The email must be a valid email address.")});
        if (password.isEmpty())
            errors.insert(QStringLiteral("password"), QJsonArray{QStringLiteral("The password field is required.")});
        if (!errors.isEmpty())
            return envelope::validation(errors, errors.begin().value().toArray().first().toString());

        // Checked before the password, so once five failures are recorded even the right password
        // gets 429 until the counter is cleared.
        if (st.failedLogins.value(email) >= kMaxFailedLogins) {
            ScriptedReply busy = envelope::error(429, QStringLiteral("Too many sign-in attempts. Please try again in a minute."),
                                                 QStringLiteral("too_many_attempts"));
            busy.headers << qMakePair(QByteArray("Retry-After"), QByteArray("60"));
            return busy;
        }
        Mailbox *box = st.mailbox(email);
        // The same answer for an unknown address and a wrong password.
        if (!box || !sameSecret(box->password, password)) {
            // Counted for unknown addresses too, so probing a missing mailbox is throttled exactly
            // like a real one.
            st.failedLogins[email] += 1;
            return envelope::validation(QStringLiteral("email"),
                                        QStringLiteral("These credentials do not match our records."),
                                        QStringLiteral("invalid_credentials"));
        }
        if (box->twoFactorEnabled) {
            // The password was right, so the address counter resets; from here on only the
            // challenge's own failure count limits guessing.
            st.failedLogins.remove(email);
            Challenge &c = st.openChallenge(email, deviceOf(ctx));
            // The client must send challenge_token back to /2fa/challenge; recovery_available
            // tells it whether offering recovery-code entry makes sense.
            return envelope::ok(QJsonObject{
                {QStringLiteral("two_factor_required"), true},
                {QStringLiteral("challenge_token"), c.token},
                {QStringLiteral("expires_in"), 300},
                {QStringLiteral("expires_at"), json::time(c.expiresAt)},
                {QStringLiteral("recovery_available"), !box->recoveryCodes.isEmpty()},
                {QStringLiteral("message"), QStringLiteral("Enter the code from your authenticator app.")},
            });
        }
        return finishSignIn(st, email, deviceOf(ctx));
    });

    r.post(kMail + "/2fa/challenge", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const QString token = body.value(QStringLiteral("challenge_token")).toString();
        const QString code = body.value(QStringLiteral("code")).toString().trimmed();
        // Upper-cased so "abcd-efgh" matches a stored "ABCD-EFGH"; the dash must still be typed.
        const QString recovery = body.value(QStringLiteral("recovery_code")).toString().trimmed().toUpper();
        Challenge *c = st.challenge(token);
        if (!c) {
            return envelope::error(422, QStringLiteral("This sign-in attempt is no longer valid. Please sign in again."),
                                   QStringLiteral("two_factor_challenge_invalid"));
        }
        // An expired challenge is dropped at once, so a later retry with the same token gets the
        // "no longer valid" answer instead.
        if (c->expiresAt <= QDateTime::currentDateTimeUtc()) {
            st.dropChallenge(token);
            return envelope::error(422, QStringLiteral("The time for the code has run out. Please sign in again."),
                                   QStringLiteral("two_factor_challenge_expired"));
        }
        // Not dropped at the cap: the challenge keeps answering 429 until it expires, when the
        // check above removes it.
        if (c->failures >= kMaxChallengeFailures) {
            ScriptedReply busy = envelope::error(429, QStringLiteral("Too many wrong codes."),
                                                 QStringLiteral("too_many_attempts"));
            busy.headers << qMakePair(QByteArray("Retry-After"), QByteArray("30"));
            return busy;
        }
        if (code.isEmpty() && recovery.isEmpty())
            return envelope::validation(QStringLiteral("code"), QStringLiteral("Enter the code."));
        // The mailbox may have been deleted while the challenge was open; the challenge is then
        // useless and is removed.
        Mailbox *box = st.mailbox(c->email);
        if (!box) {
            st.dropChallenge(token);
            return envelope::error(422, QStringLiteral("This sign-in attempt is no longer valid."),
                                   QStringLiteral("two_factor_challenge_invalid"));
        }
        bool ok = false;
        // When both fields are sent, the authenticator code is checked and the recovery code is
        // ignored.
        if (!code.isEmpty()) {
            ok = totp::verify(box->totpSecret, code);
        } else {
            const qsizetype at = box->recoveryCodes.indexOf(recovery);
            if (at >= 0) {
                box->recoveryCodes.removeAt(at); // a recovery code works once
                ok = true;
            }
        }
        // The error names whichever field was actually tried, so the client can highlight the
        // right input.
        if (!ok) {
            ++c->failures;
            const QString field = code.isEmpty() ? QStringLiteral("recovery_code") : QStringLiteral("code");
            return envelope::validation(field, code.isEmpty() ? QStringLiteral("This recovery code is not valid.")
                                                              : QStringLiteral("The code is not valid."),
                                        QStringLiteral("two_factor_code_invalid"));
        }
        // Copied before dropChallenge because c points into state storage that dropping removes;
        // reading c afterwards would use a dangling pointer.
        const QString email = c->email;
        const QString device = c->device;
        st.dropChallenge(token);
        return finishSignIn(st, email, device);
    });

    // The exchange of a hosting token for a session of the company.
    r.post(kMail + "/auth/corvana", [&st](const RouteContext &ctx) {
        const QString jwt = ctx.body().value(QStringLiteral("jwt")).toString();
        // Looked up by the whole token string; an empty or missing jwt gives the same 422 as an
        // unknown one.
        HostingUser *user = st.hostingUserByToken(jwt);
        if (!user) {
            return envelope::error(422, QStringLiteral("The hosting session is not valid. Please sign in again."),
                                   QStringLiteral("corvana_token_invalid"), QStringLiteral("jwt"));
        }
        // The first exchange for a hosting user creates its company; later exchanges find it
        // through hostingUserId and reuse it.
        Company *company = st.companyOfHostingUser(user->id);
        if (!company) {
            Company c;
            c.id = st.nextId("company");
            // With no company name the person's name is used, e.g. name "A" and an empty surname
            // give "A" after trimming.
            c.name = user->companyName.isEmpty() ? (user->name + u' ' + user->surname).trimmed() : user->companyName;
            c.hostingUserId = user->id;
            st.companies << c;
            // Taken after the append, because a pointer to the local c would not refer to the
            // stored copy.
            company = &st.companies.last();
        }
        Session &session = st.openSession(Session::Kind::Company, user->email, deviceOf(ctx));
        // Set on the reference openSession returned, since company sessions are told apart by
        // companyId in /auth/me, the session routes and deletion.
        session.companyId = company->id;
        session.hostingUserId = user->id;
        return envelope::ok(QJsonObject{
            {QStringLiteral("token"), session.token},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("company"), companyJson(st, *company, false)},
            {QStringLiteral("user"), QJsonObject{{QStringLiteral("email"), user->email},
                                                 {QStringLiteral("name"), (user->name + u' ' + user->surname).trimmed()}}},
        });
    });

    r.get(kMail + "/auth/me", authed(st, [&st](const RouteContext &, Session &s) {
        // The same body a sign-in returns, minus the token fields, so this route never echoes the
        // bearer token back.
        QJsonObject answer = signInAnswer(st, s);
        answer.remove(QStringLiteral("token"));
        answer.remove(QStringLiteral("token_type"));
        if (s.kind == Session::Kind::Company) {
            // A company that no longer exists is silently left out rather than failing the
            // request.
            if (Company *c = st.company(s.companyId))
                answer.insert(QStringLiteral("company"), companyJson(st, *c, false));
        }
        return envelope::ok(answer);
    }));

    r.post(kMail + "/auth/logout", authed(st, [&st](const RouteContext &, Session &s) {
        // Ends only the calling session; other devices stay signed in.
        st.endSession(s.token);
        return envelope::noContent();
    }));

    // --- password --------------------------------------------------------------------------
    r.post(kMail + "/password", withMailbox(st, [&st](const RouteContext &ctx, Session &s, Mailbox &box) {
        const QJsonObject body = ctx.body();
        const QString current = body.value(QStringLiteral("current_password")).toString();
        const QString next = body.value(QStringLiteral("new_password")).toString();
        const QString confirm = body.value(QStringLiteral("new_password_confirmation")).toString();
        // Checks run in this order and only the first failure is reported, so a wrong current
        // password hides any problem with the new one.
        if (!sameSecret(box.password, current))
            return envelope::validation(QStringLiteral("current_password"), QStringLiteral("The current password is not correct."));
        // Length is counted in UTF-16 code units, so "pässwörd" counts as 8.
        if (next.size() < 8)
            return envelope::validation(QStringLiteral("new_password"), QStringLiteral("The new password must be at least 8 characters."));
        if (next == current)
            return envelope::validation(QStringLiteral("new_password"), QStringLiteral("The new password must differ from the current one."));
        if (next != confirm)
            return envelope::validation(QStringLiteral("new_password_confirmation"), QStringLiteral("The passwords do not match."));
        box.password = next;
        // The caller's token is passed in and the count endSessionsOf reports goes back as
        // sessions_closed, so the client sees how many other sessions were affected.
        const int closed = st.endSessionsOf(box.email, s.token);
        return envelope::ok(QJsonObject{{QStringLiteral("sessions_closed"), closed}});
    }));

    // --- two-step verification -------------------------------------------------------------
    r.get(kMail + "/2fa", withMailbox(st, [](const RouteContext &, Session &, Mailbox &box) {
        return envelope::ok(QJsonObject{
            {QStringLiteral("enabled"), box.twoFactorEnabled},
            {QStringLiteral("pending"), box.twoFactorPending},
            {QStringLiteral("recovery_codes_remaining"), box.twoFactorEnabled ? int(box.recoveryCodes.size()) : 0},
            {QStringLiteral("confirmed_at"), json::time(box.twoFactorConfirmedAt)},
        });
    }));

    r.post(kMail + "/2fa/enroll", withMailbox(st, [](const RouteContext &, Session &, Mailbox &box) {
        // Only an enabled account is refused; enrolling again while one is pending replaces the
        // pending secret and codes, so the earlier ones stop working.
        if (box.twoFactorEnabled) {
            return envelope::error(422, QStringLiteral("Two-step verification is already on."),
                                   QStringLiteral("two_factor_already_enabled"));
        }
        QByteArray raw(20, '\0');
        // Five 32-bit words fill the 20 bytes, and Base32 turns 160 bits into 32 characters.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), 5);
        box.pendingSecret = totp::base32Encode(raw);
        box.twoFactorPending = true;
        // Recovery codes are issued now, shown once in this reply, and kept even if the enrolment
        // is never confirmed.
        box.recoveryCodes = newRecoveryCodes();
        const QString issuer = QStringLiteral("Sovra");
        QJsonArray codes;
        for (const QString &c : box.recoveryCodes)
            codes.append(c);
        return envelope::ok(QJsonObject{
            {QStringLiteral("secret"), box.pendingSecret},
            {QStringLiteral("recovery_codes"), codes},
            {QStringLiteral("otpauth_uri"), QStringLiteral("otpauth://totp/%1:%2?secret=%3&issuer=%1&algorithm=SHA1&digits=6&period=30")
                                                 .arg(issuer, QString::fromLatin1(QUrl::toPercentEncoding(box.email)), box.pendingSecret)},
            {QStringLiteral("account"), box.email},
            {QStringLiteral("issuer"), issuer},
            {QStringLiteral("algorithm"), QStringLiteral("SHA1")},
            {QStringLiteral("digits"), 6},
            {QStringLiteral("period"), 30},
        });
    }));

    r.post(kMail + "/2fa/confirm", withMailbox(st, [](const RouteContext &ctx, Session &, Mailbox &box) {
        const QString code = ctx.body().value(QStringLiteral("code")).toString().trimmed();
        // Requires an enrolment from /2fa/enroll; confirming twice fails because the first success
        // clears the pending state.
        if (!box.twoFactorPending || box.pendingSecret.isEmpty()) {
            return envelope::error(422, QStringLiteral("Start the set-up first."), QStringLiteral("two_factor_not_pending"));
        }
        if (!totp::verify(box.pendingSecret, code))
            return envelope::validation(QStringLiteral("code"), QStringLiteral("The code is not valid."), QStringLiteral("two_factor_code_invalid"));
        // The pending secret becomes the one /2fa/challenge verifies against, and only now does
        // sign-in start asking for a second step.
        box.totpSecret = box.pendingSecret;
        box.pendingSecret.clear();
        box.twoFactorPending = false;
        box.twoFactorEnabled = true;
        box.twoFactorConfirmedAt = QDateTime::currentDateTimeUtc();
        return envelope::ok(QJsonObject{{QStringLiteral("enabled"), true}});
    }));

    r.post(kMail + "/2fa/disable", withMailbox(st, [](const RouteContext &ctx, Session &s, Mailbox &box) {
        const QJsonObject body = ctx.body();
        // A mailbox's own session turns two-step off only with its password.
        if (s.kind == Session::Kind::Mailbox && !body.contains(QStringLiteral("password"))) {
            return envelope::validation(QStringLiteral("password"), QStringLiteral("The password field is required."));
        }
        // A company session may omit the password, but if it sends one it must still be correct.
        if (body.contains(QStringLiteral("password"))
            && !sameSecret(box.password, body.value(QStringLiteral("password")).toString())) {
            return envelope::validation(QStringLiteral("password"), QStringLiteral("The password is not correct."));
        }
        // Every two-step field is reset, including remaining recovery codes, so a later enrolment
        // starts from nothing.
        box.twoFactorEnabled = false;
        box.twoFactorPending = false;
        box.totpSecret.clear();
        box.pendingSecret.clear();
        box.recoveryCodes.clear();
        box.twoFactorConfirmedAt = QDateTime();
        return envelope::ok(QJsonObject{{QStringLiteral("enabled"), false}});
    }));

    // --- sessions --------------------------------------------------------------------------
    r.get(kMail + "/sessions", authed(st, [&st](const RouteContext &, Session &s) {
        QJsonArray out;
        // Lists only sessions of the caller's email and kind, so mailbox and company sessions
        // under one address are kept apart.
        for (const Session *other : st.sessionsOf(s.email, s.kind))
            out.append(sessionJson(*other, s.token));
        return envelope::ok(out);
    }));

    r.del(kMail + "/sessions/{id}", authed(st, [&st](const RouteContext &ctx, Session &s) {
        Session *target = st.sessionById(ctx.param(QStringLiteral("id")));
        // A session of another email or kind gets the same 404 as a missing id, so ids of other
        // accounts cannot be confirmed; the caller may end its own session this way.
        if (!target || target->email != s.email || target->kind != s.kind)
            return envelope::error(404, QStringLiteral("Session not found."));
        st.endSession(target->token);
        return envelope::noContent();
    }));

    r.post(kMail + "/sessions/revoke-others", authed(st, [&st](const RouteContext &, Session &s) {
        // The predicate uses these copies instead of reading through s while st.sessions is being
        // reshuffled by removeIf.
        const QString keep = s.token;
        const QString email = s.email;
        const Session::Kind kind = s.kind;
        const auto before = st.sessions.size();
        st.sessions.removeIf([&](const Session &o) { return o.email == email && o.kind == kind && o.token != keep; });
        // The count is the drop in list size, so it covers exactly the sessions the predicate
        // removed.
        return envelope::ok(QJsonObject{{QStringLiteral("revoked"), int(before - st.sessions.size())}});
    }));

    // --- deleting the account --------------------------------------------------------------
    r.del(kMail + "/me", authed(st, [&st](const RouteContext &ctx, Session &s) {
        // Only a JSON true passes; "true" as a string or 1 is refused.
        if (ctx.body().value(QStringLiteral("confirm")) != QJsonValue(true))
            return envelope::validation(QStringLiteral("confirm"), QStringLiteral("Please confirm the deletion."));
        if (s.kind == Session::Kind::Company) {
            // The hosting account and its company leave; its people stay without administration.
            const int userId = s.hostingUserId;
            const int companyId = s.companyId;
            // Hosting tokens go first so the same JWT cannot be exchanged again; the company
            // itself stays, with hostingUserId reset to 0.
            st.hostingTokens.removeIf([&](const HostingToken &t) { return t.userId == userId; });
            st.sessions.removeIf([&](const Session &o) { return o.kind == Session::Kind::Company && o.companyId == companyId; });
            st.hostingUsers.removeIf([&](const HostingUser &u) { return u.id == userId; });
            if (Company *c = st.company(companyId))
                c->hostingUserId = 0;
            return envelope::ok(QJsonObject{{QStringLiteral("deleted"), true}, {QStringLiteral("corvana_account"), true}});
        }
        const QString email = s.email;
        // Matches on email alone, so company sessions of a hosting user with the same address are
        // ended as well.
        st.sessions.removeIf([&](const Session &o) { return o.email == email; });
        // The person record stays and is only marked as having no mailbox.
        st.mailboxes.remove(email);
        if (Person *p = st.person(email))
            p->hasMailbox = false;
        return envelope::ok(QJsonObject{{QStringLiteral("deleted"), true}, {QStringLiteral("corvana_account"), false}});
    }));
}

} // namespace sovra::standin
