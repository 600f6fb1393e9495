// The mail service's client end to end against the stand-in's scripted mode: every
// operation's request (method, path, query, body, headers, token) and how it reads
// the reply, then the failure rules that differ between operations.
#include "L.h"
#include "core/api/SovraApi.h"
#include "core/api/models/FormatError.h"
#include "core/networking/ApiClient.h"

#include "StandinServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "TaskRunner.h"
#include <QTimeZone>

#include <QCoroTask>

#include <algorithm>
#include <functional>

using namespace sovra;
using sovra::testing::await;
using sovra::testing::failureOf;
using standin::ReceivedRequest;
using standin::ScriptedReply;
using standin::StandinServer;

namespace {

// The token the main client's provider hands out; the Authorization value the tables expect by
// default is built from it, so the two constants must change together.
const QString kStoredToken = QStringLiteral("stored-tok");
// Default for Sent::auth, so every row that leaves the auth field out expects the main client's
// token on its request.
const QByteArray kStored = "Bearer stored-tok";
// Given by the sign-in rows; runCase reads an empty auth as "the header must be absent", not as
// "present with an empty value".
const QByteArray kNone; // no "Authorization" header
const QString kCall = QStringLiteral("call-tok");
// Besides being the expected header, this value selects the client: runCase sends a row on callApi
// exactly when its auth equals this constant, so a row with any other auth runs on the main
// client.
const QByteArray kCallAuth = "Bearer call-tok";

// Every test builds its own fixture, so each gets a fresh server, an empty request log and reply
// queue, and a zeroed expiry counter; nothing carries over between rows.
struct Fixture {
    StandinServer server;
    // Bumped only by the main client's session-expired callback; runCase requires it to stay 0
    // after a 200 reply, and sessionExpiry compares it with each row's expected count.
    int expiredCalls = 0;
    // Held through a shared_ptr so clientOutlivesItsOwner can drop this holder and the SovraApi
    // separately while a request is still running.
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<SovraApi> api;
    std::unique_ptr<SovraApi> callApi;

