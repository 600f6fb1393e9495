// The person sheet's view model (QML `PersonSheetModel`): who the tapped person is to the
// user (same company domain or not, already a contact or not) and what the sheet does with
// the address: add it to the contacts, copy it, write to it, list the person's mails.
//
// The sheet belongs to the identity that was active when it opened. Everything that ends
// later (an add request, the copy confirmation's timer) changes the sheet only while it is
// still shown and this identity is still the current one; an add that went through reloads
// the contacts only while its identity is current (whether or not the sheet is still
// shown, since the list did change). A change of identity asks the view to close
// (`identityGone`).
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/api/models/PeopleRecords.h"
#include "core/auth/SessionProviders.h"
#include "core/networking/RequestBody.h"
#include "core/state/ActionResult.h"
#include "core/state/Container.h"
#include "core/state/ViewModel.h"
#include "features/mail/MessageRef.h"

#include <QCoroQmlTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace sovra {

/// The search text that finds the mails a person sent: `from:"<address>"`, with `"` and
/// `\` in the address escaped by a backslash, so that an address taken from a received
/// header stays one address and adds no search words.
QString personMailsQuery(const QString &address);

/// The body that adds an address to the contacts: its trimmed name ("" when it has none or
/// the name is the address itself, in any letter case), the address, and an empty phone.
QJsonObject personContactBody(const MailAddress &address);

/// Whether `email` is among the contacts, without regard to letter case.
bool isContactAddress(const QList<Contact> &contacts, const QString &email);

/// Adds a contact on the service as `identity`, with its own client (a 401 ends the session
/// only while that identity is the active one). Tests replace the holder.
using PersonContactAdd = std::function<QCoro::Task<void>(state::Container &, SessionIdentity, JsonBody)>;
extern const state::Provider<PersonContactAdd> personContactAddProvider;

/// Runs `fn` once, `ms` milliseconds from now, unless `context` is gone by then. The
/// application uses a timer; tests override the holder to fire it when they choose.
using PersonSheetDelay = std::function<void(int ms, QObject *context, std::function<void()> fn)>;
extern const state::Provider<PersonSheetDelay> personSheetDelayProvider;

class PersonSheetModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The person (set by the sheet when it is made).
    Q_PROPERTY(sovra::MailAddress address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString email READ email NOTIFY addressChanged)
    /// The trimmed name when it is not blank, else the address.
    Q_PROPERTY(QString displayName READ displayName NOTIFY addressChanged)
    /// Whether the sheet is on screen; the view sets it false as soon as it starts closing.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// The person's address is of the user's own domain (the active mailbox's, else the
    /// company session's).
    Q_PROPERTY(bool internal READ internal NOTIFY changed)
    /// The address is among the loaded contacts (false while they load or failed to).
    Q_PROPERTY(bool inContacts READ inContacts NOTIFY changed)
    /// An add request is under way.
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    /// The copy confirmation is showing.
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
public:
    /// How long the copy confirmation shows, from the first tap.
    static constexpr int copiedMs = 1600;

    explicit PersonSheetModel(QObject *parent = nullptr);
    /// On a container of one's own (tests).
    explicit PersonSheetModel(state::Container &container, QObject *parent = nullptr);
    ~PersonSheetModel() override;

    const MailAddress &address() const { return m_address; }
    void setAddress(const MailAddress &address);
    QString email() const { return m_address.email(); }
    QString displayName() const { return m_address.display(); }
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool internal() const { return m_internal; }
    bool inContacts() const { return m_inContacts || m_added; }
    bool adding() const { return m_adding; }
    bool copied() const { return m_copied; }

    /// Adds the person to the contacts: resolves ok when added; with the service's
    /// refusal, or kind unknown and the unexpected-error text for any other failure; ok
    /// false without an error when the sheet or its identity has gone meanwhile (nothing to
    /// show). Busy (`adding`) until then; a second call while busy does nothing.
    Q_INVOKABLE QCoro::QmlTask addContact();
    /// The same for C++.
    QCoro::Task<ActionResult> addContactNow();
    /// Puts the address on the clipboard, gives a selection click and shows the
    /// confirmation; a tap while it shows copies again without extending it.
    Q_INVOKABLE void copy();
    /// Asks the view to close and open a fresh compose page to the person.
    Q_INVOKABLE void write();
    /// Asks the view to close and open the person's mails (or only those with attachments).
    Q_INVOKABLE void openMails(bool attachments);

signals:
    void addressChanged();
    void shownChanged();
    void changed();
    void writeRequested(const QString &email);
    /// query: the search text; scope: "attachments" or "all"; title: the page's title.
    void mailsRequested(const QString &query, const QString &scope, const QString &title);
    /// The identity the sheet opened under is no longer the current one.
    void identityGone();

private:
    PersonSheetModel(state::Container *container, QObject *parent);
    void attach();
    void sync();
    /// The sheet is shown and still belongs to the current identity.
    bool live() const;
    bool sameIdentity() const;

    QPointer<state::Container> m_container;
    MailAddress m_address;
    /// The session key the sheet opened under.
    qint64 m_sessionKey = 0;
    bool m_shown = true;
    bool m_internal = false;
    bool m_inContacts = false;
    /// Added from this sheet: a contact even before the reloaded list says so.
    bool m_added = false;
    bool m_adding = false;
    bool m_copied = false;
};

/// The page of a person's mails (QML `PersonMails`): the name of its own search, and the
/// reference a result opens with.
class PersonMailsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(PersonMails)
    /// A search of the page's own, so that the application's search is left as it is.
    Q_PROPERTY(QString instance READ instance CONSTANT)
public:
    explicit PersonMailsModel(QObject *parent = nullptr);
    explicit PersonMailsModel(state::Container &container, QObject *parent = nullptr);

    QString instance() const { return m_instance; }
    /// The reference a result opens the reader with: the list to mark the message read in
    /// is its folder only when that is the folder chosen in the inbox, else none.
    Q_INVOKABLE sovra::MessageRef openRef(const sovra::MessageRef &hit) const;

signals:
    /// The identity the page opened under is no longer the current one.
    void identityGone();

private:
    PersonMailsModel(state::Container *container, QObject *parent);
    QString m_instance;
    qint64 m_sessionKey = 0;
};

} // namespace sovra
