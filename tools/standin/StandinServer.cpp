/*
 * Serves HTTP on loopback through QAbstractHttpServer. A TCP server subclass keeps a raw copy of
 * the bytes each connection receives, and record() rebuilds each request's line and headers from
 * that copy into a ReceivedRequest, which goes into the request log. handleRequest takes the next
 * queued scripted reply, or the router's answer from the demo state when the queue is empty, and
 * lets the reply hook change it. It then hands the reply to deliver(), which parks held replies,
 * ignores stalled ones and writes the rest from the event loop after their delay. A dropped GET is
 * remembered so that its one automatic re-send on another connection is dropped too, and session
 * changes are saved after every request once keepSessionsIn has set a path.
 */
#include "StandinServer.h"

#include "DemoState.h"
#include "Envelope.h"
#include "Router.h"
#include "Routes.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace sovra::standin {

namespace {

// Name of the dynamic socket property that holds the raw bytes not yet claimed by a request; the
// readyRead slot below and takeRawHead share it.
const char kRawBuffer[] = "_sovra_raw";

// Keeps a copy of every byte a connection receives, so the request line and headers can be
// recorded exactly as sent (the HTTP layer normalises the URL and regroups headers).
class RecordingTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    // Creates each socket itself so that the recording slot is attached before
    // addPendingConnection hands the socket to the HTTP layer.
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        // A descriptor that cannot be adopted is discarded, and that connection is simply not
        // served.
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // Connected before the HTTP layer connects its own slot, so this one sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Appended in place (the property lets go of its share first), so that a large
            // body is not copied whole on every piece that arrives.
            QByteArray raw = socket->property(kRawBuffer).toByteArray();
            socket->setProperty(kRawBuffer, QVariant());
            // peek leaves the bytes in the socket's buffer, so the HTTP layer still reads every
            // one of them.
            raw.append(socket->peek(socket->bytesAvailable()));
            socket->setProperty(kRawBuffer, raw);
        });
        // The HTTP server bound to this TCP server takes the socket from the pending queue and
        // reads it from then on.
        addPendingConnection(socket);
    }
};

// Request target and headers in the order and spelling they arrived; valid stays false when no
// complete head was found in the raw copy.
struct RawHead {
    QByteArray target;
    HeaderList headers;
    bool valid = false;
};

// Takes the first request off the connection's raw copy.
RawHead takeRawHead(QTcpSocket *socket)
{
    RawHead head;
    if (!socket)
        return head;
    QByteArray buf = socket->property(kRawBuffer).toByteArray();
    // With no blank line yet, the head is incomplete or not HTTP, and record() falls back to the
    // request as the HTTP layer parsed it.
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return head;
    // Splitting on '\n' and trimming each line also strips the '\r' of the CRLF line ends.
    const QList<QByteArray> lines = buf.left(end).split('\n');
    // A request line such as "GET /a%20b?x=1 HTTP/1.1" splits into three fields, and the target is
    // the second one.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 2)
        return head;
    head.target = first.at(1);
    qint64 contentLength = 0;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are not headers and are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        head.headers << qMakePair(name, value);
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
        if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0
            && value.toLower().contains("chunked"))
            chunked = true;
    }
    // Bytes this request takes up in the copy: the head, its four-byte terminator and the
    // announced body. For example, a head ending at offset 120 with Content-Length 30 removes 154
    // bytes, which leaves a pipelined next request at the front.
    qsizetype consumed = end + 4 + contentLength;
    if (chunked) {
        // A chunked body ends with the zero-size chunk, which is 7 bytes with its CRLFs. Until
        // that marker has arrived, the whole buffer counts as this request's.
        const qsizetype last = buf.indexOf("\r\n0\r\n\r\n", end);
        consumed = last < 0 ? buf.size() : last + 7;
    }
    // qMin keeps the removal inside the buffer when the announced body has not fully arrived in
    // the copy.
    buf.remove(0, qMin(consumed, buf.size()));
    socket->setProperty(kRawBuffer, buf);
    head.valid = true;
    return head;
}