    Fixture()
    {
        // Port 0 lets the system pick a free loopback port; both clients read the resulting
        // address back through baseUrl().
        server.listenLoopback(0);
        // The expiry callback captures this and writes into this fixture's counter; the token
        // provider is a coroutine yielding kStoredToken, and the locale lookup supplies the texts
        // the clients use for error messages, which schedulingFailures compares. The base URL ends
        // in "/api/v1", the prefix runCase puts in front of every expected path.
        client = std::make_shared<ApiClient>(
            [this] { ++expiredCalls; },
            []() -> QCoro::Task<std::optional<QString>> { co_return kStoredToken; },
            [] { return lookupL(QStringLiteral("en")); }, server.baseUrl().toString() + QStringLiteral("/api/v1"));
        // The main client under test; most rows and every failure test that is not marked per-call
        // go through it.
        api = std::make_unique<SovraApi>(client);
        // Another identity's client: its own token on every request, and a refusal of it
        // is only the caller's failure.
        callApi = std::make_unique<SovraApi>(std::make_shared<ApiClient>(
            ApiClient::SessionExpired(), []() -> QCoro::Task<std::optional<QString>> { co_return kCall; },
            [] { return lookupL(QStringLiteral("en")); }, server.baseUrl().toString() + QStringLiteral("/api/v1")));
    }
    // Queues one reply with only status and body set, the rest keeping ScriptedReply's defaults;
    // schedulingFailures queues one right before each of its calls and relies on each request
    // taking the next queued reply.
    void reply(int status, const QByteArray &body)
    {
        ScriptedReply r;
        r.status = status;
        r.body = body;
        server.enqueue(r);
    }
};

// ---- short text forms of results, compared by the tables ------------------------

QString json(const QJsonValue &v)
{
    // QJsonDocument can only wrap an object or an array, so the value is wrapped in a one-element
    // array and written compactly. QJsonObject keeps keys sorted, which is why expected results
    // list keys alphabetically, e.g. the login row expects requires_2fa before token.
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // Drops the first and last byte, the brackets of the wrapper array; a bare string keeps its
    // quotes, an object comes out as {...}.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}
QString str(const QJsonObject &o) { return json(o); }
// Lists of objects become one JSON array text; as a non-template overload it wins over the
// template below for QList<QJsonObject>, so raw list operations compare as JSON while model lists
// compare as comma-joined texts.
QString str(const QList<QJsonObject> &list)
{
    QJsonArray a;
    for (const QJsonObject &o : list)
        a.append(o);
    return json(a);
}
// An absent object reads "null", so a row expecting "null" means the operation yielded nothing, as
// in the move row with list data.
QString str(const std::optional<QJsonObject> &o) { return o ? json(*o) : QStringLiteral("null"); }
// Same rule for optional text: the uploadAvatar row whose reply has no URL expects "null".
QString str(const std::optional<QString> &s) { return s ? *s : QStringLiteral("null"); }
QString str(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
// Counts are compared as plain decimals, e.g. the memberSignOut row's reply of 2.0 is expected as
// "2".
QString str(qint64 n) { return QString::number(n); }
// The hex form with a prefix keeps byte results apart from text results: a reply body "ab" is
// expected as bytes:6162.
QString str(const QByteArray &bytes) { return QStringLiteral("bytes:") + QString::fromLatin1(bytes.toHex()); }
// A download's file, read back: its bytes, and any difference from the size it reported.
QString str(const SavedFile &saved)
{
    // Reads the download back from the path the operation reports; if it cannot be opened the text
    // "no file" appears, so a missing file fails the comparison instead of the test crashing.
    QFile file(saved.path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no file");
    const QByteArray bytes = file.readAll();
    // The size suffix appears only when the bytes on disk differ in count from the size the
    // operation reported, so a consistent two-byte download reads just "bytes:00ff".
    return str(bytes) + (bytes.size() == saved.size ? QString() : QStringLiteral(" size=%1").arg(saved.size));
}
// A destination for a download in the test's own folder.
QString scratch(const QString &name)
{
    // A function-local static: one directory for the whole process, removed when the program ends,
    // shared by every test; the same name in two tests points to the same file, so bytesFailures
    // depends on no successful download using the name "refused".
    static QTemporaryDir dir;
    return dir.filePath(name);
}
QString str(const AccountInfo &a) { return a.email(); }
QString str(const TwoFactorStatus &s)
{
    // The first arg() fills %1 and %2 with the two flag texts, the second fills %3 with the count;
    // the twoFactor row's reply carries the count as the text "4" and expects left=4.
    return QStringLiteral("enabled=%1 pending=%2 left=%3").arg(str(s.enabled()), str(s.pending())).arg(s.recoveryCodesRemaining());
}
// The secret, a bar, then the codes comma-joined; the enroll2fa row shows a numeric code in the
// reply turning into the text "5".
QString str(const TwoFactorEnrollment &e) { return e.secret() + QLatin1Char('|') + e.recoveryCodes().join(QLatin1Char(',')); }
QString str(const Signature &s) { return QString::number(s.id()) + QLatin1Char(':') + s.body(); }
QString str(const Folder &f) { return f.id(); }
QString str(const MessageSummary &m) { return QString::number(m.uid()) + QLatin1Char(':') + m.subject(); }
QString str(const DraftDetail &d) { return QString::number(d.uid()) + QLatin1Char(':') + d.subject(); }
QString str(const ScheduledMessage &s) { return QString::number(s.id()) + QLatin1Char(':') + s.status(); }
QString str(const MailWriteResult &r) { return QStringLiteral("scheduleCancelled=") + str(r.scheduleCancelled()); }
QString str(const Contact &c) { return QString::number(c.id()) + QLatin1Char(':') + c.name(); }
QString str(const MailAddress &a) { return a.email(); }
QString str(const StaffMember &s) { return s.email(); }
QString str(const ChatPeer &p) { return p.email(); }
QString str(const ChatMessage &m) { return QString::number(m.id()) + QLatin1Char(':') + m.body(); }
QString str(const TodoItem &t) { return QString::number(t.id()) + QLatin1Char(':') + t.title(); }
QString str(const TaskUpdate &u) { return QString::number(u.id()) + QLatin1Char(':') + u.body(); }
QString str(const TaskBoard &b) { return QString::number(b.id()) + QLatin1Char(':') + b.name(); }
QString str(const TaskGroup &g) { return QString::number(g.id()) + QLatin1Char(':') + g.name(); }
QString str(const CompanyDomain &d) { return d.domain(); }
QString str(const CompanyMember &m) { return m.email(); }
QString str(const ChatPair &p) { return p.aEmail(); }
// An absent email reads as an empty text rather than "null".
QString str(const PersonLoad &p) { return p.email().value_or(QString()); }
QString str(const CompanyAnalytics &a) { return QStringLiteral("days=%1").arg(a.days()); }
// QHash iterates in an unspecified order, so the entries are sorted before joining to give a
// stable text; an empty map gives an empty string, as the peopleAvatars row without data expects.
QString str(const QHash<QString, QString> &map)
{
    QStringList entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    entries.sort();
    return entries.join(QLatin1Char(','));
}
// Each element goes through its own overload and the parts are comma-joined; an empty list yields
// an empty string, which is why rows such as staff per-call expect "".
template<class T>
QString str(const QList<T> &list)
{
    QStringList parts;
    for (const T &e : list)
        parts << str(e);
    return parts.join(QLatin1Char(','));
}
// Items, a bar, then the page position; the messagesRaw row expects "page 1 of 3" from meta page 1
// and last_page 3, and a reply with no meta gives "no meta".
template<class T>
QString str(const Paged<T> &page)
{
    // The page numbers come from the reply's meta, not from the page the call asked for.
    const QString meta = page.meta() ? QStringLiteral("page %1 of %2").arg(page.meta()->page()).arg(page.meta()->lastPage())
                                     : QStringLiteral("no meta");
    return str(page.items()) + QLatin1Char('|') + meta;
}
// The unread total follows a bar; the chatPeers rows show 3.0 read as 3, 2.7 cut down to 2, and a
// text "3" or missing meta read as 0.
QString str(const ChatPeerList &l) { return str(l.peers) + QStringLiteral("|unread=") + str(l.unreadTotal); }
QString str(const ChatThread &t) { return str(t.messages) + QStringLiteral("|me=") + t.me; }
// Boards, then the managed names as they came, then the personal open count; the boards row
// expects a numeric entry in managed to appear as "5" and 2.9 as 2.
QString str(const BoardsOverview &b)
{
    return str(b.boards) + QStringLiteral("|managed=") + b.managed.join(QLatin1Char(',')) + QStringLiteral("|open=") + str(b.personalOpen);
}
// The mailboxes text sits between members and count; without a hosting token the companyMembers
// row expects it to read "unavailable" with a count of 0.
QString str(const CompanyMembers &m)
{
    return str(m.members()) + QLatin1Char('|') + m.mailboxes() + QLatin1Char('|') + str(m.mailboxCount());
}
QString str(const CompanyThreadPage &p) { return str(p.messages) + QStringLiteral("|more=") + str(p.hasMore); }
QString str(const CompanyTaskOverview &o) { return str(o.todos) + QLatin1Char('|') + str(o.boards) + QLatin1Char('|') + str(o.people); }

// ---- the table of operations -----------------------------------------------------

using Call = std::function<QCoro::Task<QString>(SovraApi &)>;

/// What one operation must send.
struct Sent {
    // Rows fill this struct positionally as {method, path, query, json, form, auth, hosting
    // token}, so reordering or inserting a field would silently shift the meaning of every row.
    QByteArray method;
    QByteArray path;          ///< after the base path "/api/v1", percent-encoding as sent
    QByteArray query;         ///< the raw query, in order
    QByteArray json;          ///< the exact JSON body; empty: no body
    QByteArrayList form;      ///< multipart parts as "name" or "name=filename"
    QByteArray auth = kStored; ///< the "Authorization" header; empty: none
    // Three states: nullopt means the header must be absent, an empty value means present but
    // empty, as the createMember minimal and removeMember rows expect.
    std::optional<QByteArray> corvana; ///< "X-Corvana-Token"; none: no such header
};

// One table row: the operation to run, the request it must produce, the 200 body the server gives
// back, and the text the operation's result must read as.
struct Case {
    Call call;
    Sent sent;
    // Always served with status 200 by runCase; an empty value gives an empty body, which several
    // delete rows use.
    QByteArray reply; ///< the body of a 200 reply
    QString result;   ///< the text form of what the operation yields
};

} // namespace

// These macros must sit outside the anonymous namespace because they specialise Qt templates in
// the global scope; without them QTest columns could not hold Case or Call.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Call)

namespace {

// Adds one row whose single column is the "c" that every table's _data function declares; moving
// the call and the Sent avoids copying the std::function.
void row(const char *name, Call call, Sent sent, const QByteArray &reply, const QString &result)
{
    QTest::newRow(name) << Case{std::move(call), std::move(sent), reply, result};
}

// Each part becomes "name" or "name=filename" in the order parsed, and runCase compares the whole
// list, so part order and count both matter.
QByteArrayList formParts(const ReceivedRequest &r)
{
    QByteArrayList out;
    for (const auto &p : standin::parseMultipart(r))
        out << (p.filename.isEmpty() ? p.name : p.name + '=' + p.filename);
    return out;
}

// Shared body of the four table tests: a fresh fixture, one queued 200 reply, one run of the row's
// operation, then checks of the single request it sent and of the result.
void runCase()
{
    QFETCH(Case, c);
    Fixture f;
    // Only one reply is queued; an operation that sent a second request would be caught by the
    // request count below.
    f.reply(200, c.reply);
    // The rows that expect another identity's token run on that identity's client.
    const QString got = await(c.call(c.sent.auth == kCallAuth ? *f.callApi : *f.api));
    // Exactly one request: no retries, no extra fetches.
    QCOMPARE(f.server.requests().size(), 1);
    const ReceivedRequest r = f.server.lastRequest();
    QCOMPARE(r.method, c.sent.method);
    // The raw path is compared before any decoding, so the percent-encoding of ids, e.g. "/" sent
    // as %2F, is checked byte for byte.
    QCOMPARE(r.rawPath, QByteArray("/api/v1") + c.sent.path);
    // The raw query must match in content and order, e.g. the search row expects q first and
    // per_page last.
    QCOMPARE(r.rawQuery, c.sent.query);
    // Without form parts the body must match the expected JSON exactly, key order included, and an
    // empty expectation means no body at all; key order matters here though not in result texts.
    if (c.sent.form.isEmpty()) {
        QCOMPARE(r.body, c.sent.json);
    } else {
        // Only the prefix is checked because the boundary is chosen by the sender; the parts
        // themselves are compared by name and file name.
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(formParts(r), c.sent.form);
    }
    // Presence and value are checked separately, so an empty header and a missing header count as
    // different outcomes.
    QCOMPARE(r.hasHeader("Authorization"), !c.sent.auth.isEmpty());
    QCOMPARE(r.header("Authorization"), c.sent.auth);
    // The hosting-token header follows the same pair of checks, against the optional's value or
    // empty when it is absent.
    QCOMPARE(r.hasHeader("X-Corvana-Token"), c.sent.corvana.has_value());
    QCOMPARE(r.header("X-Corvana-Token"), c.sent.corvana.value_or(QByteArray()));
    QCOMPARE(got, c.result);
    // A successful reply must never call the expiry callback; callApi's client has no counter
    // wired, so its rows trivially keep this at 0.
    QCOMPARE(f.expiredCalls, 0);
}

// One file part with fixed content; the rows check only the field name and file name.
MultipartForm fileForm(const QString &field, const QString &fileName)
{
    MultipartForm form;
    form.addFile(field, fileName, QByteArray("content"));
    return form;
}

// Two plain fields and one typed file part, in the same order as kMessageParts.
MultipartForm messageForm()
{
    MultipartForm form;
    form.addField(QStringLiteral("to"), QStringLiteral("ali@firm.az"));
    form.addField(QStringLiteral("subject"), QStringLiteral("Hello"));
    form.addFile(QStringLiteral("attachments[]"), QStringLiteral("plan.pdf"), QByteArray("%PDF"), QStringLiteral("application/pdf"));
    return form;
}
// Must list messageForm's parts in the same order; changing one without the other fails every
// compose row.
const QByteArrayList kMessageParts{"to", "subject", "attachments[]=plan.pdf"};

// 2025-03-01 12:30:00.005 in Baku, 08:30:00.005 UTC.
QDateTime bakuNoon()
{
    return QDateTime(QDate(2025, 3, 1), QTime(12, 30, 0, 5), QTimeZone(4 * 3600));
}

} // namespace

// Each X_data slot supplies the rows for the slot X, by QtTest's naming rule; the remaining slots
// are single tests with their own setup.
class TestSovraApi : public QObject {
    Q_OBJECT
private slots:
    void account_data();
    void account();
    void mail_data();
    void mail();
    void people_data();
    void people();
    void tasks_data();
    void tasks();
    void company_data();
    void company();
    void formatFailures_data();
    void formatFailures();
    void sessionExpiry_data();
    void sessionExpiry();
    void emptyPerCallTokenSendsNothing();
    void schedulingFailures();
    void memberFieldErrors();
    void bytesFailures_data();
    void bytesFailures();
    void multipartFileNames();
    void unsendableIds_data();
    void unsendableIds();
    void autocompleteBlank();
    void clientOutlivesItsOwner();
};

void TestSovraApi::account_data()
{
    // Declares the single Case column that row() fills.
    QTest::addColumn<Case>("c");
    // Sign-in rows expect no Authorization header; the expected result lists requires_2fa before
    // token because the JSON text form sorts keys.
    row("login",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.login(QStringLiteral("Windows"), QStringLiteral("ali@firm.az"), QStringLiteral("pw"))); },
        {"POST", "/auth/login", "", R"({"email":"ali@firm.az","password":"pw","device_name":"Windows"})", {}, kNone},
        R"({"data":{"token":"t1","requires_2fa":false}})", R"({"requires_2fa":false,"token":"t1"})");
    row("corvanaLogin",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.corvanaLogin(QStringLiteral("Windows"), QStringLiteral("cv-jwt"))); },
        {"POST", "/auth/corvana", "", R"({"jwt":"cv-jwt","device_name":"Windows"})", {}, kNone},
        R"({"data":{"token":"m1"}})", R"({"token":"m1"})");
    // Only the non-empty one of code and recovery code is sent: the code row sends code, the
    // recovery row sends recovery_code, and the neither row sends the challenge token alone.
    row("twoFactorChallenge code",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.twoFactorChallenge(QStringLiteral("ch"), QStringLiteral("123456"), QString())); },
        {"POST", "/2fa/challenge", "", R"({"challenge_token":"ch","code":"123456"})", {}, kNone},
        R"({"data":{"token":"t2"}})", R"({"token":"t2"})");
    row("twoFactorChallenge recovery",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.twoFactorChallenge(QStringLiteral("ch"), QString(), QStringLiteral("r-1"))); },
        {"POST", "/2fa/challenge", "", R"({"challenge_token":"ch","recovery_code":"r-1"})", {}, kNone},
        R"({"data":{}})", "{}");
    row("twoFactorChallenge neither",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.twoFactorChallenge(QStringLiteral("ch"), QString(), QString())); },
        {"POST", "/2fa/challenge", "", R"({"challenge_token":"ch"})", {}, kNone}, R"({"data":{}})", "{}");
    // The result is only the account's email, reached through data.account; the empty user object
    // is ignored by the text form.
    row("me",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.me()); },
        {"GET", "/auth/me"}, R"({"data":{"account":{"email":"ali@firm.az","name":"Ali"},"user":{}}})", "ali@firm.az");
    // This row and the next run the same operation; only the expected header differs, which is
    // what moves the next one onto callApi.
    row("logout stored",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.logout(); co_return QString(); },
        {"POST", "/auth/logout"}, "{}", "");
    row("logout per-call",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.logout(); co_return QString(); },
        {"POST", "/auth/logout", "", "", {}, kCallAuth}, "{}", "");
    // Fields are built in order with chained add() calls, and the expected body keeps that
    // insertion order.
    row("changePassword",
        [](SovraApi &a) -> QCoro::Task<QString> {
            JsonBody body;
            body.add(QStringLiteral("current_password"), QStringLiteral("old"))
                .add(QStringLiteral("new_password"), QStringLiteral("new"))
                .add(QStringLiteral("new_password_confirmation"), QStringLiteral("new"));
            co_await a.changePassword(std::move(body));
            co_return QString();
        },
        {"POST", "/password", "", R"({"current_password":"old","new_password":"new","new_password_confirmation":"new"})"},
        R"({"data":null})", "");
    // The reply gives the remaining count as text and the expected summary still shows 4.
    row("twoFactor",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.twoFactor()); },
        {"GET", "/2fa"}, R"({"data":{"enabled":true,"pending":false,"recovery_codes_remaining":"4"}})",
        "enabled=true pending=false left=4");
    row("enroll2fa",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.enroll2fa()); },
        {"POST", "/2fa/enroll"}, R"({"data":{"secret":"ABC","recovery_codes":["x-1",5]}})", "ABC|x-1,5");
    row("confirm2fa",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.confirm2fa(QStringLiteral("123456")); co_return QString(); },
        {"POST", "/2fa/confirm", "", R"({"code":"123456"})"}, "{}", "");
    row("disable2fa password",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.disable2fa(QStringLiteral("pw")); co_return QString(); },
        {"POST", "/2fa/disable", "", R"({"password":"pw"})"}, "{}", "");
    // An empty password still sends a body, the empty object, not an absent body.
    row("disable2fa no password",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.disable2fa(QString()); co_return QString(); },
        {"POST", "/2fa/disable", "", "{}"}, "{}", "");
    // Only object entries survive: the numeric and text entries in data are dropped from the
    // result.
    row("sessions",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.sessions()); },
        {"GET", "/sessions"}, R"({"data":[{"id":7,"device":"Windows","is_current":true},3,"x"]})",
        R"([{"device":"Windows","id":7,"is_current":true}])");
    // The slash and the space are encoded so the id stays one path segment; the empty reply body
    // is enough for an operation with no result.
    row("revokeSession slash",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.revokeSession(QStringLiteral("ab/c d")); co_return QString(); },
        {"DELETE", "/sessions/ab%2Fc%20d"}, "", "");
    row("revokeOtherSessions",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.revokeOtherSessions(); co_return QString(); },
        {"POST", "/sessions/revoke-others"}, "{}", "");
    // The result is true only when data is an object whose account flag is a JSON true; the
    // following rows show a missing data, a text "yes" and a list data all read as false rather
    // than failing.
    row("deleteAccount hosting",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.deleteAccount()); },
        {"DELETE", "/me", "", R"({"confirm":true})"}, R"({"data":{"corvana_account":true}})", "true");
    row("deleteAccount per-call no data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.deleteAccount()); },
        {"DELETE", "/me", "", R"({"confirm":true})", {}, kCallAuth}, R"({"message":"gone"})", "false");
    row("deleteAccount text flag",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.deleteAccount()); },
        {"DELETE", "/me", "", R"({"confirm":true})"}, R"({"data":{"corvana_account":"yes"}})", "false");
    row("deleteAccount list data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.deleteAccount()); },
        {"DELETE", "/me", "", R"({"confirm":true})"}, R"({"data":[true]})", "false");
    // A byte fetch returns the reply body unchanged, here six bytes including a zero byte, shown
    // as their hex.
    row("avatarBytes",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.avatarBytes()); },
        {"GET", "/me/avatar"}, QByteArray("\x89PNG\x00\x01", 6), "bytes:89504e470001");
    row("avatarBytes per-call",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.avatarBytes()); },
        {"GET", "/me/avatar", "", "", {}, kCallAuth}, "ab", "bytes:6162");
    // The form arrives as one part named file with the given file name; the result is the URL text
    // from data.
    row("uploadAvatar",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.uploadAvatar(fileForm(QStringLiteral("file"), QStringLiteral("me.png")))); },
        {"POST", "/me/avatar", "", "", {"file=me.png"}}, R"({"data":{"avatar_url":"https://m.firm.az/a.png"}})",
        "https://m.firm.az/a.png");
    // A missing URL yields no value rather than a failure; formatFailures shows that a non-text
    // URL or no data at all does fail.
    row("uploadAvatar without url",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.uploadAvatar(fileForm(QStringLiteral("file"), QStringLiteral("me.png")))); },
        {"POST", "/me/avatar", "", "", {"file=me.png"}}, R"({"data":{}})", "null");
    row("deleteAvatar",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteAvatar(); co_return QString(); },
        {"DELETE", "/me/avatar"}, "", "");
    row("logoBytes",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.logoBytes()); },
        {"GET", "/me/logo"}, "LG", "bytes:4c47");
    row("uploadLogo",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.uploadLogo(fileForm(QStringLiteral("file"), QStringLiteral("logo.png")))); },
        {"POST", "/me/logo", "", "", {"file=logo.png"}}, R"({"data":{"logo_url":"https://m.firm.az/l.png"}})",
        "https://m.firm.az/l.png");
    row("deleteLogo",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteLogo(); co_return QString(); },
        {"DELETE", "/me/logo"}, "", "");
    // When data holds a payload object, only that payload is the result and its siblings are
    // dropped.
    row("settings payload",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.settings()); },
        {"GET", "/settings"}, R"({"data":{"payload":{"undo_send_seconds":10},"id":1}})", R"({"undo_send_seconds":10})");
    // When payload is not an object, the whole data object is the result, payload member included.
    row("settings flat",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.settings()); },
        {"GET", "/settings"}, R"({"data":{"undo_send_seconds":10,"payload":5}})", R"({"payload":5,"undo_send_seconds":10})");
    // A reply without data gives an empty settings object instead of a failure.
    row("settings absent",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.settings()); },
        {"GET", "/settings"}, R"({"meta":{}})", "{}");
    // The document is sent wrapped under a payload key, the mirror of how the payload rows read
    // settings back.
    row("saveSettings",
        [](SovraApi &a) -> QCoro::Task<QString> {
            QJsonObject doc;
            doc.insert(QStringLiteral("undo_send_seconds"), 5);
            co_await a.saveSettings(doc);
            co_return QString();
        },
        {"PUT", "/settings", "", R"({"payload":{"undo_send_seconds":5}})"}, "{}", "");
    row("stats",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.stats()); },
        {"GET", "/stats"}, R"({"data":{"quota":{"used_bytes":1}}})", R"({"quota":{"used_bytes":1}})");
    // The text entry is dropped, and an id given as the text "2" is still read as 2.
    row("signatures",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.signatures()); },
        {"GET", "/signatures"}, R"({"data":[{"id":1,"body":"Hi"},"x",{"id":"2","body":"Yo"}]})", "1:Hi,2:Yo");
    // Without an id the body carries only the text; the edit row shows the id placed before body.
    row("saveSignature new",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.saveSignature(QStringLiteral("Hi"))); },
        {"POST", "/signatures", "", R"({"body":"Hi"})"}, R"({"data":{"id":9,"body":"Hi"}})", "9:Hi");
    row("saveSignature edit",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.saveSignature(QStringLiteral("Hi"), 4)); },
        {"POST", "/signatures", "", R"({"id":4,"body":"Hi"})"}, R"({"data":{"id":4,"body":"Hi"}})", "4:Hi");
    row("deleteSignature",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteSignature(4); co_return QString(); },
        {"DELETE", "/signatures/4"}, "", "");
}

