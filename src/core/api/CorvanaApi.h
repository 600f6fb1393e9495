// The client of the Corvana hosting API: hosting sign-in and registration, the account,
// invoices and card payments, hosting packages, orders, billing profiles and a hosting
// service's mailboxes and usage.
//
// Its replies differ from the mail service's: the whole body is the result (no "data"
// envelope), a body whose "status" is "error" is a failure even under a success code,
// and the token travels only when the caller passes one. Failures are the same ApiError
// values. No request is retried.
#pragma once

#include "core/api/models/CompanyRecords.h"
#include "core/errors/ApiError.h"
#include "core/networking/RequestBody.h"
#include "core/state/Container.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace sovra {

class L;

/// A new hosting account.
struct CorvanaRegistration {
    QString companyName; ///< sent only when not empty
    QString email;
    QString language;    ///< the interface language code ("az", "en", ...)
    QString name;
    QString password;
    QString phone;       ///< sent only when not empty
    QString surname;
};

/// A billing address of the hosting account.
struct CorvanaBillingProfile {
    QString address;
    QString email; ///< sent only when not empty
    QString name;
    QString phone; ///< sent only when not empty
    QString surname;
};

/// A card payment opened at the payment service.
struct EpointCheckout {
    QString orderId; ///< the payment's order id, never empty
    QUrl paymentUrl; ///< the payment page, always https
};

class CorvanaApi {
public:
    using LanguageSource = std::function<std::shared_ptr<const L>()>;

    explicit CorvanaApi(LanguageSource languageSource, QString baseUrl = defaultBaseUrl());
    ~CorvanaApi();
    CorvanaApi(const CorvanaApi &) = delete;
    CorvanaApi &operator=(const CorvanaApi &) = delete;

    /// The build's hosting address followed by "/api/mobile".
    static QString defaultBaseUrl();
    QString baseUrl() const { return m_baseUrl; }

    /// Connect and receive time-outs (15 s and 45 s; tests shorten them).
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);

    /// Hosting sign-in, sent without any token. A refused sign-in fails with kind
    /// `unauthorized`, `L.corvanaBadCredentials` and the code "invalid_credentials".
    QCoro::Task<QJsonObject> login(QString email, QString password);
    /// A new hosting account, sent without any token.
    QCoro::Task<QJsonObject> registerAccount(CorvanaRegistration registration);
    /// The account (the caller reads "balance").
    QCoro::Task<QJsonObject> me(QString token);
    QCoro::Task<QList<CorvanaInvoice>> invoices(QString token);
    /// One invoice in full; a reply without an "invoice" object fails with `notFound`.
    QCoro::Task<CorvanaInvoice> invoice(QString token, qint64 id);
    QCoro::Task<QJsonObject> cancelInvoice(QString token, qint64 id);
    /// The address of the invoice's PDF; anything but an https address fails with
    /// `L.errBadResponse`.
    QCoro::Task<QUrl> invoicePdfUrl(QString token, qint64 id);
    QCoro::Task<QList<CorvanaMailbox>> mailboxes(QString token, qint64 serviceId);
    /// The service's disk use; none when the reply has none or the call fails with an ApiError.
    QCoro::Task<std::optional<ServiceUsage>> usage(QString token, qint64 serviceId);
    /// The packages on offer (no token), only those with a monthly or a yearly price.
    QCoro::Task<QList<CorvanaPackage>> hostingPackages();
    /// Orders a package; the reply carries "invoice_id" and "amount". A hosting account
    /// without a billing address fails with the code "requires_address".
    QCoro::Task<QJsonObject> createOrder(QString token, QString domain, qint64 priceId, qint64 productId);
    QCoro::Task<QJsonObject> createBillingProfile(QString token, CorvanaBillingProfile profile);
    /// Opens a card payment of an invoice.
    QCoro::Task<EpointCheckout> epointCheckout(QString token, qint64 invoiceId, double amount);
    /// The payment's status as the payment service reports it; "pending" when it gives none.
    QCoro::Task<QString> epointStatus(QString token, QString orderId);

    /// The ApiError of a failed reply (status outside 200..299, or "status" "error").
    /// Throws FormatError when "message", "field" or "error" is present but not text.
    static ApiError mapFailure(int status, const QJsonObject &body, const L &l);
    /// True when a server's message says that the sign-in details were wrong.
    static bool isBadCredentialsMessage(const QString &message);
    /// The address when `text` is an absolute https address with a host; else none.
    /// An address the service gives for the system browser, under the client's rule for
    /// opened addresses (OpenableAddress.h); none when it breaks the rule.
    std::optional<QUrl> openableAddress(const QString &text) const;

private:
    QCoro::Task<QJsonObject> _call(QByteArray method, QString path, std::optional<JsonBody> body,
                                   std::optional<QString> token);
    std::shared_ptr<const L> t() const;

    LanguageSource m_languageSource;
    QString m_baseUrl;
    QByteArray m_userAgent;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::chrono::milliseconds m_connectTimeout{15000};
    std::chrono::milliseconds m_receiveTimeout{45000};
};

/// The one client of the hosting API; its texts follow `lProvider`.
extern const state::Provider<std::shared_ptr<CorvanaApi>> corvanaApiProvider;

} // namespace sovra