// Builds the reason phrase from the enumerator name of the status in
// QHttpServerResponder::StatusCode; a status with no enumerator gets "Status".
QByteArray reasonPhrase(int status)
{
    const QMetaEnum e = QMetaEnum::fromType<QHttpServerResponder::StatusCode>();
    const char *key = e.valueToKey(status);
    if (!key)
        return "Status";
    // "NotFound" -> "Not Found"
    QByteArray out;
    for (const char *c = key; *c; ++c) {
        if (c != key && *c >= 'A' && *c <= 'Z')
            out += ' ';
        out += *c;
    }
    return out;
}

// Method text stored in ReceivedRequest::method; any method outside this list is recorded as
// "UNKNOWN".
QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "UNKNOWN";
    }
}

} // namespace

// --- ReceivedRequest -------------------------------------------------------------------------

QByteArray ReceivedRequest::header(const QByteArray &name) const
{
    // Returns the first header with the name; later repeats of the same header are not seen here.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool ReceivedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Malformed JSON, an array or an empty body all give an empty object.
QJsonObject ReceivedRequest::json() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject{};
}

QString ReceivedRequest::queryValue(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

bool ReceivedRequest::hasQuery(const QString &key) const
{
    return query.hasQueryItem(key);
}

// The scheme matches in any case and needs at least one character after "Bearer ". "Bearer" alone,
// or a "Basic ..." header, gives an empty token.
QByteArray ReceivedRequest::bearerToken() const
{
    const QByteArray auth = header("Authorization").trimmed();
    if (auth.size() > 7 && auth.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0)
        return auth.mid(7).trimmed();
    return {};
}

// QJsonDocument wraps only objects and arrays. A plain value is therefore written as a one-element
// array and the brackets are cut off: 42 gives "[42]" and then "42". An undefined value gives an
// empty body.
QByteArray jsonBytes(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        return {};
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// --- StandinServer ---------------------------------------------------------------------------

StandinServer::StandinServer(QObject *parent)
    : QAbstractHttpServer(parent)
    , m_state(std::make_unique<DemoState>())
    , m_router(std::make_unique<Router>())
{
    // The routes capture the DemoState by reference. m_state is declared before m_router, so it is
    // destroyed after the routes that refer to it.
    registerAllRoutes(*m_router, *m_state);
}

StandinServer::~StandinServer() = default;

// Port 0 lets the system choose a port, which is read back from the TCP server and returned. A
// failed listen returns 0 and leaves any earlier binding and port as they were.
quint16 StandinServer::listenLoopback(quint16 port)
{
    auto *tcp = new RecordingTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return 0;
    }
    // bind hands the recording TCP server to the HTTP layer, which takes its connections from then
    // on.
    bind(tcp);
    m_tcp = tcp;
    m_port = tcp->serverPort();
    return m_port;
}

QUrl StandinServer::baseUrl() const
{
    // Built from m_port, so before a successful listen it names port 0.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void StandinServer::enqueue(const ScriptedReply &reply)
{
    m_scripted.enqueue(reply);
}

// The body goes through jsonBytes, so a plain value such as a string or a number is written bare,
// without a wrapping array.
void StandinServer::enqueueJson(int status, const QJsonValue &body, int delayMs)
{
    ScriptedReply r;
    r.status = status;
    r.body = jsonBytes(body);
    r.delayMs = delayMs;
    m_scripted.enqueue(r);
}

int StandinServer::pendingScripted() const
{
    return int(m_scripted.size());
}

void StandinServer::clearScripted()
{
    m_scripted.clear();
}

QList<ReceivedRequest> StandinServer::requests() const
{
    return m_requests;
}

ReceivedRequest StandinServer::lastRequest() const
{
    // With an empty log, a default-constructed request is returned: no method, no path, no
    // headers.
    return m_requests.isEmpty() ? ReceivedRequest{} : m_requests.constLast();
}

void StandinServer::clearRequests()
{
    m_requests.clear();
}

void StandinServer::closeConnections()
{
    if (!m_tcp)
        return;
    // Reaches only sockets that are still children of the recording server. disconnectFromHost
    // lets pending writes finish before each connection closes.
    for (QTcpSocket *socket : m_tcp->findChildren<QTcpSocket *>())
        socket->disconnectFromHost();
}

void StandinServer::expireToken(const QString &token)
{
    m_state->expireToken(token);
    saveSessions();
}

void StandinServer::expireAllTokens()
{
    m_state->expireAllTokens();
    saveSessions();
}

// A missing file is not an error: the demo's sessions are written to it at once. A file that
// cannot be opened, holds no JSON object or is rejected by restoreSessions makes this return
// false. The save that follows then writes the current sessions to the path.
bool StandinServer::keepSessionsIn(const QString &path)
{
    m_sessionsFile = path;
    QFile file(path);
    bool fine = true;
    if (file.exists()) {
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
        fine = doc.isObject() && m_state->restoreSessions(doc.object());
    }
    saveSessions();
    return fine;
}

void StandinServer::saveSessions()
{
    if (m_sessionsFile.isEmpty())
        return;
    const QByteArray bytes = QJsonDocument(m_state->sessionsJson()).toJson(QJsonDocument::Indented);
    // Skips the write when the serialized sessions equal the bytes last committed, so a request
    // that changes no session costs no file write.
    if (bytes == m_savedSessions)
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
    // never sees half of the JSON.
    QSaveFile file(m_sessionsFile);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("sovra-standin: the sessions file cannot be written");
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (file.commit()) {
        // The bytes count as saved only after a successful commit, so a failed write is tried
        // again on the next call.
        QFile::setPermissions(m_sessionsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_savedSessions = bytes;
    }
}

DemoState &StandinServer::state()
{
    return *m_state;
}

QStringList StandinServer::routes() const
{
    return m_router->describe();
}

// Path, query and headers come from the raw copy when it holds a full head, which keeps
// percent-encoding, header case and header order as the client sent them. Otherwise they come from
// the normalized URL and headers of QHttpServerRequest. The body always comes from the HTTP layer.
ReceivedRequest StandinServer::record(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ReceivedRequest r;
    r.method = methodName(request.method());
    const RawHead head = takeRawHead(socket);
    if (head.valid) {
        QByteArray target = head.target;
        // A fragment does not belong to the request, so it is cut off before the query is split
        // from the path.
        if (const qsizetype hash = target.indexOf('#'); hash >= 0)
            target.truncate(hash);
        const qsizetype q = target.indexOf('?');
        r.rawPath = q < 0 ? target : target.left(q);
        r.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
        r.headers = head.headers;
    } else {
        r.rawPath = request.url().path(QUrl::FullyEncoded).toUtf8();
        r.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
        r.headers = request.headers();
    }
    // Decoding is done here, once, from the raw path. For example, "/a%20b" is stored in rawPath
    // as is and in path as "/a b".
    r.path = QUrl::fromPercentEncoding(r.rawPath);
    r.query = QUrlQuery(QString::fromUtf8(r.rawQuery));
    r.body = request.body();
    return r;
}

bool StandinServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const ReceivedRequest received = record(request, socket);
    // The automatic re-send of a dropped GET gets another drop and is neither logged nor shown to
    // the hook. Tests therefore see the request once and can read the count in droppedResends.
    if (isResendOfDropped(received, socket)) {
        ++m_droppedResends;
        ScriptedReply drop;
        drop.drop = true;
        deliver(socket, drop, true);
        return true;
    }
    m_requests << received;

    // A request that asks for "Connection: close" gets that header back and has its connection
    // closed after the answer.
    const bool closeAfter = received.header("Connection").toLower().contains("close");
    ScriptedReply reply;
    // While replies are queued, they win over the routes for every path, in queue order, until the
    // queue is empty.
    if (!m_scripted.isEmpty())
        reply = m_scripted.dequeue();
    else
        reply = m_router->dispatch(received);
    if (m_replyHook)
        m_replyHook(received, reply);
    // Only GETs are remembered, because only those are re-sent. The window ends 300 ms after the
    // reply's delay would have run out: with delayMs 1000, a matching request up to 1300 ms from
    // now counts as the re-send.
    if (reply.drop && received.method == "GET") {
        m_lastDrop = DroppedSignature{
            received.method + ' ' + received.rawPath + '?' + received.rawQuery + '\n' + received.body,
            socket, QDateTime::currentMSecsSinceEpoch() + 300 + qMax(0, reply.delayMs)};
    }

    deliver(socket, reply, closeAfter, received);
    // The release runs after this reply has been handed to deliver, so the answers it frees are
    // scheduled after it.
    if (!reply.release.isEmpty())
        releaseHeld(reply.release);
    // Runs after every request, failed ones included. It writes nothing when the sessions did not
    // change.
    saveSessions();
    emit requestReceived();
    return true;
}

void StandinServer::releaseHeld(const QStringList &keys)
{
    // The list is taken whole and rebuilt. Entries whose key is not named go back in their order,
    // and named ones are sent with their hold cleared so that deliver does not park them again.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (!keys.contains(h.reply.hold)) {
            m_held << h;
            continue;
        }
        ScriptedReply reply = h.reply;
        reply.hold.clear();
        // A held connection that has closed in the meantime is forgotten together with its reply.
        if (h.socket)
            deliver(h.socket, reply, h.closeAfter, h.request);
    }
}