void TestSovraApi::account() { runCase(); }

void TestSovraApi::mail_data()
{
    // Declares the single Case column that row() fills.
    QTest::addColumn<Case>("c");
    row("foldersRaw",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.foldersRaw()); },
        {"GET", "/folders"}, R"({"data":[{"id":"inbox","unread":2},1]})", R"([{"id":"inbox","unread":2}])");
    // The list form of the same request reduces each folder to its id.
    row("folders",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.folders()); },
        {"GET", "/folders", "", "", {}, kCallAuth}, R"({"data":[{"id":"inbox"},{"id":"sent"}]})", "inbox,sent");
    // Without a limit the query carries 1000; the folder's slash is encoded, and the null entry in
    // data is dropped.
    row("folderUids default limit",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.folderUids(QStringLiteral("INBOX/Sent"))); },
        {"GET", "/folders/INBOX%2FSent/uids", "limit=1000"}, R"({"data":[{"uid":5,"is_unread":true},null]})",
        R"([{"is_unread":true,"uid":5}])");
    row("folderUids 60",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.folderUids(QStringLiteral("inbox"), 60)); },
        {"GET", "/folders/inbox/uids", "limit=60"}, R"({"data":[]})", "[]");
    row("clearFolder",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.clearFolder(QStringLiteral("Trash/Old")); co_return QString(); },
        {"POST", "/folders/Trash%2FOld/clear"}, "", "");
    // An empty filter is left out of the query; the non-object entry 7 is dropped from the items.
    row("messagesRaw",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.messagesRaw(QString(), QStringLiteral("inbox"), 1, 40)); },
        {"GET", "/messages", "folder=inbox&page=1&per_page=40"},
        R"({"data":[{"uid":5,"subject":"Hi"},7],"meta":{"page":1,"last_page":3,"total":90}})",
        R"([{"subject":"Hi","uid":5}]|page 1 of 3)");
    // The filter goes last in the query, after per_page, and the space in the folder is encoded as
    // %20.
    row("messagesRaw filter no meta",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.messagesRaw(QStringLiteral("unread"), QStringLiteral("a b"), 2, 40)); },
        {"GET", "/messages", "folder=a%20b&page=2&per_page=40&filter=unread"}, R"({"data":[]})", "[]|no meta");
    // The head of the inbox is a fixed first page of ten items.
    row("inboxHead",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.inboxHead()); },
        {"GET", "/messages", "folder=inbox&page=1&per_page=10", "", {}, kCallAuth},
        R"({"data":[{"uid":5,"subject":"Hi"},{"uid":4,"subject":"Yo"}]})", "5:Hi,4:Yo");
    // With only the first flag set the query gets inline=1.
    row("messageRaw inline",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.messageRaw(5, QStringLiteral("inbox"), true, false, false)); },
        {"GET", "/messages/5", "folder=inbox&inline=1"}, R"({"data":{"uid":5}})", R"({"uid":5})");
    // With the last two flags set the query carries remote_images and isolated but no inline, even
    // though the first flag is still true.
    row("messageRaw isolated remote",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.messageRaw(5, QStringLiteral("inbox"), true, true, true)); },
        {"GET", "/messages/5", "folder=inbox&remote_images=1&isolated=1"}, R"({"data":{"uid":5}})", R"({"uid":5})");
    // The starred flag is left out of the body when not passed.
    row("setFlags unread",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.setFlags(5, QStringLiteral("inbox"), false); co_return QString(); },
        {"PATCH", "/messages/5", "", R"({"folder":"inbox","is_unread":false})"}, "{}", "");
    row("setFlags both",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_await a.setFlags(5, QStringLiteral("inbox"), true, true);
            co_return QString();
        },
        {"PATCH", "/messages/5", "", R"({"folder":"inbox","is_unread":true,"is_starred":true})"}, "{}", "");
    // The result is data as an object; a list in data, as the next row shows, yields no value
    // instead of failing.
    row("move",
        [](SovraApi &a) -> QCoro::Task<QString> {
            const QList<qint64> uids{5, 6};
            co_return str(co_await a.move(QStringLiteral("inbox"), uids, QStringLiteral("archive")));
        },
        {"POST", "/messages/move", "", R"({"folder":"inbox","uids":[5,6],"target":"archive"})"},
        R"({"data":{"moved":2}})", R"({"moved":2})");
    row("move list data",
        [](SovraApi &a) -> QCoro::Task<QString> {
            const QList<qint64> uids{5};
            co_return str(co_await a.move(QStringLiteral("inbox"), uids, QStringLiteral("trash")));
        },
        {"POST", "/messages/move", "", R"({"folder":"inbox","uids":[5],"target":"trash"})"}, R"({"data":[5]})", "null");
    // An empty reply body also yields no value.
    row("bulk",
        [](SovraApi &a) -> QCoro::Task<QString> {
            const QList<qint64> uids{5};
            co_return str(co_await a.bulk(QStringLiteral("inbox"), uids, QStringLiteral("archive")));
        },
        {"POST", "/messages/bulk", "", R"({"folder":"inbox","uids":[5],"action":"archive"})"}, "", "null");
    // The schedule-cancelled flag is read from meta; the saveDraft row without meta reads false,
    // and the storeDraft row reads true from meta even with data null.
    row("send",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.send(messageForm())); },
        {"POST", "/messages", "", "", kMessageParts}, R"({"data":{"uid":1},"meta":{"schedule_cancelled":true}})",
        "scheduleCancelled=true");
    row("saveDraft",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.saveDraft(messageForm())); },
        {"POST", "/messages/draft", "", "", kMessageParts}, R"({"data":{"uid":1}})", "scheduleCancelled=false");
    row("storeDraft",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.storeDraft(messageForm())); },
        {"POST", "/drafts", "", "", kMessageParts}, R"({"data":null,"meta":{"schedule_cancelled":true}})",
        "scheduleCancelled=true");
    row("draft",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.draft(12)); },
        {"GET", "/drafts/12"}, R"({"data":{"uid":12,"subject":"Plan"}})", "12:Plan");
    row("deleteDraft",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteDraft(12); co_return QString(); },
        {"DELETE", "/drafts/12"}, "", "");
    row("scheduleMessage",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.scheduleMessage(messageForm())); },
        {"POST", "/messages/schedule", "", "", kMessageParts}, R"({"data":{"id":3,"status":"pending"}})", "3:pending");
    // Text entries are dropped and an id given as text is accepted.
    row("scheduled",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.scheduled()); },
        {"GET", "/scheduled"}, R"({"data":[{"id":3,"status":"pending"},"x",{"id":"4","status":"failed"}]})",
        "3:pending,4:failed");
    // A reply without data gives an empty list, while a data object fails, as formatFailures
    // shows.
    row("scheduled without data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.scheduled()); },
        {"GET", "/scheduled"}, R"({"meta":{}})", "");
    // The time text is sent unchanged, offset included.
    row("reschedule",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.reschedule(3, QStringLiteral("2025-03-01T12:30:00+04:00"))); },
        {"PATCH", "/scheduled/3", "", R"({"send_at":"2025-03-01T12:30:00+04:00"})"}, R"({"data":{"id":3,"status":"pending"}})",
        "3:pending");
    row("cancelScheduled",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.cancelScheduled(3)); },
        {"DELETE", "/scheduled/3"}, R"({"data":{"id":3,"status":"cancelled"}})", "3:cancelled");
    row("sendScheduledNow",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.sendScheduledNow(3)); },
        {"POST", "/scheduled/3/send"}, R"({"data":{"id":3,"status":"failed","last_error":"x"}})", "3:failed");
    // The part id's slash is encoded; the bytes are written to the given file and read back, and
    // matching sizes leave no suffix.
    row("attachment",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.attachment(5, QStringLiteral("2.1/x"), QStringLiteral("INBOX"), scratch(QStringLiteral("att")))); },
        {"GET", "/attachments/5/2.1%2Fx", "folder=INBOX"}, QByteArray("\x00\xff", 2), "bytes:00ff");
    // The query is not trimmed: its spaces and the colon are percent-encoded as sent; flags become
    // =1, and per_page is always 30.
    row("search everything",
        [](SovraApi &a) -> QCoro::Task<QString> {
            SearchParams p;
            p.query = QStringLiteral(" from:ali ");
            p.folder = QStringLiteral("inbox");
            p.scope = QStringLiteral("all");
            p.attachments = p.unread = p.starred = true;
            p.page = 2;
            co_return str(co_await a.search(p));
        },
        {"GET", "/search", "q=%20from%3Aali%20&folder=inbox&attachments=1&unread=1&starred=1&scope=all&page=2&per_page=30"},
        R"({"data":[{"uid":5,"subject":"Hi"}],"meta":{"page":2,"last_page":2}})", "5:Hi|page 2 of 2");
    // Default parameters send only page 1 and the fixed page size; an empty item list gives ""
    // before the bar.
    row("search nothing",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.search(SearchParams())); },
        {"GET", "/search", "page=1&per_page=30"}, R"({"data":[]})", "|no meta");
}

