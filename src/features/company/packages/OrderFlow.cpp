/*
 * Runs the whole order of a hosting package as one chain of coroutines. orderPackage asks the host
 * for the order sheet, checks the domain and the price, and creates the order; a
 * "requires_address" refusal sends it through askAddress once before the order is retried.
 * payInvoiceAndActivate then gets a checkout, opens the payment dialog, hands the order to the
 * activation screen and finally opens the mailboxes. After each await the code checks the
 * container guard and host->mounted(), so a view that has gone away ends the flow without showing
 * anything. setWorking is on while requests run and off while the user is asked something.
 */
#include "OrderFlow.h"

#include "PackageCatalog.h"

#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/webview/PaymentWebView.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

#include <QPointer>

namespace sovra {

namespace {

/// Shows `text` on the application's snack bar while the flow's view is still shown.
void snackIfShown(const QPointer<state::Container> &container, const std::shared_ptr<OrderFlowHost> &host,
                  const QString &text)
{
    // A missing container or an unmounted view drops the snack, so a late failure shows nothing on
    // a closed screen.
    if (!container || !host->mounted())
        return;
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("packages");
    container->read(snackHostProvider)->show(std::move(request));
}

/// Reads the billing address and saves it; true when the hosting API took it. A refusal is
/// a snack; the flow then ends.
QCoro::Task<bool> askAddress(state::Container &container, std::shared_ptr<OrderFlowHost> host, CompanySession session)
{
    QPointer<state::Container> guard(&container);
    // The sheet is prefilled with the first word of the session name and the rest of it; with no
    // name, both parts are empty.
    const NameParts name = splitPersonName(session.name().value_or(QString()));
    host->setWorking(false);
    const std::optional<BillingAddress> typed = co_await host->askAddress(name.first, name.last);
    // A dismissed sheet, a lost container and an unmounted view all give false, and the caller
    // then ends the flow.
    if (!typed || !guard || !host->mounted())
        co_return false;
    CorvanaBillingProfile profile;
    profile.name = typed->first.trimmed();
    profile.surname = typed->last.trimmed();
    profile.address = typed->address.trimmed();
    profile.phone = typed->phone.trimmed();
    // The email comes from the session, not from the sheet; the other four fields are trimmed as
    // typed.
    profile.email = session.email();
    const std::shared_ptr<const L> l = guard->read(lProvider);
    std::optional<ApiError> refused;
    host->setWorking(true);
    // Every exception is turned into an ApiError here, so askAddress itself does not throw and a
    // refusal only becomes a snack.
    try {
        co_await guard->read(corvanaApiProvider)->createBillingProfile(session.jwt(), std::move(profile));
    } catch (...) {
        refused = toApiError(std::current_exception(), *orDefaultL(l));
    }
    if (refused) {
        host->setWorking(false);
        snackIfShown(guard, host, refused->message());
        co_return false;
    }
    // On success, working stays on for the order that is retried next.
    co_return true;
}

} // namespace

std::optional<qint64> orderInvoiceId(const QJsonObject &reply)
{
    // For example, 42 gives 42 and " 42 " gives 42 through the trimmed text; a missing key gives
    // empty text and so none. A fractional number is truncated by the cast.
    const QJsonValue value = reply.value(QStringLiteral("invoice_id"));
    if (value.isDouble())
        return qint64(value.toDouble());
    bool ok = false;
    const qint64 id = value.toVariant().toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

Money orderAmount(const QJsonObject &reply, Money chosen)
{
    const QJsonValue value = reply.value(QStringLiteral("amount"));
    // Only a JSON number can replace the chosen price; a string, a missing key or a number that
    // Money::fromJson rejects all keep `chosen`.
    if (!value.isDouble())
        return chosen;
    return Money::fromJson(value).value_or(chosen);
}

bool orderStartsByYear(const CorvanaPackage &package)
{
    return !package.monthly().has_value();
}

QCoro::Task<void> orderPackage(state::Container &container, std::shared_ptr<OrderFlowHost> host,
                               CorvanaPackage package)
{
    QPointer<state::Container> guard(&container);
    // The session is read once, and every later call uses the token of this copy.
    const std::optional<CompanySession> session = container.read(authControllerProvider).company;
    // A co-manager makes no hosting call (and is never offered the catalogue).
    if (!session || session->coManager())
        co_return;
    // The localisation is resolved before the try, so the final catch can build its message with
    // it.
    const std::shared_ptr<const L> l = orDefaultL(container.read(lProvider));
    std::optional<ApiError> failed;
    try {
        const std::optional<OrderChoice> choice = co_await host->askOrder(package, orderStartsByYear(package));
        if (!choice || !guard || !host->mounted())
            co_return;
        const std::optional<QString> domain = orderDomainOf(choice->domain);
        // The price follows the sheet's byYear choice; a package without a price for that period
        // ends the flow silently.
        const std::optional<PackagePrice> price = choice->byYear ? package.yearly() : package.monthly();
        if (!domain || !price)
            co_return; // the sheet closes only with a valid domain and a price of the package
        const std::shared_ptr<CorvanaApi> api = guard->read(corvanaApiProvider);

        host->setWorking(true);
        QJsonObject reply;
        bool needsAddress = false;
        try {
            reply = co_await api->createOrder(session->jwt(), *domain, price->id(), package.id());
        } catch (const ApiError &e) {
            // Any other ApiError, and any other exception, goes to the outer catch and becomes a
            // snack.
            if (e.code() != QStringLiteral("requires_address"))
                throw;
            needsAddress = true;
        }
        if (needsAddress) {
            if (!guard || !host->mounted())
                co_return;
            const bool saved = co_await askAddress(*guard, host, *session);
            // askAddress returns with working still on when it saved the profile, so a view that
            // is lost after that needs working reset here.
            if (!saved || !guard || !host->mounted()) {
                host->setWorking(false);
                co_return;
            }
            // Once more, and only once: a second "requires_address" is a snack like any refusal.
            reply = co_await api->createOrder(session->jwt(), *domain, price->id(), package.id());
        }
        const std::optional<qint64> invoiceId = orderInvoiceId(reply);
        // A reply without a readable invoice id is a bad response and ends in the outer catch.
        if (!invoiceId)
            throw badResponseError(*l);
        const Money amount = orderAmount(reply, price->amount());
        if (!guard || !host->mounted()) {
            host->setWorking(false);
            co_return;
        }
        // Exceptions from the checkout are not caught inside payInvoiceAndActivate; they land in
        // the catch below.
        co_await payInvoiceAndActivate(*guard, host, *session, *domain, *invoiceId, amount);
    } catch (...) {
        failed = toApiError(std::current_exception(), *l);
    }
    // Paths that finish or throw end here with working off; the snack still shows only while the
    // view is mounted.
    host->setWorking(false);
    if (failed)
        snackIfShown(guard, host, failed->message());
}

QCoro::Task<void> payInvoiceAndActivate(state::Container &container, std::shared_ptr<OrderFlowHost> host,
                                        CompanySession session, QString domain, qint64 invoiceId, Money amount)
{
    QPointer<state::Container> guard(&container);
    const std::shared_ptr<const L> l = orDefaultL(container.read(lProvider));
    host->setWorking(true);
    // The exact decimal of the amount: a whole number of ten-thousandths over 10^4 is the
    // nearest double to it, which JSON writes back as that decimal.
    const double decimal = double(amount.units()) / double(Money::kScale);
    const EpointCheckout checkout =
        co_await container.read(corvanaApiProvider)->epointCheckout(session.jwt(), invoiceId, decimal);
    if (!guard || !host->mounted())
        co_return;
    // Working is off while the payment dialog waits for the user.
    host->setWorking(false);
    const std::optional<PaymentResult> result =
        co_await PaymentWebView::open(host->paymentHost(), checkout.paymentUrl, {}, guard.data());
    if (!guard || !host->mounted())
        co_return;
    // No result at all counts as a cancellation.
    if (!result || *result == PaymentResult::cancel) {
        snackIfShown(guard, host, l->payCancelled());
        co_return;
    }
    if (*result == PaymentResult::fail) {
        snackIfShown(guard, host, l->payFailed());
        co_return;
    }
    const std::optional<CompanyDomain> ready = co_await host->activate(checkout.orderId, domain, session);
    // Mailboxes open only for a returned domain that has a hosting service id, and only while the
    // view is shown.
    if (ready && ready->corvanaServiceId() && host->mounted())
        host->openMailboxes(*ready);
}

} // namespace sovra