// A re-send needs the same method, raw path, raw query and body, it must arrive before the
// deadline, and it must come on another connection. Once the dropped socket has been destroyed,
// its pointer is null and any connection matches.
bool StandinServer::isResendOfDropped(const ReceivedRequest &r, QTcpSocket *socket)
{
    if (!m_lastDrop)
        return false;
    const DroppedSignature last = *m_lastDrop;
    const QByteArray key = r.method + ' ' + r.rawPath + '?' + r.rawQuery + '\n' + r.body;
    if (key != last.key || QDateTime::currentMSecsSinceEpoch() > last.until
        || (last.socket && last.socket == socket))
        return false;
    m_lastDrop.reset(); // only the one automatic re-send
    return true;
}

void StandinServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    // Answers with the envelope's 404 directly; the request is neither logged nor shown to the
    // reply hook.
    deliver(socket, envelope::error(404, QStringLiteral("Not found.")), false);
}

void StandinServer::deliver(QTcpSocket *socket, const ScriptedReply &reply, bool closeAfter,
                            const ReceivedRequest &request)
{
    // A stalled reply is never written and never released, so the connection stays open until the
    // client gives up or closeConnections runs.
    if (reply.stall)
        return;
    if (!reply.hold.isEmpty()) {
        // The socket is kept through a QPointer, so a later release can tell whether the
        // connection still exists.
        m_held << Held{socket, reply, closeAfter, request};
        return;
    }
    // Always answer from the event loop: the HTTP layer is still inside its read handler here,
    // and the connection may be gone by the time a delayed answer is due.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(qMax(0, reply.delayMs), this, [this, guard, reply, closeAfter, request] {
        // Checked again when the timer fires, because the client may have closed the connection
        // during the delay.
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        writeReply(guard.data(), reply, closeAfter);
        // writeReply aborts the connection for a drop, so no replyWritten signal is sent for it.
        if (!reply.drop)
            emit replyWritten(request);
    });
}

