// The view model of the account deletion page (QML `DeleteAccountModel`): the address the
// page names, the confirmation tick that arms the button, the deletion through the session
// controller, and the manager's draft to the support address.
//
// The page belongs to the identity it was opened under: when the session key changes it asks
// to be closed (a deletion that succeeds changes it too), and an answer that arrives after
// that shows nothing.
#pragma once

#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class DeleteAccountModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The company manager's account (true) or the active mailbox's (false).
    Q_PROPERTY(bool manager READ manager WRITE setManager NOTIFY addressChanged)
    /// The address of the account that goes, or "" when there is none.
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)
    /// The support address of this build, for the texts that name it.
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
    /// The confirmation box is ticked.
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY confirmedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The button deletes: ticked and not busy.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY confirmedChanged)
    /// The failure's text for the danger banner, or "".
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
public:
    explicit DeleteAccountModel(QObject *parent = nullptr) : DeleteAccountModel(state::Container::app(), parent) {}
    explicit DeleteAccountModel(state::Container &container, QObject *parent = nullptr)
        : DeleteAccountModel(&container, parent)
    {
    }

    bool manager() const { return m_manager; }
    void setManager(bool manager);
    QString address() const { return m_address; }
    QString supportAddress() const;
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed);
    bool busy() const { return m_busy; }
    bool canDelete() const { return m_confirmed && !m_busy; }
    QString errorText() const { return m_errorText; }

    /// Deletes the account. Resolves ok once the service has deleted it (the page then
    /// returns to the root view, which shows what the session holds next); with the failure
    /// otherwise, whose text the banner shows. Not ok without an error when the box is not
    /// ticked, while busy, or once the page's identity changed.
    Q_INVOKABLE QCoro::QmlTask deleteAccount();
    /// Opens the drafted message to the support address in the system's mail program.
    /// Resolves ok whatever the system did: nothing is shown either way.
    Q_INVOKABLE QCoro::QmlTask mailUs();

Q_SIGNALS:
    void addressChanged();
    void confirmedChanged();
    void busyChanged();
    void errorChanged();
    /// The identity changed: the page closes.
    void closeRequested();

private:
    DeleteAccountModel(state::Container *container, QObject *parent);
    QCoro::Task<ActionResult> deleteNow();
    void readAddress();
    void setBusy(bool busy);

    qint64 m_key = 0;
    bool m_closed = false;
    bool m_manager = false;
    QString m_address;
    bool m_confirmed = false;
    bool m_busy = false;
    QString m_errorText;
};

} // namespace sovra
