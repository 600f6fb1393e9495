// Stand-in for the mail service ("/api/v1") and the hosting API ("/api/mobile") on loopback.
// Used in-process by the client's tests (port 0) and as the program sovra-standin.
#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace sovra::standin {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct ScriptedReply {
    int status = 200;
    HeaderList headers;     // extra headers; Content-Type defaults to application/json when body non-empty
    QByteArray body;
    int delayMs = 0;        // wait before answering
    bool drop = false;      // read the whole request, then close the connection without any
                            // answer. Qt's HTTP stack sends a GET whose connection closed before
                            // any answer once more, on a new connection: that one re-send (same
                            // path, query and body, within 300 ms) is dropped as well and only
                            // counted in droppedResends(). A repeat of any other method is
                            // recorded like every request, so a client that sends it twice shows.
    bool truncate = false;  // announce a longer Content-Length than the body, send the body, then close
    bool stall = false;     // never answer, keep the connection open
    QString hold;           // non-empty: the answer waits until a reply naming this key in
                            // `release` has been served
    QStringList release;    // the held answers of these keys go out now
};

struct ReceivedRequest {
    QByteArray method;   // "GET", "POST", "DELETE", "PATCH", "PUT"
    QByteArray rawPath;  // path as received, percent-encoding kept
    QString path;        // decoded path
    QByteArray rawQuery; // query as received, without '?'
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // case-insensitive, empty when absent
    bool hasHeader(const QByteArray &name) const;
    QJsonObject json() const;                        // body as a JSON object, empty when not one
    QString queryValue(const QString &key) const;    // fully decoded query value
    bool hasQuery(const QString &key) const;
    QByteArray bearerToken() const;                  // token of "Authorization: Bearer <token>"
};

struct MultipartPart {
    HeaderList headers;
    QByteArray name;
    QByteArray filename;
    QByteArray contentType;
    QByteArray data;
};

// Splits a multipart/form-data body into its parts (empty when the request is not multipart).
QList<MultipartPart> parseMultipart(const ReceivedRequest &request);
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

class Router;
class DemoState;

class StandinServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit StandinServer(QObject *parent = nullptr); // loads the demo data
    ~StandinServer() override;

    quint16 listenLoopback(quint16 port = 0); // 127.0.0.1; the port, 0 on failure
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;                     // http://127.0.0.1:<port>

    // Scripted mode: while replies are queued, each request (any path) takes the next one.
    void enqueue(const ScriptedReply &reply);
    void enqueueJson(int status, const QJsonValue &body, int delayMs = 0);
    int pendingScripted() const;
    void clearScripted();

    QList<ReceivedRequest> requests() const;
    ReceivedRequest lastRequest() const;
    void clearRequests();
    int droppedResends() const { return m_droppedResends; }

    // Tests: sees every request with the reply it is about to get (routed or scripted) and
    // may change it: a delay, another status or body, no answer at all. Empty: none.
    using ReplyHook = std::function<void(const ReceivedRequest &, ScriptedReply &)>;
    void setReplyHook(ReplyHook hook) { m_replyHook = std::move(hook); }

    // Closes every open connection from the server's side, as a server does with
    // kept-alive connections that sat idle too long.
    void closeConnections();

    // Session hooks for tests: later requests with the token get 401.
    void expireToken(const QString &token);
    void expireAllTokens();

    // Keeps the sessions and hosting tokens in `path` (owner-only), so that a restart of the
    // program leaves signed-in clients signed in: what the file holds replaces the demo's
    // own sessions now, and every change is written back after the request that made it.
    // False when the file exists but cannot be read as one (the demo's sessions stay).
    bool keepSessionsIn(const QString &path);

    // The demo data and its state (for tests that want to look or to preset).
    DemoState &state();
    // "METHOD /path/{param}" of every route served.
    QStringList routes() const;

signals:
    void requestReceived();
    // The answer to `request` has been written (not for dropped or stalled replies).
    void replyWritten(const sovra::standin::ReceivedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void deliver(QTcpSocket *socket, const ScriptedReply &reply, bool closeAfter,
                 const ReceivedRequest &request = {});
    void writeReply(QTcpSocket *socket, const ScriptedReply &reply, bool closeAfter);
    ReceivedRequest record(const QHttpServerRequest &request, QTcpSocket *socket);

    struct DroppedSignature {
        QByteArray key;
        QPointer<QTcpSocket> socket;
        qint64 until = 0;
    };
    bool isResendOfDropped(const ReceivedRequest &r, QTcpSocket *socket);
    void releaseHeld(const QStringList &keys);

    struct Held {
        QPointer<QTcpSocket> socket;
        ScriptedReply reply;
        bool closeAfter = false;
        ReceivedRequest request;
    };
    QList<Held> m_held;

    QTcpServer *m_tcp = nullptr;
    std::optional<DroppedSignature> m_lastDrop;
    int m_droppedResends = 0;
    quint16 m_port = 0;
    QQueue<ScriptedReply> m_scripted;
    QList<ReceivedRequest> m_requests;
    std::unique_ptr<DemoState> m_state;
    std::unique_ptr<Router> m_router;
    ReplyHook m_replyHook;
    void saveSessions();
    QString m_sessionsFile;
    QByteArray m_savedSessions;
};

// Bytes of a JSON value (objects, arrays and plain values alike).
QByteArray jsonBytes(const QJsonValue &value);

} // namespace sovra::standin