void StandinServer::writeReply(QTcpSocket *socket, const ScriptedReply &reply, bool closeAfter)
{
    if (reply.drop) {
        // abort closes at once and discards anything unsent, so the client sees the connection end
        // without any answer.
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    // A Content-Length given in the reply's headers is skipped, because the length is always
    // computed below.
    for (const auto &h : reply.headers) {
        if (h.first.compare("content-length", Qt::CaseInsensitive) == 0)
            continue;
        if (h.first.compare("content-type", Qt::CaseInsensitive) == 0)
            hasType = true;
        out += h.first + ": " + h.second + "\r\n";
    }
    if (!hasType && !reply.body.isEmpty())
        out += "Content-Type: application/json\r\n";
    // A truncated reply announces more than it sends: a body of 100 bytes announces 100 + 64 + 50
    // = 214. The connection then closes after the 100 bytes, so the client reads a short body.
    const qsizetype announced = reply.truncate ? reply.body.size() + 64 + reply.body.size() / 2
                                               : reply.body.size();
    out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    // Closing after a truncated body is what makes the shortfall visible; otherwise the client
    // would wait for the missing bytes.
    if (closeAfter || reply.truncate)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += reply.body;
    socket->write(out);
    if (closeAfter || reply.truncate)
        socket->disconnectFromHost();
}

} // namespace sovra::standin
