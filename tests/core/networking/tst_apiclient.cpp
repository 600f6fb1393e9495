// The HTTP layer end to end against the stand-in's scripted mode.
#include "L.h"
#include "core/api/models/FormatError.h"
#include "core/config/Env.h"
#include "core/networking/ApiClient.h"

#include "StandinServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJSEngine>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "TaskRunner.h"

#include <QCoroTask>
#include <QCoroTimer>

using namespace sovra;
using sovra::testing::await;
using sovra::testing::failureOf;
using standin::ScriptedReply;
using standin::StandinServer;

namespace {

/// Whether this process holds the file at `path` open.
bool openHere(const QString &path)
{
    // Compares canonical paths because the links under /proc/self/fd name the resolved file, so a
    // path reached through a symlinked temporary directory still matches. This reads /proc, so it
    // only works where that exists.
    const QString target = QFileInfo(path).canonicalFilePath();
    QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry is a descriptor number whose symlink target is the opened file. QDir::System is
    // included so that links to sockets or pipes, which resolve to no file, are listed too; they
    // just never match.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            return true;
    // No descriptor of this process points at the file, or the path did not resolve.
    return false;
}

/// A TLS server with a certificate nobody trusts.
class TlsServer : public QTcpServer {
public:
    TlsServer(QSslCertificate cert, QSslKey key) : m_cert(std::move(cert)), m_key(std::move(key)) {}
protected:
    // Each accepted descriptor gets a QSslSocket parented to the server, so it is freed with the
    // server. It is not added to the pending list and nothing reads from it. Only the handshake
    // runs, and it presents the stored certificate and key.
    void incomingConnection(qintptr fd) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(fd);
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        // Starts the server side of the handshake right away. A client that does not trust the
        // certificate aborts here, before any HTTP is exchanged.
        socket->startServerEncryption();
    }
private:
    QSslCertificate m_cert;
    QSslKey m_key;
};

// Bundles one scripted server with an ApiClient whose callbacks read the fields below at call
// time. A test can change storedToken or language between calls and the next request sees the new
// value. The server is declared before api, so api is destroyed first.
struct Fixture {
    StandinServer server;
    // A null string (QString()) makes the token source yield std::nullopt, meaning no token is
    // stored. An empty but non-null string would still be passed on as a value.
    QString storedToken = QStringLiteral("tok-A");
    QString language = QStringLiteral("en");
    // Counts calls of the first constructor callback, the one run when a session-ending 401 or 419
    // is accepted.
    int expiredCalls = 0;
    std::unique_ptr<ApiClient> api;

    Fixture()
    {
        // Port 0 lets the OS choose a free port; baseUrl() then carries the chosen port.
        server.listenLoopback(0);
        // The arguments are the expiry counter, a coroutine token source, a per-call lookup of
        // texts for the current language, and the base URL with /api/v1 appended. Request paths
        // such as "/x" are joined onto that base.
        api = std::make_unique<ApiClient>(
            [this] { ++expiredCalls; },
            [this]() -> QCoro::Task<std::optional<QString>> {
                // Converts the null-string convention into std::nullopt. Any non-null string, even
                // an empty one, is handed over as a token.
                co_return storedToken.isNull() ? std::nullopt : std::optional<QString>(storedToken);
            },
            [this] { return lookupL(language); }, server.baseUrl().toString() + QStringLiteral("/api/v1"));
    }
    // Queues one scripted answer. Answers are used in queue order, one per request that reaches
    // the server. Requests refused before sending leave the queue untouched.
    void reply(int status, const QByteArray &body, standin::HeaderList headers = {})
    {
        ScriptedReply r;
        r.status = status;
        r.body = body;
        r.headers = headers;
        server.enqueue(r);
    }
};

} // namespace

