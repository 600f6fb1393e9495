/*
 * Builds the account, two-step verification, company-domain and company-session records from JSON
 * answers through the json helpers, and writes domains and sessions back out as JSON. Each parse
 * fills a Fields struct and hands it to the record's constructor, so a record never changes after
 * it is built; CompanySession::copyWith makes a new session that differs only in its domains. A
 * company session comes from one of three paths: parse of a stored object, coManagerOf for a
 * co-manager, or fromHostingSignIn, which joins two service answers. CompanySession::toJson and
 * CompanyDomain::toJson write the same keys that their parse methods read, so a saved session can
 * be read back.
 */
#include "core/api/models/AccountRecords.h"

#include <cmath>

namespace sovra {

namespace {

// The text trimmed when it is not blank.
std::optional<QString> nonBlank(const std::optional<QString> &s)
{
    if (!s)
        return std::nullopt;
    QString t = s->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Writes an absent optional as JSON null rather than leaving the key out, so stored objects carry
// every key; the qint64 overload below does the same.
QJsonValue nullable(const std::optional<QString> &s)
{
    return s ? QJsonValue(*s) : QJsonValue(QJsonValue::Null);
}

QJsonValue nullable(const std::optional<qint64> &n)
{
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

// The "domains" array of an object, read as CompanyDomain records by json::list.
QList<CompanyDomain> domainsOf(const QJsonObject &json)
{
    return json::list<CompanyDomain>(json, "domains");
}

} // namespace

// ---- AccountInfo -----------------------------------------------------------

AccountInfo AccountInfo::parse(const QJsonObject &json)
{
    const QJsonObject account = json::object(json, "account");
    const QJsonObject user = json::object(json, "user");
    Fields f;
    // The address comes from "account" first; "user" stands in only when the account member is
    // absent, so {"account":{"email":"a@x"},"user":{"email":"b@x"}} gives "a@x".
    QJsonValue email = json::at(account, "email");
    if (json::isAbsent(email))
        email = json::at(user, "email");
    f.email = json::valueText(email);
    f.name = json::textOrNone(account, "name");
    f.displayName = json::textOrNone(user, "display_name");
    f.avatarUrl = json::textOrNone(user, "avatar_url");
    f.logoUrl = json::textOrNone(user, "logo_url");
    // The company member is kept as a whole JSON object, not parsed into a record.
    f.company = json::toObject(json::at(json, "company"));
    return AccountInfo(std::move(f));
}

QString AccountInfo::label() const
{
    // Blank values are skipped: a display name of "  " and a name of " Ann " give "Ann".
    if (auto d = nonBlank(m.displayName))
        return *d;
    if (auto n = nonBlank(m.name))
        return *n;
    return m.email;
}

// ---- Signature, two-step ---------------------------------------------------

Signature Signature::parse(const QJsonObject &json)
{
    return Signature({json::integer(json, "id", 0), json::text(json, "body")});
}

TwoFactorStatus TwoFactorStatus::parse(const QJsonObject &json)
{
    Fields f;
    f.enabled = json::flag(json, "enabled");
    f.pending = json::flag(json, "pending");
    // A missing count reads as 0 rather than none.
    f.recoveryCodesRemaining = json::integer(json, "recovery_codes_remaining", 0);
    return TwoFactorStatus(f);
}

TwoFactorEnrollment TwoFactorEnrollment::parse(const QJsonObject &json)
{
    Fields f;
    f.secret = json::text(json, "secret");
    const QJsonArray codes = json::array(json, "recovery_codes");
    f.recoveryCodes.reserve(codes.size());
    // Each code goes through valueText, so the list keeps the array's order and length.
    for (const QJsonValue c : codes)
        f.recoveryCodes.append(json::valueText(c));
    return TwoFactorEnrollment(std::move(f));
}

TwoFactorChallenge TwoFactorChallenge::parse(const QJsonObject &json)
{
    Fields f;
    f.challengeToken = json::text(json, "challenge_token");
    // Both the relative and the absolute expiry are read as sent; neither is computed from the
    // other.
    f.expiresIn = json::integer(json, "expires_in", 0);
    f.expiresAt = json::date(json, "expires_at");
    f.recoveryAvailable = json::flag(json, "recovery_available");
    return TwoFactorChallenge(std::move(f));
}

// ---- CompanyDomain ---------------------------------------------------------

CompanyDomain CompanyDomain::parse(const QJsonObject &json)
{
    Fields f;
    f.domain = json::text(json, "domain");
    f.plan = json::textOrNone(json, "plan");
    f.isEntitled = json::flagOn(json, "is_entitled");
    f.entitledUntil = json::date(json, "entitled_until");
    f.corvanaStatus = json::textOrNone(json, "corvana_status");
    // These two have no fallback and stay none when absent, while staffCount falls back to 0.
    f.corvanaServiceId = json::integer(json, "corvana_service_id");
    f.emailLimit = json::integer(json, "email_limit");
    f.staffCount = json::integer(json, "staff_count", 0);
    return CompanyDomain(std::move(f));
}

QJsonObject CompanyDomain::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("domain"), m.domain);
    o.insert(QLatin1StringView("plan"), nullable(m.plan));
    o.insert(QLatin1StringView("is_entitled"), m.isEntitled);
    // The entitlement date is written as local ISO text, or null when there is none.
    o.insert(QLatin1StringView("entitled_until"),
             m.entitledUntil ? QJsonValue(json::localIsoText(*m.entitledUntil)) : QJsonValue(QJsonValue::Null));
    o.insert(QLatin1StringView("corvana_service_id"), nullable(m.corvanaServiceId));
    o.insert(QLatin1StringView("email_limit"), nullable(m.emailLimit));
    o.insert(QLatin1StringView("staff_count"), m.staffCount);
    o.insert(QLatin1StringView("corvana_status"), nullable(m.corvanaStatus));
    return o;
}

// ---- CompanySession --------------------------------------------------------

std::optional<CompanySession> CompanySession::parse(const QJsonValue &value)
{
    // A non-object value gives none instead of a session.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    Fields f;
    // Missing or non-text members become empty strings, so the check below treats absent and empty
    // alike.
    f.jwt = json::textOrNone(json, "jwt").value_or(QString());
    f.token = json::textOrNone(json, "token").value_or(QString());
    f.email = json::textOrNone(json, "email").value_or(QString());
    f.coManager = json::flag(json, "co_manager");
    // The token and the address are always required; the hosting token may be empty only for a
    // co-manager. {"token":"t","email":"e","co_manager":true} passes, and the same object without
    // co_manager gives none.
    if ((f.jwt.isEmpty() && !f.coManager) || f.token.isEmpty() || f.email.isEmpty())
        return std::nullopt;
    f.name = json::textOrNone(json, "name");
    f.company = json::textOrNone(json, "company");
    f.corvanaUserId = json::integer(json, "corvana_user_id");
    f.domains = domainsOf(json);
    return CompanySession(std::move(f));
}

CompanySession CompanySession::coManagerOf(const QJsonObject &company, const QString &email,
                                           const std::optional<QString> &name, const QString &token)
{
    Fields f;
    // A co-manager session has no hosting token; jwt stays empty, which parse accepts because
    // coManager is set.
    f.coManager = true;
    f.token = token;
    f.email = email;
    f.name = name;
    f.company = json::textOrNone(company, "name");
    f.domains = domainsOf(company);
    return CompanySession(std::move(f));
}

namespace {

// The hosting provider's user id: a whole JSON number inside the 64-bit range, or a
// text holding an integer. A fractional or out-of-range number names no user.
std::optional<qint64> hostingUserId(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Only whole numbers pass: 42.0 goes on to json::toInt, and 42.5 gives none.
        if (std::trunc(d) != d)
            return std::nullopt;
        return json::toInt(v);
    }
    if (v.isString())
        return json::parseInt(v.toString());
    return std::nullopt;
}

std::optional<QString> nonEmptyText(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    // An empty string counts as absent, as does any non-string value.
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

} // namespace

std::optional<QString> CompanySession::hostingTokenOf(const QJsonObject &answer)
{
    return nonEmptyText(answer, QLatin1StringView("token"));
}

std::optional<CompanySession> CompanySession::fromHostingSignIn(const QJsonObject &answer,
                                                                const QJsonObject &exchange,
                                                                const QString &typedEmail)
{
    // The hosting token comes from the hosting answer and the mail service token from the exchange
    // answer; both are required.
    const std::optional<QString> jwt = hostingTokenOf(answer);
    const std::optional<QString> token = nonEmptyText(exchange, QLatin1StringView("token"));
    if (!jwt || !token)
        return std::nullopt;
    // Both answers come from services that have changed shape before: a member of the
    // wrong kind reads as absent here rather than failing a sign-in that succeeded.
    const QJsonObject user = json::objectOrEmpty(json::at(answer, "user"));
    const QJsonObject company = json::objectOrEmpty(json::at(exchange, "company"));

    Fields f;
    f.coManager = false;
    f.jwt = *jwt;
    f.token = *token;
    // The user map's address wins; otherwise typedEmail fills in, so parse's non-empty address
    // rule still holds after a round trip through storage.
    f.email = nonEmptyText(user, QLatin1StringView("email")).value_or(typedEmail);
    const QJsonValue fullName = json::at(user, "full_name");
    // A string full_name is taken as is, even when empty. Otherwise name and surname are joined; a
    // non-string part reads as empty text, so a name of "Ann" with no surname gives "Ann", and
    // both missing give an empty string rather than none.
    if (fullName.isString())
        f.name = fullName.toString();
    else
        f.name = (json::at(user, "name").toString() + u' ' + json::at(user, "surname").toString()).trimmed();
    const QJsonValue companyName = json::at(company, "name");
    const QJsonValue userCompany = json::at(user, "company_name");
    // The exchange's company name is used first, then the user's company_name; when neither is a
    // string, the company stays none.
    if (companyName.isString())
        f.company = companyName.toString();
    else if (userCompany.isString())
        f.company = userCompany.toString();
    // The user's id is 42 for both 42 and "42", and none for 42.5 or any other kind.
    f.corvanaUserId = hostingUserId(json::at(user, "id"));
    const QJsonValue domains = json::at(company, "domains");
    // Domains are read only when the member is an array; otherwise the list stays empty.
    if (domains.isArray())
        f.domains = json::records(domains, "domains", [](const QJsonObject &d) { return CompanyDomain::parse(d); });
    return CompanySession(std::move(f));
}

bool CompanySession::sameSessionAs(const CompanySession &other) const
{
    // Name, company, user id and domains are left out of the comparison.
    return m.coManager == other.m.coManager && m.jwt == other.m.jwt && m.token == other.m.token
        && m.email == other.m.email;
}

QJsonObject CompanySession::toJson() const
{
    QJsonArray domains;
    for (const CompanyDomain &d : m.domains)
        domains.append(d.toJson());
    QJsonObject o;
    o.insert(QLatin1StringView("jwt"), m.jwt);
    o.insert(QLatin1StringView("token"), m.token);
    o.insert(QLatin1StringView("email"), m.email);
    o.insert(QLatin1StringView("name"), nullable(m.name));
    o.insert(QLatin1StringView("company"), nullable(m.company));
    o.insert(QLatin1StringView("corvana_user_id"), nullable(m.corvanaUserId));
    o.insert(QLatin1StringView("domains"), domains);
    // The flag is written only when set, so hosting sessions carry no co_manager key.
    if (m.coManager)
        o.insert(QLatin1StringView("co_manager"), true);
    return o;
}

CompanySession CompanySession::copyWith(const Changes &c) const
{
    // Every field is copied and only the domains are replaced when given, so the tokens and
    // address stay equal and sameSessionAs still holds.
    Fields f = m;
    if (c.domains)
        f.domains = *c.domains;
    return CompanySession(std::move(f));
}

QString CompanySession::label() const
{
    // A company of " Acme " wins over any person name and gives "Acme".
    if (auto c = nonBlank(m.company))
        return *c;
    if (auto n = nonBlank(m.name))
        return *n;
    return m.email;
}

QString CompanySession::toString() const
{
    return QStringLiteral("CompanySession(") + m.email + u')';
}

QDebug operator<<(QDebug dbg, const CompanySession &session)
{
    // The saver restores the stream's quoting and spacing when it goes out of scope, so noquote
    // and nospace affect only this output.
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << session.toString();
    return dbg;
}

} // namespace sovra
