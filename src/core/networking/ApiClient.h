// The HTTP layer of the mail service: base address, time-outs, bearer token,
// per-call token, the JSON envelope, and the mapping of every failure to ApiError.
#pragma once

#include "core/errors/ApiError.h"
#include "core/networking/RequestBody.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sovra {

class L;

/// The "data" and "meta" members of a successful answer.
struct ApiResult {
    QJsonValue data = QJsonValue::Null; ///< null when there was no body, 204, not an object, or no "data"
    std::optional<QJsonObject> meta;    ///< the "meta" member when it is an object
};

using QueryParams = QList<QPair<QString, QString>>;
using ExtraHeaders = QList<QPair<QByteArray, QByteArray>>;

/// Whether a route needs a signed-in session. Every route does unless it says otherwise;
/// only the routes that open a session (sign-in, the two-step answer) are open.
enum class Access { session, open };

/// Options of one request. `withToken` set (even to the empty text) replaces the stored
/// token; empty means no "Authorization" header at all, which only an open route accepts:
/// a request to a route that needs a session and has no token is refused before it is
/// sent, as an `unauthorized` failure without a status.
struct RequestOptions {
    QueryParams query;
    ExtraHeaders headers;
    RequestBody body;
    std::optional<QString> withToken;
    Access access = Access::session;
};

/// Percent-encodes one path segment so that it stays one segment ("/" becomes %2F).
/// An empty text, "." and ".." can never stay one segment: they throw
/// std::invalid_argument, so no request goes out.
QString pathSegment(const QString &segment);
/// Encodes query parameters so that every reserved character ("+" included) arrives as sent.
QByteArray encodeQuery(const QueryParams &query);

/// The message of a connection fault: TLS failure, a socket fault with its OS error
/// number, or the plain offline text.
QString networkErrorText(QNetworkReply::NetworkError error, bool tls, int osErrorNumber, const L &l);

/// Where a download goes, and who hears how far it got.
struct FileTarget {
    using Progress = std::function<void(qint64 received, qint64 total)>; ///< total -1 while unknown
    FileTarget(QString path, Progress onProgress = {}) : path(std::move(path)), onProgress(std::move(onProgress)) {}
    QString path;
    Progress onProgress;
};

/// A downloaded file, in place.
struct SavedFile {
    QString path;
    qint64 size = 0;
    QByteArray contentType; ///< as the server named it; empty when it named none
};

/// One transport call's outcome before judging.
struct RawReply {
    int status = 0;           ///< 0 when the reply carried no status
    bool hasBody = false;
    QByteArray body;          ///< of a download: only an error status's body
    qint64 savedBytes = 0;    ///< of a download: the bytes written to the file
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &name) const;
    QByteArray sentAuthorization; ///< the "Authorization" header the request went out with
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    using SessionExpired = std::function<void()>;
    using TokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
    using LanguageSource = std::function<std::shared_ptr<const L>()>;
    /// A number that names who is signed in now and changes with every change of identity
    /// (the session key); none when nobody can be named.
    using IdentitySource = std::function<std::optional<qint64>()>;
    /// Told that a request of this identity found no stored token for a route that needs one.
    using TokenMissing = std::function<void(qint64 identity)>;

    ApiClient(SessionExpired sessionExpired, TokenSource tokenSource, LanguageSource languageSource,
              QString baseUrl = defaultBaseUrl(), QObject *parent = nullptr);
    ~ApiClient() override;

    /// The build's mail-service address followed by "/api/v1".
    static QString defaultBaseUrl();
    QString baseUrl() const { return m_baseUrl; }

    QCoro::Task<ApiResult> get(const QString &path, RequestOptions options = {});
    QCoro::Task<ApiResult> post(const QString &path, RequestOptions options = {});
    QCoro::Task<ApiResult> del(const QString &path, RequestOptions options = {});
    QCoro::Task<ApiResult> patch(const QString &path, RequestOptions options = {});
    QCoro::Task<ApiResult> put(const QString &path, RequestOptions options = {});
    /// A GET whose reply is taken as raw bytes, held in memory (for small ones: pictures);
    /// never reports an ended session.
    QCoro::Task<QByteArray> bytes(const QString &path, RequestOptions options = {});
    /// A GET whose reply's body is written into the target file as it arrives, with no
    /// size cap; a failed download leaves no file (and an existing one untouched). A
    /// failure's message is the server's when its body names one. Never reports an ended
    /// session.
    QCoro::Task<SavedFile> download(const QString &path, FileTarget target, RequestOptions options = {});

    void resetSessionFlag() { m_sessionFlag = false; }
    /// Reports the end of this client's session, once until resetSessionFlag. The clients
    /// of one identity end the active session through the session's own client, so that
    /// it is reported once however many clients were refused.
    void reportSessionEnd();
    /// Reports a request that was refused for want of a stored token: once per identity,
    /// named as it was when the request began (before the token was read), and never
    /// while an ended session is already being reported. Without it a refusal only fails.
    void setTokenMissingReport(IdentitySource identity, TokenMissing report);
    bool sessionFlag() const { return m_sessionFlag; }

    /// Connect and receive time-outs (15 s and 45 s; tests shorten them).
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    /// Bodies above this size are refused instead of being read into memory (downloads
    /// into files have no cap).
    void setMaxBodyBytes(qint64 max) { m_maxBodyBytes = max; }

    /// Maps a status, the reply's envelope and headers to an ApiError (throws FormatError
    /// when "message" or "error" is present but not text).
    static ApiError mapStatus(int status, const QJsonObject &envelope, const RawReply &reply, const L &l);

private:
    QCoro::Task<ApiResult> send(QByteArray method, QString path, RequestOptions options);
    /// One exchange; with `target`, its successful body goes into that file. A request to a
    /// route that needs a session and has no token throws `unauthorized` without being sent;
    /// `reportsEnd` says whether a missing stored token is reported.
    QCoro::Task<RawReply> raw(QByteArray method, QString path, const RequestOptions &options,
                              const FileTarget *target = nullptr, bool reportsEnd = false);
    void reportTokenMissing(std::optional<qint64> identity);
    QCoro::Task<bool> sentWithCurrentToken(const RawReply &reply);
    std::shared_ptr<const L> t() const;

    SessionExpired m_sessionExpired;
    TokenSource m_tokenSource;
    LanguageSource m_languageSource;
    IdentitySource m_identitySource;
    TokenMissing m_tokenMissing;
    std::optional<qint64> m_missingReportedFor;
    QString m_baseUrl;
    QByteArray m_userAgent;
    QNetworkAccessManager *m_nam;
    bool m_sessionFlag = false;
    std::chrono::milliseconds m_connectTimeout{15000};
    std::chrono::milliseconds m_receiveTimeout{45000};
    qint64 m_maxBodyBytes = 64ll * 1024 * 1024;
};

} // namespace sovra
