// The company session of a manager: the hosting sign-in and registration, the exchange of
// the hosting token for a mail-service session, the refresh of the company's domains, a
// staff mailbox opened in the manager view, and the co-manager session derived from a
// mailbox profile.
//
// The session itself is a field of AuthState, beside the stage and the session key, so that
// a view never sees one without the other; AuthController is the only writer of that state
// and keeps the one session key. This controller owns every write of the company session to
// protected storage and counts its changes of identity, so that an answer that arrives for a
// session that ended or was replaced meanwhile is dropped instead of storing it again.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/errors/ApiError.h"
#include "core/state/Container.h"

#include <QJsonObject>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

class AuthController;
class CorvanaApi;
class SecureStore;
class SovraApi;

/// Its holder owns it; a QObject only so that its coroutines can hold a QPointer to it
/// across their waits (it has no signals).
class CompanySessionController : public QObject {
public:
    explicit CompanySessionController(state::Ref ref);

    /// True when the session is open, else false with the failure in AuthState::error.
    QCoro::Task<bool> loginWithCorvana(QString email, QString password);
    QCoro::Task<bool> registerWithCorvana(QString companyName, QString email, QString firstName, QString password,
                                          QString phone, QString surname);
    /// Reads the company's domains again; a refused refresh keeps the old ones. An answer
    /// for a session that ended or was replaced meanwhile is dropped.
    QCoro::Task<void> refreshCompany(bool sync = false);
    /// The failure, or none when the staff mailbox is open in the manager view.
    QCoro::Task<std::optional<ApiError>> openAsManager(QString email);
    /// Derives the co-manager session of the active mailbox from its profile again.
    QCoro::Task<void> syncCoManager();

    // --- for the session controller ---------------------------------------------------
    /// The company session once `email` has signed in with this profile "company" map and
    /// token: a hosting session is kept, a co-manager session is made or ended.
    QCoro::Task<std::optional<CompanySession>> coManagerFor(std::optional<QJsonObject> company, QString email,
                                                            QString token);
    /// The company session once the mailbox `email` has left: its co-manager session ends.
    QCoro::Task<std::optional<CompanySession>> without(std::optional<QString> email);
    /// Deletes the stored company session (sign-out, deletion, expiry). Counts as a change
    /// of identity from the call on, before the deletion is done. A hosting session's local
    /// data (`forgetAccountData` of its address) goes with it, unless that address is also
    /// a stored mailbox.
    QCoro::Task<void> forget();
    /// Changes whenever the company session is opened, replaced or ended.
    quint64 generation() const { return m_generation; }

private:
    QCoro::Task<bool> _signIn(std::function<QCoro::Task<QJsonObject>()> call, QString typedEmail);
    QCoro::Task<void> _finishCorvana(QJsonObject answer, QString typedEmail);
    /// Stores a session of another identity (or none).
    QCoro::Task<void> _store(std::optional<CompanySession> session);

    std::shared_ptr<AuthController> _auth() const;
    std::shared_ptr<SecureStore> _secureStore() const;
    std::shared_ptr<SovraApi> _api() const;

    state::Ref m_ref;
    quint64 m_generation = 0;
};

/// The one company session controller; it lives as long as the container.
extern const state::Provider<std::shared_ptr<CompanySessionController>> companySessionProvider;

} // namespace sovra