void TestSovraApi::mail() { runCase(); }

void TestSovraApi::people_data()
{
    // Declares the single Case column that row() fills.
    QTest::addColumn<Case>("c");
    row("contacts",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.contacts()); },
        {"GET", "/contacts"}, R"({"data":[{"id":1,"name":"Ali"},2]})", "1:Ali");
    // An empty phone is still sent, as an empty string, rather than being left out.
    row("createContact",
        [](SovraApi &a) -> QCoro::Task<QString> {
            JsonBody body;
            body.add(QStringLiteral("name"), QStringLiteral("Ali")).add(QStringLiteral("email"), QStringLiteral("ali@firm.az")).add(QStringLiteral("phone"), QString());
            co_await a.createContact(std::move(body));
            co_return QString();
        },
        {"POST", "/contacts", "", R"({"name":"Ali","email":"ali@firm.az","phone":""})"}, "{}", "");
    row("updateContact",
        [](SovraApi &a) -> QCoro::Task<QString> {
            JsonBody body;
            body.add(QStringLiteral("name"), QStringLiteral("Əli"));
            co_await a.updateContact(1, std::move(body));
            co_return QString();
        },
        {"PATCH", "/contacts/1", "", R"({"name":"Əli"})"}, "{}", "");
    row("deleteContact",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteContact(1); co_return QString(); },
        {"DELETE", "/contacts/1"}, "", "");
    // The leading space is kept and encoded and the limit is fixed at 8; a text entry is trimmed,
    // an object gives its email, and an entry with an empty email or a number is dropped.
    row("autocomplete",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.autocomplete(QStringLiteral(" al"))); },
        {"GET", "/contacts/autocomplete", "q=%20al&limit=8"},
        R"({"data":[" x@firm.az ",{"email":"ali@firm.az","name":"Ali"},{"email":""},5]})", "x@firm.az,ali@firm.az");
    // Keys are lower-cased, so the mixed-case address and its lower-case twin share one key and
    // the later entry's version wins; a numeric version and the bare text entry are dropped.
    row("peopleAvatars",
        [](SovraApi &a) -> QCoro::Task<QString> {
            const QStringList emails{QStringLiteral("Ali@Firm.az"), QStringLiteral("b@firm.az")};
            co_return str(co_await a.peopleAvatars(emails));
        },
        {"POST", "/people/avatars", "", R"({"emails":["Ali@Firm.az","b@firm.az"]})", {}, kCallAuth},
        R"({"data":[{"email":"Ali@Firm.az","v":"3"},{"email":"b@firm.az","v":4},{"email":"ali@firm.az","v":"5"},"c"]})",
        "ali@firm.az=5");
    // No data gives an empty map, shown as an empty string.
    row("peopleAvatars without data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.peopleAvatars(QStringList())); },
        {"POST", "/people/avatars", "", R"({"emails":[]})"}, "{}", "");
    // The @ in the address is encoded so it stays in one segment; the version goes in the query as
    // v.
    row("personAvatar",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.personAvatar(QStringLiteral("ali@firm.az"), QStringLiteral("3"))); },
        {"GET", "/people/ali%40firm.az/avatar", "v=3", "", {}, kCallAuth}, "JP", "bytes:4a50");
    row("staff",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.staff()); },
        {"GET", "/staff"}, R"({"data":[{"email":"ali@firm.az","domain":"firm.az"}]})", "ali@firm.az");
    row("staff per-call",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.staff()); },
        {"GET", "/staff", "", "", {}, kCallAuth}, R"({"data":[]})", "");
    // A unread total of 3.0 is read as the whole number 3.
    row("chatPeers",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatPeers()); },
        {"GET", "/chat", "", "", {}, kCallAuth}, R"({"data":[{"email":"a@firm.az","unread":2}],"meta":{"unread_total":3.0}})",
        "a@firm.az|unread=3");
    row("chatPeers fractional total",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatPeers()); },
        {"GET", "/chat"}, R"({"data":[],"meta":{"unread_total":2.7}})", "|unread=2");
    row("chatPeers text total",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatPeers()); },
        {"GET", "/chat"}, R"({"data":[],"meta":{"unread_total":"3"}})", "|unread=0");
    row("chatPeers no meta",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatPeers()); },
        {"GET", "/chat"}, R"({"data":[]})", "|unread=0");
    // The messages come from data and the caller's own address from meta.
    row("chat",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chat(QStringLiteral("ali@firm.az"))); },
        {"GET", "/chat/ali%40firm.az", "", "", {}, kCallAuth},
        R"({"data":[{"id":1,"body":"hi"},{"id":2,"body":"yo"}],"meta":{"me":"me@firm.az"}})", "1:hi,2:yo|me=me@firm.az");
    // A null address reads as an empty text.
    row("chat null me",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chat(QStringLiteral("ali@firm.az"))); },
        {"GET", "/chat/ali%40firm.az"}, R"({"data":[],"meta":{"me":null}})", "|me=");
    row("sendChat",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.sendChat(QStringLiteral("ali@firm.az"), QStringLiteral("salam"))); },
        {"POST", "/chat/ali%40firm.az", "", R"({"body":"salam"})", {}, kCallAuth}, R"({"data":{"id":9,"body":"salam"}})",
        "9:salam");
    // Parts go out in the order they were added, file first, then the duration field.
    row("sendVoice",
        [](SovraApi &a) -> QCoro::Task<QString> {
            MultipartForm form;
            form.addFile(QStringLiteral("audio"), QStringLiteral("voice.m4a"), QByteArray("AAC"), QStringLiteral("audio/mp4"));
            form.addField(QStringLiteral("duration_ms"), QStringLiteral("1500"));
            co_return str(co_await a.sendVoice(QStringLiteral("ali@firm.az"), std::move(form)));
        },
        {"POST", "/chat/ali%40firm.az/voice", "", "", {"audio=voice.m4a", "duration_ms"}, kCallAuth},
        R"({"data":{"id":10,"body":""}})", "10:");
    // A chat file is a download like attachment: bytes written to the given path and read back.
    row("chatFile",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatFile(77, scratch(QStringLiteral("voice")))); },
        {"GET", "/chat-file/77", "", "", {}, kCallAuth}, "M4A", "bytes:4d3441");
}

