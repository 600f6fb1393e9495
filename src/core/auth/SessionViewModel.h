// What views see of the session: the stage, the stored mailboxes as a list model, the
// active one, the company session, the two-step challenge, busy/error/notice; and the
// session actions, each of which tells the view how it ended.
#pragma once

#include "core/auth/AuthState.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sovra {

class AuthController;
class CompanySessionController;

class SessionViewModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(SessionModel)
    // Where the session is, and whether a mailbox is active: the root view chooses its view
    // from both, so they are told together.
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool hasActiveMailbox READ hasActiveMailbox NOTIFY stageChanged)
    // How the last session operation went.
    Q_PROPERTY(bool busy READ busy NOTIFY progressChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY progressChanged)
    /// The ApiError to show, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY progressChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY progressChanged)
    /// The stored accounts could not be read at start (a locked or unavailable keyring);
    /// until retryRestore() succeeds no sign-in is stored.
    Q_PROPERTY(bool restoreFailed READ restoreFailed NOTIFY progressChanged)
    /// The ApiError of that failure (its message is the text to show), or undefined.
    Q_PROPERTY(QVariant restoreError READ restoreError NOTIFY progressChanged)
    /// The error to show is a refusal because the stored accounts could not be read, which
    /// the restore notice already tells.
    Q_PROPERTY(bool errorIsRestoreFailure READ errorIsRestoreFailure NOTIFY progressChanged)
    // Who is signed in.
    Q_PROPERTY(bool addingAccount READ addingAccount NOTIFY identityChanged)
    Q_PROPERTY(QString activeEmail READ activeEmail NOTIFY identityChanged)
    Q_PROPERTY(bool isManagerView READ isManagerView NOTIFY identityChanged)
    /// The stored name of the active mailbox, "" when none.
    Q_PROPERTY(QString accountName READ accountName NOTIFY identityChanged)
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY identityChanged)
    /// The CompanySession gadget, or undefined.
    Q_PROPERTY(QVariant company READ company NOTIFY identityChanged)
    // The pending two-step challenge.
    /// The pending TwoFactorChallenge gadget, or undefined.
    Q_PROPERTY(QVariant challenge READ challenge NOTIFY challengeChanged)
    Q_PROPERTY(bool hasChallenge READ hasChallenge NOTIFY challengeChanged)
    /// The stored mailboxes (StoredAccount rows keyed by mailboxKey of the address).
    Q_PROPERTY(sovra::KeyedListModelBase *accounts READ accounts CONSTANT)
public:
    /// The session's stage: restoring at start, signed out (the sign-in screen), a pending
    /// two-step challenge, signed in.
    enum Stage { Checking, LoggedOut, TwoFactor, LoggedIn };
    Q_ENUM(Stage)

    explicit SessionViewModel(QObject *parent = nullptr) : SessionViewModel(state::Container::app(), parent) {}
    explicit SessionViewModel(state::Container &container, QObject *parent = nullptr) : SessionViewModel(&container, parent) {}

    /// The session controller's state as it is now (an empty one when detached).
    const AuthState &state() const;
    Stage stage() const;
    bool busy() const { return state().busy; }
    bool hasError() const { return state().error.has_value(); }
    QVariant error() const;
    QString notice() const { return state().noticeOrEmpty(); }
    bool addingAccount() const { return state().addingAccount; }
    QString activeEmail() const { return state().activeEmailOrEmpty(); }
    bool hasActiveMailbox() const { return state().hasActiveMailbox(); }
    bool isManagerView() const { return state().isManagerView(); }
    QString accountName() const;
    bool hasCompany() const { return state().company.has_value(); }
    QVariant company() const;
    QVariant challenge() const;
    bool hasChallenge() const { return state().challenge.has_value(); }
    KeyedListModelBase *accounts() const { return m_accounts; }
    bool restoreFailed() const { return state().restoreFailed(); }
    QVariant restoreError() const;
    bool errorIsRestoreFailure() const;

    // Each resolves to an ActionResult: ok, or the failure the screen shows.
    Q_INVOKABLE QCoro::QmlTask signIn(const QString &email, const QString &password);
    Q_INVOKABLE QCoro::QmlTask signInCompany(const QString &email, const QString &password);
    Q_INVOKABLE QCoro::QmlTask registerCompany(const QString &companyName, const QString &email,
                                               const QString &firstName, const QString &password,
                                               const QString &phone, const QString &surname);
    Q_INVOKABLE QCoro::QmlTask submitCode(const QString &code);
    Q_INVOKABLE QCoro::QmlTask submitRecoveryCode(const QString &code);
    Q_INVOKABLE QCoro::QmlTask switchAccount(const QString &email);
    Q_INVOKABLE QCoro::QmlTask signOut();
    /// Reads the stored accounts again; fails with the store's failure while they still
    /// cannot be read.
    Q_INVOKABLE QCoro::QmlTask retryRestore();

    Q_INVOKABLE void cancelTwoStep();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void addAccount();
    Q_INVOKABLE void stopAddingAccount();

signals:
    void stageChanged();
    void progressChanged();
    void identityChanged();
    void challengeChanged();

private:
    SessionViewModel(state::Container *container, QObject *parent);
    void sync();
    std::shared_ptr<AuthController> controller() const;
    std::shared_ptr<CompanySessionController> companyController() const;
    /// Runs a controller call and reads its outcome from the state it leaves behind.
    QCoro::QmlTask act(QCoro::Task<void> call, std::optional<ApiError> AuthState::*failure = &AuthState::error);

    KeyedListModel<StoredAccount> *m_accounts;
    /// The state last told to the view, to tell only the groups that changed.
    AuthState m_shown;
};

} // namespace sovra
