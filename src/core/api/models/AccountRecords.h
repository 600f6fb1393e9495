#pragma once

// Records of the signed-in person, of two-step verification and of the
// company manager's session.

#include "core/api/models/JsonRead.h"
#include "core/api/models/QmlRecords.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace sovra {

// The profile of a signed-in mailbox user ("account", "user" and "company").
class AccountInfo
{
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant displayName READ qmlDisplayName CONSTANT)
    Q_PROPERTY(QVariant avatarUrl READ qmlAvatarUrl CONSTANT)
    Q_PROPERTY(QVariant logoUrl READ qmlLogoUrl CONSTANT)
    Q_PROPERTY(QVariant company READ qmlCompany CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    struct Fields
    {
        QString email;
        std::optional<QString> name;
        std::optional<QString> displayName;
        std::optional<QString> avatarUrl;
        std::optional<QString> logoUrl;
        std::optional<QJsonObject> company;
    };

    AccountInfo() = default;
    explicit AccountInfo(Fields f) : m(std::move(f)) {}
    static AccountInfo parse(const QJsonObject &json);

    const QString &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &displayName() const { return m.displayName; }
    const std::optional<QString> &avatarUrl() const { return m.avatarUrl; }
    const std::optional<QString> &logoUrl() const { return m.logoUrl; }
    // The top-level "company" object, handed on whole.
    const std::optional<QJsonObject> &company() const { return m.company; }
    // Display name, else name (both trimmed, when not blank), else the address.
    QString label() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlName() const { return toVariant(m.name); }
    QVariant qmlDisplayName() const { return toVariant(m.displayName); }
    QVariant qmlAvatarUrl() const { return toVariant(m.avatarUrl); }
    QVariant qmlLogoUrl() const { return toVariant(m.logoUrl); }
    QVariant qmlCompany() const { return m.company ? QVariant(m.company->toVariantMap()) : QVariant(); }
    Fields m;
};

// One stored mail signature.
class Signature
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString body;
    };

    Signature() = default;
    explicit Signature(Fields f) : m(std::move(f)) {}
    static Signature parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    const QString &body() const { return m.body; }
    const Fields &fields() const { return m; }

private:
    Fields m;
};

// The state of two-step verification of the account.
class TwoFactorStatus
{
    Q_GADGET
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(bool pending READ pending CONSTANT)
    Q_PROPERTY(qint64 recoveryCodesRemaining READ recoveryCodesRemaining CONSTANT)
public:
    struct Fields
    {
        bool enabled = false;
        bool pending = false;
        qint64 recoveryCodesRemaining = 0;
    };

    TwoFactorStatus() = default;
    explicit TwoFactorStatus(Fields f) : m(std::move(f)) {}
    static TwoFactorStatus parse(const QJsonObject &json);

    bool enabled() const { return m.enabled; }
    // An enrolment was started and not yet confirmed.
    bool pending() const { return m.pending; }
    qint64 recoveryCodesRemaining() const { return m.recoveryCodesRemaining; }
    const Fields &fields() const { return m; }

private:
    Fields m;
};

// The answer to starting a two-step enrolment. Never stored.
class TwoFactorEnrollment
{
    Q_GADGET
    Q_PROPERTY(QString secret READ secret CONSTANT)
    Q_PROPERTY(QStringList recoveryCodes READ recoveryCodes CONSTANT)
public:
    struct Fields
    {
        QString secret;
        QStringList recoveryCodes;
    };

    TwoFactorEnrollment() = default;
    explicit TwoFactorEnrollment(Fields f) : m(std::move(f)) {}
    static TwoFactorEnrollment parse(const QJsonObject &json);

    const QString &secret() const { return m.secret; }
    const QStringList &recoveryCodes() const { return m.recoveryCodes; }
    const Fields &fields() const { return m; }

private:
    Fields m;
};

// The pending second step of a sign-in.
class TwoFactorChallenge
{
    Q_GADGET
    Q_PROPERTY(qint64 expiresIn READ expiresIn CONSTANT)
    Q_PROPERTY(QVariant expiresAt READ qmlExpiresAt CONSTANT)
    Q_PROPERTY(bool recoveryAvailable READ recoveryAvailable CONSTANT)
public:
    struct Fields
    {
        QString challengeToken;
        qint64 expiresIn = 0;
        std::optional<QDateTime> expiresAt;
        bool recoveryAvailable = false;
    };

    TwoFactorChallenge() = default;
    explicit TwoFactorChallenge(Fields f) : m(std::move(f)) {}
    static TwoFactorChallenge parse(const QJsonObject &json);

    const QString &challengeToken() const { return m.challengeToken; }
    qint64 expiresIn() const { return m.expiresIn; }
    const std::optional<QDateTime> &expiresAt() const { return m.expiresAt; }
    bool recoveryAvailable() const { return m.recoveryAvailable; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlExpiresAt() const { return toVariant(m.expiresAt); }
    Fields m;
};

// One domain of the company.
class CompanyDomain
{
    Q_GADGET
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QVariant plan READ qmlPlan CONSTANT)
    Q_PROPERTY(bool isEntitled READ isEntitled CONSTANT)
    Q_PROPERTY(QVariant entitledUntil READ qmlEntitledUntil CONSTANT)
    Q_PROPERTY(QVariant corvanaStatus READ qmlCorvanaStatus CONSTANT)
    Q_PROPERTY(QVariant corvanaServiceId READ qmlCorvanaServiceId CONSTANT)
    Q_PROPERTY(QVariant emailLimit READ qmlEmailLimit CONSTANT)
    Q_PROPERTY(qint64 staffCount READ staffCount CONSTANT)
    Q_PROPERTY(bool isPendingOrder READ isPendingOrder CONSTANT)
public:
    struct Fields
    {
        QString domain;
        std::optional<QString> plan;
        bool isEntitled = true;
        std::optional<QDateTime> entitledUntil;
        std::optional<QString> corvanaStatus;
        std::optional<qint64> corvanaServiceId;
        std::optional<qint64> emailLimit;
        qint64 staffCount = 0;
    };

