// The stand-in's stateful routes: sessions and their end, two-step sign-in, and a few
// representative operations of each area, spoken to over HTTP as the client does.
#include "DemoState.h"
#include "StandinServer.h"
#include "Totp.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sovra::standin;

namespace {

// The mailbox password that login() sends unless told otherwise; the seeded accounts in these
// tests sign in with it.
const QByteArray kPassword = "sovra-demo-1";
const QString kOwner = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kTwoStep = QStringLiteral("leyla@nurlan-tikinti.az");
const QString kCoManager = QStringLiteral("rashad@nurlan-tikinti.az");
// The base32 key of the two-step account (kTwoStep); tests derive the current six-digit code from
// it with totp::code.
const QString kSecret = QStringLiteral("SOCTMSMZKDYLTN8RQ2GUDR4LRL7SRDTH");

// A finished HTTP reply, flattened so tests can compare it after the QNetworkReply is gone. The
// JSON parse yields an empty object when the body is not a JSON object, and each accessor reads
// one key of the reply envelope, returning an empty value when the key is absent or of another
// type.
struct Reply {
    int status = 0;
    QByteArray body;
    QJsonObject json;
    QHash<QByteArray, QByteArray> headers;
    QJsonObject data() const { return json.value(QStringLiteral("data")).toObject(); }
    QJsonArray list() const { return json.value(QStringLiteral("data")).toArray(); }
    QJsonObject meta() const { return json.value(QStringLiteral("meta")).toObject(); }
    QString message() const { return json.value(QStringLiteral("message")).toString(); }
    QString code() const { return json.value(QStringLiteral("error")).toString(); }
    QString field() const { return json.value(QStringLiteral("field")).toString(); }
};

} // namespace

// init() and cleanup() give every test a new server on a fresh loopback port and a new network
// manager, so sessions, mail and flags changed by one test never reach the next.
class TestStandinRoutes : public QObject
{
    Q_OBJECT

    StandinServer *server = nullptr;
    QNetworkAccessManager *nam = nullptr;

