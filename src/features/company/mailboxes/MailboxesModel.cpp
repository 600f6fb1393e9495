/*
 * Turns the mail service's member list for one domain into rows, a header count and a banner, and
 * runs the manager's actions on those members. Free functions decide each row's menu, open
 * control, status line and the tally; applyReply builds rows with them, and recount derives header
 * and banner from the kept reply and the domain's limit. reloadNow numbers each load and keeps a
 * session stamp, so only the newest answer for the same session is applied. Actions go through
 * send, which holds the busy count and says whether the answer still belongs here; most then
 * reload and snack.
 */
#include "MailboxesModel.h"

#include "MailboxTasks.h"
#include "NewMailbox.h"

#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/config/Env.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/Clipboard.h"
#include "core/storage/MailboxAddress.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

#include <cmath>

namespace sovra {

using mailboxtasks::into;
using mailboxtasks::wipe;

namespace {

// llround rounds halves away from zero: 1023.5 gives 1024, 1023.4 gives 1023.
qint64 wholeMb(double mb)
{
    return qint64(std::llround(mb));
}

} // namespace

// ---- rules ---------------------------------------------------------------------------------

bool memberCanOpen(const CompanyMember &member)
{
    // An unknown hasMailbox counts as having one; the user's own row never opens.
    return member.hasMailbox().value_or(true) && !member.isSelf();
}

QList<MemberAction> memberMenu(const CompanyMember &member, bool linked)
{
    // Example: someone else on a linked domain, with a mailbox and 2 sessions, gets Open, Edit,
    // Password, SignOut, Delete; the user's own row gets Edit alone.
    const bool box = member.hasMailbox().value_or(true);
    const bool other = !member.isSelf();
    QList<MemberAction> out;
    if (box && other)
        out << MemberAction::Open;
    out << MemberAction::Edit;
    if (linked && box && other)
        out << MemberAction::Password;
    if (member.sessions() > 0 && other)
        out << MemberAction::SignOut;
    if (other)
        out << MemberAction::Delete;
    return out;
}

QString memberStatusLine(const CompanyMember &member, const L &l)
{
    QStringList parts;
    // A blank or whitespace-only position shows the "no position" text.
    const QString position = member.position().value_or(QString()).trimmed();
    parts << (position.isEmpty() ? l.mbxNoPosition() : position);
    // When hasMailbox is unknown the line gets no mailbox part at all.
    if (const std::optional<bool> &box = member.hasMailbox()) {
        if (*box) {
            const qint64 used = wholeMb(member.usedMb().value_or(0));
            const std::optional<double> &quota = member.quotaMb();
            // Example: used 1023.6 and quota 2048 give "1024 / 2048 MB"; a quota of 0 or none
            // gives "1024 MB".
            parts << (quota && *quota > 0 ? QStringLiteral("%1 / %2 MB").arg(used).arg(wholeMb(*quota))
                                          : QStringLiteral("%1 MB").arg(used));
        } else {
            parts << l.mbxNoMailbox();
        }
    }
    // Zero or negative sessions read as never signed in.
    parts << (member.sessions() < 1 ? l.mbxNeverSignedIn() : l.memberDevices(int(member.sessions())));
    return parts.join(QStringLiteral(" · "));
}

MailboxTally tallyMailboxes(const std::optional<CompanyMembers> &reply, std::optional<qint64> limit)
{
    MailboxTally t;
    // Before any reply the default tally holds: 0 boxes, not full, linked.
    if (!reply)
        return t;
    t.linked = reply->linked();
    if (reply->mailboxesKnown()) {
        t.boxes = reply->mailboxCount();
    } else {
        // Unlike memberCanOpen, an unknown hasMailbox is not counted here.
        for (const CompanyMember &m : reply->members())
            if (m.hasMailbox().value_or(false))
                ++t.boxes;
    }
    // Example: limit 5 and 5 boxes is full, 4 is not; without a limit never full.
    t.full = limit.has_value() && t.boxes >= *limit;
    return t;
}

bool MailboxRow::operator==(const MailboxRow &o) const
{
    const CompanyMember::Fields &a = member.fields();
    const CompanyMember::Fields &b = o.member.fields();
    // Equal only when every listed member field and every derived row value match, so a change in
    // anything a row shows makes it differ.
    return a.email == b.email && a.name == b.name && a.position == b.position && a.hasMailbox == b.hasMailbox
        && a.usedMb == b.usedMb && a.quotaMb == b.quotaMb && a.sessions == b.sessions && a.isSelf == b.isSelf
        && label == o.label && status == o.status && canOpen == o.canOpen && menu == o.menu;
}

QList<int> MailboxRow::qmlMenu() const
{
    QList<int> out;
    // Each entry becomes its enum position, which lines up with MailboxesModel::Action's order.
    for (const MemberAction a : menu)
        out << int(a);
    return out;
}

// ---- the view model ------------------------------------------------------------------------

MailboxesModel::MailboxesModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<MailboxRow>([](const MailboxRow &r) { return mailboxKey(r.email()); }, this))
{
    // The rows' and header's texts are in the interface language.
    follow(lProvider, [this] {
        // A language change rebuilds the row texts from the kept reply, or only the header when
        // nothing is loaded.
        if (m_reply)
            applyReply(*m_reply);
        else
            recount();
    });
}

