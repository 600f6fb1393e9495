#include "HttpTransport.h"

#include "L.h"
#include "core/networking/ApiClient.h"
#include "core/networking/TrustedRoots.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslError>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroSignal>

#include <cerrno>

namespace sovra {

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QByteArray HttpOutcome::header(const QByteArray &name) const
{
    return headerValue(headers, name);
}

HttpExchange serviceExchange(QByteArray method, QUrl url, std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds receiveTimeout, const QByteArray &userAgent)
{
    HttpExchange ex;
    ex.method = std::move(method);
    ex.url = std::move(url);
    ex.connectTimeout = connectTimeout;
    ex.receiveTimeout = receiveTimeout;
    ex.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    ex.headers.append(qMakePair(QByteArray("User-Agent"), userAgent));
    return ex;
}

void setBody(HttpExchange &exchange, QByteArray body, QByteArray contentType)
{
    exchange.body = std::move(body);
    exchange.hasBody = true;
    exchange.headers.append(qMakePair(QByteArray("Content-Type"), std::move(contentType)));
}

QByteArray bearer(const QString &token)
{
    return "Bearer " + token.toUtf8();
}

namespace {

bool isTransportError(QNetworkReply::NetworkError e)
{
    // Errors below 200 are the connection's; 2xx-4xx codes only echo an HTTP status.
    return e != QNetworkReply::NoError && (int(e) < 200 || e == QNetworkReply::ProtocolFailure
                                           || e == QNetworkReply::ProtocolUnknownError);
}

int osErrorFor(QNetworkReply::NetworkError e)
{
#if defined(Q_OS_WIN)
    constexpr int refused = 10061, reset = 10054;
#else
    constexpr int refused = ECONNREFUSED, reset = ECONNRESET;
#endif
    switch (e) {
    case QNetworkReply::ConnectionRefusedError: return refused;
    case QNetworkReply::RemoteHostClosedError: return reset;
    default: return 0;
    }
}

} // namespace

QCoro::Task<HttpOutcome> performHttp(QNetworkAccessManager *nam, HttpExchange ex)
{
    HttpOutcome out;
    QNetworkRequest request(ex.url);
    applyTrustedRoots(request);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(0);
    for (const auto &[k, v] : ex.headers)
        request.setRawHeader(k, v);

    QNetworkReply *reply = nullptr;
    if (ex.hasBody || ex.method == "POST" || ex.method == "PUT" || ex.method == "PATCH")
        reply = nam->sendCustomRequest(request, ex.method, ex.body);
    else if (ex.method == "GET")
        reply = nam->get(request);
    else
        reply = nam->sendCustomRequest(request, ex.method);

    QPointer<QNetworkReply> guard(reply);
    enum class Phase { connecting, sending, receiving } phase = Phase::connecting;
    std::optional<TransportFault::Type> abortedFor;
    bool certificateRefused = false;
    QByteArray collected;

    QTimer timer;
    timer.setSingleShot(true);
    auto arm = [&](std::chrono::milliseconds ms) {
        if (ms.count() > 0)
            timer.start(ms);
        else
            timer.stop();
    };
    QObject::connect(&timer, &QTimer::timeout, reply, [&]() {
        abortedFor = phase == Phase::connecting ? TransportFault::Type::connectTimeout
                   : phase == Phase::sending    ? TransportFault::Type::sendTimeout
                                                : TransportFault::Type::receiveTimeout;
        reply->abort();
    });
    auto connected = [&]() {
        if (phase != Phase::connecting)
            return;
        if (!ex.hasBody) {
            // Nothing to send: from here on the exchange waits for the answer, whether or
            // not the stack reports the request as sent (it may not over every protocol).
            phase = Phase::receiving;
            arm(ex.receiveTimeout);
            return;
        }
        phase = Phase::sending;
        arm(ex.sendTimeout);
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64) {
        if (sent > 0)
            connected();
    });
    bool encrypted = false;
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&]() {
        encrypted = true;
        connected();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&]() {
        connected();
        phase = Phase::receiving;
        arm(ex.receiveTimeout);
    });
    auto received = [&]() {
        connected();
        phase = Phase::receiving;
        arm(ex.receiveTimeout);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, received);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&]() {
        received();
        if (reply->isOpen())
            collected += reply->readAll();
        if (collected.size() > ex.maxBodyBytes) {
            abortedFor = TransportFault::Type::tooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 got, qint64 total) {
        if (ex.onProgress)
            ex.onProgress(got, total);
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError> &errors) {
        certificateRefused = !errors.isEmpty();
    });
    arm(ex.connectTimeout);

    // Wait for the end of the reply, or for the reply itself to go away (its access
    // manager was deleted): either way the exchange is over.
    if (!reply->isFinished()) {
        detail::ExchangeEnd ended;
        QObject::connect(reply, &QNetworkReply::finished, &ended, &detail::ExchangeEnd::ended);
        QObject::connect(reply, &QObject::destroyed, &ended, &detail::ExchangeEnd::ended);
        co_await qCoro(&ended, &detail::ExchangeEnd::ended);
    }
    timer.stop();
    if (guard)
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (!guard) {
        out.fault = TransportFault{TransportFault::Type::cancelled, QNetworkReply::OperationCanceledError};
        co_return out;
    }
    if (reply->isOpen())
        collected += reply->readAll();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (abortedFor) {
        out.fault = TransportFault{*abortedFor, error};
    } else if (isTransportError(error) || (error != QNetworkReply::NoError && !statusAttr.isValid())) {
        TransportFault f;
        f.qtError = error;
        switch (error) {
        case QNetworkReply::TimeoutError: f.type = TransportFault::Type::receiveTimeout; break;
        case QNetworkReply::OperationCanceledError: f.type = TransportFault::Type::cancelled; break;
        case QNetworkReply::SslHandshakeFailedError:
            f.type = certificateRefused ? TransportFault::Type::badCertificate : TransportFault::Type::connectionError;
            f.tls = !certificateRefused;
            break;
        case QNetworkReply::RemoteHostClosedError:
            // Closed in the middle of the TLS handshake: the peer does not speak TLS to us.
            if (ex.url.scheme() == QLatin1String("https") && !encrypted) {
                f.type = TransportFault::Type::connectionError;
                f.tls = true;
                break;
            }
            f.type = TransportFault::Type::connectionError;
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            f.type = TransportFault::Type::connectionError;
            break;
        default: f.type = TransportFault::Type::unknown; break;
        }
        f.osErrorNumber = osErrorFor(error);
        out.fault = f;
    } else {
        out.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        out.body = collected;
        for (const auto &pair : reply->rawHeaderPairs())
            out.headers.append(pair);
    }
    reply->deleteLater();
    co_return out;
}

ApiError mapTransportFault(const TransportFault &fault, const L &l)
{
    switch (fault.type) {
    case TransportFault::Type::connectTimeout:
    case TransportFault::Type::sendTimeout:
    case TransportFault::Type::receiveTimeout:
        return ApiError(ApiErrorKind::timeout, l.errTimeout());
    case TransportFault::Type::badCertificate:
        return ApiError(ApiErrorKind::network, l.errCert());
    case TransportFault::Type::cancelled:
        return ApiError(ApiErrorKind::unknown, l.errCancelled());
    case TransportFault::Type::tooLarge:
        return ApiError(ApiErrorKind::unknown, l.errUnexpected());
    case TransportFault::Type::connectionError:
    case TransportFault::Type::unknown:
        break;
    }
    return ApiError(ApiErrorKind::network, networkErrorText(fault.qtError, fault.tls, fault.osErrorNumber, l));
}

} // namespace sovra