void TestSovraApi::people() { runCase(); }

void TestSovraApi::tasks_data()
{
    // Declares the single Case column that row() fills.
    QTest::addColumn<Case>("c");
    // With neither board nor scope the query is empty; the empty-array entry in data is dropped.
    row("todos",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.todos(std::nullopt, std::nullopt)); },
        {"GET", "/todos", "", "", {}, kCallAuth}, R"({"data":[{"id":1,"title":"T"},[]]})", "1:T");
    // Board is sent before scope.
    row("todos board and scope",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.todos(4, QStringLiteral("assigned")));
        },
        {"GET", "/todos", "board=4&scope=assigned"}, R"({"data":[]})", "");
    // The managed list keeps a numeric entry as its text, and 2.9 open items are counted as 2.
    row("boards",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.boards()); },
        {"GET", "/boards", "", "", {}, kCallAuth},
        R"({"data":[{"id":1,"name":"B"}],"meta":{"managed":["firm.az",5],"personal_open":2.9}})", "1:B|managed=firm.az,5|open=2");
    // Without meta the managed list is empty and the open count 0.
    row("boards no meta",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.boards()); },
        {"GET", "/boards"}, R"({"data":[]})", "|managed=|open=0");
    // The expected body fixes the key order title, note, start_at, due_at, board_id, group_id,
    // assignee_emails, status, priority, no matter the order the fields were set in, and times go
    // out in UTC with milliseconds.
    row("createTodo everything",
        [](SovraApi &a) -> QCoro::Task<QString> {
            NewTodo t;
            t.title = QStringLiteral("Plan");
            t.status = TaskStatus::doing;
            t.note = QStringLiteral("n");
            t.startAt = bakuNoon();
            t.dueAt = bakuNoon().addDays(1);
            t.boardId = 4;
            t.groupId = 9;
            t.assigneeEmails = QStringList{QStringLiteral("a@firm.az"), QStringLiteral("b@firm.az")};
            t.priority = TaskPriority::high;
            co_return str(co_await a.createTodo(t));
        },
        {"POST", "/todos", "",
         R"({"title":"Plan","note":"n","start_at":"2025-03-01T08:30:00.005Z","due_at":"2025-03-02T08:30:00.005Z","board_id":4,"group_id":9,"assignee_emails":["a@firm.az","b@firm.az"],"status":"doing","priority":"high"})",
         {}, kCallAuth},
        R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    row("createTodo minimal",
        [](SovraApi &a) -> QCoro::Task<QString> {
            NewTodo t;
            t.title = QStringLiteral("Plan");
            co_return str(co_await a.createTodo(t));
        },
        {"POST", "/todos", "", R"({"title":"Plan","status":"todo"})"}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    // No changes still send a body, the empty object.
    row("updateTodo nothing",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.updateTodo(7, TodoChanges())); },
        {"PATCH", "/todos/7", "", "{}"}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    // The note is set to an empty text and goes out as ""; an empty assignee list goes out as [];
    // clearDue wins over the set due time, sending due_at as null.
    row("updateTodo fields",
        [](SovraApi &a) -> QCoro::Task<QString> {
            TodoChanges ch;
            ch.title = QStringLiteral("P2");
            ch.note = QString();
            ch.status = TaskStatus::done;
            ch.priority = TaskPriority::urgent;
            ch.startAt = bakuNoon();
            ch.dueAt = bakuNoon();
            ch.clearDue = true;
            ch.groupId = 9;
            ch.assigneeEmails = QStringList();
            co_return str(co_await a.updateTodo(7, ch));
        },
        {"PATCH", "/todos/7", "",
         R"({"title":"P2","note":"","status":"done","priority":"urgent","start_at":"2025-03-01T08:30:00.005Z","due_at":null,"group_id":9,"assignee_emails":[]})",
         {}, kCallAuth},
        R"({"data":{"id":7,"title":"P2"}})", "7:P2");
    // clearPriority wins over the set priority; both cleared fields go out as null, priority
    // first.
    row("updateTodo clears",
        [](SovraApi &a) -> QCoro::Task<QString> {
            TodoChanges ch;
            ch.priority = TaskPriority::low;
            ch.clearPriority = true;
            ch.clearStart = true;
            co_return str(co_await a.updateTodo(7, ch));
        },
        {"PATCH", "/todos/7", "", R"({"priority":null,"start_at":null})"}, R"({"data":{"id":7}})", "7:");
    row("deleteTodo",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteTodo(7); co_return QString(); },
        {"DELETE", "/todos/7", "", "", {}, kCallAuth}, "", "");
    row("addChecklistItem",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.addChecklistItem(7, QStringLiteral("Buy"))); },
        {"POST", "/todos/7/checklist", "", R"({"title":"Buy"})", {}, kCallAuth}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    row("updateChecklistItem",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.updateChecklistItem(7, 3, true)); },
        {"PATCH", "/todos/7/checklist/3", "", R"({"done":true})"}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    row("removeChecklistItem",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.removeChecklistItem(7, 3)); },
        {"DELETE", "/todos/7/checklist/3"}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    // The task attachment goes as one part named file.
    row("uploadTaskAttachment",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.uploadTaskAttachment(7, fileForm(QStringLiteral("file"), QStringLiteral("plan.pdf"))));
        },
        {"POST", "/todos/7/attachments", "", "", {"file=plan.pdf"}, kCallAuth}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    // A download, checked like the mail attachment.
    row("taskAttachment",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.taskAttachment(7, 11, scratch(QStringLiteral("task")))); },
        {"GET", "/todos/7/attachments/11"}, "PDF", "bytes:504446");
    row("removeAttachment",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.removeAttachment(7, 11)); },
        {"DELETE", "/todos/7/attachments/11", "", "", {}, kCallAuth}, R"({"data":{"id":7,"title":"Plan"}})", "7:Plan");
    // The text entry is dropped from the update list.
    row("taskUpdates",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.taskUpdates(7)); },
        {"GET", "/todos/7/updates"}, R"({"data":[{"id":1,"body":"a"},"x",{"id":2,"body":"b"}]})", "1:a,2:b");
    row("addTaskUpdate",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.addTaskUpdate(7, QStringLiteral("Soon"))); },
        {"POST", "/todos/7/updates", "", R"({"body":"Soon"})", {}, kCallAuth}, R"({"data":{"id":3,"body":"Soon"}})", "3:Soon");
    row("deleteTaskUpdate",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteTaskUpdate(7, 3); co_return QString(); },
        {"DELETE", "/todos/7/updates/3"}, "", "");
    row("createBoard",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.createBoard(QStringLiteral("B"))); },
        {"POST", "/boards", "", R"({"name":"B"})"}, R"({"data":{"id":1,"name":"B"}})", "1:B");
    // The domain is sent only when given.
    row("createBoard domain",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.createBoard(QStringLiteral("B"), QStringLiteral("firm.az"))); },
        {"POST", "/boards", "", R"({"name":"B","domain":"firm.az"})", {}, kCallAuth}, R"({"data":{"id":1,"name":"B"}})", "1:B");
    row("updateBoard",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.updateBoard(1, QStringLiteral("B2"))); },
        {"PATCH", "/boards/1", "", R"({"name":"B2"})"}, R"({"data":{"id":1,"name":"B2","groups":[]}})", "1:B2");
    row("deleteBoard",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteBoard(1); co_return QString(); },
        {"DELETE", "/boards/1", "", "", {}, kCallAuth}, "", "");
    row("createGroup",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.createGroup(1, QStringLiteral("G"), QStringLiteral("#7F77DD"))); },
        {"POST", "/boards/1/groups", "", R"({"name":"G","color":"#7F77DD"})"}, R"({"data":{"id":9,"name":"G"}})", "9:G");
    // Only the given one of name and colour is sent.
    row("updateGroup name",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.updateGroup(9, QStringLiteral("G2"), std::nullopt)); },
        {"PATCH", "/groups/9", "", R"({"name":"G2"})"}, R"({"data":{"id":9,"name":"G2"}})", "9:G2");
    row("updateGroup colour",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.updateGroup(9, std::nullopt, QStringLiteral("#FFFFFF"))); },
        {"PATCH", "/groups/9", "", R"({"color":"#FFFFFF"})", {}, kCallAuth}, R"({"data":{"id":9,"name":"G"}})", "9:G");
    row("deleteGroup",
        [](SovraApi &a) -> QCoro::Task<QString> { co_await a.deleteGroup(9); co_return QString(); },
        {"DELETE", "/groups/9"}, "", "");
}