MailboxesModel::~MailboxesModel()
{
    // The remembered passwords are wiped one by one before the hash lets go of them.
    for (QString &password : m_credentials)
        wipe(password);
    m_credentials.clear();
    wipe(m_shownPassword);
}

KeyedListModelBase *MailboxesModel::rows() const
{
    return m_rows;
}

const QList<MailboxRow> &MailboxesModel::items() const
{
    return m_rows->items();
}

std::shared_ptr<const L> MailboxesModel::texts() const
{
    return m_container->read(lProvider);
}

void MailboxesModel::setDomain(const CompanyDomain &domain)
{
    // An unchanged name and limit return early, so a repeated assignment from QML neither recounts
    // nor signals.
    if (domain.fields().domain == m_domain.domain() && domain.emailLimit() == m_domain.emailLimit())
        return;
    m_domain = domain;
    emit domainChanged();
    recount();
    emit loadChanged();
    // Only the first non-empty domain starts loading; m_started is set first so later domains
    // never start another automatic load.
    if (!m_started && !m_domain.domain().isEmpty() && m_container) {
        m_started = true;
        reloadNow(); // runs on by itself
    }
}

std::optional<QString> MailboxesModel::credentialOf(const QString &address) const
{
    // The address must match the key exactly; no case folding is done here.
    const auto it = m_credentials.constFind(address);
    if (it == m_credentials.constEnd())
        return std::nullopt;
    return *it;
}

MailboxesModel::Stamp MailboxesModel::stamp() const { return CompanyStamp::of(m_container); }

std::shared_ptr<SovraApi> MailboxesModel::companyApi(QString *corvanaToken) const
{
    if (!m_container)
        return nullptr;
    const std::optional<CompanySession> &company = m_container->read(authControllerProvider).company;
    // Without a company session or with an empty token there is no client, and `corvanaToken` is
    // left untouched.
    if (!company || company->token().isEmpty())
        return nullptr;
    *corvanaToken = company->jwt();
    return apiWithToken(*m_container, company->token());
}

ApiError MailboxesModel::noSession() const
{
    // With the container gone the error carries an empty message.
    return ApiError(ApiErrorKind::unauthorized, m_container ? texts()->errSession() : QString());
}

void MailboxesModel::snack(const QString &text)
{
    if (!m_container)
        return;
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("mailboxes");
    m_container->read(snackHostProvider)->show(std::move(request));
}

void MailboxesModel::setBusy(int delta)
{
    const bool was = busy();
    m_busy += delta;
    // Emits only when the count crosses zero: two actions give +1 (busy, emits), +1, -1, then -1
    // (idle, emits).
    if (busy() != was)
        emit busyChanged();
}

void MailboxesModel::recount()
{
    if (!m_container)
        return;
    const std::shared_ptr<const L> l = texts();
    m_tally = tallyMailboxes(m_reply, m_domain.emailLimit());
    const std::optional<qint64> &limit = m_domain.emailLimit();
    // With a limit the header counts against it, otherwise it reads as unlimited.
    m_countText = limit ? l->mbxCountOfLimit(int(m_tally.boxes), int(*limit)) : l->mbxCountUnlimited(int(m_tally.boxes));
    m_statusBanner.clear();
    if (m_reply) {
        const QString &status = m_reply->mailboxes();
        // "ok" gives no banner, "not_linked" and "owner_session" their own warnings, and any other
        // status asks to sign in again; with no reply the banner stays empty.
        if (status == u"not_linked")
            m_statusBanner = l->mbxNotLinked();
        else if (status == u"owner_session")
            m_statusBanner = l->mbxOwnerSessionNeeded();
        else if (status != u"ok")
            m_statusBanner = l->mbxSignInAgain();
    }
}

void MailboxesModel::applyReply(const CompanyMembers &reply)
{
    // The reply is kept so a language change or recount can work from it later.
    m_reply = reply;
    const bool linked = reply.linked();
    const std::shared_ptr<const L> l = texts();
    QList<MailboxRow> rows;
    rows.reserve(reply.members().size());
    for (const CompanyMember &m : reply.members()) {
        MailboxRow row;
        row.member = m;
        row.label = m.label();
        row.status = memberStatusLine(m, *l);
        row.canOpen = memberCanOpen(m);
        row.menu = memberMenu(m, linked);
        rows << row;
    }
    // The keyed model matches rows by mailboxKey of the address.
    m_rows->setItems(rows);
    recount();
    m_view = List;
    emit loadChanged();
}

