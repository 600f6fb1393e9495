// The stand-in's HTTP layer: scripted replies, request recording, unknown paths.
#include "StandinServer.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace sovra::standin;

namespace {
// Outcome of one request as read by wait(): on a timeout only reply is set, so error stays
// NoError, status stays 0 and body stays empty, which is how a timeout differs from a dropped
// connection that also leaves status at 0.
struct Result {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    // Kept so tests can read reply headers after wait() returns; nothing here frees it, so it
    // lives on with its access manager.
    QNetworkReply *reply = nullptr;
};
} // namespace

class TestStandinServer : public QObject
{
    Q_OBJECT

private:
    // A new server and access manager are made in init() and deleted in cleanup(), so each test
    // slot works on its own instance.
    StandinServer *server = nullptr;
    QNetworkAccessManager *nam = nullptr;

    // Concatenates text instead of resolving a relative URL, so escapes such as %2F and the query
    // reach the request as written, as the recording tests check.
    QUrl url(const QString &pathAndQuery) const
    {
        return QUrl(server->baseUrl().toString() + pathAndQuery, QUrl::TolerantMode);
    }

    // Spins the event loop until the reply finishes or timeoutMs passes; an already finished reply
    // is read at once, since its finished signal would not fire again for a spy attached now.
    Result wait(QNetworkReply *reply, int timeoutMs = 5000)
    {
        Result r;
        r.reply = reply;
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            if (!spy.wait(timeoutMs))
                return r;
        }
        r.error = reply->error();
        // A missing status attribute converts to 0, which the tests read as no HTTP answer at all.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // readAll() drains the reply, so a second wait() on the same reply would return an empty
        // body.
        r.body = reply->readAll();
        return r;
    }

    Result get(const QString &pathAndQuery)
    {
        return wait(nam->get(QNetworkRequest(url(pathAndQuery))));
    }

