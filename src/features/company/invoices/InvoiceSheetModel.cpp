/*
 * Builds what the invoice sheet shows and runs its three hosting actions, plus a one-time load of
 * the full invoice. The display getters all read shown(): the detail once loadDetailNow has stored
 * it, else the opening record. Every action uses m_invoice's id. Pay and Cancel go through send,
 * which makes the sheet busy, runs one request and reports through Sent whether the action may go
 * on; Open PDF handles busy itself. The actions copy the container, the dialog host and the texts
 * before their first await, and afterwards recheck self and, where needed, m_open and the identity
 * stamp.
 */
#include "InvoiceSheetModel.h"

#include "features/company/dashboard/DashboardData.h"
#include "InvoiceFormat.h"
#include "InvoiceList.h"

#include "L.h"
#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "core/webview/PaymentWebView.h"
#include "core/widgets/states/SnackHost.h"

namespace sovra {

namespace {

/// Awaits `task` and keeps its value in `out`, so that `settle` can judge the outcome.
template<class T>
QCoro::Task<void> into(QCoro::Task<T> task, T *out)
{
    *out = co_await std::move(task);
}

// Holds only a shared_ptr host and a QPointer container, nothing of the sheet, which may be
// destroyed while this is awaited. Pay passes watch true, Open PDF false.
QCoro::Task<void> handOff(std::shared_ptr<PaymentDialogHost> host, QUrl address, bool watch,
                          QPointer<state::Container> container, std::optional<PaymentResult> *out)
{
    PaymentWebView::Options options;
    options.watchCallbacks = watch;
    *out = co_await PaymentWebView::open(std::move(host), std::move(address), options, container.data());
}

} // namespace

// ---- what the sheet shows ------------------------------------------------------------------

QList<InvoiceFact> invoiceFacts(const CorvanaInvoice &invoice, const L &l)
{
    // The date row comes first even without a date, in which case companyDate gives "".
    QList<InvoiceFact> out;
    out << InvoiceFact{l.invDate(), companyDate(invoice.date(), l)};
    if (const std::optional<Money> &subtotal = invoice.subtotal())
        out << InvoiceFact{l.invSubtotal(), moneyWithSign(*subtotal)};
    // A tax of 0 or below adds no VAT row, while a subtotal of 0 still adds its row.
    if (const std::optional<Money> &tax = invoice.tax(); tax && tax->isPositive())
        out << InvoiceFact{l.invVat(), moneyWithSign(*tax)};
    if (invoice.isPaid()) {
        if (invoice.paidDate())
            out << InvoiceFact{l.invPaidOn(), companyDate(invoice.paidDate(), l)};
        // A missing method and the literal "none" both leave the payment-method row out.
        const QString method = invoice.paymentMethod().value_or(QString());
        if (!method.isEmpty() && method != u"none")
            out << InvoiceFact{l.invPaymentMethod(), method};
    }
    return out;
}

QString invoiceCancelLabel(const CorvanaInvoice &invoice, const L &l)
{
    // A present but blank summary is still returned, unlike summary() below, which treats blank
    // text as none.
    if (const std::optional<QString> &summary = invoice.summary())
        return *summary;
    return invoiceNumberLabel(invoice, l);
}

void refreshInvoiceLists(state::Container &container)
{
    // Only invalidates; unlike reloadInvoices it neither builds the list nor waits for it.
    container.invalidate(invoicesProvider);
    DashboardController::refresh(container);
}

void showInvoiceSnack(state::Container &container, const QString &text)
{
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("invoice");
    container.read(snackHostProvider)->show(std::move(request)); // replaces the bar on screen
}

// ---- the view model ------------------------------------------------------------------------

InvoiceSheetModel::InvoiceSheetModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Every text of the sheet comes from lProvider, so a language change is announced as
    // shownChanged to redo all bindings at once.
    follow(lProvider, [this] { emit shownChanged(); });
}

InvoiceSheetModel::~InvoiceSheetModel() = default;

std::shared_ptr<const L> InvoiceSheetModel::texts() const
{
    return orDefaultL(m_container ? m_container->read(lProvider) : nullptr);
}

void InvoiceSheetModel::setInvoice(const CorvanaInvoice &invoice)
{
    m_invoice = invoice;
    // The previous detail is dropped so that a new record is never shown with another invoice's
    // detail.
    m_detail.reset();
    emit shownChanged();
}

void InvoiceSheetModel::setOpener(QQuickItem *opener)
{
    if (opener == m_opener)
        return;
    m_opener = opener;
    // A new opener gets a new dialog host. A null opener leaves m_host null, and the actions then
    // show their messages without a mounted check.
    m_host = opener ? std::make_shared<QuickPaymentDialogHost>(opener) : nullptr;
    emit openerChanged();
}

void InvoiceSheetModel::setDialogHost(std::shared_ptr<PaymentDialogHost> host)
{
    m_host = std::move(host);
}

QString InvoiceSheetModel::title() const
{
    return invoiceNumberLabel(shown(), *texts());
}

QString InvoiceSheetModel::summary() const
{
    const QString summary = shown().summary().value_or(QString());
    // A summary made only of blanks counts as none.
    return summary.trimmed().isEmpty() ? QString() : summary;
}

