// The state of the session: its stage, the stored mailboxes, the active one, the
// company session, a pending two-step challenge, and the session key.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/errors/ApiError.h"
#include "core/storage/StoredAccount.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace sovra {

enum class AuthStage { checking, loggedOut, twoFactor, loggedIn };
QString authStageName(AuthStage stage);

/// Changes for AuthState::copyWith: a missing value keeps the old one; a clear flag
/// sets its field to none and wins over a value given for it.
struct AuthChanges {
    std::optional<CompanySession> company;
    std::optional<AuthStage> stage;
    std::optional<AccountInfo> account;
    std::optional<QList<StoredAccount>> accounts;
    std::optional<QString> activeEmail;
    std::optional<TwoFactorChallenge> challenge;
    std::optional<QString> notice;
    std::optional<bool> busy;
    std::optional<ApiError> error;
    std::optional<bool> addingAccount;
    std::optional<qint64> sessionKey;
    std::optional<ApiError> restoreError;
    bool clearChallenge = false;
    bool clearCompany = false;
    bool clearError = false;
    bool clearNotice = false;
    bool clearRestoreError = false;
};

// Views read it through SessionViewModel, not as a gadget.
class AuthState {
public:
    std::optional<CompanySession> company;
    AuthStage stage = AuthStage::checking;
    std::optional<AccountInfo> account;
    QList<StoredAccount> accounts;
    std::optional<QString> activeEmail;
    std::optional<TwoFactorChallenge> challenge;
    std::optional<QString> notice;
    bool busy = false;
    std::optional<ApiError> error;
    bool addingAccount = false;
    qint64 sessionKey = 0;
    /// Why the stored accounts could not be read at start, while they could not: the
    /// sign-in screen then says so and offers to try again instead of looking empty.
    std::optional<ApiError> restoreError;

    AuthState copyWith(const AuthChanges &c) const;
    /// True when the active mailbox is stored with the manager-view flag.
    bool isManagerView() const;

    QString stageName() const { return authStageName(stage); }
    QString activeEmailOrEmpty() const { return activeEmail.value_or(QString()); }
    bool hasActiveMailbox() const { return activeEmail.has_value(); }
    QString noticeOrEmpty() const { return notice.value_or(QString()); }
    bool hasError() const { return error.has_value(); }
    bool restoreFailed() const { return restoreError.has_value(); }

    /// The address of the active identity: the active mailbox's, else the company
    /// session's; "" when nobody is signed in.
    QString activeAddress() const;
    /// The token the active identity's requests carry: the active mailbox's, else the
    /// company session's; none when neither holds one.
    std::optional<QString> activeToken() const;
    /// The token held for an address: its stored mailbox's, else the company session's
    /// when the address is the company's; none when the session holds neither.
    std::optional<QString> tokenFor(const QString &address) const;
};

/// An AccountInfo holding only an address and a stored name.
AccountInfo accountInfoOf(const QString &email, const std::optional<QString> &name);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::AuthState)