void TestSovraApi::tasks() { runCase(); }

void TestSovraApi::company_data()
{
    // Declares the single Case column that row() fills.
    QTest::addColumn<Case>("c");
    // The domains list lives under data.domains; the non-object entry is dropped, and sync=1 is
    // added only when asked for.
    row("companyDomains",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyDomains(false)); },
        {"GET", "/company", "", "", {}, kCallAuth}, R"({"data":{"domains":[{"domain":"firm.az"},1,{"domain":"shop.az"}]}})",
        "firm.az,shop.az");
    row("companyDomains sync",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyDomains(true)); },
        {"GET", "/company", "sync=1", "", {}, kCallAuth}, R"({"data":{}})", "");
    // The hosting token travels in its own header beside the caller's token; a mailbox count of
    // 3.0 reads as 3.
    row("companyMembers",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.companyMembers(QStringLiteral("firm.az"), QStringLiteral("cv-jwt")));
        },
        {"GET", "/company/members", "domain=firm.az", "", {}, kCallAuth, "cv-jwt"},
        R"({"data":[{"email":"a@firm.az"}],"meta":{"mailboxes":"ok","mailbox_count":3.0}})", "a@firm.az|ok|3");
    // With an empty hosting token the header is not sent at all, unlike createMember, removeMember
    // and memberPassword, which send it empty.
    row("companyMembers no hosting token",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyMembers(QStringLiteral("firm.az"), QString())); },
        {"GET", "/company/members", "domain=firm.az", "", {}, kCallAuth}, R"({"data":[]})", "|unavailable|0");
    // Body keys go out in the order domain, local_part, password, quota_mb, name, position.
    row("createMember",
        [](SovraApi &a) -> QCoro::Task<QString> {
            NewMember m;
            m.domain = QStringLiteral("firm.az");
            m.localPart = QStringLiteral("ali");
            m.password = QStringLiteral("S3cret!x");
            m.name = QStringLiteral("Ali");
            m.position = QStringLiteral("Dev");
            m.quotaMb = 500;
            co_await a.createMember(m, QStringLiteral("cv-jwt"));
            co_return QString();
        },
        {"POST", "/company/members", "",
         R"({"domain":"firm.az","local_part":"ali","password":"S3cret!x","quota_mb":500,"name":"Ali","position":"Dev"})", {},
         kCallAuth, "cv-jwt"},
        R"({"data":{"email":"ali@firm.az"}})", "");
    // Unset optional fields are left out; the empty hosting token still sends the header, with an
    // empty value.
    row("createMember minimal",
        [](SovraApi &a) -> QCoro::Task<QString> {
            NewMember m;
            m.domain = QStringLiteral("firm.az");
            m.localPart = QStringLiteral("ali");
            m.password = QStringLiteral("pw");
            co_await a.createMember(m, QString());
            co_return QString();
        },
        {"POST", "/company/members", "", R"({"domain":"firm.az","local_part":"ali","password":"pw"})", {}, kCallAuth, ""},
        "{}", "");
    // The result is the mailbox-deleted flag; a reply of an empty object reads false.
    row("removeMember",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.removeMember(QStringLiteral("ali@firm.az"), QString())); },
        {"DELETE", "/company/members/ali%40firm.az", "", "", {}, kCallAuth, ""}, R"({"data":{"mailbox_deleted":true}})", "true");
    row("removeMember without data",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.removeMember(QStringLiteral("ali@firm.az"), QStringLiteral("cv-jwt")));
        },
        {"DELETE", "/company/members/ali%40firm.az", "", "", {}, kCallAuth, "cv-jwt"}, "{}", "false");
    // The closed count 2.0 reads as 2; an empty reply body gives 0.
    row("memberSignOut",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.memberSignOut(QStringLiteral("ali@firm.az"))); },
        {"POST", "/company/members/ali%40firm.az/sign-out", "", "", {}, kCallAuth}, R"({"data":{"sessions_closed":2.0}})", "2");
    row("memberSignOut without data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.memberSignOut(QStringLiteral("ali@firm.az"))); },
        {"POST", "/company/members/ali%40firm.az/sign-out", "", "", {}, kCallAuth}, "", "0");
    // The new password is the whole body; data without the count gives 0.
    row("memberPassword",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.memberPassword(QStringLiteral("ali@firm.az"), QStringLiteral("N3w!pass"), QStringLiteral("cv-jwt")));
        },
        {"POST", "/company/members/ali%40firm.az/password", "", R"({"password":"N3w!pass"})", {}, kCallAuth, "cv-jwt"},
        R"({"data":{"sessions_closed":3}})", "3");
    row("memberPassword empty hosting token",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.memberPassword(QStringLiteral("ali@firm.az"), QStringLiteral("pw"), QString()));
        },
        {"POST", "/company/members/ali%40firm.az/password", "", R"({"password":"pw"})", {}, kCallAuth, ""},
        R"({"data":{}})", "0");
    // The result is data as a JSON object.
    row("openMemberMailbox",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.openMemberMailbox(QStringLiteral("ali@firm.az"))); },
        {"POST", "/company/members/ali%40firm.az/open", "", "", {}, kCallAuth}, R"({"data":{"token":"mv-1"}})", R"({"token":"mv-1"})");
    // Empty name and position are sent as empty strings.
    row("upsertStaff",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.upsertStaff(QStringLiteral("firm.az"), QStringLiteral("ali@firm.az"), QString(), QString()));
        },
        {"POST", "/staff", "", R"({"domain":"firm.az","email":"ali@firm.az","name":"","position":""})", {}, kCallAuth},
        R"({"data":{"email":"ali@firm.az","domain":"firm.az"}})", "ali@firm.az");
    // The text entry is dropped; each pair shows only its first side's address.
    row("companyChats",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyChats(QStringLiteral("firm.az"))); },
        {"GET", "/company/chats", "domain=firm.az", "", {}, kCallAuth}, R"({"data":[{"a":{"email":"a@firm.az"},"b":{"email":"b@firm.az"}},"x"]})",
        "a@firm.az");
    // The limit is fixed at 80, with before appended only when given.
    row("companyThread",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.companyThread(QStringLiteral("a@firm.az"), QStringLiteral("b@firm.az"), std::nullopt, QStringLiteral("firm.az")));
        },
        {"GET", "/company/chats/thread", "domain=firm.az&a=a%40firm.az&b=b%40firm.az&limit=80", "", {}, kCallAuth},
        R"({"data":[{"id":1,"body":"hi"}],"meta":{"has_more":true}})", "1:hi|more=true");
    // A has_more given as text reads as false.
    row("companyThread before",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.companyThread(QStringLiteral("a@firm.az"), QStringLiteral("b@firm.az"), 40, QStringLiteral("firm.az")));
        },
        {"GET", "/company/chats/thread", "domain=firm.az&a=a%40firm.az&b=b%40firm.az&limit=80&before=40", "", {}, kCallAuth},
        R"({"data":[],"meta":{"has_more":"true"}})", "|more=false");
    row("companyChatFile",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyChatFile(77, scratch(QStringLiteral("company-voice")))); },
        {"GET", "/company/chat-file/77", "", "", {}, kCallAuth}, "M4A", "bytes:4d3441");
    // An empty assignee is left out; domain comes first, then status.
    row("companyTasks",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.companyTasks(QString(), QStringLiteral("firm.az"), QStringLiteral("open")));
        },
        {"GET", "/company/tasks", "domain=firm.az&status=open", "", {}, kCallAuth},
        R"({"data":[{"id":1,"title":"T"}],"meta":{"boards":[{"id":2,"name":"B"}],"people":[{"email":"a@firm.az","open":1}]}})",
        "1:T|2:B|a@firm.az");
    // The assignee goes last; a reply without meta gives empty board and people lists.
    row("companyTasks assignee no meta",
        [](SovraApi &a) -> QCoro::Task<QString> {
            co_return str(co_await a.companyTasks(QStringLiteral("a@firm.az"), QStringLiteral("firm.az"), QStringLiteral("all")));
        },
        {"GET", "/company/tasks", "domain=firm.az&status=all&assignee=a%40firm.az", "", {}, kCallAuth}, R"({"data":[]})", "||");
    // fresh=1 is added only when asked for; the expected text shows the requested count in both
    // rows, including the one whose data has no days.
    row("companyAnalytics fresh",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyAnalytics(30, QStringLiteral("firm.az"), true)); },
        {"GET", "/company/analytics", "domain=firm.az&days=30&fresh=1", "", {}, kCallAuth}, R"({"data":{"days":30}})", "days=30");
    row("companyAnalytics",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyAnalytics(7, QStringLiteral("firm.az"), false)); },
        {"GET", "/company/analytics", "domain=firm.az&days=7", "", {}, kCallAuth}, R"({"data":{}})", "days=7");
}