QList<InvoiceLine> InvoiceSheetModel::items() const
{
    QList<InvoiceLine> out;
    // Held for the loop: the items are a member of the copy `shown` returns.
    const CorvanaInvoice invoice = shown();
    for (const InvoiceItem &item : invoice.items())
        out << InvoiceLine{item.description(), moneyWithSign(item.amount())};
    return out;
}

QList<InvoiceFact> InvoiceSheetModel::facts() const
{
    return invoiceFacts(shown(), *texts());
}

QString InvoiceSheetModel::totalText() const
{
    return moneyWithSign(shown().total());
}

QString InvoiceSheetModel::cancelQuestion() const
{
    // Named by the record the sheet was opened with, which the cancellation is for.
    const std::shared_ptr<const L> l = texts();
    return l->invCancelConfirm(invoiceCancelLabel(m_invoice, *l));
}

InvoiceSheetModel::Stamp InvoiceSheetModel::stamp() const { return CompanyStamp::of(m_container); }

std::optional<QString> InvoiceSheetModel::hostingToken() const
{
    if (!m_container)
        return std::nullopt;
    const std::optional<CompanySession> &company = m_container->read(authControllerProvider).company;
    // Without a token every action returns success at once, without a request.
    if (!company || company->coManager())
        return std::nullopt;
    return company->jwt();
}

void InvoiceSheetModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void InvoiceSheetModel::requestClose()
{
    // m_open makes closeRequested go out at most once, whether Pay or Cancel asks for it.
    if (!m_open)
        return;
    m_open = false;
    emit closeRequested();
}

void InvoiceSheetModel::closed()
{
    // Set without a signal; the pending actions read m_open after their awaits.
    m_open = false;
}

// ---- the full invoice ----------------------------------------------------------------------

QCoro::QmlTask InvoiceSheetModel::loadDetail()
{
    return toQmlTask(loadDetailNow(), this);
}

QCoro::Task<ActionResult> InvoiceSheetModel::loadDetailNow()
{
    const std::optional<QString> token = hostingToken();
    // m_detailAsked is set before the await, so a second call while the first is in flight also
    // returns at once.
    if (!token || m_detailAsked)
        co_return ActionResult::success();
    m_detailAsked = true; // once per sheet
    QPointer<InvoiceSheetModel> self(this);
    const Stamp at = stamp();
    const std::shared_ptr<CorvanaApi> hosting = m_container->read(corvanaApiProvider);
    CorvanaInvoice detail;
    const ActionResult result = co_await settle(into(hosting->invoice(*token, m_invoice.id()), &detail), texts());
    // The detail is dropped when the sheet was destroyed or closed, the identity changed, or the
    // request failed. A failure is returned but never shown.
    if (!self || !self->m_open || self->stamp() != at || !result.ok)
        co_return result;
    self->m_detail = detail;
    emit self->shownChanged();
    co_return result;
}

// ---- pay -----------------------------------------------------------------------------------

QCoro::QmlTask InvoiceSheetModel::pay()
{
    return toQmlTask(payNow(), this);
}

QCoro::Task<ActionResult> InvoiceSheetModel::payNow()
{
    const std::optional<QString> token = hostingToken();
    // m_busy turns a second tap into a success that does nothing.
    if (!token || m_busy)
        co_return ActionResult::success();
    // Everything after the sheet closes runs on what the opener gave: the sheet (and this
    // view model) may be gone by the time the payment dialog answers.
    QPointer<InvoiceSheetModel> self(this);
    const QPointer<state::Container> container = m_container;
    const std::shared_ptr<PaymentDialogHost> host = m_host;
    const std::shared_ptr<const L> l = texts();
    const Stamp at = stamp();

    EpointCheckout checkout;
    const qint64 id = m_invoice.id();
    // The total is sent as a double parsed from its exact text, so "12.50" becomes 12.5.
    const double total = m_invoice.total().exactText().toDouble();
    const Sent sent = co_await send([&](CorvanaApi &api) { return into(api.epointCheckout(*token, id, total), &checkout); });
    // When send cannot proceed, it has already cleared busy and shown any failure.
    if (!sent.proceed)
        co_return sent.result;
    // Closed meanwhile: the payment is not started.
    if (!self || !self->m_open) {
        if (self)
            self->setBusy(false);
        co_return ActionResult::success();
    }
    // Closed before the payment page opens; busy stays set until the hand-off ends.
    self->requestClose();

    std::optional<PaymentResult> answer;
    // answer stays empty if the hand-off fails, and an empty answer counts as cancel below.
    const ActionResult result = co_await settle(handOff(host, checkout.paymentUrl, true, container, &answer), l);
    if (self)
        self->setBusy(false);
    // When the identity changed or the opener's host is no longer mounted, nothing is shown and
    // the result is a success.
    if (!isCurrent(container, at) || (host && !host->mounted()))
        co_return ActionResult::success();
    if (!result.ok) {
        showInvoiceSnack(*container, result.error->message());
        co_return result;
    }
    PayOutcome outcome = Cancelled;
    // Only success and unknown reload the lists; fail and cancel show their message and leave the
    // lists alone.
    switch (answer.value_or(PaymentResult::cancel)) {
    case PaymentResult::success:
        outcome = Paid;
        showInvoiceSnack(*container, l->invPaid());
        refreshInvoiceLists(*container);
        break;
    case PaymentResult::unknown:
        outcome = Checking;
        showInvoiceSnack(*container, l->invPayChecking());
        refreshInvoiceLists(*container);
        break;
    case PaymentResult::fail:
        outcome = Failed;
        showInvoiceSnack(*container, l->payFailed());
        break;
    case PaymentResult::cancel:
        showInvoiceSnack(*container, l->payCancelled());
        break;
    }
    // The outcome's enum value is carried in the result, for example Checking as 1.
    co_return ActionResult::success(int(outcome));
}

