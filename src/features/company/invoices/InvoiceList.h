// The hosting account's invoices: the holder of the list, the filters the list screen
// offers, and the screen's view model (QML `InvoicesModel`).
//
// `invoicesProvider` follows the company session: it loads again on every change of
// identity and whenever the company session's hosting credentials change, and gives the
// empty list without a company session and for a co-manager, whose session never calls
// the hosting API. It is kept for the run, so the screen opened again shows the last list
// at once. An answer for a session that is no longer current is dropped by the holder.
#pragma once

#include "core/api/models/CompanyRecords.h"
#include "core/state/ActionResult.h"
#include "core/state/Container.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

namespace InvoiceFilters {
Q_NAMESPACE
QML_NAMED_ELEMENT(InvoiceFilter)

/// The list's filters, in the order the strip shows them (`InvoiceFilter.Open` in QML).
/// Open lets unpaid invoices through; an invoice of any status but paid, unpaid and
/// cancelled shows only under All.
enum class Filter { All, Open, Paid, Cancelled };
Q_ENUM_NS(Filter)

} // namespace InvoiceFilters

using InvoiceFilter = InvoiceFilters::Filter;

/// By exact comparison of the invoice's status.
bool invoicePasses(InvoiceFilter filter, const CorvanaInvoice &invoice);
/// The invoices that pass, in the given order.
QList<CorvanaInvoice> filterInvoices(const QList<CorvanaInvoice> &invoices, InvoiceFilter filter);

/// The company's hosting invoices in the order the hosting API gives them.
extern const state::FutureProvider<QList<CorvanaInvoice>> invoicesProvider;

/// Loads the invoices again (the holder keeps its list meanwhile) and waits for the
/// outcome; the failure of that load is rethrown.
QCoro::Task<void> reloadInvoices(state::Container &container);

class InvoicesModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The filter shown; a new screen starts from its `initialFilter`.
    Q_PROPERTY(sovra::InvoiceFilters::Filter filter READ filter WRITE setFilter NOTIFY filterChanged)
    /// The filters in the strip's order.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The ApiError of the failure shown, or undefined: of the first load (view Error), or of
    /// a reload that failed while the list shows (it stays, with the failure above it).
    Q_PROPERTY(QVariant error READ error NOTIFY loadChanged)
    /// The invoices that pass the filter (CorvanaInvoice rows keyed by id).
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// The list is loaded and no invoice passes the filter.
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
public:
    /// Loading: nothing loaded yet (or the session changed); Error: no list, a failure;
    /// List: a list, possibly empty. A reload keeps what shows until it ends.
    enum View { Loading, Error, List };
    Q_ENUM(View)

    explicit InvoicesModel(QObject *parent = nullptr) : InvoicesModel(state::Container::app(), parent) {}
    explicit InvoicesModel(state::Container &container, QObject *parent = nullptr) : InvoicesModel(&container, parent) {}

    InvoiceFilter filter() const { return m_filter; }
    void setFilter(InvoiceFilter filter);
    QVariantList filters() const;
    View view() const { return m_view; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    KeyedListModelBase *rows() const;
    const QList<CorvanaInvoice> &items() const;
    bool empty() const { return m_view == List && items().isEmpty(); }

    /// Pull-to-refresh: loads again and resolves once the new list (or failure) is here.
    Q_INVOKABLE QCoro::QmlTask refresh();
    /// The failure's retry: loads again; the failure stays on screen meanwhile.
    Q_INVOKABLE void retry();

    QCoro::Task<ActionResult> refreshNow();

signals:
    void filterChanged();
    void loadChanged();
    void rowsChanged();

private:
    InvoicesModel(state::Container *container, QObject *parent);
    void sync();
    void applyRows();

    QPointer<state::Container> m_container;
    KeyedListModel<CorvanaInvoice> *m_rows;
    InvoiceFilter m_filter = InvoiceFilter::All;
    View m_view = Loading;
    std::optional<ApiError> m_error;
    QList<CorvanaInvoice> m_all;
    /// Whom the shown list belongs to: a reload for another identity (or another company
    /// session under the same key) shows the loading form, one for the same keeps what shows.
    struct Shown {
        qint64 sessionKey = -1;
        QString jwt;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shownFor;
};

} // namespace sovra