void TestSovraApi::company() { runCase(); }

// Replies whose "data" (or a member the operation needs) has the wrong shape fail
// with a format failure, not an ApiError.
void TestSovraApi::formatFailures_data()
{
    // Each row pairs an operation with a 200 body that it must refuse.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("reply");
    auto add = [](const char *name, Call call, const QByteArray &reply) { QTest::newRow(name) << call << reply; };
    // Sign-in without data fails, though other operations, such as deleteAccount and scheduled,
    // accept a missing data.
    add("login without data", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.login({}, {}, {})); }, "{}");
    add("me list", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.me()); }, R"({"data":[]})");
    add("stats list", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.stats()); }, R"({"data":[1]})");
    add("sessions object", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.sessions()); }, R"({"data":{}})");
    add("uploadAvatar no data", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.uploadAvatar(MultipartForm())); }, R"({"ok":1})");
    add("uploadAvatar url not text", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.uploadAvatar(MultipartForm())); },
        R"({"data":{"avatar_url":5}})");
    add("saveSignature list", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.saveSignature(QStringLiteral("x"))); },
        R"({"data":[]})");
    add("messagesRaw no data", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.messagesRaw({}, QStringLiteral("inbox"), 1, 40)); },
        R"({"meta":{"page":1}})");
    add("search object", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.search(SearchParams())); }, R"({"data":{}})");
    add("scheduled object", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.scheduled()); }, R"({"data":{}})");
    add("scheduleMessage no data", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.scheduleMessage(MultipartForm())); }, "");
    add("draft text", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.draft(1)); }, R"({"data":"x"})");
    add("autocomplete object", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.autocomplete(QStringLiteral("a"))); },
        R"({"data":{}})");
    add("peopleAvatars object", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.peopleAvatars(QStringList())); },
        R"({"data":{}})");
    add("chatPeers object", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatPeers()); }, R"({"data":{}})");
    add("sendChat list", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.sendChat(QStringLiteral("a@b.az"), {})); },
        R"({"data":[]})");
    add("todos no data", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.todos()); }, "{}");
    add("updateTodo no data", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.updateTodo(1, TodoChanges())); }, "");
    add("companyDomains list", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyDomains(false)); },
        R"({"data":[]})");
    add("companyDomains domains text", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyDomains(false)); },
        R"({"data":{"domains":"firm.az"}})");
    // A text count fails here, while chatPeers turns a text total into 0: each operation keeps its
    // own rule.
    add("companyMembers count text",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyMembers(QStringLiteral("d"), {})); },
        R"({"data":[],"meta":{"mailbox_count":"3"}})");
    add("removeMember list", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.removeMember(QStringLiteral("a@b.az"), {})); },
        R"({"data":[]})");
    add("memberSignOut count text",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.memberSignOut(QStringLiteral("a@b.az"))); },
        R"({"data":{"sessions_closed":"2"}})");
    add("memberPassword text data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.memberPassword(QStringLiteral("a@b.az"), {}, {})); },
        R"({"data":"ok"})");
    add("openMemberMailbox no data",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.openMemberMailbox(QStringLiteral("a@b.az"))); }, "{}");
    add("companyTasks boards object",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyTasks({}, QStringLiteral("d"), QStringLiteral("all"))); },
        R"({"data":[],"meta":{"boards":{}}})");
    add("companyTasks people text",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyTasks({}, QStringLiteral("d"), QStringLiteral("all"))); },
        R"({"data":[],"meta":{"people":"x"}})");
    // A thread must be a list; an object in data fails.
    add("companyThread object",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyThread({}, {}, std::nullopt, {})); }, R"({"data":{}})");
    add("companyAnalytics list",
        [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyAnalytics(7, {}, false)); }, R"({"data":[]})");
}

// Every row runs on the main client with a 200 reply and must end in a FormatError, not an
// ApiError.
void TestSovraApi::formatFailures()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, reply);
    Fixture f;
    f.reply(200, reply);
    QVERIFY_THROWS_EXCEPTION(FormatError, await(call(*f.api)));
}

// Sign-ins and per-call tokens never end the session; stored-token calls do (once).
void TestSovraApi::sessionExpiry_data()
{
    // Each row pairs an operation with how many times the expiry callback must fire on a 401.
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("expired");
    auto add = [](const char *name, Call call, int expired) { QTest::newRow(name) << call << expired; };
    add("login", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.login(QStringLiteral("Windows"), QStringLiteral("b@firm.az"), QStringLiteral("bad"))); }, 0);
    add("corvanaLogin", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.corvanaLogin(QStringLiteral("Windows"), QStringLiteral("old-jwt"))); }, 0);
    add("twoFactorChallenge", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.twoFactorChallenge(QStringLiteral("ch"), QStringLiteral("000000"), {})); }, 0);
    add("per-call chatPeers", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatPeers()); }, 0);
    // Downloads never report expiry, even on the stored token, as the taskAttachment row also
    // expects.
    add("download attachment", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.attachment(1, QStringLiteral("2"), QStringLiteral("inbox"), scratch(QStringLiteral("a")))); }, 0);
    // The one row expected to end the session: an ordinary request with the stored token, counted
    // once.
    add("stored me", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.me()); }, 1);
    add("stored taskAttachment is a download", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.taskAttachment(1, 2, scratch(QStringLiteral("t")))); }, 0);
}

// Every row gets the same 401 body; the kind and status must hold whether or not the session ends.
void TestSovraApi::sessionExpiry()
{
    QFETCH(Call, call);
    QFETCH(int, expired);
    Fixture f;
    f.reply(401, R"({"message":"Invalid credentials","error":"invalid_credentials"})");
    // Another identity's call goes through that identity's client.
    const bool other = QByteArray(QTest::currentDataTag()).startsWith("per-call");
    // The call's failure is taken as an ApiError and must be unauthorized with status 401.
    const ApiError e = failureOf(call(other ? *f.callApi : *f.api));
    QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
    QCOMPARE(e.status(), std::optional<int>(401));
    QCOMPARE(f.expiredCalls, expired);
}

// Only the sign-ins go out without a token: a client whose identity holds none refuses
// everything else before anything is sent.
void TestSovraApi::emptyPerCallTokenSendsNothing()
{
    Fixture f;
    // The token provider yields an empty text rather than no value, and the expiry counter is
    // wired to the fixture so an unwanted expiry would show.
    SovraApi none(std::make_shared<ApiClient>(
        [&f] { ++f.expiredCalls; }, []() -> QCoro::Task<std::optional<QString>> { co_return QString(); },
        [] { return lookupL(QStringLiteral("en")); }, f.server.baseUrl().toString() + QStringLiteral("/api/v1")));
    // The coroutine lambda is called at once on the client without a token.
    const ApiError e = failureOf([](SovraApi &a) -> QCoro::Task<QString> {
        co_await a.logout();
        co_return QString();
    }(none));
    QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
    // No status, since nothing reached the server.
    QCOMPARE(e.status(), std::nullopt);
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.expiredCalls, 0);
}

