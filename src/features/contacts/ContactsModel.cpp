/*
 * Keeps the address book for its screen: it follows the session, client and contacts providers,
 * and sync turns the contacts' loading, failed or settled value into one of five views plus the
 * filtered rows. setQuery refilters the held rows without a request. save and remove send through
 * write, which counts busy work, reloads the contacts after success, shows a snack after failure
 * and ignores answers that arrive after the identity changed.
 */
#include "ContactsModel.h"

#include "ContactsProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

namespace sovra {

namespace {

QString folded(const QString &query)
{
    // Both the filter and the cached row keys use this form: "  Ann " becomes "ann".
    return query.trimmed().toLower();
}

/// The filter's one rule, on the lower-cased name and address.
bool holds(const QString &nameKey, const QString &emailKey, const QString &q)
{
    // A substring anywhere counts, so "nn" finds "Ann".
    return nameKey.contains(q) || emailKey.contains(q);
}

/// A failed load as the failure view shows it: a service error as it is, anything else
/// as the contacts' own text.
ApiError loadError(std::exception_ptr failure, const L &l)
{
    try {
        // The exception is rethrown only to sort it by type; an ApiError comes back as is, any
        // other becomes kind unknown with the contacts' own text.
        std::rethrow_exception(failure);
    } catch (const ApiError &e) {
        return e;
    } catch (...) {
        return ApiError(ApiErrorKind::unknown, l.contactsLoadFailed());
    }
}

} // namespace

QList<Contact> filterContacts(const QList<Contact> &contacts, const QString &query)
{
    const QString q = folded(query);
    if (q.isEmpty())
        return contacts;
    QList<Contact> out;
    for (const Contact &c : contacts) {
        // The keys are lower-cased on every call here; ContactListRow keeps them ready instead.
        if (holds(c.name().toLower(), c.email().toLower(), q))
            out.append(c);
    }
    return out;
}

ContactListRow ContactListRow::of(const Contact &contact)
{
    ContactListRow row;
    row.contact = contact;
    row.title = contact.name().isEmpty() ? contact.email() : contact.name();
    const QString role = contact.role().value_or(QString());
    // A role follows a middle dot, as in "email · Sales"; without one the subtitle is the bare
    // address.
    row.subtitle = role.isEmpty() ? contact.email() : contact.email() + QStringLiteral(" · ") + role;
    row.nameKey = contact.name().toLower();
    row.emailKey = contact.email().toLower();
    return row;
}

bool ContactListRow::matches(const QString &q) const
{
    return q.isEmpty() || holds(nameKey, emailKey, q);
}

bool ContactListRow::operator==(const ContactListRow &o) const
{
    const Contact::Fields &a = contact.fields();
    const Contact::Fields &b = o.contact.fields();
    // Only the contact's fields are compared; title, subtitle and keys derive from them.
    return a.id == b.id && a.name == b.name && a.email == b.email && a.role == b.role && a.phone == b.phone
        && a.isShared == b.isShared;
}

// ---------------------------------------------------------------------------------------

ContactsModel::ContactsModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<ContactListRow>(
          [](const ContactListRow &r) { return QString::number(r.contact.id()); }, this))
{
    // A new session or client resets everything, a contacts change only resyncs; the closing sync
    // picks up the value current at construction.
    follow(sessionKeyProvider, [this] { onSession(); });
    follow(apiProvider, [this] { onSession(); });
    follow(contactsProvider, [this] { sync(); });
    sync();
}

void ContactsModel::onSession()
{
    // The holder is built again for the new identity: until its list has settled, nothing
    // of the previous one shows.
    m_fresh = true;
    m_all.clear();
    m_rows->setItems({});
    // The signal goes out only when the view leaves another state or an error is dropped; an
    // already blank Loading view stays silent.
    const bool was = m_view != Loading || m_error.isValid();
    m_view = Loading;
    m_error = QVariant();
    if (was)
        emit changed();
}

void ContactsModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<Contact>> &now = state::currentValue(*m_container, contactsProvider);
    View view = m_view;
    QVariant error;
    if (now.isLoading) {
        // A reload keeps the rows shown; with none shown (first load, a failure, a new
        // identity) the placeholder shows.
        if (m_fresh || !now.hasValue() || view == Loading || view == Error) {
            m_all.clear();
            m_rows->setItems({});
            view = Loading;
        }
    } else if (now.hasError()) {
        m_fresh = false;
        m_all.clear();
        m_rows->setItems({});
        view = Error;
        // The failure text is built with the current translations, and m_error carries the
        // ApiError in a QVariant for the view.
        error = QVariant::fromValue(loadError(now.error, *m_container->read(lProvider)));
    } else {
        m_fresh = false;
        m_all.clear();
        // A settled value that is empty or absent leaves m_all empty, which the view choice below
        // shows as Empty.
        if (now.value) {
            m_all.reserve(now.value->size());
            for (const Contact &c : *now.value)
                m_all.append(ContactListRow::of(c));
        }
        applyFilter();
        // Empty means no contacts at all, NoResults that contacts exist but the query hides every
        // one.
        view = m_all.isEmpty() ? Empty : m_rows->count() == 0 ? NoResults : List;
    }
    // changed is emitted only when the view or the error differs from what is shown.
    if (view == m_view && error == m_error)
        return;
    m_view = view;
    m_error = error;
    emit changed();
}

