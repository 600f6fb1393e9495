// The view model of the security page (QML `SecurityModel`): the two-step status row and the
// signed-in sessions, both read from holders that outlive the page, and the actions that close
// one session or every other one.
//
// An action belongs to the identity that was current when it began: an answer that arrives
// after a change of session key changes nothing and shows nothing. A session's close button
// is disabled while its request runs, so a second tap never sends a second request.
#pragma once

#include "SessionRows.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class SecurityModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TwoFactorView twoFactorView READ twoFactorView NOTIFY twoFactorChanged)
    /// The status row's second line.
    Q_PROPERTY(QString twoFactorText READ twoFactorText NOTIFY twoFactorChanged)
    /// The row opens the setup page: a status is shown and this is not the manager view
    /// (a manager sees a staff mailbox's status and changes nothing of it).
    Q_PROPERTY(bool twoFactorOpens READ twoFactorOpens NOTIFY twoFactorChanged)
    Q_PROPERTY(SessionsView sessionsView READ sessionsView NOTIFY sessionsChanged)
    Q_PROPERTY(QString sessionsError READ sessionsError NOTIFY sessionsChanged)
    /// SessionRow rows keyed by the session's id.
    Q_PROPERTY(sovra::KeyedListModelBase *sessions READ sessions CONSTANT)
    /// "Sign out of all other devices" shows: more than one session is listed.
    Q_PROPERTY(bool othersShown READ othersShown NOTIFY sessionsChanged)
    /// Its request is on its way.
    Q_PROPERTY(bool othersBusy READ othersBusy NOTIFY sessionsChanged)
public:
    enum TwoFactorView { Checking, StatusFailed, On, Unfinished, Off };
    Q_ENUM(TwoFactorView)
    enum SessionsView { Loading, Failed, List };
    Q_ENUM(SessionsView)

    explicit SecurityModel(QObject *parent = nullptr) : SecurityModel(state::Container::app(), parent) {}
    explicit SecurityModel(state::Container &container, QObject *parent = nullptr)
        : SecurityModel(&container, parent) {}

    TwoFactorView twoFactorView() const { return m_twoFactorView; }
    QString twoFactorText() const { return m_twoFactorText; }
    bool twoFactorOpens() const;
    SessionsView sessionsView() const { return m_sessionsView; }
    QString sessionsError() const { return m_sessionsError; }
    KeyedListModelBase *sessions() const;
    const QList<SessionRow> &rows() const;
    bool othersShown() const { return m_sessionsView == List && rows().size() > 1; }
    bool othersBusy() const { return m_othersBusy; }

    /// The status row's refresh button.
    Q_INVOKABLE void refreshTwoFactor();
    /// Closes one session (not this client's); on success the list reloads, a refusal is a
    /// snack and the list stays. A session whose request runs is not asked again.
    Q_INVOKABLE QCoro::QmlTask revoke(const QString &id);
    /// Closes every session but this client's.
    Q_INVOKABLE QCoro::QmlTask revokeOthers();

    QCoro::Task<ActionResult> revokeNow(QString id);
    QCoro::Task<ActionResult> revokeOthersNow();

signals:
    void twoFactorChanged();
    void sessionsChanged();

private:
    SecurityModel(state::Container *container, QObject *parent);
    void readTwoFactor();
    void readSessions();
    void snack(const QString &text);
    /// `ended` hears whether the request succeeded.
    QCoro::Task<ActionResult> closing(QCoro::Task<void> request, std::function<void(bool)> ended);

    QPointer<state::Container> m_container;
    KeyedListModel<SessionRow> *m_rows;
    TwoFactorView m_twoFactorView = Checking;
    QString m_twoFactorText;
    SessionsView m_sessionsView = Loading;
    QString m_sessionsError;
    QSet<QString> m_closing;
    /// Closed on the service, still listed until the reload without them is here.
    QSet<QString> m_closed;
    bool m_othersBusy = false;
};

} // namespace sovra
