// The sign-in screens' test bed: an in-process stand-in of both services, an application
// container wired to it (protected storage and preferences in memory, a URL opener that
// only records), and what QML tests need to drive and inspect it.
#pragma once

#include "core/state/Container.h"
#include "core/storage/ProtectedStore.h"

#include "StandinServer.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace sovra::test {

class RecordingUrlOpener;

class SignInHarness : public QObject {
    Q_OBJECT
public:
    static inline const QString leylaSecret = QStringLiteral("SOVRADEMOLEYLA2FA3TOTP4KEY5ABCDE");

    SignInHarness();
    ~SignInHarness() override;

    state::Container &container() { return *m_container; }
    standin::StandinServer &server() { return m_server; }

    /// The code of Leyla's authenticator for the current time.
    Q_INVOKABLE QString totpNow() const;
    /// Signs every mailbox and the company session out and leaves the two-step and the
    /// add-mailbox states; the session is clean once `sessionIsClean()` is true.
    Q_INVOKABLE void resetSession();
    Q_INVOKABLE bool sessionIsClean() const;
    /// How many requests the stand-in received whose path ends with `pathEnd`.
    Q_INVOKABLE int requestsTo(const QString &pathEnd) const;
    /// A member of the JSON body of the last request whose path ends with `pathEnd`.
    Q_INVOKABLE QString lastBodyValue(const QString &pathEnd, const QString &key) const;
    Q_INVOKABLE void clearRequests();
    /// The addresses handed to the URL opener, oldest first.
    Q_INVOKABLE QStringList openedUrls() const;
    /// The next request gets this JSON answer (any path).
    Q_INVOKABLE void scriptJson(int status, const QString &json, const QString &retryAfter = QString(), int delayMs = 0);
    /// The next request is dropped without an answer (a network failure).
    Q_INVOKABLE void scriptDrop();
    /// The next sign-in answers with a two-step challenge: `expiresIn` seconds, and an
    /// expiry time `expiresAtOffset` seconds from now unless that is absent (NaN).
    Q_INVOKABLE void scriptChallenge(int expiresIn, double expiresAtOffset, bool recoveryAvailable);
    Q_INVOKABLE void clearScripted();
    /// Stores the address that the sign-in form is prefilled with.
    Q_INVOKABLE void rememberEmail(const QString &email);
    /// While locked, every protected-storage operation fails with a time-out.
    Q_INVOKABLE void lockStore(bool locked);
    /// Makes the session controller anew, as a new start does (it restores from the store).
    Q_INVOKABLE void restartSession();
    /// The protected store's value of a key ("" when absent).
    Q_INVOKABLE QString storedValue(const QString &key) const;
    /// The signed-in session ends as a refused request ends it (the sign-in page then
    /// names the address).
    Q_INVOKABLE void endSession();

private:
    standin::StandinServer m_server;
    std::shared_ptr<MemoryProtectedStore> m_keychain;
    std::shared_ptr<RecordingUrlOpener> m_opener;
    std::unique_ptr<state::Container> m_container;
};

} // namespace sovra::test