void ContactsModel::applyFilter()
{
    const QString q = folded(m_query);
    if (q.isEmpty()) {
        m_rows->setItems(m_all);
        return;
    }
    QList<ContactListRow> shown;
    shown.reserve(m_all.size());
    for (const ContactListRow &row : std::as_const(m_all)) {
        if (row.matches(q))
            shown.append(row);
    }
    m_rows->setItems(shown);
}

void ContactsModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    // In Loading and Error the query is only stored; the next settled sync applies it through
    // applyFilter.
    if (m_view != Empty && m_view != NoResults && m_view != List)
        return;
    applyFilter();
    const View view = m_all.isEmpty() ? Empty : m_rows->count() == 0 ? NoResults : List;
    if (view != m_view) {
        m_view = view;
        emit changed();
    }
}

void ContactsModel::refresh()
{
    if (!m_container)
        return;
    m_container->invalidate(contactsProvider);
    sync();
}

bool ContactsModel::isValidEmail(const QString &text) const
{
    return isMail(text);
}

// ---- writes -------------------------------------------------------------------------------

QCoro::QmlTask ContactsModel::save(const QVariant &contact, const QString &name, const QString &email,
                                   const QString &phone)
{
    std::optional<Contact> existing;
    // A QVariant that holds no Contact, such as a null one from QML, makes this a create rather
    // than an update.
    if (contact.canConvert<Contact>())
        existing = contact.value<Contact>();
    return toQmlTask(saveNow(std::move(existing), name, email, phone), this);
}

QCoro::QmlTask ContactsModel::remove(const QVariant &contact)
{
    // With no container the check is skipped, and removeNow then reports success without a
    // request.
    if (!contact.canConvert<Contact>() && m_container) {
        // Nothing to delete: refused without a request.
        auto refused = [](std::shared_ptr<const L> l) -> QCoro::Task<ActionResult> {
            co_return ActionResult::failure(unexpectedError(*l));
        };
        return toQmlTask(refused(m_container->read(lProvider)), this);
    }
    return toQmlTask(removeNow(contact.value<Contact>()), this);
}

QCoro::Task<ActionResult> ContactsModel::saveNow(std::optional<Contact> contact, QString name, QString email,
                                                 QString phone)
{
    // Without a container nothing is sent and success is reported.
    if (!m_container)
        co_return ActionResult::success();
    // The address is checked as given, before the trimming below.
    if (!isMail(email)) {
        const std::shared_ptr<const L> l = m_container->read(lProvider);
        co_return ActionResult::failure(ApiError(ApiErrorKind::validation, l->contactsBadEmail()));
    }
    // Every key is sent, empty texts included.
    JsonBody body{{QStringLiteral("name"), name.trimmed()},
                  {QStringLiteral("email"), email.trimmed()},
                  {QStringLiteral("phone"), phone.trimmed()}};
    const std::shared_ptr<SovraApi> api = contactsClient(*m_container);
    if (!api)
        co_return ActionResult::failure(ApiError(ApiErrorKind::unauthorized, m_container->read(lProvider)->errSession()));
    // A known contact is updated by its id, otherwise one is created; both failures share one
    // snack key.
    if (contact)
        co_return co_await write(api->updateContact(contact->id(), std::move(body)), QStringLiteral("contactSaveFailed"));
    co_return co_await write(api->createContact(std::move(body)), QStringLiteral("contactSaveFailed"));
}

QCoro::Task<ActionResult> ContactsModel::removeNow(Contact contact)
{
    if (!m_container)
        co_return ActionResult::success();
    const std::shared_ptr<SovraApi> api = contactsClient(*m_container);
    if (!api)
        co_return ActionResult::failure(ApiError(ApiErrorKind::unauthorized, m_container->read(lProvider)->errSession()));
    co_return co_await write(api->deleteContact(contact.id()), QStringLiteral("contactDeleteFailed"));
}

QCoro::Task<ActionResult> ContactsModel::write(QCoro::Task<void> request, QString key)
{
    // The model and the container may be gone when the request settles, so after the await each is
    // reached only through a QPointer; the identity is read before it.
    QPointer<ContactsModel> self(this);
    QPointer<state::Container> container = m_container;
    const qint64 identity = container->read(sessionKeyProvider);
    // Busy rises before the request and falls only if the model still exists afterwards.
    setBusy(+1);
    ActionResult result = co_await settle(std::move(request), container->read(lProvider));
    if (!container)
        co_return result;
    if (self)
        self->setBusy(-1);
    // Another identity took over meanwhile: its list is loading already and this answer is
    // none of its business.
    if (container->read(sessionKeyProvider) != identity)
        co_return result;
    if (result.ok) {
        // The address book reloads even when the screen closed meanwhile: the person sheet
        // and the next screen read it.
        container->invalidate(contactsProvider);
        if (self)
            self->sync();
    } else {
        SnackRequest snack;
        snack.text = result.error->message();
        // The key passed in by the caller, contactSaveFailed or contactDeleteFailed, goes with the
        // snack.
        snack.key = key;
        container->read(snackHostProvider)->show(std::move(snack));
    }
    co_return result;
}

void ContactsModel::setBusy(int delta)
{
    const bool was = busy();
    m_busy += delta;
    // busyChanged goes out only when busy() changes its answer, not on every step of the count.
    if (busy() != was)
        emit busyChanged();
}

} // namespace sovra