// ---- open the PDF --------------------------------------------------------------------------

QCoro::QmlTask InvoiceSheetModel::openPdf()
{
    return toQmlTask(openPdfNow(), this);
}

QCoro::Task<ActionResult> InvoiceSheetModel::openPdfNow()
{
    const std::optional<QString> token = hostingToken();
    if (!token || m_busy)
        co_return ActionResult::success();
    QPointer<InvoiceSheetModel> self(this);
    const QPointer<state::Container> container = m_container;
    const std::shared_ptr<PaymentDialogHost> host = m_host;
    const std::shared_ptr<const L> l = texts();
    const Stamp at = stamp();

    // Busy is set and cleared here directly, not through send, because a second await follows the
    // request.
    setBusy(true);
    QUrl address;
    ActionResult result =
        co_await settle(into(container->read(corvanaApiProvider)->invoicePdfUrl(*token, m_invoice.id()), &address), l);
    if (!self)
        co_return result;
    // A changed identity ends quietly: busy is cleared and nothing is handed off.
    if (self->stamp() != at) {
        self->setBusy(false);
        co_return ActionResult::success();
    }
    // A sheet closed meanwhile skips the hand-off and only clears busy.
    if (result.ok && self->m_open) {
        // No dialog follows: the address goes to the browser (or the clipboard) at once.
        std::optional<PaymentResult> none;
        result = co_await settle(handOff(host, address, false, container, &none), l);
        if (!self)
            co_return result;
    }
    self->setBusy(false);
    // A failure of either the address request or the hand-off shows its message, but only while
    // the host, if there is one, is mounted.
    if (!result.ok && (!host || host->mounted()))
        showInvoiceSnack(*container, result.error->message());
    co_return result;
}

// ---- cancel --------------------------------------------------------------------------------

QCoro::QmlTask InvoiceSheetModel::cancelInvoice()
{
    return toQmlTask(cancelNow(), this);
}

QCoro::Task<ActionResult> InvoiceSheetModel::cancelNow()
{
    const std::optional<QString> token = hostingToken();
    // Unlike Pay and Open PDF, Cancel also refuses once the sheet is closed.
    if (!token || m_busy || !m_open)
        co_return ActionResult::success();
    QPointer<InvoiceSheetModel> self(this);
    const QPointer<state::Container> container = m_container;
    const std::shared_ptr<PaymentDialogHost> host = m_host;
    const std::shared_ptr<const L> l = texts();

    QJsonObject reply;
    const qint64 id = m_invoice.id();
    const Sent sent = co_await send([&](CorvanaApi &api) { return into(api.cancelInvoice(*token, id), &reply); });
    // send clears busy only on a failure; here it is also cleared after a current success, since
    // no second request follows.
    if (self)
        self->setBusy(false);
    if (!sent.proceed)
        co_return sent.result;
    if (self)
        self->requestClose();
    if (!host || host->mounted())
        showInvoiceSnack(*container, l->invCancelled());
    // The invoice is cancelled whether or not its sheet is still open: the lists follow.
    refreshInvoiceLists(*container);
    co_return sent.result;
}

// ---- one hosting request ---------------------------------------------------------------------

bool InvoiceSheetModel::isCurrent(const QPointer<state::Container> &container, Stamp at)
{
    return at.isCurrent(container);
}

QCoro::Task<InvoiceSheetModel::Sent> InvoiceSheetModel::send(Request request)
{
    QPointer<InvoiceSheetModel> self(this);
    const QPointer<state::Container> container = m_container;
    const std::shared_ptr<PaymentDialogHost> host = m_host;
    const Stamp at = stamp();
    setBusy(true);
    // The request runs on the container copied above, and the texts are read before the await.
    ActionResult result = co_await settle(request(*container->read(corvanaApiProvider)), texts());
    const bool current = isCurrent(container, at);
    // A current success returns with busy still set, and the caller clears it.
    if (current && result.ok)
        co_return Sent{std::move(result), true};
    if (self)
        self->setBusy(false);
    // An answer for another identity shows nothing; a failure shows while the opener does.
    if (!current)
        co_return Sent{ActionResult::success(), false};
    // With no host, the failure still shows.
    if (!host || host->mounted())
        showInvoiceSnack(*container, result.error->message());
    co_return Sent{std::move(result), false};
}

} // namespace sovra