// What the compose side tests on a refused schedule: the status of 404 and 405, and
// the field errors of a refused time.
void TestSovraApi::schedulingFailures()
{
    // Each reply is queued right before the call that consumes it.
    Fixture f;
    f.reply(404, R"({"message":"No such route"})");
    ApiError e = failureOf(f.api->scheduleMessage(messageForm()));
    QCOMPARE(e.kind(), ApiErrorKind::notFound);
    QCOMPARE(e.status(), std::optional<int>(404));

    // A non-JSON 405 body gives the unknown kind, whose message is the locale's unexpected-error
    // text rather than the body.
    f.reply(405, "<html>Method Not Allowed</html>");
    e = failureOf(f.api->scheduleMessage(messageForm()));
    QCOMPARE(e.kind(), ApiErrorKind::unknown);
    QCOMPARE(e.status(), std::optional<int>(405));
    QCOMPARE(e.message(), lookupL(QStringLiteral("en"))->errUnexpected());

    // The field errors come from the errors map; the field lookup gives the first message for
    // send_at.
    f.reply(422, R"({"message":"Pick a later time.","errors":{"send_at":["Pick a later time."]}})");
    e = failureOf(f.api->reschedule(3, QStringLiteral("2020-01-01T00:00:00Z")));
    QCOMPARE(e.kind(), ApiErrorKind::validation);
    QCOMPARE(e.field(QStringLiteral("send_at")), std::optional<QString>(QStringLiteral("Pick a later time.")));
    QVERIFY(e.shownAt({QStringLiteral("send_at")}));
    // Refusals of 404, 405 and 422 must not end the session.
    QCOMPARE(f.expiredCalls, 0);
}

// A refused mailbox: the single "field" of the reply becomes that field's error.
void TestSovraApi::memberFieldErrors()
{
    Fixture f;
    // The refusal names its field in a single field member instead of an errors map.
    f.reply(422, R"({"message":"Address taken.","field":"local_part"})");
    NewMember m;
    m.domain = QStringLiteral("firm.az");
    m.localPart = QStringLiteral("ali");
    m.password = QStringLiteral("pw");
    const ApiError e = failureOf(f.api->createMember(m, QStringLiteral("cv")));
    QCOMPARE(e.kind(), ApiErrorKind::validation);
    QCOMPARE(e.message(), QStringLiteral("Address taken."));
    // The test expects shownAt to be true for a set of field names that includes the refused one.
    QVERIFY(e.shownAt({QStringLiteral("name"), QStringLiteral("local_part")}));
}

// Pictures fetched as bytes judge the status alone: the server's message never shows.
// Downloads into files read the error's small body and show its message; they leave
// no file behind.
void TestSovraApi::bytesFailures_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("serverMessage");
    // The kind travels through the table as an int and is compared as an int.
    auto add = [](const char *name, Call call, int status, ApiErrorKind kind, bool serverMessage) {
        QTest::newRow(name) << call << status << int(kind) << serverMessage;
    };
    add("attachment 404", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.attachment(1, QStringLiteral("2"), QStringLiteral("inbox"), scratch(QStringLiteral("refused")))); },
        404, ApiErrorKind::notFound, true);
    add("chatFile 403", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chatFile(1, scratch(QStringLiteral("refused")))); },
        403, ApiErrorKind::forbidden, true);
    add("companyChatFile 500", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.companyChatFile(1, scratch(QStringLiteral("refused")))); },
        500, ApiErrorKind::server, true);
    add("personAvatar 500", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.personAvatar(QStringLiteral("a@b.az"), QStringLiteral("1"))); },
        500, ApiErrorKind::server, false);
    add("logoBytes 429", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.logoBytes()); }, 429, ApiErrorKind::rateLimited, false);
}

void TestSovraApi::bytesFailures()
{
    QFETCH(Call, call);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(bool, serverMessage);
    Fixture f;
    // Every row gets the same JSON body with a message, so the check below shows whether that
    // message reached the error.
    f.reply(status, R"({"message":"Server words"})");
    const ApiError e = failureOf(call(*f.api));
    QCOMPARE(int(e.kind()), kind);
    QCOMPARE(e.status(), std::optional<int>(status));
    // Downloads must show the body's message; byte fetches must not.
    QCOMPARE(e.message() == QStringLiteral("Server words"), serverMessage);
    // All three download rows use the name "refused"; none may leave a file there, even a partial
    // one.
    QVERIFY(!QFile::exists(scratch(QStringLiteral("refused"))));
}

// File names with quotes, line breaks and non-ASCII letters reach the server whole
// and cannot add parts or headers to the form.
void TestSovraApi::multipartFileNames()
{
    Fixture f;
    f.reply(200, R"({"data":{"id":5}})");
    // The name holds non-ASCII letters, quotes, line breaks and a line shaped like a header, with
    // an empty line after it.
    const QString name = QStringLiteral("r\u00e9sum\u0259 \"final\"\r\nContent-Type: text/html\r\n\r\nX.pdf");
    MultipartForm form;
    form.addField(QStringLiteral("subject"), QStringLiteral("Şəkil"));
    // The content begins like a boundary line, and no type is given.
    form.addFile(QStringLiteral("attachments[]"), name, QByteArray("--not-a-boundary\r\n"));
    await(f.api->scheduleMessage(std::move(form)));
    const auto parts = standin::parseMultipart(f.server.lastRequest());
    // Exactly two parts: neither the name nor the content could add a part.
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].name, QByteArray("subject"));
    QCOMPARE(QString::fromUtf8(parts[0].data), QStringLiteral("Şəkil"));
    QCOMPARE(parts[1].name, QByteArray("attachments[]"));
    // The file name arrives percent-encoded and decodes, as UTF-8, back to the original text.
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1].filename)), name);
    // With no type given the file part is expected as application/octet-stream.
    QCOMPARE(parts[1].contentType, QByteArray("application/octet-stream"));
    QCOMPARE(parts[1].data, QByteArray("--not-a-boundary\r\n"));
    QCOMPARE(parts[1].headers.size(), 2); // Content-Disposition and Content-Type only
}

// Ids that cannot stay one path segment fail before anything is sent, instead of
// reaching another address ("/sessions/.." would be "/api/v1").
void TestSovraApi::unsendableIds_data()
{
    // Each row passes an id that cannot stand as one path segment: empty, "." or "..".
    QTest::addColumn<Call>("call");
    auto add = [](const char *name, Call call) { QTest::newRow(name) << call; };
    add("revokeSession ..", [](SovraApi &a) -> QCoro::Task<QString> { co_await a.revokeSession(QStringLiteral("..")); co_return QString(); });
    add("revokeSession empty", [](SovraApi &a) -> QCoro::Task<QString> { co_await a.revokeSession(QString()); co_return QString(); });
    add("clearFolder .", [](SovraApi &a) -> QCoro::Task<QString> { co_await a.clearFolder(QStringLiteral(".")); co_return QString(); });
    add("folderUids ..", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.folderUids(QStringLiteral(".."))); });
    add("attachment .", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.attachment(1, QStringLiteral("."), QStringLiteral("inbox"), scratch(QStringLiteral("x")))); });
    add("chat empty", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.chat(QString())); });
    add("removeMember ..", [](SovraApi &a) -> QCoro::Task<QString> { co_return str(co_await a.removeMember(QStringLiteral(".."), {})); });
}
void TestSovraApi::unsendableIds()
{
    QFETCH(Call, call);
    Fixture f;
    // A reply is queued anyway, so a request that did go out would succeed and be caught by the
    // request count.
    f.reply(200, "{}");
    // These fail with std::invalid_argument, not with an ApiError.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, await(call(*f.api)));
    QCOMPARE(f.server.requests().size(), 0);
}

// A blank completion query makes no request at all.
void TestSovraApi::autocompleteBlank()
{
    Fixture f;
    // Whitespace alone, including a tab, counts as blank and gives an empty result.
    QVERIFY(await(f.api->autocomplete(QStringLiteral(" \t "))).isEmpty());
    // A null text is blank too.
    QVERIFY(await(f.api->autocomplete(QString())).isEmpty());
    QCOMPARE(f.server.requests().size(), 0);
}

// A request in flight keeps the HTTP layer alive when the client that started it goes.
void TestSovraApi::clientOutlivesItsOwner()
{
    Fixture f;
    // The 200 ms delay keeps the reply pending while every owner below is released.
    ScriptedReply slow;
    slow.body = R"({"data":{"account":{"email":"ali@firm.az"}}})";
    slow.delayMs = 200;
    f.server.enqueue(slow);
    auto api = std::make_unique<SovraApi>(f.client);
    // The request starts before any owner is dropped.
    auto task = api->me();
    // The SovraApi, the fixture's shared client and the fixture's main api are all released;
    // callApi stays, but it holds a different client.
    api.reset();
    f.client.reset();
    f.api.reset();
    // The task still completes and yields the account's email from the delayed reply.
    QCOMPARE(await(std::move(task)).email(), QStringLiteral("ali@firm.az"));
}

// Runs the tests on a core application with no GUI, which still gives the event loop that the
// network replies and delays need.
QTEST_GUILESS_MAIN(TestSovraApi)
#include "tst_sovraapi.moc"
