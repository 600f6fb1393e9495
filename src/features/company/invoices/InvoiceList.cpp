/*
 * Loads the company's hosting invoices into a provider and shows them, filtered, through
 * InvoicesModel. invoicesProvider watches the session key and the credentials picked out of the
 * auth state, so it rebuilds when either changes. InvoicesModel follows the provider and reruns
 * sync on each rebuild. sync decides the view (Loading, Error, List) from the provider's current
 * value and from the identity the shown list belongs to. Both sync and setFilter end in applyRows,
 * which hands the filtered part of m_all to the keyed row model. refresh and retry both start from
 * invalidating the provider, and only refresh waits for the outcome.
 */
#include "InvoiceList.h"

#include "L.h"
#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/SettledValue.h"

namespace sovra {

namespace {

/// What the list depends on of the session: the company session's hosting credentials.
struct HostingAccess {
    // Compared with the defaulted ==, so ref.select rebuilds the provider only when one of these
    // three fields changes, not on every change of the auth state.
    bool company = false;
    bool coManager = false;
    QString jwt;
    bool operator==(const HostingAccess &) const = default;
};

// Without a company session every field keeps its default, and the provider reads company false as
// "no company".
HostingAccess hostingAccessOf(const AuthState &s)
{
    if (!s.company)
        return {};
    return {true, s.company->coManager(), s.company->jwt()};
}

} // namespace

bool invoicePasses(InvoiceFilter filter, const CorvanaInvoice &invoice)
{
    switch (filter) {
    case InvoiceFilter::All: return true;
    case InvoiceFilter::Open: return invoice.status() == u"unpaid";
    case InvoiceFilter::Paid: return invoice.status() == u"paid";
    case InvoiceFilter::Cancelled: return invoice.status() == u"cancelled";
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

QList<CorvanaInvoice> filterInvoices(const QList<CorvanaInvoice> &invoices, InvoiceFilter filter)
{
    QList<CorvanaInvoice> out;
    for (const CorvanaInvoice &i : invoices)
        if (invoicePasses(filter, i))
            out << i;
    return out;
}

const state::FutureProvider<QList<CorvanaInvoice>> invoicesProvider(
    QStringLiteral("invoicesProvider"), [](state::Ref ref) -> QCoro::Task<QList<CorvanaInvoice>> {
        // Watched for its change alone: a new session key rebuilds the list even when the
        // credentials selected below stay equal.
        ref.watch(sessionKeyProvider);
        const HostingAccess access = ref.select(authControllerProvider, hostingAccessOf);
        // A co-manager's session never calls the hosting API.
        if (!access.company || access.coManager)
            co_return QList<CorvanaInvoice>{};
        const std::shared_ptr<CorvanaApi> hosting = ref.read(corvanaApiProvider);
        co_return co_await hosting->invoices(access.jwt);
    });

QCoro::Task<void> reloadInvoices(state::Container &container)
{
    container.invalidate(invoicesProvider);
    // settledValue then waits on the load started here, not on the one just invalidated.
    container.read(invoicesProvider); // built now: the holder shows the reload from here on
    co_await state::settledValue(container, invoicesProvider);
}

// ---- the view model ------------------------------------------------------------------------

InvoicesModel::InvoicesModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<CorvanaInvoice>([](const CorvanaInvoice &i) { return QString::number(i.id()); }, this))
{
    // The holder tells of every rebuild (a change of identity shows as loading at once).
    follow(invoicesProvider, [this] { sync(); });
    follow(lProvider, [this] {
        if (m_view == Error)
            sync(); // the fallback text of a failure is in the interface language
    });
    // Run once at construction, so a value the provider already holds (the list kept for the run)
    // shows without waiting for a rebuild.
    sync();
}

KeyedListModelBase *InvoicesModel::rows() const
{
    return m_rows;
}

const QList<CorvanaInvoice> &InvoicesModel::items() const
{
    return m_rows->items();
}

QVariantList InvoicesModel::filters() const
{
    // As numbers, which QML compares with the enum's values.
    return {int(InvoiceFilter::All), int(InvoiceFilter::Open), int(InvoiceFilter::Paid), int(InvoiceFilter::Cancelled)};
}

void InvoicesModel::setFilter(InvoiceFilter filter)
{
    // An unchanged filter emits nothing and leaves the rows as they are.
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    applyRows();
}

void InvoicesModel::applyRows()
{
    // rowsChanged is emitted only when emptiness or the count changes. For example, going from
    // Paid with 3 rows to Open with 3 rows emits nothing here.
    const bool wasEmpty = empty();
    const qsizetype before = items().size();
    m_rows->setItems(filterInvoices(m_all, m_filter));
    if (empty() != wasEmpty || items().size() != before)
        emit rowsChanged();
}

void InvoicesModel::sync()
{
    // m_container is a QPointer: once the container is gone, the model keeps what it last showed.
    if (!m_container)
        return;
    const AuthState &auth = m_container->read(authControllerProvider);
    const Shown identity{m_container->read(sessionKeyProvider), auth.company ? auth.company->jwt() : QString()};
    const state::AsyncValue<QList<CorvanaInvoice>> &value = state::currentValue(*m_container, invoicesProvider);
    // False before anything was shown, so the first load always takes the Loading form.
    const bool sameIdentity = m_shownFor && *m_shownFor == identity;

    View view = m_view;
    std::optional<ApiError> error = m_error;
    if (value.isLoading) {
        // A reload keeps what shows; one for another identity starts from nothing.
        if (!sameIdentity) {
            view = Loading;
            error.reset();
            m_all.clear();
        }
    } else if (value.hasError()) {
        // A list of this identity stays after a failed reload, with the failure above it.
        if (!(sameIdentity && m_view == List)) {
            view = Error;
            m_all.clear();
        }
        error = toApiError(value.error, *m_container->read(lProvider));
        // Only an error or a value records whom the list belongs to. A later loading for the same
        // identity therefore keeps an Error view instead of falling back to Loading.
        m_shownFor = identity;
    } else if (value.hasValue()) {
        view = List;
        error.reset();
        m_all = *value.value;
        m_shownFor = identity;
    }

    // Only the error's presence and its message count. A new error with the same message as the
    // old one emits no loadChanged.
    const bool changed = view != m_view || error.has_value() != m_error.has_value()
        || (error && m_error && error->message() != m_error->message());
    m_view = view;
    m_error = std::move(error);
    applyRows();
    // rowsChanged goes out with loadChanged because empty() depends on the view as well as on the
    // items.
    if (changed) {
        emit loadChanged();
        emit rowsChanged();
    }
}

QCoro::QmlTask InvoicesModel::refresh()
{
    return toQmlTask(refreshNow(), this);
}

void InvoicesModel::retry()
{
    // Only invalidates and does not wait; the view keeps its state until the rebuilt value reaches
    // sync.
    if (m_container)
        m_container->invalidate(invoicesProvider);
}

QCoro::Task<ActionResult> InvoicesModel::refreshNow()
{
    // Without a container it resolves as a success, with nothing reloaded.
    if (!m_container)
        co_return ActionResult::success();
    QPointer<state::Container> container = m_container;
    co_return co_await settle(reloadInvoices(*container), container->read(lProvider));
}

} // namespace sovra