class TestApiClient : public QObject {
    Q_OBJECT
private slots:
    // Envelope rows show that data is taken only from an object body with a "data" member, and
    // meta only when it is an object. Every other shape gives null data without raising a failure,
    // as long as the status is a success.
    void envelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("data");   // compact JSON of data, or "null"
        QTest::addColumn<bool>("hasMeta");
        QTest::newRow("object with meta") << 200 << QByteArray(R"({"data":{"id":1},"meta":{"page":2}})") << QByteArray(R"({"id":1})") << true;
        QTest::newRow("list data") << 201 << QByteArray(R"({"data":[1,2]})") << QByteArray("[1,2]") << false;
        // An empty body gives null data both for 204 and for 200.
        QTest::newRow("204") << 204 << QByteArray() << QByteArray("null") << false;
        QTest::newRow("200 empty body") << 200 << QByteArray() << QByteArray("null") << false;
        // A top-level array is not read as an envelope, so its elements are not taken as data.
        QTest::newRow("array body") << 200 << QByteArray("[1,2,3]") << QByteArray("null") << false;
        // Meta that is not an object is dropped while data is still kept: data 5, no meta.
        QTest::newRow("meta is a list") << 200 << QByteArray(R"({"data":5,"meta":[1]})") << QByteArray("5") << false;
        QTest::newRow("no data member") << 200 << QByteArray(R"({"ok":true})") << QByteArray("null") << false;
        // A complete response whose body is not JSON, or is cut off inside the JSON, still
        // succeeds with null data. Compare transportFailures, where a body cut off on the wire is
        // a network failure.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>ok</html>") << QByteArray("null") << false;
        QTest::newRow("truncated JSON") << 200 << QByteArray(R"({"data":{"id":)") << QByteArray("null") << false;
    }
    void envelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, data);
        QFETCH(bool, hasMeta);
        Fixture f;
        f.reply(status, body);
        const ApiResult r = await(f.api->get(QStringLiteral("/x")));
        // QJsonDocument holds only objects or arrays, so the value is wrapped in a one-element
        // array and the brackets are stripped. For example, 5 serialises as "[5]" and becomes "5",
        // and {"id":1} becomes "{\"id\":1}".
        const QByteArray got = r.data.isNull() ? QByteArray("null")
                                               : QJsonDocument(QJsonArray{r.data}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        QCOMPARE(got, data);
        QCOMPARE(r.meta.has_value(), hasMeta);
    }

    // Every row uses the same HTML error body, so no server message can be picked up. Each status
    // must map to its kind name and to the text the lookup gives for English and for Azerbaijani.
    void statusTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("az");
        auto L_en = lookupL(QStringLiteral("en"));
        auto L_az = lookupL(QStringLiteral("az"));
        // text is a pointer to a const member function of L returning QString. It is applied to
        // both lookups, so each row's expected messages come from the same accessor.
        struct Row { int s; const char *kind; QString (L::*text)() const; };
        const Row rows[] = {
            {401, "unauthorized", &L::errSession}, {419, "unauthorized", &L::errSession},
            {403, "forbidden", &L::errForbidden}, {404, "notFound", &L::errNotFound},
            {422, "validation", &L::errValidation}, {429, "rateLimited", &L::errRateLimited},
            {503, "server", &L::errUnavailable}, {500, "server", &L::errServer}, {502, "server", &L::errServer},
            {504, "server", &L::errServer}, {400, "unknown", &L::errUnexpected}, {405, "unknown", &L::errUnexpected},
            {302, "unknown", &L::errUnexpected}, {418, "unknown", &L::errUnexpected},
        };
        // Row tags are the bare status numbers. For example, the 404 row expects kind "notFound"
        // and the errNotFound() text of each lookup.
        for (const Row &r : rows)
            QTest::addRow("%d", r.s) << r.s << QByteArray("<html>error page</html>") << QString::fromLatin1(r.kind)
                                     << (L_en.get()->*r.text)() << (L_az.get()->*r.text)();
    }
    void statusTable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, en);
        QFETCH(QString, az);
        Fixture f;
        // No token, on an open route: the session rule stays out of this table.
        f.storedToken = QString();
        f.reply(status, body);
        ApiError e = failureOf(f.api->get(QStringLiteral("/x"), {.access = Access::open}));
        QCOMPARE(e.kindName(), kind);
        QCOMPARE(e.message(), en);
        QCOMPARE(e.status(), std::optional<int>(status));
        // Only the fixture field changes between the two calls. The second message is in
        // Azerbaijani because the language callback is consulted when the failure is built, not
        // when the client is constructed.
        f.language = QStringLiteral("az");
        f.reply(status, body);
        // POST is used the second time to show that the status mapping does not depend on the
        // verb.
        e = failureOf(f.api->post(QStringLiteral("/x"), {.access = Access::open}));
        QCOMPARE(e.message(), az);
    }

    void serverMessageAndCode()
    {
        Fixture f;
        // The server text "  Disk   full  " loses only its outer whitespace and becomes "Disk
        // full". The "error" member becomes the error code.
        f.reply(500, R"({"message":"  Disk   full  ","error":"disk_full"})");
        const ApiError e = failureOf(f.api->get(QStringLiteral("/x")));
        QCOMPARE(e.message(), QStringLiteral("Disk   full"));
        QCOMPARE(e.code(), std::optional<QString>(QStringLiteral("disk_full")));
        // toString lists the kind, the status and the code, then the message after a colon.
        QCOMPARE(e.toString(), QStringLiteral("ApiError(ApiErrorKind.server, status=500, code=disk_full): Disk   full"));
        // "message" that is not text is a format failure, not an ApiError.
        f.reply(400, R"({"message":{"x":1}})");
        // The same route with a non-string "message" makes await throw FormatError instead of
        // returning an ApiError.
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.api->get(QStringLiteral("/x"))));
    }

    void fieldErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("emailField");
        QTest::addColumn<int>("fieldCount");
        // The list ["taken",5] becomes ["taken","5"], with the number turned into text. "name"
        // holds a plain string rather than a list, so it is dropped, leaving one field.
        QTest::newRow("errors object") << 422 << QByteArray(R"({"errors":{"email":["taken",5],"name":"plain"}})") << "taken" << 1;
        // A top-level field/message pair gives one field entry holding that message.
        QTest::newRow("field and message") << 422 << QByteArray(R"({"field":"email","message":"Bad address"})") << "Bad address" << 1;
        // A whitespace-only message yields no entry at all, so the count is 0.
        QTest::newRow("field with blank message") << 422 << QByteArray(R"({"field":"email","message":"   "})") << QString() << 0;
        // A 401 drops the errors object entirely, while a 400 keeps it. Field errors are therefore
        // not tied to 422 alone.
        QTest::newRow("401 keeps none") << 401 << QByteArray(R"({"errors":{"email":["x"]}})") << QString() << 0;
        QTest::newRow("400 keeps them") << 400 << QByteArray(R"({"errors":{"email":["x"]}})") << "x" << 1;
    }
    void fieldErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, emailField);
        QFETCH(int, fieldCount);
        Fixture f;
        // A null stored token plus open access lets the 401 row be judged as a plain status,
        // without the session handling.
        f.storedToken = QString();
        f.reply(status, body);
        const ApiError e = failureOf(f.api->post(QStringLiteral("/x"), {.access = Access::open}));
        QCOMPARE(e.fieldErrors().size(), fieldCount);
        // field() returns the first message for that field, or nothing, in which case the null
        // QString() is compared.
        QCOMPARE(e.field(QStringLiteral("email")).value_or(QString()), emailField);
        if (QByteArray(QTest::currentDataTag()) == "errors object") {
            QCOMPARE(e.fieldErrors().value(QStringLiteral("email")), (QStringList{QStringLiteral("taken"), QStringLiteral("5")}));
            // With errors only on email, a list naming email gives true and a list naming only
            // name gives false.
            QVERIFY(e.shownAt({QStringLiteral("name"), QStringLiteral("email")}));
            QVERIFY(!e.shownAt({QStringLiteral("name")}));
        }
    }

    // Only the delta-seconds form of Retry-After is read. An HTTP date or a word leaves retryAfter
    // empty, which the seconds column encodes as -1.
    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("seconds"); // -1: none
        QTest::newRow("seconds") << QByteArray("7") << 7;
        QTest::newRow("http date") << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << -1;
        QTest::newRow("word") << QByteArray("soon") << -1;
    }
    void retryAfter()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, seconds);
        Fixture f;
        // The body is "{}", so only the status and the header shape the error.
        f.reply(429, "{}", {{"Retry-After", header}});
        const ApiError e = failureOf(f.api->get(QStringLiteral("/x")));
        QCOMPARE(e.kind(), ApiErrorKind::rateLimited);
        QCOMPARE(e.retryAfter().has_value(), seconds >= 0);
        // retryAfter() holds a duration whose count() is whole seconds, for example 7 for the
        // header "7".
        if (seconds >= 0)
            QCOMPARE(e.retryAfter()->count(), seconds);
        // Views read the same wait (-1 for none) as a property of the error.
        QJSEngine engine;
        QCOMPARE(engine.toScriptValue(e).property(QStringLiteral("retryAfter")).toInt(), seconds);
    }

    void perCallToken()
    {
        Fixture f;
        f.reply(200, "{}");
        await(f.api->get(QStringLiteral("/a")));
        // By default the stored token goes out as a Bearer Authorization header.
        QCOMPARE(f.server.lastRequest().header("Authorization"), QByteArray("Bearer tok-A"));
        f.reply(200, "{}");
        // withToken replaces the stored token for this one call only.
        await(f.api->get(QStringLiteral("/a"), {.withToken = QStringLiteral("tok-B")}));
        QCOMPARE(f.server.lastRequest().header("Authorization"), QByteArray("Bearer tok-B"));
        // An empty per-call token on an open route sends no header and never ends the session.
        f.reply(401, "{}");
        // On an open route the request does leave and reaches the server, which answers 401. With
        // no token sent, that 401 is not treated as the end of a session.
        failureOf(f.api->post(QStringLiteral("/login"), {.withToken = QString(), .access = Access::open}));
        QVERIFY(!f.server.lastRequest().hasHeader("Authorization"));
        QCOMPARE(f.expiredCalls, 0);
        // The default headers.
        QCOMPARE(f.server.lastRequest().header("Accept"), QByteArray("application/json"));
        // The User-Agent value is taken from Env::userAgent() and sent encoded as UTF-8.
        QCOMPARE(f.server.lastRequest().header("User-Agent"), Env::userAgent().toUtf8());
    }

    void sessionExpiresOnceForParallelFailures()
    {
        Fixture f;
        f.reply(401, "{}");
        f.reply(401, "{}");
        // Both calls are started before either is awaited, so both are in flight and both get a
        // 401.
        auto a = f.api->get(QStringLiteral("/a"));
        auto b = f.api->get(QStringLiteral("/b"));
        QCOMPARE(failureOf(std::move(a)).kind(), ApiErrorKind::unauthorized);
        QCOMPARE(failureOf(std::move(b)).kind(), ApiErrorKind::unauthorized);
        // Only the first 401 runs the expiry callback. It also sets the session flag, which
        // suppresses the second report.
        QCOMPARE(f.expiredCalls, 1);
        f.reply(401, "{}");
        failureOf(f.api->get(QStringLiteral("/c")));
        // While the flag is set, later 401s add no further calls.
        QCOMPARE(f.expiredCalls, 1);
        // Clearing the flag re-arms the callback, and a 419 then counts the same as a 401.
        f.api->resetSessionFlag();
        f.reply(419, "{}");
        failureOf(f.api->get(QStringLiteral("/d")));
        QCOMPARE(f.expiredCalls, 2);
    }

    void staleTokenOrBytesNeverEndTheSession()
    {
        Fixture f;
        ScriptedReply slow;
        slow.status = 401;
        slow.body = "{}";
        // The reply is held for 150 ms while the test waits 50 ms, so the token changes about 100
        // ms before the 401 arrives.
        slow.delayMs = 150;
        f.server.enqueue(slow);
        auto pending = f.api->get(QStringLiteral("/a"));
        QTest::qWait(50);
        f.storedToken = QStringLiteral("tok-other"); // another account became active meanwhile
        // After the 401 the client checks the token again and finds a different one. The stale
        // failure is returned without ending the session.
        failureOf(std::move(pending));
        QCOMPARE(f.expiredCalls, 0);

        f.reply(401, R"({"message":"gone"})");
        // A bytes request that gets a 401 still fails as unauthorized with the session text. The
        // server's "gone" message is discarded and no expiry is reported.
        const ApiError e = failureOf(f.api->bytes(QStringLiteral("/file")));
        QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errSession()); // never the server's message
        QCOMPARE(f.expiredCalls, 0);
    }

    void failingTokenSourceKeepsTheUnauthorizedFailure()
    {
        // The token source answers the request but fails when asked again for the session test.
        int asked = 0;
        int expired = 0;
        StandinServer server;
        server.listenLoopback(0);
        ApiClient api([&] { ++expired; },
                      [&]() -> QCoro::Task<std::optional<QString>> {
                          // The first call answers for the request itself. The second call, made
                          // after the 401 to check that the token is still the same, throws.
                          if (++asked > 1)
                              throw std::runtime_error("store locked");
                          co_return QStringLiteral("tok-A");
                      },
                      [] { return lookupL(QStringLiteral("en")); }, server.baseUrl().toString() + QStringLiteral("/api/v1"));
        ScriptedReply r;
        r.status = 401;
        r.body = "{}";
        server.enqueue(r);
        const ApiError e = failureOf(api.get(QStringLiteral("/a")));
        QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        // Two calls show that the token source is asked again after the 401.
        QCOMPARE(asked, 2);
        // The throw does not end the session: the flag stays clear and the caller still receives
        // the unauthorized failure rather than the runtime_error.
        QCOMPARE(expired, 0);
        QVERIFY(!api.sessionFlag());
    }

    void requestsWithoutTokenNeverLeave_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("perCall"); // an empty per-call token instead of no stored one
        // Seven calls times two ways of lacking a token give fourteen rows, for example "get,
        // nothing stored" and "get, empty per-call token".
        for (const char *call : {"get", "post", "delete", "patch", "put", "bytes", "download"}) {
            QTest::addRow("%s, nothing stored", call) << QString::fromLatin1(call) << false;
            QTest::addRow("%s, empty per-call token", call) << QString::fromLatin1(call) << true;
        }
    }
    void requestsWithoutTokenNeverLeave()
    {
        QFETCH(QString, call);
        QFETCH(bool, perCall);
        Fixture f;
        if (!perCall)
            f.storedToken = QString();
        // The temporary directory is the download target's parent and is deleted when the function
        // returns.
        QTemporaryDir dir;
        RequestOptions o;
        if (perCall)
            o.withToken = QString();
        // Only the JSON calls take the full options with a body. bytes and download receive just
        // the per-call token.
        o.body = JsonBody{{QStringLiteral("a"), 1}};
        const auto l = lookupL(QStringLiteral("en"));
        // Default-constructed here, then replaced by whichever branch matches the row's call.
        ApiError e;
        if (call == u"bytes")
            e = failureOf(f.api->bytes(QStringLiteral("/me/avatar"), {.withToken = o.withToken}));
        else if (call == u"download")
            e = failureOf(f.api->download(QStringLiteral("/attachments/1/2"), dir.filePath(QStringLiteral("a.pdf")),
                                          {.withToken = o.withToken}));
        else if (call == u"get")
            e = failureOf(f.api->get(QStringLiteral("/folders"), o));
        else if (call == u"post")
            e = failureOf(f.api->post(QStringLiteral("/messages/move"), o));
        else if (call == u"delete")
            e = failureOf(f.api->del(QStringLiteral("/me"), o));
        else if (call == u"patch")
            e = failureOf(f.api->patch(QStringLiteral("/messages/1"), o));
        else
            e = failureOf(f.api->put(QStringLiteral("/settings"), o));
        // The refusal happens before sending: unauthorized kind, the session text, no status, no
        // request at the server and no file created.
        QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        QCOMPARE(e.message(), l->errSession());
        QCOMPARE(e.status(), std::nullopt); // nothing was answered: nothing was sent
        // The server's request log is empty, showing that nothing went out.
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.pdf"))));
        // No report without the session's identity hook, and no 401 path taken.
        QCOMPARE(f.expiredCalls, 0);
        // Neither the expiry callback nor the session flag is touched, because no 401 was ever
        // received.
        QVERIFY(!f.api->sessionFlag());
    }

    void missingTokenIsReportedOncePerIdentity()
    {
        Fixture f;
        f.storedToken = QString();
        // The identity hook captures this by reference, so assigning it later changes what the
        // client reads.
        qint64 identity = 7;
        QList<qint64> reports;
        // The first function supplies the current identity and the second receives each report.
        // Without this hook nothing is reported, as the previous test shows.
        f.api->setTokenMissingReport([&]() -> std::optional<qint64> { return identity; },
                                     [&](qint64 who) { reports << who; });
        // Several refused requests of one identity: one report, naming it.
        for (const char *path : {"/auth/me", "/folders", "/messages", "/scheduled"})
            QCOMPARE(failureOf(f.api->get(QString::fromLatin1(path))).kind(), ApiErrorKind::unauthorized);
        // Four refused requests under identity 7 produce exactly one report.
        QCOMPARE(reports, QList<qint64>{7});
        // Per-call tokens and picture or file requests never report; the sign-in goes out.
        failureOf(f.api->get(QStringLiteral("/staff"), {.withToken = QString()}));
        failureOf(f.api->bytes(QStringLiteral("/me/avatar")));
        f.reply(200, R"({"data":{"token":"t"}})");
        // The login, with an empty per-call token on an open route, is sent and answered. It is
        // the only request the server has seen so far.
        await(f.api->post(QStringLiteral("/auth/login"), {.withToken = QString(), .access = Access::open}));
        QCOMPARE(f.server.requests().size(), 1);
        QVERIFY(!f.server.lastRequest().hasHeader("Authorization"));
        QCOMPARE(reports, QList<qint64>{7});
        // The next identity is reported again, once.
        identity = 8;
        failureOf(f.api->get(QStringLiteral("/folders")));
        failureOf(f.api->get(QStringLiteral("/folders")));
        QCOMPARE(reports, (QList<qint64>{7, 8}));
        // While a 401 of the session is being reported, a refusal adds nothing.
        identity = 9;
        // Re-arms the flag so that the 401 below runs the expiry callback (expiredCalls 1) and
        // leaves the flag set.
        f.api->resetSessionFlag();
        f.storedToken = QStringLiteral("tok-A");
        f.reply(401, "{}");
        failureOf(f.api->get(QStringLiteral("/folders")));
        QCOMPARE(f.expiredCalls, 1);
        f.storedToken = QString();
        // A refusal under identity 9 made while that flag is set adds no report.
        failureOf(f.api->get(QStringLiteral("/folders")));
        QCOMPARE(reports, (QList<qint64>{7, 8}));
    }

    void missingTokenNamesTheIdentityTheRequestBeganUnder()
    {
        // The identity changes while the store is asked (a switch, a sign-in): the report
        // names the one the request began under, so the new one is never blamed.
        Fixture f;
        // The identity is 3 when the request starts. The token source changes it to 4 before
        // answering that there is no token.
        qint64 identity = 3;
        QList<qint64> reports;
        // A separate ApiClient is built on the fixture's server so that its token source can be
        // the delaying one below.
        StandinServer &server = f.server;
        ApiClient api([] {},
                      [&]() -> QCoro::Task<std::optional<QString>> {
                          // Suspending for 20 ms ensures the identity changes after the request
                          // has begun and while the store is still being asked.
                          co_await QCoro::sleepFor(std::chrono::milliseconds(20));
                          identity = 4;
                          co_return std::nullopt;
                      },
                      [] { return lookupL(QStringLiteral("en")); }, server.baseUrl().toString() + QStringLiteral("/api/v1"));
        api.setTokenMissingReport([&]() -> std::optional<qint64> { return identity; },
                                  [&](qint64 who) { reports << who; });
        failureOf(api.get(QStringLiteral("/messages")));
        // The report names 3, the identity read when the request began, and nothing was sent.
        QCOMPARE(reports, QList<qint64>{3});
        QCOMPARE(server.requests().size(), 0);
    }

    void bytesRequest()
    {
        Fixture f;
        // The length is given explicitly because the data holds a NUL byte, which would end a
        // plain C-string conversion. The payload must come back byte for byte.
        const QByteArray payload("\x00\x01\xffPDF", 6);
        f.reply(200, payload, {{"Content-Type", "application/pdf"}});
        QCOMPARE(await(f.api->bytes(QStringLiteral("/f"), {.query = {{QStringLiteral("a"), QStringLiteral("1+2 3")}}})), payload);
        // The plus sign goes out as %2B and the space as %20, so the server does not read the plus
        // as a space. queryValue decodes back to "1+2 3".
        QCOMPARE(f.server.lastRequest().rawQuery, QByteArray("a=1%2B2%203"));
        QCOMPARE(f.server.lastRequest().queryValue(QStringLiteral("a")), QStringLiteral("1+2 3"));
    }

    void redirectsAreNeverFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void redirectsAreNeverFollowed()
    {
        // A redirect is judged like any other status; the token never travels to its target.
        QFETCH(int, status);
        Fixture f;
        // The Location points at the same server under /api/v1, so following it would be answered
        // by the queued 200.
        const QByteArray target = f.server.baseUrl().toString().toUtf8() + "/api/v1/elsewhere";
        f.reply(status, "", {{"Location", target}});
        f.reply(200, R"({"data":{"followed":true}})");
        const ApiError e = failureOf(f.api->get(QStringLiteral("/a")));
        QCOMPARE(e.kind(), ApiErrorKind::unknown);
        QCOMPARE(e.status(), std::optional<int>(status));
        // One request seen and one reply still queued show that the redirect target was not
        // fetched.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.pendingScripted(), 1);
    }

    void pathSegmentsStayOneSegment()
    {
        Fixture f;
        f.reply(200, "{}");
        // pathSegment escapes the slash and the space, so "a/b c" stays a single segment after
        // /folders/.
        await(f.api->get(QStringLiteral("/folders/") + pathSegment(QStringLiteral("a/b c"))));
        QCOMPARE(f.server.lastRequest().rawPath, QByteArray("/api/v1/folders/a%2Fb%20c"));
        // An empty string, "." and ".." are rejected with std::invalid_argument instead of being
        // encoded.
        for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral("..")})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pathSegment(bad));
    }

    void jsonBodyKeepsKeyOrder()
    {
        Fixture f;
        f.reply(200, "{}");
        await(f.api->post(QStringLiteral("/x"), {.body = JsonBody{{QStringLiteral("zeta"), 1}, {QStringLiteral("alpha"), QStringLiteral("ə")}}}));
        QCOMPARE(f.server.lastRequest().body, QByteArray("{\"zeta\":1,\"alpha\":\"ə\"}"));
        QCOMPARE(f.server.lastRequest().header("Content-Type"), QByteArray("application/json"));
        f.reply(200, "{}");
        // DELETE carries a JSON body too.
        await(f.api->del(QStringLiteral("/x"), {.body = JsonBody{{QStringLiteral("ids"), QJsonArray{1, 2}}}}));
        QCOMPARE(f.server.lastRequest().method, QByteArray("DELETE"));
        QCOMPARE(f.server.lastRequest().body, QByteArray("{\"ids\":[1,2]}"));
        f.reply(200, "{}");
        await(f.api->patch(QStringLiteral("/x"), {.body = JsonBody{{QStringLiteral("a"), true}}}));
        QCOMPARE(f.server.lastRequest().method, QByteArray("PATCH"));
    }

    void transportFailures()
    {
        Fixture f;
        // A receive time-out is told apart from a cancellation.
        f.api->setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
        ScriptedReply stall;
        stall.stall = true;
        f.server.enqueue(stall);
        ApiError e = failureOf(f.api->get(QStringLiteral("/slow")));
        QCOMPARE(e.kind(), ApiErrorKind::timeout);
        QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errTimeout());
        // No response ever arrived, so there is no status.
        QCOMPARE(e.status(), std::nullopt);

        // A dropped connection and a truncated body are network failures.
        ScriptedReply drop;
        drop.drop = true;
        f.server.enqueue(drop);
        QCOMPARE(failureOf(f.api->get(QStringLiteral("/drop"))).kind(), ApiErrorKind::network);
        ScriptedReply cut;
        // The body is cut off mid-transfer, and that is a network failure. A complete response
        // holding cut-off JSON gives null data instead, as the envelope rows show.
        cut.truncate = true;
        cut.body = R"({"data":{"id":1)";
        f.server.enqueue(cut);
        QCOMPARE(failureOf(f.api->get(QStringLiteral("/cut"))).kind(), ApiErrorKind::network);

        // A body over the cap is refused, not read into memory, and says so.
        f.api->setMaxBodyBytes(1024);
        f.reply(200, QByteArray(64 * 1024, 'x'));
        e = failureOf(f.api->get(QStringLiteral("/huge")));
        QCOMPARE(e.kind(), ApiErrorKind::unknown);
        QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errTooLarge());
    }

    void requestsOtherThanGetGoOutOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        // The afterGet rows check that a POST, PATCH or similar on a reused kept-alive connection
        // is not sent a second time when the server hangs up.
        QTest::addColumn<bool>("afterGet"); // a GET left a kept-alive connection behind
        QTest::newRow("POST") << QByteArray("POST") << true << false;
        QTest::newRow("POST after a GET") << QByteArray("POST") << true << true;
        QTest::newRow("POST without body after a GET") << QByteArray("POST") << false << true;
        QTest::newRow("PUT") << QByteArray("PUT") << true << false;
        QTest::newRow("PATCH after a GET") << QByteArray("PATCH") << true << true;
        QTest::newRow("DELETE without body") << QByteArray("DELETE") << false << false;
    }
    void requestsOtherThanGetGoOutOnce()
    {
        // The server takes the request in and hangs up: the caller learns of a network
        // failure and the server has seen the request exactly once.
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        QFETCH(bool, afterGet);
        Fixture f;
        if (afterGet) {
            f.reply(200, "{}");
            await(f.api->get(QStringLiteral("/warm")));
        }
        // Clearing the log keeps the warm-up GET out of the count below.
        f.server.clearRequests();
        RequestOptions options;
        if (withBody)
            options.body = JsonBody{{QStringLiteral("code"), QStringLiteral("123456")}};
        const QString path = QStringLiteral("/_probe/hang-up");
        // Selects the verb from the row. Any method not matched earlier goes through del().
        auto call = method == "POST"  ? f.api->post(path, options)
                  : method == "PUT"   ? f.api->put(path, options)
                  : method == "PATCH" ? f.api->patch(path, options)
                                      : f.api->del(path, options);
        const ApiError e = failureOf(std::move(call));
        QTest::qWait(100); // room for a late second copy to arrive
        // Exactly one request arrived, and it used the row's method.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().method, method);
        QCOMPARE(e.kind(), ApiErrorKind::network);
    }

    void clientGoneMidRequest()
    {
        // A call ends as cancelled when its client goes, whether it went out on the shared
        // connection (GET) or on one of its own.
        for (const QByteArray method : {"GET", "POST"}) {
            Fixture f;
            ScriptedReply stall;
            stall.stall = true;
            f.server.enqueue(stall);
            auto pending = method == "GET" ? f.api->get(QStringLiteral("/a")) : f.api->post(QStringLiteral("/a"));
            // Waits up to 5 s until the server holds the request, so the client is destroyed
            // mid-flight rather than before sending.
            QVERIFY(QTest::qWaitFor([&] { return f.server.requests().size() == 1; }, 5000));
            // Destroying the ApiClient while the task is still pending makes that task end with
            // the errCancelled text.
            f.api.reset();
            const ApiError e = failureOf(std::move(pending));
            QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errCancelled());
        }
    }

    void keptAliveConnectionClosedWhileIdle()
    {
        // The server closes a kept-alive connection while the client is idle; the next
        // POST still goes out once and is answered.
        Fixture f;
        f.reply(200, "{}");
        await(f.api->get(QStringLiteral("/warm")));
        // The server drops the idle kept-alive connection left by the GET.
        f.server.closeConnections();
        f.reply(200, R"({"data":{"ok":true}})");
        const ApiResult r = await(f.api->post(QStringLiteral("/x"), {.body = JsonBody{{QStringLiteral("a"), 1}}}));
        QCOMPARE(r.data.toObject().value(QStringLiteral("ok")).toBool(), true);
        QTest::qWait(100);
        // Two requests, the warm-up GET and one POST, show the POST arrived once even though the
        // old connection was gone.
        QCOMPARE(f.server.requests().size(), 2);
        QCOMPARE(f.server.requests().last().method, QByteArray("POST"));
    }

    void languageFollowsTheSwitch()
    {
        Fixture f;
        f.reply(200, "{}");
        await(f.api->get(QStringLiteral("/a")));
        QCOMPARE(f.server.lastRequest().header("Accept-Language"), QByteArray("en"));
        for (const char *code : {"az", "tr", "ru"}) {
            // Only the fixture field changes. Each request's Accept-Language header follows it,
            // giving az, then tr, then ru.
            f.language = QString::fromLatin1(code);
            f.reply(200, "{}");
            await(f.api->post(QStringLiteral("/b")));
            QCOMPARE(f.server.lastRequest().header("Accept-Language"), QByteArray(code));
        }
    }

    void downloadStreamsIntoTheFile()
    {
        // Far above the in-memory cap: the body goes to the file as it arrives.
        Fixture f;
        // The cap is 1024 bytes against 3145728 bytes of payload, so the download must not pass
        // through the in-memory limit.
        f.api->setMaxBodyBytes(1024);
        QByteArray payload(3 * 1024 * 1024, '\0');
        // A byte pattern that varies with position makes a reordered or duplicated chunk fail the
        // final comparison.
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7 % 251);
        f.reply(200, payload, {{"Content-Type", "audio/mp4"}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("voice.m4a"));
        qint64 lastReceived = -1, lastTotal = -1;
        int progressCalls = 0;
        const SavedFile saved = await(f.api->download(QStringLiteral("/chat-file/1"),
                                                      FileTarget(path, [&](qint64 received, qint64 total) {
                                                          ++progressCalls;
                                                          lastReceived = received;
                                                          lastTotal = total;
                                                      })));
        QCOMPARE(saved.path, path);
        QCOMPARE(saved.size, payload.size());
        QCOMPARE(saved.contentType, QByteArray("audio/mp4"));
        QVERIFY(progressCalls >= 1);
        // The final progress call reports the full size for both received and total.
        QCOMPARE(lastReceived, payload.size());
        QCOMPARE(lastTotal, payload.size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == payload);
        // Listing hidden files as well shows that only the finished file remains in the folder,
        // with no partial or temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("voice.m4a")});
        QCOMPARE(f.server.lastRequest().header("Accept-Language"), QByteArray("en"));
        // Downloads send the same language header and stored bearer token as other calls.
        QCOMPARE(f.server.lastRequest().bearerToken(), QByteArray("tok-A"));
    }

    void failedDownloadLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("existing"); // a file of that name was there before
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: not compared
        // Three failures, each with and without a pre-existing file, plus one HTML 500 row give
        // seven rows.
        for (bool existing : {false, true}) {
            const char *was = existing ? " over an existing file" : "";
            QTest::addRow("cut short%s", was) << "cut" << existing << "network" << QString();
            QTest::addRow("stalled%s", was) << "stall" << existing << "timeout" << QString();
            // A JSON 404 body supplies its own message, "Attachment gone.", which the row
            // compares.
            QTest::addRow("404%s", was) << "404" << existing << "notFound" << "Attachment gone.";
        }
        // An HTML error body yields no server message, so the errServer text from the lookup is
        // expected.
        QTest::newRow("error body not JSON") << "500 html" << false << "server" << lookupL(QStringLiteral("en"))->errServer();
    }
    void failedDownloadLeavesNothingBehind()
    {
        QFETCH(QString, failure);
        QFETCH(bool, existing);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fixture f;
        // The stalled row ends after about 300 ms with the timeout kind.
        f.api->setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
        ScriptedReply r;
        if (failure == QLatin1String("cut")) {
            r.body = QByteArray(256 * 1024, 'x');
            r.truncate = true;
        } else if (failure == QLatin1String("stall")) {
            r.stall = true;
        } else if (failure == QLatin1String("404")) {
            r.status = 404;
            r.body = R"({"message":"Attachment gone.","error":"not_found"})";
        } else {
            r.status = 500;
            // The Content-Type is text/html, so the body is not read as a JSON error.
            r.body = "<html>" + QByteArray(200 * 1024, 'x') + "</html>";
            r.headers = {{"Content-Type", "text/html"}};
        }
        f.server.enqueue(r);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        if (existing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The QFile closes when this block ends, so "old" is on disk before the download
            // starts.
            old.write("old");
        }
        const ApiError e = failureOf(f.api->download(QStringLiteral("/attachments/1/2"), path));
        QCOMPARE(e.kindName(), kind);
        if (!message.isEmpty())
            QCOMPARE(e.message(), message);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // A failed download leaves an existing file in place, unchanged and still holding "old",
        // with nothing else beside it.
        if (existing) {
            QCOMPARE(left, QStringList{QStringLiteral("report.pdf")});
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
        } else {
            // With no earlier file the folder must stay empty. On failure, the message lists
            // whatever was left behind.
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        }
    }

    void unwritableDestinationSendsNothing()
    {
        Fixture f;
        QTemporaryDir dir;
        // The parent folder does not exist, so the target cannot be created.
        const ApiError e = failureOf(f.api->download(QStringLiteral("/attachments/1/2"),
                                                     dir.filePath(QStringLiteral("no-such-folder/a.pdf"))));
        // The failure is unknown with the errFileNotSaved text, and it is raised before any
        // request is sent.
        QCOMPARE(e.kind(), ApiErrorKind::unknown);
        QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errFileNotSaved());
        QCOMPARE(f.server.requests().size(), 0);
    }

    // An uploaded file is closed by the time the call's result reaches the caller, however
    // the call ends, although the caller still holds the form and the network objects go
    // later: its removal right after the await leaves no open file behind.
    void uploadedFileIsLetGoWhenTheCallEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("requests");
        QTest::newRow("answered") << "200" << 1;
        QTest::newRow("refused") << "422" << 1;
        QTest::newRow("connection dropped") << "drop" << 1;
        // With no token the call is refused locally, so the file is opened by the form but never
        // sent.
        QTest::newRow("no token: never sent") << "no token" << 0;
    }
    void uploadedFileIsLetGoWhenTheCallEnds()
    {
        QFETCH(QString, ending);
        QFETCH(int, requests);
        Fixture f;
        ScriptedReply r;
        // Only the "422" row is refused. The others are scripted as 200, and the drop row hangs up
        // instead of answering.
        r.status = ending == QLatin1String("422") ? 422 : 200;
        r.body = r.status == 200 ? QByteArray(R"({"data":{}})") : QByteArray(R"({"message":"No."})");
        r.drop = ending == QLatin1String("drop");
        f.server.enqueue(r);
        // The queued reply stays unused on this row, because the request is refused before
        // sending.
        if (ending == QLatin1String("no token"))
            f.storedToken = QString();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(300 * 1024, 'j'));
        }
        MultipartForm form;
        QVERIFY(form.addFileFromPath(QStringLiteral("file"), QStringLiteral("photo.jpg"), path));
        // After addFileFromPath the file is open in this process, which is why it matters that the
        // call releases it.
        QVERIFY(openHere(path));

        // Both fields start with the failing values, so a coroutine that never reaches its checks
        // fails both assertions.
        struct Seen {
            bool open = true;
            bool removed = false;
        };
        // Looked at in the caller's own frame, right after its await, before any event loop
        // could delete the network objects.
        const Seen seen = await([](ApiClient &api, MultipartForm form, QString path) -> QCoro::Task<Seen> {
            try {
                // Each ApiError is swallowed so that the refused, dropped and no-token endings all
                // reach the checks below.
                co_await api.post(QStringLiteral("/upload"), {.body = form});
            } catch (const ApiError &) {
            }
            Seen s;
            s.open = openHere(path);
            // Removal must succeed here, right after the call and while the form is still held.
            s.removed = QFile::remove(path);
            co_return s;
        }(*f.api, form, path));
        QVERIFY(!seen.open);
        QVERIFY(seen.removed);
        QCOMPARE(int(f.server.requests().size()), requests);
        if (requests)
            QVERIFY(f.server.lastRequest().body.contains(QByteArray(300 * 1024, 'j')));
    }

    void refusedConnection()
    {
        // Listening on port 0 and then closing leaves a port that was just free and now has no
        // listener, so the connection is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        ApiClient api([] {}, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                      [] { return lookupL(QStringLiteral("en")); }, QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));
        // No token exists and the route is open, so the request is actually attempted.
        const ApiError e = failureOf(api.get(QStringLiteral("/x"), {.access = Access::open}));
        QCOMPARE(e.kind(), ApiErrorKind::network);
        // A refused connection is a network failure whose text ends with a detail in parentheses.
        QVERIFY2(e.message().startsWith(QStringLiteral("No internet connection. (")), qPrintable(e.message()));
        QVERIFY(e.message().endsWith(QLatin1Char(')')));
    }

    void tlsFailures()
    {
        // TLS spoken to a plain HTTP port: a handshake failure.
        Fixture f;
        // Speaking TLS to the scripted server's plain HTTP port makes the handshake fail.
        ApiClient api([] {}, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                      [] { return lookupL(QStringLiteral("en")); },
                      QStringLiteral("https://127.0.0.1:%1/api/v1").arg(f.server.port()));
        api.setTimeouts(std::chrono::milliseconds(3000), std::chrono::milliseconds(3000));
        ApiError e = failureOf(api.get(QStringLiteral("/x"), {.access = Access::open}));
        QCOMPARE(e.kind(), ApiErrorKind::network);
        // The handshake failure gives the certificate text with " (TLS)" appended.
        QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errCert() + QStringLiteral(" (TLS)"));

        // A certificate nobody trusts: the bad-certificate text alone.
        QFile certFile(QStringLiteral(SOVRA_TEST_DATA "/selfsigned.crt"));
        QFile keyFile(QStringLiteral(SOVRA_TEST_DATA "/selfsigned.key"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        // The key is read as an RSA key. The server presents this certificate, which the client
        // does not trust.
        TlsServer tls(QSslCertificate(certFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Rsa));
        QVERIFY(tls.listen(QHostAddress::LocalHost, 0));
        ApiClient api2([] {}, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                       [] { return lookupL(QStringLiteral("en")); },
                       QStringLiteral("https://127.0.0.1:%1/api/v1").arg(tls.serverPort()));
        e = failureOf(api2.get(QStringLiteral("/x"), {.access = Access::open}));
        QCOMPARE(e.kind(), ApiErrorKind::network);
        // An untrusted certificate gives the certificate text alone, without the suffix.
        QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errCert());
    }
};

// Runs the slots with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_apiclient.moc"