void MailboxesModel::showCredentials(const QString &address, const QString &password, bool change)
{
    // The previous shown password is wiped before the new one replaces it; credentialsReady then
    // asks QML to open the dialog.
    wipe(m_shownPassword);
    m_shownAddress = address;
    m_shownPassword = password;
    m_shownIsChange = change;
    emit credentialsChanged();
    emit credentialsReady();
}

void MailboxesModel::closeCredentials()
{
    // Nothing shown: no wipe and no signal.
    if (m_shownAddress.isEmpty() && m_shownPassword.isEmpty())
        return;
    m_shownAddress.clear();
    wipe(m_shownPassword);
    m_shownIsChange = false;
    emit credentialsChanged();
}

void MailboxesModel::copySignIn()
{
    if (!m_container || m_shownAddress.isEmpty())
        return;
    // Address and password joined by one line break.
    m_container->read(clipboardProvider)->setSecretText(m_shownAddress + u'\n' + m_shownPassword);
    snack(texts()->mbxCopied());
}

void MailboxesModel::refreshCompanyLater()
{
    if (m_container)
        m_container->read(companySessionProvider)->refreshCompany(); // its failures stay there
}

bool MailboxesModel::mayCreate()
{
    // Not full lets the form open; full shows the limit snack instead.
    if (!m_tally.full)
        return true;
    snack(texts()->mbxLimitReached());
    return false;
}

QString MailboxesModel::newPassword() const
{
    return generateMailboxPassword();
}

bool MailboxesModel::passwordAcceptable(const QString &password) const
{
    // The new-mailbox form's rule: characters as the user sees them.
    return checkMailboxPassword(password) == NewMailboxProblem::none;
}

// ---- loading -------------------------------------------------------------------------------

QCoro::QmlTask MailboxesModel::reload()
{
    return toQmlTask(reloadNow(), this);
}

QCoro::Task<ActionResult> MailboxesModel::reloadNow()
{
    if (!m_container)
        co_return ActionResult::success();
    QPointer<MailboxesModel> self(this);
    // The number and stamp taken here decide later whether this load's answer is still wanted.
    const quint64 seq = ++m_loadSeq;
    const Stamp at = stamp();
    const std::shared_ptr<const L> l = texts();
    // A stale error clears as the load starts, so the page doesn't show it during the load.
    if (m_error) {
        m_error.reset();
        emit loadChanged();
    }
    QString corvana;
    const std::shared_ptr<SovraApi> api = companyApi(&corvana);
    // With no client the load fails with the session error and nothing is requested.
    ActionResult result = ActionResult::failure(noSession());
    std::optional<CompanyMembers> reply;
    if (api) {
        CompanyMembers answer;
        result = co_await settle(into(api->companyMembers(m_domain.domain(), corvana), &answer), l);
        if (result.ok)
            reply = std::move(answer);
    }
    // Dropped: the page is gone, another identity took over, or a later load began.
    if (!self || seq != self->m_loadSeq || self->stamp() != at)
        co_return result;
    // A failed reload keeps the rows already shown; the Error view appears only when nothing was
    // ever loaded.
    if (reply) {
        self->applyReply(*reply);
    } else {
        self->m_error = result.error;
        if (!self->m_reply)
            self->m_view = Error;
        emit self->loadChanged();
    }
    co_return result;
}

// ---- member actions ------------------------------------------------------------------------

QCoro::QmlTask MailboxesModel::createMailbox(const QVariantMap &values)
{
    // Missing keys become empty strings, or 0 for the quota.
    return toQmlTask(createNow(values.value(QStringLiteral("localPart")).toString(),
                               values.value(QStringLiteral("name")).toString(),
                               values.value(QStringLiteral("position")).toString(),
                               values.value(QStringLiteral("password")).toString(),
                               values.value(QStringLiteral("quotaMb")).toLongLong()),
                     this);
}

QCoro::Task<MailboxesModel::Sent> MailboxesModel::send(Request request, bool quiet)
{
    QString corvana;
    const std::shared_ptr<SovraApi> api = companyApi(&corvana);
    // No session: nothing is sent and busy is untouched; the answer is not current.
    if (!api) {
        if (!quiet)
            snack(noSession().message());
        co_return Sent{ActionResult::failure(noSession()), false};
    }
    QPointer<MailboxesModel> self(this);
    const Stamp at = stamp();
    setBusy(+1);
    // Busy before the request so the counter covers the whole wait.
    ActionResult result = co_await settle(request(*api, corvana), texts());
    // Page gone: the counter belongs to a destroyed object and is left alone.
    if (!self)
        co_return Sent{std::move(result), false};
    self->setBusy(-1);
    // Another session took over: no snack, and the caller must not act on the answer.
    if (self->stamp() != at)
        co_return Sent{std::move(result), false};
    if (!result.ok && !quiet)
        self->snack(result.error->message());
    co_return Sent{std::move(result), true};
}

