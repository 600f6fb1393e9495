/*
 * Builds each new session state and answers who is signed in. copyWith copies the old state and
 * applies only the changes given; the lookups search the stored mailboxes first, then the company
 * session, comparing addresses through sameMailbox rather than by plain string equality.
 */
#include "AuthState.h"

#include "core/storage/MailboxAddress.h"

namespace sovra {

QString authStageName(AuthStage stage)
{
    switch (stage) {
    case AuthStage::checking: return QStringLiteral("checking");
    case AuthStage::loggedOut: return QStringLiteral("loggedOut");
    case AuthStage::twoFactor: return QStringLiteral("twoFactor");
    case AuthStage::loggedIn: return QStringLiteral("loggedIn");
    }
    // Reached only for a value outside the four stages.
    return QStringLiteral("checking");
}

AuthState AuthState::copyWith(const AuthChanges &c) const
{
    // Each clear flag is applied after its value, so with both company and clearCompany set the
    // result has no company.
    AuthState s = *this;
    if (c.company)
        s.company = c.company;
    if (c.clearCompany)
        s.company.reset();
    if (c.stage)
        s.stage = *c.stage;
    if (c.account)
        s.account = c.account;
    if (c.accounts)
        s.accounts = *c.accounts;
    if (c.activeEmail)
        s.activeEmail = c.activeEmail;
    if (c.challenge)
        s.challenge = c.challenge;
    if (c.clearChallenge)
        s.challenge.reset();
    if (c.notice)
        s.notice = c.notice;
    if (c.clearNotice)
        s.notice.reset();
    if (c.busy)
        s.busy = *c.busy;
    if (c.error)
        s.error = c.error;
    if (c.clearError)
        s.error.reset();
    if (c.addingAccount)
        s.addingAccount = *c.addingAccount;
    if (c.sessionKey)
        s.sessionKey = *c.sessionKey;
    if (c.restoreError)
        s.restoreError = c.restoreError;
    if (c.clearRestoreError)
        s.restoreError.reset();
    return s;
}

bool AuthState::isManagerView() const
{
    const QString active = activeEmail.value_or(QString());
    for (const StoredAccount &a : accounts)
        if (a.managerView() && sameMailbox(a.email(), active))
            return true;
    return false;
}

QString AuthState::activeAddress() const
{
    if (activeEmail)
        return *activeEmail;
    return company ? company->email() : QString();
}

std::optional<QString> AuthState::activeToken() const
{
    if (activeEmail) {
        // An active mailbox missing from accounts gives none, even when the company session holds
        // a token.
        for (const StoredAccount &a : accounts)
            if (sameMailbox(a.email(), *activeEmail))
                return a.token().isEmpty() ? std::nullopt : std::optional<QString>(a.token());
        return std::nullopt;
    }
    if (company && !company->token().isEmpty())
        return company->token();
    return std::nullopt;
}

std::optional<QString> AuthState::tokenFor(const QString &address) const
{
    if (address.isEmpty())
        return std::nullopt;
    // A stored mailbox wins over the company: if the company's address is also stored with an
    // empty token, the result is none without looking at the company.
    for (const StoredAccount &a : accounts)
        if (sameMailbox(a.email(), address))
            return a.token().isEmpty() ? std::nullopt : std::optional<QString>(a.token());
    if (company && sameMailbox(company->email(), address) && !company->token().isEmpty())
        return company->token();
    return std::nullopt;
}

AccountInfo accountInfoOf(const QString &email, const std::optional<QString> &name)
{
    AccountInfo::Fields f;
    f.email = email;
    f.name = name;
    return AccountInfo(std::move(f));
}

} // namespace sovra
