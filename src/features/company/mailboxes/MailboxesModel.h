// The view model of a domain's mailboxes (QML `MailboxesModel`): everybody the mail service
// knows for the domain as a keyed list, how many mailboxes the package allows, and the
// manager's actions on them: create, name and position, delete, sign out everywhere, a new
// password, and opening a person's mailbox (in the manager view, else with its password).
//
// Loads and actions run under the company session that was open when they began: each keeps
// the session key, the company session's generation and, for loads, a request number. An
// answer for another identity, or a load older than one started after it, changes nothing
// and shows nothing, so a member deleted meanwhile never comes back from an older reload.
//
// Passwords of mailboxes created or re-passworded on this page (`credentials`) live only
// here, in memory, for as long as the page: they are never stored, logged or put into an
// error text, and they are wiped when the view model goes.
#pragma once

#include "core/auth/SessionProviders.h"
#include "core/api/models/AccountRecords.h"
#include "core/api/models/CompanyRecords.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class L;
class SovraApi;

/// What the row menu of a member offers, in the menu's order.
enum class MemberAction { Open, Edit, Password, SignOut, Delete };

/// The row menu of `member` on a page whose domain is `linked` to a hosting service: open
/// and password only for a mailbox that is not the user's own (password only when linked),
/// sign-out for someone else with a signed-in device, delete for anyone but the user; the
/// user's own row offers "edit" alone.
QList<MemberAction> memberMenu(const CompanyMember &member, bool linked);

/// The open-mailbox control shows: a mailbox (or one not said to be missing) of someone else.
bool memberCanOpen(const CompanyMember &member);

/// The second line of a member's row: position, mailbox use, devices, joined by " · ".
QString memberStatusLine(const CompanyMember &member, const L &l);

/// What the list's header, banners and create button are worked out from.
struct MailboxTally {
    /// Mailboxes counted against the limit.
    qint64 boxes = 0;
    /// The limit is reached (exactly counts); never without a limit.
    bool full = false;
    /// Mailboxes may be created and re-passworded here: no reply yet, or not "not_linked".
    bool linked = true;
};

/// The tally of the last reply (none before the first) under the domain's mailbox limit
/// (none: unlimited). With the status "ok" the service's count; otherwise the members
/// whose `hasMailbox` is true.
MailboxTally tallyMailboxes(const std::optional<CompanyMembers> &reply, std::optional<qint64> limit);

/// One row of the list: the member and what its row shows.
class MailboxRow {
    Q_GADGET
    QML_VALUE_TYPE(mailboxRow)
    Q_PROPERTY(sovra::CompanyMember member MEMBER member CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    /// The trimmed name, else the address before "@".
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    /// Position, mailbox use and devices.
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(bool isSelf READ isSelf CONSTANT)
    Q_PROPERTY(bool canOpen MEMBER canOpen CONSTANT)
    /// The menu's entries as `MailboxesModel.Action` values, in order.
    Q_PROPERTY(QList<int> menu READ qmlMenu CONSTANT)
public:
    CompanyMember member;
    QString label;
    QString status;
    bool canOpen = false;
    QList<MemberAction> menu;

    QString email() const { return member.email(); }
    bool isSelf() const { return member.isSelf(); }
    bool operator==(const MailboxRow &other) const;

private:
    QList<int> qmlMenu() const;
};

class MailboxesModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The domain the page administers, as its opener passed it; setting it the first time
    /// starts the first load. Its mailbox limit does not follow later refreshes.
    Q_PROPERTY(sovra::CompanyDomain domain READ domain WRITE setDomain NOTIFY domainChanged)
    Q_PROPERTY(QString domainName READ domainName NOTIFY domainChanged)
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The ApiError of the last failed load, or undefined; cleared when a load starts.
    Q_PROPERTY(QVariant error READ error NOTIFY loadChanged)
    /// MailboxRow rows keyed by the member's address (`mailboxKey`).
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// The header: "<n> / <limit> mailboxes" or "<n> mailboxes · unlimited".
    Q_PROPERTY(QString countText READ countText NOTIFY loadChanged)
    Q_PROPERTY(bool full READ full NOTIFY loadChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY loadChanged)
    /// The warning of the reply's mailbox status, or "" ("ok", or nothing loaded).
    Q_PROPERTY(QString statusBanner READ statusBanner NOTIFY loadChanged)
    /// The create button shows: the list is loaded and the domain linked.
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY loadChanged)
    /// An action is on its way.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The credentials dialog's address and password, while it is open.
    Q_PROPERTY(QString shownAddress READ shownAddress NOTIFY credentialsChanged)
    Q_PROPERTY(QString shownPassword READ shownPassword NOTIFY credentialsChanged)
    /// The password was changed (not a new mailbox): the dialog's title says so.
    Q_PROPERTY(bool shownIsChange READ shownIsChange NOTIFY credentialsChanged)
