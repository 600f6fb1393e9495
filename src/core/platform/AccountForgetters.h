// What the client keeps per mailbox outside protected storage goes when the mailbox leaves
// (signed out, ended, removed or deleted): its mail cache rows, its preferences (the mail
// lists' folder pairings, the new-mail watcher's seen marker), its downloaded files and
// whatever a feature keeps of its own.
//
// `AccountForgetter` does it all for one address and says whether everything went. Features
// add their own steps from a static initialiser (`registerAccountForgetter`), so that core
// never names a feature. A step reads what it needs (folders, the preferences store) from the
// container it is given, so tests point it elsewhere by overriding those holders.
//
// What could not go now (the cache or the preferences locked, a downloaded file held open)
// is remembered and finished at the next start (`finishPendingForgets`).
#pragma once

#include "core/state/Container.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <type_traits>

namespace sovra {

/// A feature's own step, run with the address that left.
using AccountDataForgetter = std::function<void(state::Container &container, const QString &email)>;

/// Adds a feature's step. Gives true, so that a static can hold the registration.
bool registerAccountForgetter(AccountDataForgetter forget);

/// Runs every registered step for the address; one that fails does not stop the others.
void forgetAccountData(state::Container &container, const QString &email);

/// Clears a mailbox's rows from the mail cache so that none of their bytes stays in the
/// file or its journal; gives true once that is done. Tests replace it; a plain callable
/// without a result counts as done.
class CacheForgetter {
public:
    CacheForgetter() = default;
    template<class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, CacheForgetter>
                 && std::is_invocable_r_v<QCoro::Task<bool>, F, QString>)
    CacheForgetter(F run) : m_run(std::move(run))
    {
    }
    template<class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, CacheForgetter>
                 && std::is_void_v<std::invoke_result_t<F, const QString &>>)
    CacheForgetter(F run)
        : m_run([run = std::move(run)](QString email) -> QCoro::Task<bool> {
              run(email);
              co_return true;
          })
    {
    }
    explicit operator bool() const { return bool(m_run); }
    QCoro::Task<bool> operator()(QString email) const { return m_run(std::move(email)); }

private:
    std::function<QCoro::Task<bool>(QString)> m_run;
};

/// The mail cache's forgetter (the application's cache file by default).
extern const state::Provider<CacheForgetter> cacheForgetterProvider;

/// The preference that holds a mailbox's folder pairings: "sovra.mailFolderKeys." and the
/// address in one letter case, percent-encoded.
QString mailFolderKeysPreference(const QString &account);
/// The preference that holds the newest mail a mailbox was told of.
QString seenMarkerPreference(const QString &account);

/// Forgets one mailbox on this device. A plain value that its caller makes and awaits in
/// one statement; its coroutines take what they need from it (the stores, the cache's
/// forgetter) before their first wait and never touch it after one. The container may go
/// while they wait (the client quits during a sign-out): they reach it after a wait only
/// through a guard; what is left to do then waits for the next start when the forgetting
/// was marked pending.
class AccountForgetter {
public:
    explicit AccountForgetter(state::Container &container) : m_container(container) {}

    struct Options {
        /// The address remembered for the sign-in form goes too when it is this one (an
        /// account deleted; a sign-out keeps it for the next sign-in).
        bool signInAddress = false;
        /// It was the company session's account (no stored mailbox of that address goes).
        bool company = false;
    };
    struct Pending {
        QString email;
        Options options;
    };

    /// Waits for the cache to be cleared, then removes the mailbox's preferences, its
    /// downloaded files and the features' data. True when everything went; otherwise the
    /// rest is remembered for the next start.
    QCoro::Task<bool> forget(QString email, Options options);
    QCoro::Task<bool> forget(QString email) { return forget(std::move(email), Options{}); }

    /// Notes that the mailbox is to be forgotten before anything of it is touched, so that a
    /// step cut short (the process ended, storage locked) is finished at the next start.
    QCoro::Task<void> markPending(QString email, Options options);
    /// The mailboxes whose forgetting is still to finish.
    QCoro::Task<QList<Pending>> pending();
    /// Finishes what earlier runs left; gives the addresses that were finished.
    QCoro::Task<QStringList> finishPending();
    /// Drops the mailbox from what is to finish (it was signed in again meanwhile).
    QCoro::Task<void> unmark(QString email);

private:
    state::Container &m_container;
};

} // namespace sovra
