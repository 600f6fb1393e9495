// One HTTP exchange over QNetworkAccessManager, shared by the service clients: the
// trusted roots, no redirects, no cookies, connect and receive time-outs told apart
// from cancellation, and a cap on the body size.
#pragma once

#include "core/errors/ApiError.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace sovra {

class L;

struct HttpExchange {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasBody = false;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds receiveTimeout{45000}; ///< 0: none
    std::chrono::milliseconds sendTimeout{0};        ///< 0: none
    qint64 maxBodyBytes = 64ll * 1024 * 1024;
    /// Called with (received, total) while the body arrives.
    std::function<void(qint64, qint64)> onProgress;
};

/// What went wrong below HTTP.
struct TransportFault {
    enum class Type { connectTimeout, sendTimeout, receiveTimeout, badCertificate, cancelled, connectionError, tooLarge, unknown };
    Type type = Type::unknown;
    QNetworkReply::NetworkError qtError = QNetworkReply::NoError;
    bool tls = false;      ///< a TLS failure other than a refused certificate
    int osErrorNumber = 0; ///< the operating system's error number, when known
};

/// The value of the first header called `name` (any case), or empty.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name);

/// An exchange as both service clients start one: their time-outs and the "Accept"
/// (JSON) and "User-Agent" headers.
HttpExchange serviceExchange(QByteArray method, QUrl url, std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds receiveTimeout, const QByteArray &userAgent);
/// Gives the exchange a body and the "Content-Type" header that names it.
void setBody(HttpExchange &exchange, QByteArray body, QByteArray contentType);
/// The "Authorization" value that carries a bearer token.
QByteArray bearer(const QString &token);

struct HttpOutcome {
    int status = 0; ///< 0 when the reply carried no status
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<TransportFault> fault;
    QByteArray header(const QByteArray &name) const;
};

namespace detail {
/// Signals the end of one exchange: its reply finished or was deleted.
class ExchangeEnd : public QObject {
    Q_OBJECT
signals:
    void ended();
};
} // namespace detail

/// Sends one request and waits for its whole answer. Never throws.
QCoro::Task<HttpOutcome> performHttp(QNetworkAccessManager *nam, HttpExchange exchange);

/// The ApiError of a transport fault (no status, no code, no field errors).
ApiError mapTransportFault(const TransportFault &fault, const L &l);

} // namespace sovra
