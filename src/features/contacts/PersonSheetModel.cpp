/*
 * Backs the person sheet and the person-mails page. `PersonSheetModel` keeps the session key from
 * `attach`; while that key holds, `sync` works out from the auth state, the directory and the
 * contacts whether the address is internal and whether it is already a contact, and a new key
 * emits `identityGone`. Actions run only while the sheet is live, meaning shown and under the same
 * identity. Adding a contact and the copy delay are read from providers, so a container can supply
 * its own. `PersonMailsModel` keeps a name for each instance and works out which list key a search
 * hit opens under.
 */
#include "PersonSheetModel.h"

#include "ContactsProviders.h"
#include "DirectoryProviders.h"

#include "L.h"
#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/RequestBody.h"
#include "core/platform/Clipboard.h"
#include "core/platform/Haptics.h"
#include "features/mail/FolderRef.h"
#include "features/mail/MailProviders.h"

#include <QTimer>

#include <algorithm>

namespace sovra {

namespace {

/// The text after the last "@", lower-cased; "" without one.
QString domainOf(const QString &address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    return at < 0 ? QString() : address.mid(at + 1).toLower();
}

} // namespace

QString personMailsQuery(const QString &address)
{
    // Quoted only when the address needs it: not every service reads quotes.
    const bool plain = std::none_of(address.cbegin(), address.cend(),
                                    [](QChar c) { return c.isSpace() || c == u'"' || c == u'\\'; });
    if (plain)
        return QStringLiteral("from:") + address;
    QString escaped;
    escaped.reserve(address.size() + 2);
    for (const QChar c : address) {
        if (c == u'"' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return QStringLiteral("from:\"") + escaped + u'"';
}

QJsonObject personContactBody(const MailAddress &address)
{
    QString name = address.name().value_or(QString()).trimmed();
    if (name.compare(address.email(), Qt::CaseInsensitive) == 0)
        name.clear();
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("email"), address.email()},
                       {QStringLiteral("phone"), QString()}};
}

bool isContactAddress(const QList<Contact> &contacts, const QString &email)
{
    for (const Contact &c : contacts) {
        if (c.email().compare(email, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const state::Provider<PersonContactAdd> personContactAddProvider(
    QStringLiteral("personContactAddProvider"), [](state::Ref) -> PersonContactAdd {
        // The contact is created through the client of the identity passed in, not the one current
        // when the request runs.
        return [](state::Container &container, SessionIdentity identity, JsonBody body) -> QCoro::Task<void> {
            const std::shared_ptr<SovraApi> api = container.read(identityApiProvider(identity));
            co_await api->createContact(std::move(body));
        };
    });

const state::Provider<PersonSheetDelay> personSheetDelayProvider(
    QStringLiteral("personSheetDelayProvider"), [](state::Ref) -> PersonSheetDelay {
        return [](int ms, QObject *context, std::function<void()> fn) { QTimer::singleShot(ms, context, std::move(fn)); };
    });

PersonSheetModel::PersonSheetModel(QObject *parent) : PersonSheetModel(state::Container::app(), parent) {}

PersonSheetModel::PersonSheetModel(state::Container &container, QObject *parent)
    : PersonSheetModel(&container, parent)
{
}

PersonSheetModel::PersonSheetModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // In a model that is not attached, `attach` returns before it follows anything, so it never
    // runs `sync`.
    attach();
}

PersonSheetModel::~PersonSheetModel() = default;

void PersonSheetModel::attach()
{
    if (!attached())
        return;
    // The key is read once here; `sameIdentity` checks every later key against it.
    m_sessionKey = read(sessionKeyProvider);
    follow(sessionKeyProvider, [this] {
        if (!sameIdentity())
            emit identityGone();
    });
    follow(authControllerProvider, [this] { sync(); });
    // Watching the list loads it when nobody has yet.
    follow(contactsProvider, [this] { sync(); });
    follow(directoryProvider, [this] { sync(); });
    sync();
}

bool PersonSheetModel::sameIdentity() const
{
    return m_container && m_container->read(sessionKeyProvider) == m_sessionKey;
}

// Being shown matters only here, so hidden sheets still keep their flags current through `sync`.
bool PersonSheetModel::live() const { return m_shown && sameIdentity(); }

void PersonSheetModel::setAddress(const MailAddress &address)
{
    // Only the address and the name count; an equal address leaves the flags alone.
    if (address.email() == m_address.email() && address.name() == m_address.name())
        return;
    m_address = address;
    emit addressChanged();
    sync();
}

void PersonSheetModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void PersonSheetModel::sync()
{
    if (!attached() || !sameIdentity())
        return;
    const AuthState &auth = read(authControllerProvider);
    const QString own = auth.activeAddress();
    // Internal: a domain of the user's company, not only the user's own domain. The
    // company's domains are the company session's and those its directory lists.
    QStringList companyDomains;
    // The user's own domain is counted only when there is an active address, and `internal` needs
    // that address anyway.
    if (!own.isEmpty())
        companyDomains << domainOf(own);
    if (auth.company)
        for (const CompanyDomain &d : auth.company->domains())
            companyDomains << d.domain().toLower();
    if (const auto &staff = current(directoryProvider); staff.hasValue())
        for (const StaffMember &m : *staff.value)
            companyDomains << (m.domain().isEmpty() ? domainOf(m.email()) : m.domain().toLower());
    const QString theirs = domainOf(m_address.email());
    const bool internal = !own.isEmpty() && !theirs.isEmpty() && companyDomains.contains(theirs);
    // A list still loading (or reloading) or failed does not count.
    const auto &contacts = current(contactsProvider);
    // A reload hides the badge until the new list arrives, so a contact that was just added shows
    // up only after the holder has loaded again.
    const bool inContacts = !contacts.isLoading && !contacts.hasError() && contacts.hasValue()
                            && isContactAddress(*contacts.value, m_address.email());
    if (internal == m_internal && inContacts == m_inContacts)
        return;
    m_internal = internal;
    m_inContacts = inContacts;
    emit changed();
}

QCoro::QmlTask PersonSheetModel::addContact() { return toQmlTask(addContactNow(), this); }

QCoro::Task<ActionResult> PersonSheetModel::addContactNow()
{
    // `m_adding` keeps a second tap from sending a second create while the first is under way.
    if (m_adding || !attached() || !live())
        co_return ActionResult{};
    QPointer<PersonSheetModel> self(this);
    QPointer<state::Container> container = m_container;
    // The key, the identity and the texts are taken before the await, so the request and the check
    // after it belong to the identity the add started with.
    const qint64 key = m_sessionKey;
    const SessionIdentity identity = activeIdentity(container->read(authControllerProvider));
    const PersonContactAdd add = container->read(personContactAddProvider);
    const std::shared_ptr<const L> texts = container->read(lProvider);
    const QJsonObject body = personContactBody(m_address);
    m_adding = true;
    emit changed();

    ActionResult result = co_await settle(
        add(*container, identity,
            JsonBody{{QStringLiteral("name"), body.value(QStringLiteral("name"))},
                     {QStringLiteral("email"), body.value(QStringLiteral("email"))},
                     {QStringLiteral("phone"), body.value(QStringLiteral("phone"))}}),
        texts);

    // Another identity's contacts are none of this sheet's business any more.
    if (!container || container->read(sessionKeyProvider) != key)
        co_return ActionResult{};
    // The list is invalidated even if the sheet was closed or destroyed in the meantime; the
    // outcome only reaches the sheet while it is still shown.
    if (result.ok)
        container->invalidate(contactsProvider);
    if (!self || !self->m_shown)
        co_return ActionResult{};
    self->m_adding = false;
    if (result.ok)
        self->m_added = true;
    emit self->changed();
    co_return result;
}

void PersonSheetModel::copy()
{
    if (!attached() || !live())
        return;
    read(clipboardProvider)->setText(m_address.email());
    read(hapticsProvider)->selection();
    // A repeated tap copies again but does not restart the timer, so the confirmation goes away
    // `copiedMs` after the first tap.
    if (m_copied)
        return; // the confirmation ends as the first tap set it
    m_copied = true;
    emit changed();
    const PersonSheetDelay delay = read(personSheetDelayProvider);
    delay(copiedMs, this, [this] {
        // The callback checks `m_copied` and `live` again, so a sheet that was closed or has
        // changed identity is left as it is.
        if (!m_copied || !live())
            return;
        m_copied = false;
        emit changed();
    });
}

void PersonSheetModel::write()
{
    if (live())
        emit writeRequested(m_address.email());
}

void PersonSheetModel::openMails(bool attachments)
{
    if (!live())
        return;
    const std::shared_ptr<const L> l = read(lProvider);
    // The query, the filter name and the title go out together; the attachments flag picks both
    // the filter and the title.
    emit mailsRequested(personMailsQuery(m_address.email()),
                        attachments ? QStringLiteral("attachments") : QStringLiteral("all"),
                        attachments ? l->personViewAttachments() : l->personViewEmails());
}

PersonMailsModel::PersonMailsModel(QObject *parent) : PersonMailsModel(state::Container::app(), parent) {}

PersonMailsModel::PersonMailsModel(state::Container &container, QObject *parent)
    : PersonMailsModel(&container, parent)
{
}

PersonMailsModel::PersonMailsModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    // The counter is shared by every instance in the process, so each page gets its own name:
    // "person-mails:1", "person-mails:2", and so on.
    static quint64 pages = 0;
    m_instance = QStringLiteral("person-mails:") + QString::number(++pages);
    if (!attached())
        return;
    m_sessionKey = read(sessionKeyProvider);
    follow(sessionKeyProvider, [this] {
        if (read(sessionKeyProvider) != m_sessionKey)
            emit identityGone();
    });
}

MessageRef PersonMailsModel::openRef(const MessageRef &hit) const
{
    MessageRef opened = hit.message();
    if (!attached())
        return opened;
    const QString list = read(currentFolderProvider);
    // The hit keeps the current list's key only when the folder shown right now holds its folder;
    // otherwise it opens with the key that `message()` returns.
    if (FolderRef::named(list, {}).holds(hit.folderId))
        opened.listKey = list;
    return opened;
}

} // namespace sovra
