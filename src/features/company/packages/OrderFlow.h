// Ordering a hosting package and paying for it: the order sheet's choice, the order at the
// hosting API, the billing address it may ask for once, the card payment in the system
// browser, the activation screen and the mailboxes of the new domain.
//
// The flow belongs to the view that holds the catalogue (`OrderFlowHost`): it asks that
// view for the sheets and screens, and stops, showing nothing more, as soon as the view is
// gone. Every call carries the Corvana token of the company session read when it began.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/api/models/CompanyRecords.h"
#include "core/api/models/Money.h"
#include "core/state/Container.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace sovra {

class PaymentDialogHost;

/// What the order sheet was closed with.
struct OrderChoice {
    QString domain; ///< as typed; the flow trims it and puts it in lower case
    bool byYear = false;
};

/// What the billing address sheet was saved with (the four texts as typed).
struct BillingAddress {
    QString first;
    QString last;
    QString phone;
    QString address;
};

/// The view that runs the flow.
class OrderFlowHost {
public:
    virtual ~OrderFlowHost() = default;
    /// False once the view is gone: nothing more is shown, asked or opened.
    virtual bool mounted() const = 0;
    /// The order sheet for `package`, starting on the yearly price when `byYear`; none when
    /// it was dismissed.
    virtual QCoro::Task<std::optional<OrderChoice>> askOrder(CorvanaPackage package, bool byYear) = 0;
    /// The billing address sheet, prefilled; none when it was dismissed.
    virtual QCoro::Task<std::optional<BillingAddress>> askAddress(QString first, QString last) = 0;
    /// Where the payment dialog shows.
    virtual std::shared_ptr<PaymentDialogHost> paymentHost() = 0;
    /// The activation screen; completes with the domain it returned, or none.
    virtual QCoro::Task<std::optional<CompanyDomain>> activate(QString orderId, QString domain,
                                                               CompanySession session) = 0;
    /// Opens the mailboxes page of `domain` (not waited for).
    virtual void openMailboxes(CompanyDomain domain) = 0;
    /// Requests are on their way (true) or the flow waits for the user or has ended (false).
    virtual void setWorking(bool working) = 0;
};

/// The invoice id of an order's reply: a number's integer value, else its text read as an
/// integer; none when that gives no integer.
std::optional<qint64> orderInvoiceId(const QJsonObject &reply);
/// The amount of an order's reply when it is a number, else `chosen`.
Money orderAmount(const QJsonObject &reply, Money chosen);
/// The yearly price is chosen first only when there is no monthly one.
bool orderStartsByYear(const CorvanaPackage &package);

/// The whole flow for `package`; returns when it has ended. Without a company session
/// nothing happens. An ApiError on the way is a snack while the view is shown; any other
/// failure becomes one through `toApiError`.
QCoro::Task<void> orderPackage(state::Container &container, std::shared_ptr<OrderFlowHost> host,
                               CorvanaPackage package);

/// The checkout of `invoiceId`, the payment in the browser, then the activation and the
/// mailboxes of the ready domain. Failures of the checkout pass to the caller.
QCoro::Task<void> payInvoiceAndActivate(state::Container &container, std::shared_ptr<OrderFlowHost> host,
                                        CompanySession session, QString domain, qint64 invoiceId, Money amount);

} // namespace sovra