private slots:
    void init()
    {
        server = new StandinServer;
        // A zero result fails the slot here; listensOnLoopback then checks that the base URL
        // carries a real port.
        QVERIFY(server->listenLoopback(0) != 0);
        nam = new QNetworkAccessManager;
    }

    void cleanup()
    {
        // The access manager goes first, so its replies and open connections are gone before the
        // server is deleted.
        delete nam;
        delete server;
    }

    void listensOnLoopback()
    {
        QCOMPARE(server->baseUrl().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(server->baseUrl().port() > 0);
    }

    // Scripted replies are served first-in first-out whatever the path; the first sets no
    // Content-Type yet expects application/json, while the third shows an explicit header winning.
    void scriptedRepliesInOrder()
    {
        ScriptedReply a;
        a.status = 429;
        a.headers << qMakePair(QByteArray("Retry-After"), QByteArray("7"));
        a.body = R"({"message":"slow down"})";
        server->enqueue(a);
        server->enqueueJson(201, QJsonObject{{"data", QJsonArray{1, 2}}});
        ScriptedReply text;
        text.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/plain"));
        text.body = "plain";
        server->enqueue(text);
        // Enqueueing only queues; nothing is consumed until a request arrives.
        QCOMPARE(server->pendingScripted(), 3);

        Result r1 = get("/anything/at/all");
        QCOMPARE(r1.status, 429);
        QCOMPARE(r1.reply->rawHeader("Retry-After"), QByteArray("7"));
        QCOMPARE(r1.reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/json"));
        QCOMPARE(QJsonDocument::fromJson(r1.body)["message"].toString(), QStringLiteral("slow down"));

        Result r2 = get("/api/v1/other");
        QCOMPARE(r2.status, 201);
        QCOMPARE(QJsonDocument::fromJson(r2.body)["data"].toArray().size(), 2);

        // After this request the queue is empty, so the next request falls through to the routes.
        Result r3 = get("/x");
        QCOMPARE(r3.reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("text/plain"));
        QCOMPARE(r3.body, QByteArray("plain"));
        QCOMPARE(server->pendingScripted(), 0);

        // Queue empty again: back to the routes.
        QCOMPARE(get("/no/such/route").status, 404);
    }

    void scriptedPlainValue()
    {
        // A bare JSON value is serialised as a JSON literal, so a string comes back with its
        // quotes: "just text" in quotes.
        server->enqueueJson(200, QJsonValue(QStringLiteral("just text")));
        QCOMPARE(get("/").body, QByteArray("\"just text\""));
    }

    void delayedReply()
    {
        // The third argument delays the answer; the check below allows 50 ms under the 300 ms
        // delay for timer coarseness.
        server->enqueueJson(200, QJsonObject{{"ok", true}}, 300);
        QElapsedTimer t;
        t.start();
        Result r = get("/slow");
        QCOMPARE(r.status, 200);
        QVERIFY2(t.elapsed() >= 250, qPrintable(QString::number(t.elapsed())));
    }

    void droppedConnection()
    {
        ScriptedReply drop;
        // With drop set the client gets no status line and sees a network error.
        drop.drop = true;
        server->enqueue(drop);
        Result r = get("/drop");
        QVERIFY(r.error != QNetworkReply::NoError);
        QCOMPARE(r.status, 0);
        QCOMPARE(server->requests().size(), 1); // the stack's own re-send is not counted
        // The caller asking again gets the next reply; the server keeps serving.
        server->enqueueJson(200, QJsonObject{});
        // The drop consumed its script entry, so this request gets the new reply, and the one
        // after finds the queue empty and gets 404.
        QCOMPARE(get("/drop").status, 200);
        QCOMPARE(get("/after").status, 404);
    }

    void hangUpRouteAndRepeatedRequests()
    {
        // The route takes the request in and answers nothing, under both services. A plain
        // access manager sends a POST again on its own when that happens: the stand-in
        // records the copy, so a client that repeats a request shows it.
        for (const char *base : {"/api/v1", "/api/mobile"}) {
            // Cleared for each base so the count below covers only this loop pass.
            server->clearRequests();
            QNetworkAccessManager fresh; // the stack's repeats depend on its connection's past
            QNetworkRequest request(url(QString::fromLatin1(base) + QStringLiteral("/_probe/hang-up")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            Result r = wait(fresh.post(request, QByteArray(R"({"a":1})")));
            QCOMPARE(r.status, 0);
            QVERIFY(r.error != QNetworkReply::NoError);
            // Two or more means the original POST plus the access manager's own re-send, each
            // recorded with the same method and body.
            QVERIFY(server->requests().size() >= 2);
            for (const ReceivedRequest &seen : server->requests()) {
                QCOMPARE(seen.method, QByteArray("POST"));
                QCOMPARE(seen.body, QByteArray(R"({"a":1})"));
            }
            // Expected to stay 0 for the hang-up route under both bases.
            QCOMPARE(server->droppedResends(), 0);
        }
        // Route keys read as method, space, path; the same hang-up path is also listed for DELETE.
        QVERIFY(server->routes().contains(QStringLiteral("DELETE /api/v1/_probe/hang-up")));
    }

    void closedConnectionsAreOpenedAgain()
    {
        server->enqueueJson(200, QJsonObject{});
        QCOMPARE(get("/a").status, 200);
        server->closeConnections();
        // Gives the closing a turn of the event loop, so the next get has to open a fresh
        // connection.
        QTest::qWait(50);
        server->enqueueJson(200, QJsonObject{});
        QCOMPARE(get("/b").status, 200);
        // Two recorded requests show the reconnect added no extra entry.
        QCOMPARE(server->requests().size(), 2);
    }

    void truncatedBody()
    {
        ScriptedReply t;
        t.body = QByteArray(1000, 'x');
        // With truncate set the client must report an error rather than accept the short body.
        t.truncate = true;
        server->enqueue(t);
        Result r = get("/truncated");
        QVERIFY(r.error != QNetworkReply::NoError);
    }

    void stalledReplyAndGoneSocket()
    {
        ScriptedReply stall;
        stall.stall = true;
        server->enqueue(stall);
        QNetworkReply *reply = nam->get(QNetworkRequest(url("/stall")));
        QTRY_COMPARE(server->requests().size(), 1);
        // After 200 ms a stalled reply is still open, which is the point of stall.
        QTest::qWait(200);
        QVERIFY(!reply->isFinished());
        reply->abort();
        // deleteLater rather than delete, since the reply may still have queued events.
        reply->deleteLater();

        // A delayed answer whose client went away meanwhile must not hurt the server.
        server->enqueueJson(200, QJsonObject{}, 200);
        QNetworkReply *gone = nam->get(QNetworkRequest(url("/gone")));
        QTRY_COMPARE(server->requests().size(), 2);
        gone->abort();
        gone->deleteLater();
        // Outlasts the 200 ms delay, so the server writes to the aborted socket before the last
        // request proves it still answers.
        QTest::qWait(400);
        QCOMPARE(get("/still/alive").status, 404);
    }

    void recordsRawPathQueryHeadersBody()
    {
        // The query mixes an escaped plus, UTF-8 escapes and a key with an empty value; the path
        // carries an escaped slash.
        QNetworkRequest req(url("/api/v1/x/a%2Fb?q=1%2B2&name=J%C3%BCrgen&empty="));
        req.setRawHeader("X-Corvana-Token", "tok-123");
        req.setRawHeader("Authorization", "Bearer abc");
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        Result r = wait(nam->post(req, QByteArray(R"({"a":1,"b":"two"})")));
        QCOMPARE(r.status, 404);

        QCOMPARE(server->requests().size(), 1);
        const ReceivedRequest got = server->lastRequest();
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.rawPath, QByteArray("/api/v1/x/a%2Fb"));
        // path is the decoded form of rawPath, so %2F becomes a real slash only here.
        QCOMPARE(got.path, QStringLiteral("/api/v1/x/a/b"));
        QCOMPARE(got.rawQuery, QByteArray("q=1%2B2&name=J%C3%BCrgen&empty="));
        // queryValue decodes %2B to a plus sign, not a space.
        QCOMPARE(got.queryValue("q"), QStringLiteral("1+2"));
        QCOMPARE(got.queryValue("name"), QString::fromUtf8("J\u00fcrgen"));
        QVERIFY(got.hasQuery("empty"));
        // Header lookup ignores case in both directions; a missing header yields an empty array.
        QCOMPARE(got.header("x-corvana-token"), QByteArray("tok-123"));
        QVERIFY(got.hasHeader("AUTHORIZATION"));
        QVERIFY(!got.hasHeader("X-Missing"));
        QCOMPARE(got.header("X-Missing"), QByteArray());
        // bearerToken returns the Authorization value without its Bearer prefix.
        QCOMPARE(got.bearerToken(), QByteArray("abc"));
        QCOMPARE(got.json().value("b").toString(), QStringLiteral("two"));

        server->clearRequests();
        QVERIFY(server->requests().isEmpty());
    }

    void recordsSeveralRequestsOnOneConnection()
    {
        // Keep-alive: the raw copy must stay aligned with each request.
        QNetworkRequest first(url("/one?a=%2B"));
        // A 300-byte body on a kept-alive connection: if its length were misread, the PATCH and
        // DELETE that follow would be recorded wrongly.
        Result r1 = wait(nam->put(first, QByteArray(300, 'a')));
        QCOMPARE(r1.status, 404);
        Result r2 = wait(nam->sendCustomRequest(QNetworkRequest(url("/two/b%2Fc")), "PATCH",
                                                QByteArray("{}")));
        QCOMPARE(r2.status, 404);
        Result r3 = wait(nam->deleteResource(QNetworkRequest(url("/three?x=1"))));
        QCOMPARE(r3.status, 404);
        const auto all = server->requests();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].method, QByteArray("PUT"));
        QCOMPARE(all[0].rawQuery, QByteArray("a=%2B"));
        QCOMPARE(all[0].body.size(), 300);
        QCOMPARE(all[1].method, QByteArray("PATCH"));
        QCOMPARE(all[1].rawPath, QByteArray("/two/b%2Fc"));
        QCOMPARE(all[2].method, QByteArray("DELETE"));
        // The query is split off, leaving rawPath without it.
        QCOMPARE(all[2].rawPath, QByteArray("/three"));
        QCOMPARE(all[2].rawQuery, QByteArray("x=1"));
    }

    void multipartParts()
    {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart text;
        text.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="subject")");
        text.setBody("Salam");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       R"(form-data; name="attachments[]"; filename="plan.pdf")");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/pdf");
        // Explicit length keeps the NUL bytes; the CRLF pair and the boundary-like line check that
        // the parser splits only on the real boundary.
        const QByteArray bytes("%PDF-1.4\r\n\r\n--not-a-boundary\x00\x01", 31);
        file.setBody(bytes);
        multi->append(text);
        multi->append(file);
        QNetworkReply *reply = nam->post(QNetworkRequest(url("/upload")), multi);
        // The multipart must outlive the upload, so it is handed to the reply and freed with it.
        multi->setParent(reply);
        // The reply's result is not checked; only what the server recorded matters here.
        wait(reply);

        const QList<MultipartPart> parts = parseMultipart(server->lastRequest());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QByteArray("subject"));
        QCOMPARE(parts[0].data, QByteArray("Salam"));
        QVERIFY(parts[0].filename.isEmpty());
        QCOMPARE(parts[1].name, QByteArray("attachments[]"));
        QCOMPARE(parts[1].filename, QByteArray("plan.pdf"));
        QCOMPARE(parts[1].contentType, QByteArray("application/pdf"));
        QCOMPARE(parts[1].data, bytes);

        // A non-multipart content type yields no parts.
        QVERIFY(parseMultipart("application/json", "{}").isEmpty());
    }

    void unknownPathGivesJsonEnvelope()
    {
        Result r = get("/api/v1/definitely/not/here");
        QCOMPARE(r.status, 404);
        QCOMPARE(r.reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/json"));
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        // Unknown paths answer 404 with a JSON object carrying a non-empty message.
        QVERIFY(!o.value("message").toString().isEmpty());
    }

    void requestReceivedSignal()
    {
        QSignalSpy spy(server, &StandinServer::requestReceived);
        get("/ping");
        // The signal has fired exactly once by the time get returns.
        QCOMPARE(spy.count(), 1);
    }
};

// QTEST_MAIN runs each private slot between init() and cleanup(); the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestStandinServer)
#include "tst_standin_server.moc"