    // Waits up to five seconds for the reply unless it has already finished. On a timeout the
    // status reads as 0 and the body holds whatever arrived.
    Reply finish(QNetworkReply *reply)
    {
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            spy.wait(5000);
        }
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.json = QJsonDocument::fromJson(r.body).object();
        // Header names are lower-cased on the way in, so lookups such as "retry-after" do not
        // depend on how the server spells them.
        for (const auto &h : reply->rawHeaderPairs())
            r.headers.insert(h.first.toLower(), h.second);
        // deleteLater rather than delete, because the reply may still be inside its own signal
        // delivery.
        reply->deleteLater();
        return r;
    }

    QNetworkRequest request(const QString &path, const QByteArray &token, const QList<QPair<QByteArray, QByteArray>> &extra)
    {
        // TolerantMode keeps paths that already carry percent-encoded segments (an encoded '@' or
        // '/') and query strings as written, instead of re-encoding them.
        QNetworkRequest req(QUrl(server->baseUrl().toString() + path, QUrl::TolerantMode));
        req.setRawHeader("Accept", "application/json");
        // An empty token means an unauthenticated request, so no Authorization header is sent at
        // all.
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token);
        for (const auto &h : extra)
            req.setRawHeader(h.first, h.second);
        return req;
    }

    // Sends any HTTP verb through sendCustomRequest, so PATCH and DELETE take the same path as
    // POST. Every verb except GET gets a JSON content type and a compact JSON body; a DELETE with
    // no body therefore still sends "{}". extra adds or overrides raw headers.
    Reply call(const QByteArray &method, const QString &path, const QByteArray &token = {},
               const QJsonObject &body = {}, const QList<QPair<QByteArray, QByteArray>> &extra = {})
    {
        QNetworkRequest req = request(path, token, extra);
        QByteArray payload;
        if (method != "GET") {
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        // finish() blocks until the reply ends, so each call returns a completed Reply and the
        // tests can read it in sequence.
        return finish(nam->sendCustomRequest(req, method, payload));
    }

    // The form must be allocated on the heap by the caller and never freed by it: once it is
    // reparented to the reply, it is freed together with the reply that finish() schedules for
    // deletion.
    Reply upload(const QString &path, const QByteArray &token, QHttpMultiPart *form)
    {
        QNetworkReply *reply = nam->post(request(path, token, {}), form);
        form->setParent(reply);
        return finish(reply);
    }

    static void addText(QHttpMultiPart *form, const QByteArray &name, const QByteArray &value)
    {
        QHttpPart part;
        // The part name is quoted inside Content-Disposition. Array fields such as "to[]" keep
        // their brackets, so the server sees repeated values.
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
        part.setBody(value);
        form->append(part);
    }

    static void addFile(QHttpMultiPart *form, const QByteArray &name, const QByteArray &fileName, const QByteArray &data)
    {
        QHttpPart part;
        // Adding a filename turns the part into a file upload. The server keeps the given name and
        // the raw bytes of data.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"" + name + "\"; filename=\"" + fileName + "\"");
        part.setBody(data);
        form->append(part);
    }

    // Returns the bearer token from data.token. The result is empty whenever the sign-in is
    // refused or a second step is required, because then there is no token in data. Several tests
    // rely on that emptiness to assert a refusal.
    QByteArray login(const QString &email, const QByteArray &password = kPassword)
    {
        const Reply r = call("POST", "/api/v1/auth/login", {},
                             {{"email", email}, {"password", QString::fromLatin1(password)}, {"device_name", "Test PC"}});
        return r.data().value(QStringLiteral("token")).toString().toLatin1();
    }

    // The hosting sign-in has its own password. Its reply carries the JWT at the top level of the
    // JSON rather than under "data".
    QByteArray hostingLogin(const QString &email = kOwner)
    {
        const Reply r = call("POST", "/api/mobile/login", {}, {{"email", email}, {"password", "corvana-demo-1"}});
        return r.json.value(QStringLiteral("token")).toString().toLatin1();
    }

    // Trades a hosting JWT for an API session token. The result is empty when the exchange fails.
    QByteArray companyToken(const QByteArray &jwt)
    {
        return call("POST", "/api/v1/auth/corvana", {}, {{"jwt", QString::fromLatin1(jwt)}, {"device_name", "Test PC"}})
            .data().value(QStringLiteral("token")).toString().toLatin1();
    }

private slots:
    void init()
    {
        server = new StandinServer;
        // Port 0 asks for any free port; a returned port of 0 means listening failed.
        QVERIFY(server->listenLoopback(0) != 0);
        nam = new QNetworkAccessManager;
    }

    void cleanup()
    {
        delete nam;
        delete server;
    }

    // --- sessions ----------------------------------------------------------------------------

    void signInThenSessionEnds()
    {
        // Signs in with the default password and gets a mailbox token.
        const QByteArray token = login(kOwner);
        QVERIFY(!token.isEmpty());
        const Reply me = call("GET", "/api/v1/auth/me", token);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.data()["account"].toObject()["email"].toString(), kOwner);
        // The seeded company in the demo data has six domains.
        QVERIFY(me.data()["company"].toObject()["domains"].toArray().size() == 6);

        // A missing token and an unknown token are both refused with 401.
        QCOMPARE(call("GET", "/api/v1/folders").status, 401);
        QCOMPARE(call("GET", "/api/v1/folders", "not-a-token").status, 401);

        // A second session of the same account opens first, so the test can show that ending one
        // token leaves the others working.
        const QByteArray second = login(kOwner);
        server->expireToken(QString::fromLatin1(token));
        const Reply ended = call("GET", "/api/v1/folders", token);
        QCOMPARE(ended.status, 401);
        // An ended session is refused with a readable message, not only a status.
        QVERIFY(!ended.message().isEmpty());
        QCOMPARE(call("GET", "/api/v1/folders", second).status, 200);

        // expireAllTokens ends every session at once, including ones the previous step left
        // working.
        server->expireAllTokens();
        QCOMPARE(call("GET", "/api/v1/folders", second).status, 401);

        const QByteArray third = login(kOwner);
        // Sign-out answers 204 with no body, and the token is refused from then on.
        QCOMPARE(call("POST", "/api/v1/auth/logout", third).status, 204);
        QCOMPARE(call("GET", "/api/v1/auth/me", third).status, 401);
    }

    void sessionsOutliveARestartWithTheStateFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("standin-state.json"));
        // keepSessionsIn succeeds on a file that does not exist yet; the mailbox, hosting and
        // company sessions opened after it are recorded there.
        QVERIFY(server->keepSessionsIn(file));
        const QByteArray mailbox = login(kOwner);
        const QByteArray ended = login(kCoManager);
        const QByteArray jwt = hostingLogin();
        const QByteArray company = companyToken(jwt);
        // This sign-out happens before the restart, so the file must record that the session ended
        // and not only the sessions that are open.
        QCOMPARE(call("POST", "/api/v1/auth/logout", ended).status, 204);
        // The state file must not be readable by group or others; the masked permissions must come
        // out empty.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        // The program starts again over the same file.
        delete server;
        // A new server over the same file stands for the program starting again. keepSessionsIn is
        // called before listening, so the restored tokens already work on the first request.
        server = new StandinServer;
        QVERIFY(server->keepSessionsIn(file));
        QVERIFY(server->listenLoopback(0) != 0);
        // All three kinds of token (mailbox, company and hosting JWT) survive the restart.
        QCOMPARE(call("GET", "/api/v1/auth/me", mailbox).data()["account"].toObject()["email"].toString(), kOwner);
        QCOMPARE(call("GET", "/api/v1/company", company).status, 200);
        QCOMPARE(call("GET", "/api/mobile/me", jwt).status, 200);
        QCOMPARE(call("GET", "/api/v1/auth/me", ended).status, 401); // a sign-out stays one
        // A session opened now takes an id of its own.
        QVERIFY(!login(kOwner).isEmpty());
        // Every session id must still be unique after restoring and opening a new one. A set built
        // from the ids is as large as the list only when no id repeats.
        QStringList ids;
        for (const Session &s : server->state().sessions)
            ids << s.id;
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());

        // A file that is not one leaves the demo's sessions as they are.
        QFile broken(file);
        // The file is overwritten with text that is not valid JSON.
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{not json");
        broken.close();
        StandinServer again;
        // A file that cannot be read is refused, and the server keeps the demo's seeded sessions
        // instead of starting with none.
        QVERIFY(!again.keepSessionsIn(file));
        QVERIFY(!again.state().sessions.isEmpty());
    }

    void passwordChangeEndsOtherSessions()
    {
        const QByteArray other = login(kOwner);
        const QByteArray current = login(kOwner);
        // The valid change; the two refused variants below are copies of it with one field
        // altered.
        const QJsonObject change{{"current_password", "sovra-demo-1"}, {"new_password", "new-pass-123"},
                                 {"new_password_confirmation", "new-pass-123"}};
        QJsonObject mismatch = change;
        mismatch["new_password_confirmation"] = "other-pass-123";
        // A confirmation that does not match is reported on the confirmation field. A wrong
        // current password is reported on current_password. Neither attempt changes the password,
        // because the valid change afterwards still uses the old one.
        QCOMPARE(call("POST", "/api/v1/password", current, mismatch).field(), QStringLiteral("new_password_confirmation"));
        QJsonObject wrongCurrent = change;
        wrongCurrent["current_password"] = "nope";
        QCOMPARE(call("POST", "/api/v1/password", current, wrongCurrent).field(), QStringLiteral("current_password"));
        // The change closes every session of the account except the one that made it: the "other"
        // token plus the four devices the demo seeds, 1 + 4 = 5.
        QCOMPARE(call("POST", "/api/v1/password", current, change).data()["sessions_closed"].toInt(), 5); // the other client and the four earlier devices of the demo
        QCOMPARE(call("GET", "/api/v1/auth/me", current).status, 200);
        QCOMPARE(call("GET", "/api/v1/auth/me", other).status, 401);
        // The old password no longer signs in; only the new one does.
        QVERIFY(login(kOwner).isEmpty());
        QVERIFY(!login(kOwner, "new-pass-123").isEmpty());
    }

    void refusedSignIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("field");
        QTest::newRow("no address") << "" << "x" << "email";
        QTest::newRow("bad address") << "nurlan@" << "x" << "email";
        QTest::newRow("no password") << kOwner << "" << "password";
        // A wrong password is reported on "email", just as an unknown mailbox and a staff member
        // without a mailbox are, so these cases give the same answer.
        QTest::newRow("wrong password") << kOwner << "wrong-one" << "email";
        QTest::newRow("unknown mailbox") << "nobody@nurlan-tikinti.az" << "sovra-demo-1" << "email";
        QTest::newRow("staff without mailbox") << "gunel@nurlan-tikinti.az" << "sovra-demo-1" << "email";
    }

    void refusedSignIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, field);
        const Reply r = call("POST", "/api/v1/auth/login", {}, {{"email", email}, {"password", password}});
        QCOMPARE(r.status, 422);
        QCOMPARE(r.field(), field);
        // Exactly one message is listed under errors[field] for the refused field.
        QVERIFY(r.json["errors"].toObject()[field].toArray().size() == 1);
    }

    void wrongAndUnknownLookTheSame_thenRateLimited()
    {
        const Reply wrong = call("POST", "/api/v1/auth/login", {}, {{"email", kOwner}, {"password", "nope"}});
        const Reply unknown = call("POST", "/api/v1/auth/login", {}, {{"email", "x@nurlan-tikinti.az"}, {"password", "nope"}});
        // A wrong password and an unknown address must give byte-identical bodies, not only the
        // same status.
        QCOMPARE(wrong.body, unknown.body);
        // Two failures above plus four here make six failed sign-ins. The next attempt is answered
        // with 429 even though it carries the right password.
        for (int i = 0; i < 4; ++i)
            call("POST", "/api/v1/auth/login", {}, {{"email", kOwner}, {"password", "nope"}});
        const Reply limited = call("POST", "/api/v1/auth/login", {}, {{"email", kOwner}, {"password", "sovra-demo-1"}});
        QCOMPARE(limited.status, 429);
        // The wait the client is told to keep, in seconds, as the header carries it.
        QCOMPARE(limited.headers.value("retry-after"), QByteArray("60"));
    }

    // --- two-step sign-in ----------------------------------------------------------------------

    void totpMatchesReferenceVectors()
    {
        // The reference key "12345678901234567890" (SHA-1), last six digits of the 8-digit values.
        const QString key = totp::base32Encode("12345678901234567890");
        // The 20 ASCII bytes of the key in base32, which is the form totp::code and verify take.
        QCOMPARE(key, QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"));
        // Each check gives the code for a fixed count of seconds since the epoch, so the results
        // do not depend on the clock.
        QCOMPARE(totp::code(key, 59), QStringLiteral("287082"));
        QCOMPARE(totp::code(key, 1111111109), QStringLiteral("081804"));
        QCOMPARE(totp::code(key, 1234567890), QStringLiteral("005924"));
        QCOMPARE(totp::code(key, 2000000000), QStringLiteral("279037"));
        // One step either side is accepted, two are not.
        QVERIFY(totp::verify(key, QStringLiteral("081804"), 1111111109 + 30));
        QVERIFY(totp::verify(key, QStringLiteral("081804"), 1111111109 - 30));
        QVERIFY(!totp::verify(key, QStringLiteral("081804"), 1111111109 + 60));
        QVERIFY(!totp::verify(key, QStringLiteral("08180"), 1111111109));
    }

    void twoStepSignIn()
    {
        // The first step of a two-step sign-in answers 200 with a challenge token and no session
        // token.
        const Reply first = call("POST", "/api/v1/auth/login", {}, {{"email", kTwoStep}, {"password", "sovra-demo-1"}});
        QCOMPARE(first.status, 200);
        QCOMPARE(first.data()["two_factor_required"], QJsonValue(true));
        QVERIFY(!first.data().contains("token"));
        QCOMPARE(first.data()["recovery_available"], QJsonValue(true));
        QVERIFY(first.data()["expires_in"].toInt() > 0);
        const QString challenge = first.data()["challenge_token"].toString();

        // The code for the current clock, worked out from the account's key.
        const QString now = totp::code(kSecret, QDateTime::currentSecsSinceEpoch());
        // A code that cannot be the current one: the current value plus one, wrapped modulo
        // 1000000 and zero-padded to six digits. For example, "999999" becomes "000000" and
        // "012345" becomes "012346".
        const QString wrong = QStringLiteral("%1").arg((now.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
        const Reply refused = call("POST", "/api/v1/2fa/challenge", {}, {{"challenge_token", challenge}, {"code", wrong}});
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.field(), QStringLiteral("code"));
        // A wrong code is refused on the "code" field without using up the challenge, which is why
        // the same challenge still succeeds below.
        QVERIFY(refused.code() != QLatin1String("two_factor_challenge_invalid"));

        const Reply accepted = call("POST", "/api/v1/2fa/challenge", {}, {{"challenge_token", challenge}, {"code", now}});
        QCOMPARE(accepted.status, 200);
        const QByteArray token = accepted.data()["token"].toString().toLatin1();
        QCOMPARE(call("GET", "/api/v1/auth/me", token).data()["account"].toObject()["email"].toString(), kTwoStep);
        // The challenge is used up.
        QCOMPARE(call("POST", "/api/v1/2fa/challenge", {}, {{"challenge_token", challenge}, {"code", now}}).code(),
                 QStringLiteral("two_factor_challenge_invalid"));
    }

    void recoveryCodeWorksOnce_andChallengesExpire()
    {
        // Each call runs the password step again and returns a new challenge token.
        auto challenge = [&] {
            return call("POST", "/api/v1/auth/login", {}, {{"email", kTwoStep}, {"password", "sovra-demo-1"}})
                .data()["challenge_token"].toString();
        };
        const QString c1 = challenge();
        // A recovery code can stand in for the six-digit code.
        QCOMPARE(call("POST", "/api/v1/2fa/challenge", {}, {{"challenge_token", c1}, {"recovery_code", "p3vn-8tre"}}).status, 200);
        const QString c2 = challenge();
        // The same recovery code, in other case, on a new challenge is refused on the
        // recovery_code field.
        const Reply again = call("POST", "/api/v1/2fa/challenge", {}, {{"challenge_token", c2}, {"recovery_code", "P3VN-8TRE"}});
        QCOMPARE(again.status, 422);
        QCOMPARE(again.field(), QStringLiteral("recovery_code"));

        // Forces every open challenge to expire, so c2 is refused with
        // two_factor_challenge_expired even with a current code.
        server->state().expireChallenges();
        const Reply expired = call("POST", "/api/v1/2fa/challenge", {},
                                   {{"challenge_token", c2}, {"code", totp::code(kSecret, QDateTime::currentSecsSinceEpoch())}});
        QCOMPARE(expired.status, 422);
        QCOMPARE(expired.code(), QStringLiteral("two_factor_challenge_expired"));
    }

    void enrolAndConfirmTwoStep()
    {
        const QByteArray token = login(kOwner);
        // Enrolment returns a base32 secret that decodes to a non-empty key, plus eight recovery
        // codes.
        const Reply enrol = call("POST", "/api/v1/2fa/enroll", token);
        const QString secret = enrol.data()["secret"].toString();
        QVERIFY(!totp::base32Decode(secret).isEmpty());
        QCOMPARE(enrol.data()["recovery_codes"].toArray().size(), 8);
        // Two-step stays pending until a code is confirmed. A confirm with a code that is not
        // current is refused with 422.
        QCOMPARE(call("GET", "/api/v1/2fa", token).data()["pending"], QJsonValue(true));
        QCOMPARE(call("POST", "/api/v1/2fa/confirm", token, {{"code", "000000"}}).status, 422);
        QCOMPARE(call("POST", "/api/v1/2fa/confirm", token,
                      {{"code", totp::code(secret, QDateTime::currentSecsSinceEpoch())}}).status, 200);
        QCOMPARE(call("GET", "/api/v1/2fa", token).data()["enabled"], QJsonValue(true));
        // Once confirmed, a password sign-in for this account stops at the second step.
        QCOMPARE(call("POST", "/api/v1/auth/login", {}, {{"email", kOwner}, {"password", "sovra-demo-1"}})
                     .data()["two_factor_required"], QJsonValue(true));
    }

    // --- mail --------------------------------------------------------------------------------

    // The inbox may be named "INBOX" as a service names it: its slug, its rows, what it
    // counts and what is delivered to it follow.
    void anInboxNamedAsTheServiceMay()
    {
        const QByteArray token = login(kOwner);
        const int unreadBefore = call("GET", "/api/v1/stats", token).data()["unread"].toInt();
        // The inbox id becomes "INBOX" while its slug stays "inbox". The folder list finds it by
        // slug, and its id must be the new name.
        server->state().nameInbox(QStringLiteral("INBOX"));
        QString inboxId;
        for (const QJsonValue &f : call("GET", "/api/v1/folders", token).list())
            if (f["slug"].toString() == u"inbox")
                inboxId = f["id"].toString();
        QCOMPARE(inboxId, QStringLiteral("INBOX"));
        // The folder filter accepts either the slug or the id and returns the same inbox rows,
        // each tagged with the id.
        for (const char *key : {"inbox", "INBOX"}) {
            const Reply page = call("GET", QStringLiteral("/api/v1/messages?folder=%1").arg(QLatin1String(key)), token);
            QVERIFY(!page.list().isEmpty());
            QCOMPARE(page.list().first()["folder_id"].toString(), QStringLiteral("INBOX"));
        }
        // Renaming leaves the unread count alone. The count must also be positive, or the
        // comparison would prove nothing.
        QCOMPARE(call("GET", "/api/v1/stats", token).data()["unread"].toInt(), unreadBefore);
        QVERIFY(unreadBefore > 0);
    }

    void foldersListsAndFlags()
    {
        const QByteArray token = login(kOwner);
        const QJsonArray folders = call("GET", "/api/v1/folders", token).list();
        QStringList slugs;
        for (const QJsonValue &f : folders)
            slugs << f["slug"].toString();
        for (const char *slug : {"inbox", "sent", "drafts", "trash", "spam", "archive"})
            QVERIFY2(slugs.contains(QLatin1String(slug)), slug);

        // Page 2 with 40 per page is full because the inbox holds more than 100 messages. meta
        // echoes the folder id.
        const Reply page = call("GET", "/api/v1/messages?folder=inbox&page=2&per_page=40", token);
        QCOMPARE(page.list().size(), 40);
        QCOMPARE(page.meta()["page"].toInt(), 2);
        QVERIFY(page.meta()["total"].toInt() > 100);
        QCOMPARE(page.meta()["folder_id"].toString(), QStringLiteral("inbox"));
        const int uid = page.list().first()["uid"].toInt();

        // PATCH with the source folder sets both flags, and the uids listing must show them for
        // that uid.
        QCOMPARE(call("PATCH", QStringLiteral("/api/v1/messages/%1").arg(uid), token,
                      {{"folder", "inbox"}, {"is_starred", true}, {"is_unread", true}}).status, 200);
        const QJsonArray uids = call("GET", "/api/v1/folders/inbox/uids?limit=1000", token).list();
        bool seen = false;
        for (const QJsonValue &u : uids) {
            if (u["uid"].toInt() == uid) {
                seen = true;
                QCOMPARE(u["is_starred"], QJsonValue(true));
                QCOMPARE(u["is_unread"], QJsonValue(true));
            }
        }
        QVERIFY(seen);

        // The bulk archive moves the message: the inbox now answers 404 for that uid, and the
        // archive returns its plain body.
        QCOMPARE(call("POST", "/api/v1/messages/bulk", token, {{"folder", "inbox"}, {"uids", QJsonArray{uid}}, {"action", "archive"}}).status, 200);
        QCOMPARE(call("GET", QStringLiteral("/api/v1/messages/%1?folder=inbox&inline=1").arg(uid), token).status, 404);
        const Reply opened = call("GET", QStringLiteral("/api/v1/messages/%1?folder=archive&inline=1").arg(uid), token);
        QCOMPARE(opened.status, 200);
        QVERIFY(opened.data().contains("body_plain"));

        // A folder id with a slash travels as one encoded segment.
        QCOMPARE(call("GET", "/api/v1/folders/Layih%C9%99l%C9%99r%2FTender/uids", token).list().size(), 6);
        // An unknown folder is 404, not an empty list.
        QCOMPARE(call("GET", "/api/v1/messages?folder=nope", token).status, 404);
    }

    void remoteImagesAreGated()
    {
        const QByteArray token = login(kOwner);
        // A search over all folders finds mail that contains remote images; the first hit's uid
        // and folder are used below.
        const Reply search = call("GET", "/api/v1/search?q=from%3Atikinti-xeber&scope=all&page=1&per_page=30", token);
        QVERIFY(!search.list().isEmpty());
        const int uid = search.list().first()["uid"].toInt();
        const QString folder = search.list().first()["folder_id"].toString();
        // By default the HTML carries no https image sources and an inline data PNG appears
        // instead. remote_images=1 returns the https sources and reports them as allowed.
        const QJsonObject blocked = call("GET", QStringLiteral("/api/v1/messages/%1?folder=%2&inline=1").arg(uid).arg(folder), token).data();
        QCOMPARE(blocked["has_remote_images"], QJsonValue(true));
        QCOMPARE(blocked["remote_images_allowed"], QJsonValue(false));
        QVERIFY(!blocked["body_html"].toString().contains("src=\"https://"));
        QVERIFY(blocked["body_html"].toString().contains("data:image/png;base64,"));
        const QJsonObject allowed = call("GET", QStringLiteral("/api/v1/messages/%1?folder=%2&inline=1&remote_images=1").arg(uid).arg(folder), token).data();
        QCOMPARE(allowed["remote_images_allowed"], QJsonValue(true));
        QVERIFY(allowed["body_html"].toString().contains("src=\"https://"));
    }

    void demoUidsGrowWithDate()
    {
        DemoState &st = server->state();
        for (const Mailbox &box : std::as_const(st.mailboxes)) {
            QList<const MailMessage *> byDate;
            for (const MailMessage &m : box.messages)
                byDate << &m;
            // A stable sort by date. The loop then requires uids to rise strictly along it, so in
            // every mailbox an older message has a smaller uid than a newer one.
            std::stable_sort(byDate.begin(), byDate.end(), [](auto *a, auto *b) { return a->date < b->date; });
            for (qsizetype i = 1; i < byDate.size(); ++i)
                QVERIFY2(byDate[i - 1]->uid < byDate[i]->uid, qPrintable(box.email));
            // nextUid must be at least the highest uid in use, so new mail cannot collide with old
            // uids.
            QVERIFY2(byDate.isEmpty() || byDate.last()->uid <= box.nextUid, qPrintable(box.email));
        }
        // The scheduled sends still name their drafts after the renumbering (but the one
        // whose draft is gone on purpose).
        Mailbox &owner = *st.mailbox(kOwner);
        // The owner has eight scheduled sends. One of them points at a draft that no longer exists
        // and is skipped, which leaves seven subjects.
        QCOMPARE(owner.scheduled.size(), 8);
        QStringList subjects;
        for (const ScheduledEntry &e : std::as_const(owner.scheduled)) {
            const MailMessage *draft = st.message(owner, e.draftUid);
            if (!draft)
                continue;
            // A send whose status is "sent" points at the sent copy; every other status points at
            // the draft.
            QCOMPARE(draft->folderId, e.status == QLatin1String("sent") ? QStringLiteral("sent") : QStringLiteral("drafts"));
            subjects << draft->subject;
        }
        QCOMPARE(subjects.size(), 7);
        QCOMPARE(subjects.first(), QStringLiteral("Weekly progress report"));

        // The owner's inbox: about three hundred messages over several weeks, the newest fresh.
        const QList<MailMessage *> inbox = st.messagesIn(owner, QStringLiteral("inbox"));
        QVERIFY(inbox.size() >= 250 && inbox.size() <= 350);
        QVERIFY(inbox.first()->date.secsTo(st.startedAt) < 15 * 60);
        QVERIFY(inbox.last()->date.daysTo(st.startedAt) >= 21);
        int unread = 0, starred = 0, withFiles = 0;
        for (const MailMessage *m : inbox) {
            // The bools add as 0 or 1, counting the messages that are unread, starred, or have
            // attachments.
            unread += m->unread;
            starred += m->starred;
            withFiles += !m->attachments.isEmpty();
        }
        QVERIFY(unread > 10 && unread < inbox.size() / 2);
        QVERIFY(starred > 5 && withFiles > 30);
        for (const char *folder : {"sent", "drafts", "spam", "trash", "archive", "Layihələr", "Layihələr/Tender"})
            QVERIFY2(!st.messagesIn(owner, QString::fromUtf8(folder)).isEmpty(), folder);
    }

    void listFiltersCountOnlyMatches_data()
    {
        // Each row pairs a list filter with the row flag that every returned message must have
        // set.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("field");
        QTest::newRow("unread") << "unread" << "is_unread";
        QTest::newRow("starred") << "starred" << "is_starred";
        QTest::newRow("attachments") << "attachments" << "has_attachments";
    }

    void listFiltersCountOnlyMatches()
    {
        QFETCH(QString, filter);
        QFETCH(QString, field);
        const QByteArray token = login(kOwner);
        Mailbox &owner = *server->state().mailbox(kOwner);
        int expected = 0;
        QList<int> onlyInline; // newsletters: their logo is part of the body, no attachment
        for (const MailMessage *m : server->state().messagesIn(owner, QStringLiteral("inbox"))) {
            bool files = false;
            // An attachment counts as a file only when it has no content id. A message whose
            // attachments all have ids is collected in onlyInline and does not count for the
            // attachments filter.
            for (const MailAttachment &a : m->attachments)
                files = files || a.contentId.isEmpty();
            if (!m->attachments.isEmpty() && !files)
                onlyInline << m->uid;
            // Adds 0 or 1 per message, picking unread, starred or files by the filter under test.
            expected += filter == QLatin1String("unread") ? m->unread : filter == QLatin1String("starred") ? m->starred : files;
        }
        QVERIFY(!onlyInline.isEmpty());
        // The total stays below 200 so that per_page=200 returns every match on one page.
        QVERIFY(expected > 0 && expected < 200);

        const Reply all = call("GET", QStringLiteral("/api/v1/messages?folder=inbox&filter=%1&per_page=200").arg(filter), token);
        QCOMPARE(all.status, 200);
        QCOMPARE(all.meta()["total"].toInt(), expected);
        QCOMPARE(all.list().size(), expected);
        for (const QJsonValue &row : all.list()) {
            // On failure, the message prints the subject of the row that lacks the flag.
            QVERIFY2(row[field].toBool(), qPrintable(row["subject"].toString()));
            if (filter == QLatin1String("attachments"))
                QVERIFY(!onlyInline.contains(row["uid"].toInt()));
        }

        // Pages count the matches only: the last page holds the rest.
        const int perPage = 7;
        // Rounds up. For example, 50 matches at 7 per page give (50 + 6) / 7 = 8 pages, and the
        // last page holds 50 - 7 * 7 = 1 row.
        const int lastPage = (expected + perPage - 1) / perPage;
        const Reply last = call("GET", QStringLiteral("/api/v1/messages?folder=inbox&filter=%1&page=%2&per_page=%3")
                                           .arg(filter).arg(lastPage).arg(perPage), token);
        QCOMPARE(last.meta()["last_page"].toInt(), lastPage);
        QCOMPARE(last.meta()["total"].toInt(), expected);
        QCOMPARE(last.list().size(), expected - (lastPage - 1) * perPage);
        // The last row of the last page is the last row of the full list, so paging keeps the same
        // order as the single page.
        QCOMPARE(last.list().last()["uid"], all.list().last()["uid"]);
        // A page past the last one is empty rather than an error.
        QVERIFY(call("GET", QStringLiteral("/api/v1/messages?folder=inbox&filter=%1&page=%2&per_page=%3")
                            .arg(filter).arg(lastPage + 1).arg(perPage), token).list().isEmpty());
    }

    void uidsAreNewestFirstWithFlags()
    {
        const QByteArray token = login(kOwner);
        const QJsonArray head = call("GET", "/api/v1/messages?folder=inbox&page=1&per_page=40", token).list();
        const QJsonArray five = call("GET", "/api/v1/folders/inbox/uids?limit=5", token).list();
        QCOMPARE(five.size(), 5);
        // The first five uids match the first five rows of page 1, with the same flags. The uids
        // fall strictly, so the listing is newest first.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(five[i]["uid"], head[i]["uid"]);
            for (const char *flag : {"is_unread", "is_starred", "is_answered"})
                QCOMPARE(five[i][flag], head[i][flag]);
            if (i > 0)
                QVERIFY(five[i - 1]["uid"].toInt() > five[i]["uid"].toInt());
        }
        // A limit above the folder size returns every uid, and their count matches the message
        // list's total.
        const QJsonArray all = call("GET", "/api/v1/folders/inbox/uids?limit=5000", token).list();
        QCOMPARE(all.size(), call("GET", "/api/v1/messages?folder=inbox", token).meta()["total"].toInt());
        bool answered = false;
        for (const QJsonValue &u : all)
            answered = answered || u["is_answered"].toBool();
        QVERIFY(answered);
        // An unknown folder is 404.
        QCOMPARE(call("GET", "/api/v1/folders/nope/uids", token).status, 404);
    }

    void moveTakesIdOrRoleWord_data()
    {
        QTest::addColumn<QString>("target");
        // The expected folder id after the move; an empty value means the move must be refused.
        QTest::addColumn<QString>("folderId"); // empty: refused
        QTest::newRow("id") << "archive" << "archive";
        // The word "junk" resolves to the folder whose id is "spam".
        QTest::newRow("role word of the junk folder") << "junk" << "spam";
        QTest::newRow("own folder by id") << "Layihələr/Tender" << "Layihələr/Tender";
        QTest::newRow("unknown") << "nope" << "";
    }

    void moveTakesIdOrRoleWord()
    {
        QFETCH(QString, target);
        QFETCH(QString, folderId);
        const QByteArray token = login(kOwner);
        // Moves the newest inbox message.
        const int uid = call("GET", "/api/v1/folders/inbox/uids?limit=1", token).list().first()["uid"].toInt();
        const Reply moved = call("POST", "/api/v1/messages/move", token,
                                 {{"folder", "inbox"}, {"uids", QJsonArray{uid}}, {"target", target}});
        if (folderId.isEmpty()) {
            QCOMPARE(moved.status, 422);
            QCOMPARE(moved.field(), QStringLiteral("target"));
            return;
        }
        QCOMPARE(moved.status, 200);
        QCOMPARE(moved.data()["target"].toString(), folderId);
        // The move is checked in the server's own state, not only in the reply.
        QCOMPARE(server->state().message(*server->state().mailbox(kOwner), uid)->folderId, folderId);
    }

    void mailChangedElsewhere()
    {
        const QByteArray token = login(kOwner);
        DemoState &st = server->state();
        Mailbox &owner = *st.mailbox(kOwner);
        // The highest uid across all of the owner's folders; a delivered message must get a uid
        // above it.
        int highest = 0;
        for (const MailMessage &m : std::as_const(owner.messages))
            highest = qMax(highest, m.uid);
        // The first folder in the list is taken as the inbox here; its unread count must rise by
        // one after the delivery.
        const int unreadBefore = call("GET", "/api/v1/folders", token).list().first()["unread_count"].toInt();

        MailMessage incoming;
        incoming.subject = QStringLiteral("Təcili: beton");
        incoming.from = Address{QStringLiteral("Betonpark"), QStringLiteral("satis@betonpark-demo.az")};
        incoming.bodyPlain = QStringLiteral("Salam");
        // deliverMail returns the new uid, or 0 when it refuses. The owner ends up as the
        // recipient listed in "to".
        const int uid = st.deliverMail(kOwner, QStringLiteral("inbox"), incoming);
        QVERIFY(uid > highest);

        const QJsonObject first = call("GET", "/api/v1/messages?folder=inbox&page=1&per_page=40", token).list().first().toObject();
        QCOMPARE(first["uid"].toInt(), uid);
        QCOMPARE(first["is_unread"], QJsonValue(true));
        QCOMPARE(first["to"].toArray().first()["email"].toString(), kOwner);
        QCOMPARE(call("GET", "/api/v1/folders", token).list().first()["unread_count"].toInt(), unreadBefore + 1);

        // The arguments are unread and then starred: this marks the message read and starred.
        // std::nullopt leaves that flag as it is.
        QVERIFY(st.setMailFlags(kOwner, uid, false, true));
        QJsonObject head = call("GET", "/api/v1/folders/inbox/uids?limit=1", token).list().first().toObject();
        QCOMPARE(head["uid"].toInt(), uid);
        QCOMPARE(head["is_unread"], QJsonValue(false));
        QCOMPARE(head["is_starred"], QJsonValue(true));
        QVERIFY(st.setMailFlags(kOwner, uid, std::nullopt, false)); // only the flag given changes
        QCOMPARE(st.message(owner, uid)->unread, false);
        QCOMPARE(st.message(owner, uid)->starred, false);

        // An old date keeps its place in the list, but the uid still comes after every other.
        MailMessage late = incoming;
        // A message dated two days back still gets the next uid (uid + 1), and its date is stored
        // unchanged.
        late.date = st.startedAt.addDays(-2);
        const int lateUid = st.deliverMail(kOwner, QStringLiteral("Layihələr/Tender"), late);
        QCOMPARE(lateUid, uid + 1);
        QCOMPARE(st.message(owner, lateUid)->date, late.date);

        // The first removal succeeds, and a second removal of the same uid reports false.
        QVERIFY(st.removeMail(kOwner, uid));
        QVERIFY(!st.removeMail(kOwner, uid));
        QCOMPARE(call("GET", QStringLiteral("/api/v1/messages/%1?folder=inbox").arg(uid), token).status, 404);
        // After removal, the head of the uid listing is some other message.
        QVERIFY(call("GET", "/api/v1/folders/inbox/uids?limit=1", token).list().first()["uid"].toInt() != uid);

        // An unknown mailbox or folder makes deliverMail return 0, and setMailFlags refuses uid 1
        // here.
        QCOMPARE(st.deliverMail(QStringLiteral("nobody@nurlan-tikinti.az"), QStringLiteral("inbox"), incoming), 0);
        QCOMPARE(st.deliverMail(kOwner, QStringLiteral("nope"), incoming), 0);
        QVERIFY(!st.setMailFlags(kOwner, 1, true, std::nullopt));
    }

    void mailProbes()
    {
        const QByteArray token = login(kOwner);
        // Probe routes take no token. They make the same changes as the state calls above, over
        // HTTP.
        const Reply delivered = call("POST", "/api/v1/_probe/mail/deliver", {},
                                     {{"email", kOwner}, {"folder", "inbox"}, {"subject", "Probe"},
                                      {"from_name", "Emma Clarke"}, {"from_email", "emma.clarke@partner-demo.az"},
                                      {"body", "Hello"}, {"attachment", "plan.pdf"}});
        QCOMPARE(delivered.status, 200);
        const int uid = delivered.data()["uid"].toInt();
        QCOMPARE(delivered.data()["folder_id"].toString(), QStringLiteral("inbox"));
        // The attachments filter with one row per page returns the probe message on top. Its
        // attachment mime comes from the file name.
        const QJsonObject row = call("GET", "/api/v1/messages?folder=inbox&filter=attachments&per_page=1", token).list().first().toObject();
        QCOMPARE(row["uid"].toInt(), uid);
        QCOMPARE(row["subject"].toString(), QStringLiteral("Probe"));
        QCOMPARE(row["from"]["email"].toString(), QStringLiteral("emma.clarke@partner-demo.az"));
        QCOMPARE(row["attachments"].toArray().first()["mime"].toString(), QStringLiteral("application/pdf"));

        const Reply flagged = call("POST", "/api/v1/_probe/mail/flags", {}, {{"email", kOwner}, {"uid", uid}, {"is_starred", true}});
        QCOMPARE(flagged.status, 200);
        QCOMPARE(flagged.data()["is_starred"], QJsonValue(true));
        // Starring leaves the message unread, as delivered.
        QCOMPARE(flagged.data()["is_unread"], QJsonValue(true));
        // A flag value that is not a boolean is refused with 422.
        QCOMPARE(call("POST", "/api/v1/_probe/mail/flags", {}, {{"email", kOwner}, {"uid", uid}, {"is_unread", "no"}}).status, 422);

        // Removal answers 204 once and 404 after that; setting flags on a removed uid is 404 too.
        QCOMPARE(call("POST", "/api/v1/_probe/mail/remove", {}, {{"email", kOwner}, {"uid", uid}}).status, 204);
        QCOMPARE(call("POST", "/api/v1/_probe/mail/remove", {}, {{"email", kOwner}, {"uid", uid}}).status, 404);
        QCOMPARE(call("POST", "/api/v1/_probe/mail/flags", {}, {{"email", kOwner}, {"uid", uid}, {"is_starred", true}}).status, 404);
        // An unknown mailbox or folder on delivery is 404.
        QCOMPARE(call("POST", "/api/v1/_probe/mail/deliver", {}, {{"email", "nobody@nurlan-tikinti.az"}}).status, 404);
        QCOMPARE(call("POST", "/api/v1/_probe/mail/deliver", {}, {{"email", kOwner}, {"folder", "nope"}}).status, 404);
    }

    void sendToColleagueWithAttachment()
    {
        const QByteArray token = login(kOwner);
        // The form is handed to upload, which ties its life to the reply, so it is never deleted
        // here.
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        addText(form, "to[]", kCoManager.toUtf8());
        addText(form, "subject", "Smeta (test)");
        addText(form, "body_html", "<p>Salam</p>");
        addText(form, "body_text", "Salam");
        addFile(form, "attachments[]", "smeta.csv", "a;b\n1;2\n");
        const Reply sent = upload("/api/v1/messages", token, form);
        QCOMPARE(sent.status, 200);
        // A plain send reports that it cancelled no scheduled send.
        QCOMPARE(sent.meta()["schedule_cancelled"], QJsonValue(false));

        // The recipient's newest inbox row is the new message, unread, with one attachment.
        const QByteArray theirs = login(kCoManager);
        const QJsonObject row = call("GET", "/api/v1/messages?folder=inbox&page=1&per_page=40", theirs).list().first().toObject();
        QCOMPARE(row["subject"].toString(), QStringLiteral("Smeta (test)"));
        QCOMPARE(row["is_unread"], QJsonValue(true));
        QCOMPARE(row["attachment_count"].toInt(), 1);
        const QString attId = row["attachments"].toArray().first()["id"].toString();
        // The attachment is fetched by uid and attachment id, and its bytes come back unchanged.
        const Reply file = call("GET", QStringLiteral("/api/v1/attachments/%1/%2?folder=inbox").arg(row["uid"].toInt()).arg(attId), theirs);
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, QByteArray("a;b\n1;2\n"));

        auto *bad = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // A bad recipient is refused on "to", without the brackets of the form field name.
        addText(bad, "to[]", "not an address");
        const Reply refused = upload("/api/v1/messages", token, bad);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.field(), QStringLiteral("to"));
    }

    void draftsAndScheduledSending()
    {
        const QByteArray token = login(kOwner);
        auto *draftForm = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        addText(draftForm, "to[]", "emma.clarke@partner-demo.az");
        addText(draftForm, "subject", "Plan");
        addText(draftForm, "body_text", "draft text");
        // Saving a draft; the newest row in drafts is then taken as it.
        QCOMPARE(upload("/api/v1/messages/draft", token, draftForm).status, 200);
        const QJsonArray drafts = call("GET", "/api/v1/messages?folder=drafts&page=1&per_page=40", token).list();
        const int draftUid = drafts.first()["uid"].toInt();
        const Reply draft = call("GET", QStringLiteral("/api/v1/drafts/%1").arg(draftUid), token);
        QCOMPARE(draft.data()["subject"].toString(), QStringLiteral("Plan"));
        QCOMPARE(draft.data()["body_text"].toString(), QStringLiteral("draft text"));

        // Undo-delayed send of that draft, then cancelled.
        auto *undoForm = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        addText(undoForm, "to[]", "emma.clarke@partner-demo.az");
        addText(undoForm, "subject", "Plan");
        // The undo delay keeps the send pending and remembers its draft.
        addText(undoForm, "draft_uid", QByteArray::number(draftUid));
        addText(undoForm, "undo_seconds", "30");
        const Reply pending = upload("/api/v1/messages/schedule", token, undoForm);
        QCOMPARE(pending.data()["status"].toString(), QStringLiteral("pending"));
        QCOMPARE(pending.data()["draft_uid"].toInt(), draftUid);
        const int id = pending.data()["id"].toInt();
        // DELETE cancels the pending send. Sending a cancelled entry afterwards is refused with
        // schedule_closed.
        QCOMPARE(call("DELETE", QStringLiteral("/api/v1/scheduled/%1").arg(id), token).data()["status"].toString(),
                 QStringLiteral("cancelled"));
        QCOMPARE(call("POST", QStringLiteral("/api/v1/scheduled/%1/send").arg(id), token).code(), QStringLiteral("schedule_closed"));

        // Scheduled for later, then sent at once.
        auto *later = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        addText(later, "to[]", kCoManager.toUtf8());
        addText(later, "subject", "Later");
        // One day ahead, written as ISO text with a +04:00 offset, so the server must read the
        // offset correctly.
        addText(later, "send_at", QDateTime::currentDateTime().addDays(1).toOffsetFromUtc(4 * 3600).toString(Qt::ISODate).toUtf8());
        const Reply scheduled = upload("/api/v1/messages/schedule", token, later);
        QCOMPARE(scheduled.status, 200);
        const int laterId = scheduled.data()["id"].toInt();
        bool listed = false;
        for (const QJsonValue &e : call("GET", "/api/v1/scheduled", token).list())
            listed = listed || e["id"].toInt() == laterId;
        QVERIFY(listed);
        // Sending at once turns the entry to "sent", and the recipient's newest inbox message is
        // that mail.
        QCOMPARE(call("POST", QStringLiteral("/api/v1/scheduled/%1/send").arg(laterId), token).data()["status"].toString(),
                 QStringLiteral("sent"));
        const QByteArray theirs = login(kCoManager);
        QCOMPARE(call("GET", "/api/v1/messages?folder=inbox&page=1&per_page=5", theirs).list().first()["subject"].toString(),
                 QStringLiteral("Later"));

        auto *past = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        addText(past, "to[]", kCoManager.toUtf8());
        // A send time in the past is refused on send_at.
        addText(past, "send_at", "2001-01-01T10:00:00+04:00");
        QCOMPARE(upload("/api/v1/messages/schedule", token, past).field(), QStringLiteral("send_at"));

        // Deleting the draft answers 204; reading it afterwards is 404.
        QCOMPARE(call("DELETE", QStringLiteral("/api/v1/drafts/%1").arg(draftUid), token).status, 204);
        QCOMPARE(call("GET", QStringLiteral("/api/v1/drafts/%1").arg(draftUid), token).status, 404);
    }

    // --- people and chat ---------------------------------------------------------------------

    void chatTextAndVoice()
    {
        const QByteArray mine = login(kOwner);
        const QByteArray theirs = login(QStringLiteral("aysel@nurlan-tikinti.az"));
        // The recipient's unread total before the message.
        const int unreadBefore = call("GET", "/api/v1/chat", theirs).meta()["unread_total"].toInt();
        // The peer address travels in the path with '@' encoded as %40. A text message answers
        // 201.
        const Reply sent = call("POST", "/api/v1/chat/aysel%40nurlan-tikinti.az", mine, {{"body", "Salam!"}});
        QCOMPARE(sent.status, 201);
        QCOMPARE(sent.data()["kind"].toString(), QStringLiteral("text"));
        QCOMPARE(call("GET", "/api/v1/chat", theirs).meta()["unread_total"].toInt(), unreadBefore + 1);

        // Opening the thread as the recipient shows the new message last and clears the unread
        // total. meta.me names the reader.
        const Reply thread = call("GET", "/api/v1/chat/nurlan%40nurlan-tikinti.az", theirs);
        QCOMPARE(thread.meta()["me"].toString(), QStringLiteral("aysel@nurlan-tikinti.az"));
        QCOMPARE(thread.list().last()["body"].toString(), QStringLiteral("Salam!"));
        QCOMPARE(call("GET", "/api/v1/chat", theirs).meta()["unread_total"].toInt(), 0);

        // A voice note is a file part plus its length in milliseconds, and the length is echoed
        // back.
        auto *voice = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        addFile(voice, "audio", "voice.m4a", "fake-aac-bytes");
        addText(voice, "duration_ms", "1500");
        const Reply v = upload("/api/v1/chat/aysel%40nurlan-tikinti.az/voice", mine, voice);
        QCOMPARE(v.status, 201);
        QCOMPARE(v.data()["kind"].toString(), QStringLiteral("voice"));
        QCOMPARE(v.data()["duration_ms"].toInt(), 1500);
        // Both sides of the chat can fetch the file. A third account gets 404 rather than 403.
        const Reply bytes = call("GET", QStringLiteral("/api/v1/chat-file/%1").arg(v.data()["id"].toInt()), theirs);
        QCOMPARE(bytes.body, QByteArray("fake-aac-bytes"));
        QCOMPARE(call("GET", QStringLiteral("/api/v1/chat-file/%1").arg(v.data()["id"].toInt()), login(kCoManager)).status, 404);

        // A body of only spaces is refused on "body", and an address outside the company is 404.
        QCOMPARE(call("POST", "/api/v1/chat/aysel%40nurlan-tikinti.az", mine, {{"body", "   "}}).field(), QStringLiteral("body"));
        QCOMPARE(call("POST", "/api/v1/chat/stranger%40else.az", mine, {{"body", "x"}}).status, 404);
    }

    void contactsAndAutocomplete()
    {
        const QByteArray token = login(kOwner);
        // An invalid email address is refused on "email".
        QCOMPARE(call("POST", "/api/v1/contacts", token, {{"name", "Yeni"}, {"email", "bad"}}).field(), QStringLiteral("email"));
        const Reply made = call("POST", "/api/v1/contacts", token, {{"name", "Zaur Test"}, {"email", "zaur@test-demo.az"}, {"phone", ""}});
        QCOMPARE(made.status, 201);
        const QJsonArray found = call("GET", "/api/v1/contacts/autocomplete?q=zaur&limit=8", token).list();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()["email"].toString(), QStringLiteral("zaur@test-demo.az"));
        // A query of only spaces returns nothing.
        QVERIFY(call("GET", "/api/v1/contacts/autocomplete?q=%20%20&limit=8", token).list().isEmpty());
        int shared = 0;
        // Keeps the id of the last shared contact in the list.
        for (const QJsonValue &c : call("GET", "/api/v1/contacts", token).list()) {
            if (c["is_shared"].toBool())
                shared = c["id"].toInt();
        }
        // A shared contact cannot be deleted (403); a contact the user made can (204).
        QCOMPARE(call("DELETE", QStringLiteral("/api/v1/contacts/%1").arg(shared), token).status, 403);
        QCOMPARE(call("DELETE", QStringLiteral("/api/v1/contacts/%1").arg(made.data()["id"].toInt()), token).status, 204);
    }

    // --- tasks -------------------------------------------------------------------------------

    void boardTaskLifecycle()
    {
        const QByteArray token = login(kOwner);
        const Reply boards = call("GET", "/api/v1/boards", token);
        // At least three boards, and the owner manages at least one of them.
        QVERIFY(boards.list().size() >= 3);
        QVERIFY(!boards.meta()["managed"].toArray().isEmpty());
        // The assignee list is sent as an array, and the reply reports the first email back as
        // assignee_email.
        const Reply made = call("POST", "/api/v1/todos", token,
                                {{"title", "Yoxla"}, {"board_id", 1}, {"group_id", 12}, {"status", "todo"},
                                 {"priority", "high"}, {"assignee_emails", QJsonArray{"aysel@nurlan-tikinti.az"}}});
        QCOMPARE(made.status, 201);
        const int id = made.data()["id"].toInt();
        QCOMPARE(made.data()["assignee_email"].toString(), QStringLiteral("aysel@nurlan-tikinti.az"));

        const QByteArray theirs = login(QStringLiteral("aysel@nurlan-tikinti.az"));
        bool assigned = false;
        for (const QJsonValue &t : call("GET", "/api/v1/todos?scope=assigned", theirs).list())
            assigned = assigned || (t["id"].toInt() == id && t["assigned_to_me"].toBool());
        QVERIFY(assigned);

        // Setting the status to done stamps done_at, and an explicit null clears the priority.
        const Reply done = call("PATCH", QStringLiteral("/api/v1/todos/%1").arg(id), theirs, {{"status", "done"}, {"priority", QJsonValue::Null}});
        QCOMPARE(done.data()["status"].toString(), QStringLiteral("done"));
        QVERIFY(!done.data()["done_at"].isNull());
        QVERIFY(done.data()["priority"].isNull());
        const Reply withItem = call("POST", QStringLiteral("/api/v1/todos/%1/checklist").arg(id), theirs, {{"title", "Bir"}});
        const int item = withItem.data()["checklist"].toArray().first()["id"].toInt();
        // The checklist "done" value must be a JSON boolean; the string "yes" is refused.
        QCOMPARE(call("PATCH", QStringLiteral("/api/v1/todos/%1/checklist/%2").arg(id).arg(item), theirs, {{"done", "yes"}}).status, 422);
        QCOMPARE(call("PATCH", QStringLiteral("/api/v1/todos/%1/checklist/%2").arg(id).arg(item), theirs, {{"done", true}})
                     .data()["checklist"].toArray().first()["is_done"], QJsonValue(true));
        // Moving the task to group 21 is refused on group_id.
        QCOMPARE(call("PATCH", QStringLiteral("/api/v1/todos/%1").arg(id), theirs, {{"group_id", 21}}).field(), QStringLiteral("group_id"));

        // Someone else's personal task is not there for others.
        const int personal = call("GET", "/api/v1/todos", token).list().first()["id"].toInt();
        QCOMPARE(call("PATCH", QStringLiteral("/api/v1/todos/%1").arg(personal), theirs, {{"title", "x"}}).status, 404);
    }

    // --- company administration ----------------------------------------------------------

    void memberAdministrationNeedsTheHostingToken()
    {
        const QByteArray jwt = hostingLogin();
        const QByteArray company = companyToken(jwt);
        QVERIFY(!company.isEmpty());
        // Extra header that carries the hosting JWT next to the company token.
        const QPair<QByteArray, QByteArray> owner{"X-Corvana-Token", jwt};

        const Reply withOwner = call("GET", "/api/v1/company/members?domain=nurlan-tikinti.az", company, {}, {owner});
        // With that header the mailbox list is read, and its count is given. A co-manager without
        // it gets the reason "owner_session" and no count, and a plain member is refused with 403.
        QCOMPARE(withOwner.meta()["mailboxes"].toString(), QStringLiteral("ok"));
        QVERIFY(withOwner.meta()["mailbox_count"].toInt() >= 5);
        const QByteArray coManager = login(kCoManager);
        const Reply withoutOwner = call("GET", "/api/v1/company/members?domain=nurlan-tikinti.az", coManager);
        QCOMPARE(withoutOwner.meta()["mailboxes"].toString(), QStringLiteral("owner_session"));
        QVERIFY(!withoutOwner.meta().contains("mailbox_count"));
        QCOMPARE(call("GET", "/api/v1/company/members?domain=nurlan-tikinti.az", login(QStringLiteral("aysel@nurlan-tikinti.az"))).status, 403);

        const QJsonObject newBox{{"domain", "nurlan-tikinti.az"}, {"local_part", "test.box"}, {"password", "long-enough-1"}};
        // An empty owner header is refused as owner_session_required, a forged one as invalid, and
        // a local part with a space and capitals on local_part.
        QCOMPARE(call("POST", "/api/v1/company/members", coManager, newBox, {{"X-Corvana-Token", ""}}).code(),
                 QStringLiteral("owner_session_required"));
        QCOMPARE(call("POST", "/api/v1/company/members", company, newBox, {{"X-Corvana-Token", "forged"}}).code(),
                 QStringLiteral("corvana_token_invalid"));
        QCOMPARE(call("POST", "/api/v1/company/members", company,
                      {{"domain", "nurlan-tikinti.az"}, {"local_part", "Bad Name"}, {"password", "long-enough-1"}}, {owner}).field(),
                 QStringLiteral("local_part"));
        // A valid new mailbox is created (201) and can sign in at once.
        QCOMPARE(call("POST", "/api/v1/company/members", company, newBox, {owner}).status, 201);
        QVERIFY(!login(QStringLiteral("test.box@nurlan-tikinti.az"), "long-enough-1").isEmpty());

        // A mailbox never used with the client cannot be opened in the manager's view.
        QCOMPARE(call("POST", "/api/v1/company/members/elvin%40nurlan-tikinti.az/open", company).code(), QStringLiteral("not_in_sovra"));
        const Reply view = call("POST", "/api/v1/company/members/aysel%40nurlan-tikinti.az/open", company);
        QCOMPARE(view.status, 200);
        QVERIFY(!view.data()["token"].toString().isEmpty());

        // Resetting the password closes exactly the one session that the sign-in above opened.
        QCOMPARE(call("POST", "/api/v1/company/members/test.box%40nurlan-tikinti.az/password", company,
                      {{"password", "another-pass-2"}}, {owner}).data()["sessions_closed"].toInt(), 1);
        // Deleting the member removes the mailbox, so even the new password no longer signs in.
        const Reply removed = call("DELETE", "/api/v1/company/members/test.box%40nurlan-tikinti.az", company, {}, {owner});
        QCOMPARE(removed.data()["mailbox_deleted"], QJsonValue(true));
        QVERIFY(login(QStringLiteral("test.box@nurlan-tikinti.az"), "another-pass-2").isEmpty());
    }

    void companyViews()
    {
        const QByteArray company = companyToken(hostingLogin());
        const Reply pairs = call("GET", "/api/v1/company/chats?domain=nurlan-tikinti.az", company);
        QVERIFY(!pairs.list().isEmpty());
        const QJsonObject first = pairs.list().first().toObject();
        const QString a = first["a"].toObject()["email"].toString(), b = first["b"].toObject()["email"].toString();
        // Both addresses are percent-encoded before they go into the query string.
        const Reply thread = call("GET", QStringLiteral("/api/v1/company/chats/thread?domain=nurlan-tikinti.az&a=%1&b=%2&limit=2")
                                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(a)), QString::fromLatin1(QUrl::toPercentEncoding(b))), company);
        QCOMPARE(thread.list().size(), 2);
        // has_more is true exactly when the pair has more messages than the limit of 2.
        QCOMPARE(thread.meta()["has_more"], QJsonValue(first["messages"].toInt() > 2));

        const Reply tasks = call("GET", "/api/v1/company/tasks?domain=nurlan-tikinti.az&status=all", company);
        QVERIFY(!tasks.list().isEmpty());
        QVERIFY(!tasks.meta()["boards"].toArray().isEmpty());
        QVERIFY(!tasks.meta()["people"].toArray().isEmpty());
        // A status outside the accepted set is refused on "status".
        QCOMPARE(call("GET", "/api/v1/company/tasks?domain=nurlan-tikinti.az&status=late", company).field(), QStringLiteral("status"));

        const Reply report = call("GET", "/api/v1/company/analytics?domain=nurlan-tikinti.az&days=30&fresh=1", company);
        // A 30-day report has 30 daily points and 24 hourly ones.
        QCOMPARE(report.data()["days"].toInt(), 30);
        QCOMPARE(report.data()["hours"].toArray().size(), 24);
        QCOMPARE(report.data()["series"].toArray().size(), 30);
        QVERIFY(report.data()["totals"].toObject()["period"].toObject()["received"].toInt() > 0);
        const QJsonObject coverage = report.data()["coverage"].toObject();
        // One mailbox is not counted, so counted stays below total.
        QVERIFY(coverage["counted"].toInt() < coverage["total"].toInt()); // one mailbox is not counted
        // The hourly series is today's mail alone: it adds up to today's totals and does not
        // grow with the period.
        const auto hourSum = [](const Reply &r, const char *key) {
            int n = 0;
            for (const QJsonValue &h : r.data()["hours"].toArray())
                n += h.toObject()[QLatin1String(key)].toInt();
            return n;
        };
        const QJsonObject today = report.data()["totals"].toObject()["today"].toObject();
        QCOMPARE(hourSum(report, "received"), today["received"].toInt());
        QCOMPARE(hourSum(report, "sent"), today["sent"].toInt());
        const Reply week = call("GET", "/api/v1/company/analytics?domain=nurlan-tikinti.az&days=7&fresh=1", company);
        // The hourly series is the same for 7 and for 30 days.
        QCOMPARE(week.data()["hours"], report.data()["hours"]);
    }

    // --- hosting -----------------------------------------------------------------------------

    void hostingSignInAndRegistration_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        const QJsonObject ok{{"name", "Aynur"}, {"surname", "Həsənova"}, {"email", "aynur@yeni-demo.az"},
                             {"password", "long-enough-1"}, {"country", "AZ"}, {"lang", "az"}, {"gdpr_consent", true}};
        // Copies the valid body and overrides one key, so each row differs from the valid body in
        // one field only.
        auto with = [&](const char *key, const QJsonValue &v) {
            QJsonObject o = ok;
            o.insert(QLatin1String(key), v);
            return o;
        };
        QTest::newRow("no surname") << with("surname", "") << "surname";
        // An address that is already registered.
        QTest::newRow("taken address") << with("email", "samir@xezer-dizayn.az") << "email";
        QTest::newRow("short password") << with("password", "short") << "password";
        QTest::newRow("bad phone") << with("phone", "call me") << "phone";
        QTest::newRow("no consent") << with("gdpr_consent", false) << "gdpr_consent";
        // An empty field marks the one row that must succeed.
        QTest::newRow("valid") << ok << "";
    }

    void hostingSignInAndRegistration()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const Reply r = call("POST", "/api/mobile/register", {}, body);
        if (field.isEmpty()) {
            QCOMPARE(r.status, 201);
            // Registration returns a JWT at the top level, and /me reports the new address.
            const QByteArray jwt = r.json["token"].toString().toLatin1();
            QCOMPARE(call("GET", "/api/mobile/me", jwt).json["email"].toString(), QStringLiteral("aynur@yeni-demo.az"));
            // Exchanged for a company session without domains.
            const QByteArray company = companyToken(jwt);
            QVERIFY(call("GET", "/api/v1/company", company).data()["domains"].toArray().isEmpty());
            return;
        }
        // A refusal is a 422 with status "error", the offending field and a message.
        QCOMPARE(r.status, 422);
        QCOMPARE(r.json["status"].toString(), QStringLiteral("error"));
        QCOMPARE(r.field(), field);
        QVERIFY(!r.message().isEmpty());
    }

    void hostingRefusals()
    {
        const Reply wrong = call("POST", "/api/mobile/login", {}, {{"email", kOwner}, {"password", "nope"}});
        // A wrong hosting password is 401, and so is any hosting route without a token.
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.json["status"].toString(), QStringLiteral("error"));
        QCOMPARE(call("GET", "/api/mobile/invoices").status, 401);
        const QByteArray jwt = hostingLogin();
        // Cancelling invoice 9001 is refused with HTTP 200 and status "error" in the body, so
        // callers must check the body and not only the status.
        const Reply paid = call("POST", "/api/mobile/invoices/9001/cancel", jwt);
        QCOMPARE(paid.status, 200); // refused under a success status
        QCOMPARE(paid.json["status"].toString(), QStringLiteral("error"));
        QCOMPARE(call("GET", "/api/mobile/invoices/4242", jwt).status, 404);
        // The invoice file is the stand-in's own small PDF.
        const QUrl pdf(call("GET", "/api/mobile/invoices/9001/pdf", jwt).json["url"].toString());
        QCOMPARE(pdf.port(), server->baseUrl().port());
        QVERIFY(call("GET", pdf.path()).body.startsWith("%PDF-"));
        // An unknown service is 404; a known one returns its usage numbers.
        QCOMPARE(call("GET", "/api/mobile/services/999/usage", jwt).status, 404);
        QCOMPARE(call("GET", "/api/mobile/services/501/usage", jwt).json["usage"].toObject()["disk_limit_mb"].toInt(), 51200);
        // expireToken also ends hosting JWTs.
        server->expireToken(QString::fromLatin1(jwt));
        QCOMPARE(call("GET", "/api/mobile/me", jwt).status, 401);
    }

    void orderPayAndActivate()
    {
        const QByteArray jwt = hostingLogin();
        const QByteArray company = companyToken(jwt);
        // The product list needs no token.
        const QJsonArray products = call("GET", "/api/mobile/products?type=hosting").json["products"].toArray();
        QVERIFY(products.size() >= 3);
        const QJsonObject order{{"product_id", 32}, {"price_id", 321}, {"domain", "yeni-obyekt.az"}, {"payment_method", "none"}};

        // Without a billing profile the order is refused with requires_address set. A profile with
        // an empty address is refused on "address".
        const Reply needsAddress = call("POST", "/api/mobile/orders", jwt, order);
        QCOMPARE(needsAddress.status, 422);
        QCOMPARE(needsAddress.json["requires_address"], QJsonValue(true));
        QCOMPARE(call("POST", "/api/mobile/billing-profiles", jwt,
                      {{"kind", "individual"}, {"name", "Nurlan"}, {"surname", "Əliyev"}, {"address", ""}, {"country_id", 15}}).field(),
                 QStringLiteral("address"));
        QCOMPARE(call("POST", "/api/mobile/billing-profiles", jwt,
                      {{"kind", "individual"}, {"name", "Nurlan"}, {"surname", "Əliyev"}, {"address", "Bakı"}, {"country_id", 15}}).status, 201);
        const Reply placed = call("POST", "/api/mobile/orders", jwt, order);
        QCOMPARE(placed.status, 201);
        const int invoice = placed.json["invoice_id"].toInt();
        // Ordering the same domain again is refused on "domain".
        QCOMPARE(call("POST", "/api/mobile/orders", jwt, order).field(), QStringLiteral("domain")); // already ordered

        // A checkout amount that differs from the invoice is refused on "amount"; the amount from
        // the order reply is accepted.
        QCOMPARE(call("POST", "/api/mobile/epoint/checkout", jwt, {{"type", "invoice"}, {"invoice_id", invoice}, {"amount", 1.0}}).field(),
                 QStringLiteral("amount"));
        const Reply checkout = call("POST", "/api/mobile/epoint/checkout", jwt,
                                    {{"type", "invoice"}, {"invoice_id", invoice}, {"amount", placed.json["amount"]}});
        const QString orderId = checkout.json["order_id"].toString();
        QVERIFY(QUrl(checkout.json["redirect_url"].toString()).isValid());
        // Asking never settles a payment: only the payment page's Pay does.
        QStringList statuses;
        // Polling the status three times never settles the payment.
        for (int i = 0; i < 3; ++i)
            statuses << call("GET", "/api/mobile/epoint/status/" + orderId, jwt).json["order_status"].toString();
        QCOMPARE(statuses, (QStringList{"pending", "pending", "pending"}));
        // Posting to the payment page's path is what pays. After it the status is success and the
        // invoice is paid.
        QCOMPARE(call("POST", QUrl(checkout.json["redirect_url"].toString()).path()).status, 200);
        QCOMPARE(call("GET", "/api/mobile/epoint/status/" + orderId, jwt).json["order_status"].toString(), QStringLiteral("success"));
        QCOMPARE(call("GET", QStringLiteral("/api/mobile/invoices/%1").arg(invoice), jwt).json["invoice"].toObject()["status"].toString(),
                 QStringLiteral("paid"));

        // Looks up the ordered domain in a synced company view. It returns an empty object when
        // the domain is absent.
        auto ordered = [&] {
            for (const QJsonValue &d : call("GET", "/api/v1/company?sync=1", company).data()["domains"].toArray()) {
                if (d["domain"].toString() == QLatin1String("yeni-obyekt.az"))
                    return d.toObject();
            }
            return QJsonObject{};
        };
        // The first synced look after payment shows the domain waiting, with a null service id.
        // The second shows it entitled with an id, so the two lookups must run in this order.
        const QJsonObject waiting = ordered();
        QCOMPARE(waiting["is_entitled"], QJsonValue(false));
        QVERIFY(waiting["corvana_service_id"].isNull());
        const QJsonObject active = ordered();
        QCOMPARE(active["is_entitled"], QJsonValue(true));
        QVERIFY(active["corvana_service_id"].toInt() > 0);
    }

    // --- update --------------------------------------------------------------------------------

    void updateManifestPointsAtInstaller()
    {
        // Nothing is offered until a probe asks for it.
        const Reply quiet = call("GET", "/update/version.json");
        // Before any offer the manifest is served without a download link.
        QCOMPARE(quiet.status, 200);
        QVERIFY(!quiet.json.contains(QStringLiteral("windows_url")));
        // The offer value must be a JSON boolean; the string "yes" is refused.
        QCOMPARE(call("POST", "/api/v1/_probe/update/offer", {}, {{"offer", "yes"}}).status, 422);
        QCOMPARE(call("POST", "/api/v1/_probe/update/offer", {}, {{"offer", true}}).status, 200);
        const Reply manifest = call("GET", "/update/version.json");
        QVERIFY(manifest.json["build"].toInt() > 0);
        QVERIFY(!manifest.json["version"].toString().isEmpty());
        const QUrl url(manifest.json["windows_url"].toString());
        // The installer link points at this server. Its body starts with "MZ", the header of a
        // Windows executable.
        QCOMPARE(url.port(), int(server->port()));
        const Reply installer = call("GET", url.path());
        QCOMPARE(installer.status, 200);
        QVERIFY(installer.body.startsWith("MZ"));
        // The second manifest path serves the same JSON.
        QCOMPARE(call("GET", "/desktop/version.json").json, manifest.json);
        // Withdrawing the offer removes the link again.
        QCOMPARE(call("POST", "/api/v1/_probe/update/offer", {}, {{"offer", false}}).status, 200);
        QVERIFY(!call("GET", "/update/version.json").json.contains(QStringLiteral("windows_url")));
    }
};

// Creates the application and runs each private slot in turn, with init before and cleanup after
// every test.
QTEST_MAIN(TestStandinRoutes)
#include "tst_standin_routes.moc"