    CompanyDomain() = default;
    explicit CompanyDomain(Fields f) : m(std::move(f)) {}
    static CompanyDomain parse(const QJsonObject &json);
    QJsonObject toJson() const;

    const QString &domain() const { return m.domain; }
    const std::optional<QString> &plan() const { return m.plan; }
    bool isEntitled() const { return m.isEntitled; }
    const std::optional<QDateTime> &entitledUntil() const { return m.entitledUntil; }
    const std::optional<QString> &corvanaStatus() const { return m.corvanaStatus; }
    const std::optional<qint64> &corvanaServiceId() const { return m.corvanaServiceId; }
    const std::optional<qint64> &emailLimit() const { return m.emailLimit; }
    qint64 staffCount() const { return m.staffCount; }
    // An ordered hosting package that is not active yet (exact comparison).
    bool isPendingOrder() const { return m.corvanaStatus && (*m.corvanaStatus == u"waiting" || *m.corvanaStatus == u"pending"); }
    const Fields &fields() const { return m; }

private:
    QVariant qmlPlan() const { return toVariant(m.plan); }
    QVariant qmlEntitledUntil() const { return toVariant(m.entitledUntil); }
    QVariant qmlCorvanaStatus() const { return toVariant(m.corvanaStatus); }
    QVariant qmlCorvanaServiceId() const { return toVariant(m.corvanaServiceId); }
    QVariant qmlEmailLimit() const { return toVariant(m.emailLimit); }
    Fields m;
};

// The session of a company manager: a hosting session (hosting token set) or
// a co-manager session (empty hosting token, the mailbox's token). Stored in
// protected storage through toJson and parse. The tokens are not exposed to
// QML and never appear in its text form.
class CompanySession
{
    Q_GADGET
    Q_PROPERTY(bool coManager READ coManager CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant company READ qmlCompany CONSTANT)
    Q_PROPERTY(QVariant corvanaUserId READ qmlCorvanaUserId CONSTANT)
    Q_PROPERTY(QVariantList domains READ qmlDomains CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    struct Fields
    {
        bool coManager = false;
        QString jwt;
        QString token;
        QString email;
        std::optional<QString> name;
        std::optional<QString> company;
        std::optional<qint64> corvanaUserId;
        QList<CompanyDomain> domains;
    };
    struct Changes
    {
        std::optional<QList<CompanyDomain>> domains;
    };

    CompanySession() = default;
    explicit CompanySession(Fields f) : m(std::move(f)) {}

    // None for a value that is not an object and for a session without its
    // tokens or address (a hosting token or the co-manager flag, the mail
    // service token and the address are required).
    static std::optional<CompanySession> parse(const QJsonValue &json);
    // A co-manager session from the "company" object of a sign-in or profile answer.
    static CompanySession coManagerOf(const QJsonObject &company, const QString &email,
                                      const std::optional<QString> &name, const QString &token);
    // The hosting token of a hosting sign-in or registration answer: its "token"
    // when that is a non-empty text, else none.
    static std::optional<QString> hostingTokenOf(const QJsonObject &answer);
    // The hosting session that a hosting sign-in opens, from the hosting API's answer
    // (its token and "user" map) and the mail service's answer to the exchange of that
    // token (its token and "company" map). None when either token is missing or empty.
    // `typedEmail` stands in for a user map without an address, so that the session
    // still reads back from storage.
    static std::optional<CompanySession> fromHostingSignIn(const QJsonObject &answer, const QJsonObject &exchange,
                                                           const QString &typedEmail);
    // Two values are the same session when they carry the same tokens and address
    // (refreshed domains or a re-read name leave it the same session).
    bool sameSessionAs(const CompanySession &other) const;
    QJsonObject toJson() const;
    CompanySession copyWith(const Changes &c) const;

    bool coManager() const { return m.coManager; }
    // The hosting provider's token; empty for a co-manager.
    const QString &jwt() const { return m.jwt; }
    // The mail service's bearer token of the company session.
    const QString &token() const { return m.token; }
    const QString &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &company() const { return m.company; }
    const std::optional<qint64> &corvanaUserId() const { return m.corvanaUserId; }
    const QList<CompanyDomain> &domains() const { return m.domains; }
    // Company name, else person name (both trimmed, when not blank), else the address.
    QString label() const;
    // "CompanySession(<email>)": never shows a token.
    QString toString() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlName() const { return toVariant(m.name); }
    QVariant qmlCompany() const { return toVariant(m.company); }
    QVariant qmlCorvanaUserId() const { return toVariant(m.corvanaUserId); }
    QVariantList qmlDomains() const { return toVariantList(m.domains); }
    Fields m;
};

QDebug operator<<(QDebug dbg, const CompanySession &session);

} // namespace sovra
