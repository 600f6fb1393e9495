// The one session state machine: restore at start, mailbox sign-in with two-step
// verification, several stored mailboxes, switching, removing, signing out, ended
// sessions, account deletion, and the company session of a manager.
#pragma once

#include "core/auth/AuthState.h"
#include "core/state/Container.h"

#include <QJsonObject>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace sovra {

class ApiClient;
class CorvanaApi;
class SecureStore;
class SovraApi;
struct CorvanaRegistration;

class AuthController : public state::Notifier<AuthState> {
    Q_OBJECT
public:
    explicit AuthController(state::Ref ref);

    // --- mailbox session ---------------------------------------------------------
    QCoro::Task<void> login(QString email, QString password, QString deviceName);
    /// Exactly one of the two is given.
    QCoro::Task<void> submitTwoFactor(std::optional<QString> code, std::optional<QString> recoveryCode);
    void cancelTwoFactor();
    void clearError();
    void beginAddAccount();
    void cancelAddAccount();
    QCoro::Task<void> switchTo(QString email);
    QCoro::Task<void> removeAccount(QString email);
    /// Virtual so that view tests can count sign-outs without a service.
    virtual QCoro::Task<void> logout();
    QCoro::Task<void> logoutCompany();
    /// Throws the failure (an ApiError, or kind unknown) when the service refuses.
    QCoro::Task<void> deleteAccount(bool company);
    void sessionExpired();
    QCoro::Task<void> syncAccountName(AccountInfo profile);

    // --- company session ---------------------------------------------------------
    QCoro::Task<bool> loginWithCorvana(QString email, QString password);
    QCoro::Task<bool> registerWithCorvana(QString companyName, QString email, QString firstName, QString password,
                                          QString phone, QString surname);
    QCoro::Task<void> refreshCompany(bool sync = false);
    /// The failure, or none when the staff mailbox is open in the manager view.
    QCoro::Task<std::optional<ApiError>> openAsManager(QString email);
    QCoro::Task<void> syncCoManager();

    // --- for views -----------------------------------------------------------------
    Q_INVOKABLE void signIn(const QString &email, const QString &password);
    Q_INVOKABLE void signInCompany(const QString &email, const QString &password);
    Q_INVOKABLE void registerCompany(const QString &companyName, const QString &email, const QString &firstName,
                                     const QString &password, const QString &phone, const QString &surname);
    Q_INVOKABLE void submitCode(const QString &code);
    Q_INVOKABLE void submitRecoveryCode(const QString &code);
    Q_INVOKABLE void cancelTwoStep() { cancelTwoFactor(); }
    Q_INVOKABLE void dismissError() { clearError(); }
    Q_INVOKABLE void addAccount() { beginAddAccount(); }
    Q_INVOKABLE void stopAddingAccount() { cancelAddAccount(); }
    Q_INVOKABLE void switchAccount(const QString &email);
    Q_INVOKABLE void signOut();

private:
    QCoro::Task<void> _restore();
    /// Stores the signed-in mailbox and makes it active; throws ApiError when the answer
    /// has no token.
    QCoro::Task<void> _finish(QJsonObject answer, QString email, bool managerView = false);
    QCoro::Task<std::optional<CompanySession>> _coManagerFrom(std::optional<QJsonObject> company, QString email,
                                                             QString token);
    QCoro::Task<void> _dropActive(std::optional<QString> notice = std::nullopt);
    QCoro::Task<std::optional<CompanySession>> _companyWithout(std::optional<QString> email);
    void _forgetCache(const QString &email);
    QCoro::Task<void> _finishCorvana(QJsonObject answer, QString typedEmail);
    QCoro::Task<bool> _corvanaSignIn(std::function<QCoro::Task<QJsonObject>()> call, QString typedEmail);

    std::shared_ptr<SecureStore> _store() const;
    std::shared_ptr<SovraApi> _api() const;
    std::shared_ptr<ApiClient> _client() const;
    std::shared_ptr<CorvanaApi> _corvana() const;
    ApiError _unexpected() const;
    ApiError _badResponse() const;
    /// The next session key: keys only ever grow, so no value repeats.
    qint64 _nextKey();

    bool m_signingOut = false;
    qint64 m_lastKey = 0;
    /// The address typed at the sign-in that a pending two-step challenge answers.
    QString m_pendingEmail;
};

/// Runs after a mailbox leaves: clears its rows in the mail cache (tests replace it).
using CacheForgetter = std::function<void(const QString &email)>;

extern const state::Provider<CacheForgetter> cacheForgetterProvider;
extern const state::NotifierProvider<AuthController> authControllerProvider;
extern const state::Provider<qint64> sessionKeyProvider;

} // namespace sovra
