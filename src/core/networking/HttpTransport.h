// One HTTP exchange over QNetworkAccessManager, shared by the service clients: the
// trusted roots, no redirects, no cookies, connect and receive time-outs told apart
// from cancellation, a cap on the body size held in memory, bodies streamed into a
// file, and a request that is not a GET sent at most once.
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
#include <functional>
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
    /// A body read while it is sent, in place of `body`: made once for the request, as a
    /// child of `parent`. A MultipartStream that cannot read its file ends the exchange with
    /// the fault bodyUnreadable (not sent again: like every body here, it never rewinds).
    std::function<QIODevice *(QObject *parent)> bodyStream;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds receiveTimeout{45000}; ///< 0: none
    std::chrono::milliseconds sendTimeout{0};        ///< 0: none
    qint64 maxBodyBytes = 64ll * 1024 * 1024; ///< of a body held in memory
    /// Called with (received, total) while the body arrives.
    std::function<void(qint64, qint64)> onProgress;
};

/// What went wrong below HTTP.
struct TransportFault {
    enum class Type {
        connectTimeout, sendTimeout, receiveTimeout, badCertificate, cancelled, connectionError, tooLarge,
        fileError, ///< the destination file could not be written or put in place
        bodyUnreadable, ///< a file sent as the body could not be read to its end
        unknown
    };
    Type type = Type::unknown;
    QNetworkReply::NetworkError qtError = QNetworkReply::NoError;
    bool tls = false;      ///< a TLS failure other than a refused certificate
    int osErrorNumber = 0; ///< the operating system's error number, when known
};

/// The value of the first header called `name` (any case), or empty.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name);

/// An exchange as both service clients start one: their time-outs and the "Accept"
/// (JSON), "Accept-Language" (the interface language's code) and "User-Agent" headers.
HttpExchange serviceExchange(QByteArray method, QUrl url, std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds receiveTimeout, const QByteArray &userAgent,
                             const L &language);
/// Gives the exchange a body and the "Content-Type" header that names it.
void setBody(HttpExchange &exchange, QByteArray body, QByteArray contentType);
/// The "Authorization" value that carries a bearer token.
QByteArray bearer(const QString &token);

struct HttpOutcome {
    int status = 0; ///< 0 when the reply carried no status
    QByteArray body;       ///< in memory; of a streamed exchange only an error status's (small) body
    qint64 savedBytes = 0; ///< of a streamed exchange: the bytes written to the file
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

/// Sends one request and waits for its whole answer, held in memory up to
/// `maxBodyBytes` (beyond it: the fault tooLarge). Never throws.
///
/// A request that is not a GET goes out at most once: on a connection of its own (never
/// one that the server may already have closed while it sat idle) and with a body the
/// network stack cannot rewind, so a connection that drops after the request was sent
/// ends the exchange as a connection fault instead of sending the request again.
QCoro::Task<HttpOutcome> performHttp(QNetworkAccessManager *nam, HttpExchange exchange);

/// As performHttp, but the body of a successful (2xx) answer is written into the file
/// `destination` as it arrives, with no cap. The file is written under a temporary name
/// beside it and put in place only once the whole body has arrived: a failed or refused
/// download leaves no file, and an existing one untouched. An error status's body is read
/// into `body` (its first 64 KiB) so that its message can be shown. Never throws.
QCoro::Task<HttpOutcome> performHttpToFile(QNetworkAccessManager *nam, HttpExchange exchange, QString destination);

/// The ApiError of a transport fault (no status, no code, no field errors).
ApiError mapTransportFault(const TransportFault &fault, const L &l);

} // namespace sovra