QCoro::Task<ActionResult> MailboxesModel::createNow(QString localPart, QString name, QString position,
                                                    QString password, qint64 quotaMb)
{
    QPointer<MailboxesModel> self(this);
    const Stamp at = stamp();
    NewMember member;
    member.domain = m_domain.domain();
    member.localPart = localPart;
    member.name = name;
    member.position = position;
    member.password = password;
    member.quotaMb = quotaMb;
    // A refusal goes back to the form, which shows it and stays open.
    const Sent sent = co_await send(
        [&member](SovraApi &api, const QString &corvana) { return api.createMember(std::move(member), corvana); },
        true);
    if (!sent.current || !sent.result.ok)
        co_return sent.result;
    // The address the created mailbox is remembered under, for credentialOf and opening it later.
    const QString address = localPart + u'@' + self->m_domain.domain();
    self->m_credentials.insert(address, password);
    // The form closes now; the list follows, then the credentials show.
    [](QPointer<MailboxesModel> self, Stamp at, QString address, QString password) -> QCoro::Task<void> {
        co_await self->reloadNow();
        // The reload suspended, so page and session are checked again before refreshing or showing
        // anything.
        if (!self || self->stamp() != at)
            co_return;
        self->refreshCompanyLater();
        self->showCredentials(address, password, false);
    }(self, at, address, password);
    co_return sent.result;
}

QCoro::QmlTask MailboxesModel::saveStaff(const QString &email, const QString &name, const QString &position)
{
    return toQmlTask(saveStaffNow(email, name, position), this);
}

QCoro::Task<ActionResult> MailboxesModel::saveStaffNow(QString email, QString name, QString position)
{
    QPointer<MailboxesModel> self(this);
    const Stamp at = stamp();
    const std::shared_ptr<const L> l = texts();
    StaffMember saved;
    const QString domain = m_domain.domain();
    // Name and position are trimmed before sending; this request takes no hosting token.
    const Sent sent = co_await send([&](SovraApi &api, const QString &) {
        return into(api.upsertStaff(domain, email, name.trimmed(), position.trimmed()), &saved);
    });
    const ActionResult &result = sent.result;
    if (!sent.current || !result.ok)
        co_return result;
    // The saved note waits for the reload, and only shows if page and session are unchanged.
    co_await self->reloadNow();
    if (self && self->stamp() == at)
        self->snack(l->mbxSaved());
    co_return result;
}

QCoro::QmlTask MailboxesModel::removeMember(const QString &email)
{
    return toQmlTask(removeNow(email), this);
}

QCoro::Task<ActionResult> MailboxesModel::removeNow(QString email)
{
    QPointer<MailboxesModel> self(this);
    const Stamp at = stamp();
    const std::shared_ptr<const L> l = texts();
    bool mailboxDeleted = false;
    // The answer tells whether the mailbox itself was deleted, which picks the snack.
    const Sent sent = co_await send([&](SovraApi &api, const QString &corvana) {
        return into(api.removeMember(email, corvana), &mailboxDeleted);
    });
    const ActionResult &result = sent.result;
    if (!sent.current || !result.ok)
        co_return result;
    // Any load that began before the deletion is older than this one, so its answer (which
    // may still list the member) is dropped.
    co_await self->reloadNow();
    if (!self || self->stamp() != at)
        co_return result;
    self->refreshCompanyLater();
    self->snack(mailboxDeleted ? l->mbxDeleted() : l->mbxRemovedFromTeam());
    co_return result;
}

QCoro::QmlTask MailboxesModel::signOutMember(const QString &email)
{
    return toQmlTask(signOutNow(email), this);
}

QCoro::Task<ActionResult> MailboxesModel::signOutNow(QString email)
{
    QPointer<MailboxesModel> self(this);
    const Stamp at = stamp();
    const std::shared_ptr<const L> l = texts();
    qint64 closed = 0;
    // `closed` receives the count of ended sessions, shown in the snack before the list reloads.
    const Sent sent = co_await send([&](SovraApi &api, const QString &) { return into(api.memberSignOut(email), &closed); });
    const ActionResult &result = sent.result;
    if (!sent.current || !result.ok)
        co_return result;
    self->snack(l->mbxSessionsClosed(int(closed)));
    co_await self->reloadNow();
    co_return result;
}

} // namespace sovra