public:
    /// Loading: nothing loaded and no failure; Error: the first load failed; List: loaded
    /// (possibly empty).
    enum View { Loading, Error, List };
    Q_ENUM(View)
    /// The row menu's entries (MemberAction).
    enum Action { Open, Edit, Password, SignOut, Delete };
    Q_ENUM(Action)

    explicit MailboxesModel(QObject *parent = nullptr) : MailboxesModel(state::Container::app(), parent) {}
    explicit MailboxesModel(state::Container &container, QObject *parent = nullptr)
        : MailboxesModel(&container, parent) {}
    ~MailboxesModel() override;

    CompanyDomain domain() const { return m_domain; }
    void setDomain(const CompanyDomain &domain);
    QString domainName() const { return m_domain.domain(); }
    View view() const { return m_view; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    KeyedListModelBase *rows() const;
    const QList<MailboxRow> &items() const;
    QString countText() const { return m_countText; }
    bool full() const { return m_tally.full; }
    bool linked() const { return m_tally.linked; }
    qint64 boxes() const { return m_tally.boxes; }
    QString statusBanner() const { return m_statusBanner; }
    bool canCreate() const { return m_reply.has_value() && m_tally.linked; }
    bool busy() const { return m_busy > 0; }
    QString shownAddress() const { return m_shownAddress; }
    QString shownPassword() const { return m_shownPassword; }
    bool shownIsChange() const { return m_shownIsChange; }
    /// The password remembered for an address on this page (exact key), or none.
    std::optional<QString> credentialOf(const QString &address) const;

    /// Loads the list again; the rows stay meanwhile. Resolves once this load has ended
    /// (a failure of a reload shows nothing).
    Q_INVOKABLE QCoro::QmlTask reload();
    /// The create button: false, with the limit snack, when the package is full.
    Q_INVOKABLE bool mayCreate();
    /// The new-mailbox form's submit: `values` holds localPart, name, position, password and
    /// quotaMb. A refusal resolves with its ApiError (the form shows it and stays); after a
    /// success the list is reloaded and the credentials are shown.
    Q_INVOKABLE QCoro::QmlTask createMailbox(const QVariantMap &values);
    /// Saves a member's name and position (trimmed), reloads, then says so.
    Q_INVOKABLE QCoro::QmlTask saveStaff(const QString &email, const QString &name, const QString &position);
    /// Deletes a member (and the mailbox), reloads, then says which.
    Q_INVOKABLE QCoro::QmlTask removeMember(const QString &email);
    /// Signs a member out of every device, says how many, then reloads.
    Q_INVOKABLE QCoro::QmlTask signOutMember(const QString &email);
    /// A fresh generated password for the password-change dialog.
    Q_INVOKABLE QString newPassword() const;
    /// The password-change dialog's Save may close it: the new-mailbox form's rule
    /// (`checkMailboxPassword`: 8 characters or more, as typed, not UTF-16 units).
    Q_INVOKABLE bool passwordAcceptable(const QString &password) const;
    /// Sets a mailbox's password; on success it is remembered, the list reloaded and the
    /// credentials shown.
    Q_INVOKABLE QCoro::QmlTask changePassword(const QString &email, const QString &password);
    /// The credentials dialog closes: what it showed is dropped (the remembered password
    /// stays for this page).
    Q_INVOKABLE void closeCredentials();
    /// "Copy sign-in details": the address, a line break and the password, as a secret.
    Q_INVOKABLE void copySignIn();
    /// Opens a person's mailbox in the manager view; one who never signed in to the app is
    /// signed in with the password remembered here, else `passwordNeeded` asks for it.
    Q_INVOKABLE QCoro::QmlTask enterMailbox(const QString &email);
    /// "Open mail" of the credentials dialog: signs in with the shown password.
    Q_INVOKABLE QCoro::QmlTask openShownMail();
    /// The mailbox-password dialog's answer: an empty text does nothing.
    Q_INVOKABLE QCoro::QmlTask signInWithPassword(const QString &email, const QString &password);

    /// The same for C++.
    QCoro::Task<ActionResult> reloadNow();
    QCoro::Task<ActionResult> createNow(QString localPart, QString name, QString position, QString password,
                                        qint64 quotaMb);
    QCoro::Task<ActionResult> saveStaffNow(QString email, QString name, QString position);
    QCoro::Task<ActionResult> removeNow(QString email);
    QCoro::Task<ActionResult> signOutNow(QString email);
    QCoro::Task<ActionResult> changePasswordNow(QString email, QString password);
    QCoro::Task<ActionResult> enterNow(QString email);
    /// Signs in with `password`, else the remembered one; with neither, asks for it.
    QCoro::Task<ActionResult> openMailNow(QString email, std::optional<QString> password);

signals:
    void domainChanged();
    void loadChanged();
    void busyChanged();
    void credentialsChanged();
    /// Show the credentials dialog (shownAddress, shownPassword).
    void credentialsReady();
    /// The mailbox-password dialog for `email` is wanted.
    void passwordNeeded(const QString &email);
    /// A mailbox was opened (or its two-step check is next): every page over the root goes.
    void mailboxOpened();

private:
    MailboxesModel(state::Container *container, QObject *parent);

    /// Who an answer must still belong to: the session key and the company generation.
    using Stamp = CompanyStamp;
    Stamp stamp() const;
    /// The company session's mail-service client with its hosting token, or none (a
    /// failure to show) without a company session.
    std::shared_ptr<SovraApi> companyApi(QString *corvanaToken) const;
    ApiError noSession() const;
    /// What a member action's request came back with. `current` is false when the page went
    /// or its session changed meanwhile: nothing more may then be done with the answer.
    struct Sent {
        ActionResult result;
        bool current = false;
    };
    using Request = std::function<QCoro::Task<void>(SovraApi &api, const QString &corvanaToken)>;
    /// Sends a member action with the company session, busy meanwhile. Without a session,
    /// and when the answer is a failure that still belongs to this page, the failure is a
    /// snack (unless `quiet`: a form shows it itself).
    QCoro::Task<Sent> send(Request request, bool quiet = false);
    void snack(const QString &text);
    void setBusy(int delta);
    void applyReply(const CompanyMembers &reply);
    void recount();
    void showCredentials(const QString &address, const QString &password, bool change);
    void refreshCompanyLater();
    std::shared_ptr<const L> texts() const;

    QPointer<state::Container> m_container;
    KeyedListModel<MailboxRow> *m_rows;
    CompanyDomain m_domain;
    bool m_started = false;
    View m_view = Loading;
    std::optional<CompanyMembers> m_reply;
    std::optional<ApiError> m_error;
    MailboxTally m_tally;
    QString m_countText;
    QString m_statusBanner;
    int m_busy = 0;
    /// Loads are numbered as they start; only the newest one's answer is applied.
    quint64 m_loadSeq = 0;
    QHash<QString, QString> m_credentials;
    QString m_shownAddress;
    QString m_shownPassword;
    bool m_shownIsChange = false;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::MailboxRow)
