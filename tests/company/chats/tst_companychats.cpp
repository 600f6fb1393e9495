// The staff's chats as the manager reads them: the thread's entries (day headers, sides, the
// line over each message) and the pairs' rows as tables, then the view models against the
// stand-in: older pages and their before id, a page that repeats a message, failures, late
// answers, the pairs list and a recording fetched with the company session's token.
#include "ChatsHarness.h"

#include "CompanyChatDemo.h"
#include "DemoState.h"
#include "features/company/chats/CompanyChatsModel.h"

#include "L.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace sovra;
using namespace Qt::StringLiterals;
using authtest::await;

namespace {

// The session's first domain; pairsList checks that the pairs model reports it and sends it as the
// query's domain value.
const QString kDomain = u"nurlan-tikinti.az"_s;
// A fixed zone and a fixed now, at 15:00 in that zone, are passed to the row builders, so the
// Today and Yesterday headers and the times shown do not depend on the machine's clock or zone.
const QTimeZone kZone("Asia/Baku");
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), kZone);

/// "2026-03-09 23:59" in the test zone; "" gives none.
std::optional<QDateTime> at(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The text is parsed without a zone, and setTimeZone then keeps the same wall-clock fields in
    // kZone rather than converting them, so "23:59" stays 23:59 in the test zone.
    QDateTime t = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm"_s);
    t.setTimeZone(kZone);
    return t;
}

ChatMessage message(qint64 id, const QString &from, const QString &time, const QString &kind = u"text"_s,
                    std::optional<QString> audio = std::nullopt)
{
    // Each body is "m" followed by the id, so bodies differ per message; envelope writes them back
    // into the page's JSON.
    return ChatMessage(ChatMessage::Fields{.id = id, .from = from, .body = u"m%1"_s.arg(id), .kind = kind,
                                           .createdAt = at(time), .audioUrl = audio});
}

ChatPair pairOf(std::optional<QString> aName, const QString &aEmail, std::optional<QString> bName,
                const QString &bEmail, qint64 messages = 0, std::optional<QDateTime> lastAt = std::nullopt)
{
    return ChatPair(ChatPair::Fields{.aEmail = aEmail, .bEmail = bEmail, .aName = aName, .bName = bName,
                                     .messages = messages, .lastAt = lastAt});
}

/// The entries in short: "[header]", and per message its side and id, "~" for a voice
/// bubble, and its meta line in brackets: "b4(Leyla · 14:30)".
QString describe(const QList<CompanyThreadRow> &rows)
{
    QStringList out;
    for (const CompanyThreadRow &r : rows) {
        // "~" is added only when the row is shown as a voice bubble, so a voice message without
        // its recording reads like a text one.
        if (r.header)
            out << u"[%1]"_s.arg(r.text);
        else
            out << u"%1%2%3(%4)"_s.arg(r.bSide ? u"b"_s : u"a"_s).arg(r.message.id()).arg(r.voice ? u"~"_s : QString(), r.meta);
    }
    return out.join(u' ');
}

QString envelope(const QList<ChatMessage> &messages, bool hasMore)
{
    // Every item gets the same fixed recipient, kind and creation time, so only id, sender and
    // body carry over; `hasMore` becomes meta.has_more, which the model reads as whether Older can
    // ask again.
    QStringList items;
    for (const ChatMessage &m : messages)
        items << uR"({"id":%1,"from":"%2","to":"x@nurlan-tikinti.az","body":"%3","kind":"text","created_at":"2026-01-05T08:00:00Z"})"_s
                     .arg(m.id())
                     .arg(m.from(), m.body());
    return uR"({"data":[%1],"meta":{"has_more":%2}})"_s.arg(items.join(u','), hasMore ? u"true"_s : u"false"_s);
}

QList<qint64> idsOf(const QList<ChatMessage> &messages)
{
    QList<qint64> ids;
    for (const ChatMessage &m : messages)
        ids << m.id();
    return ids;
}

} // namespace

// One harness serves the whole run, and init() signs in again before each test function, so each
// test starts from a fresh session.
class TestCompanyChats : public QObject {
    Q_OBJECT

    std::unique_ptr<chatstest::ChatsHarness> h;

    // A new view model on the harness's container, set to the demo's long thread and the test
    // domain; nothing is fetched until loadNow() is called.
    std::unique_ptr<CompanyThreadModel> longThread()
    {
        auto m = std::make_unique<CompanyThreadModel>(h->container());
        m->setPair(chatstest::longThreadPair());
        m->setDomain(kDomain);
        return m;
    }
    // The token of the application's company session; the requests' bearer tokens are compared
    // with it.
    QString companyToken() { return h->app().s().company->token(); }

private slots:
    void initTestCase() { h = std::make_unique<chatstest::ChatsHarness>(); }
    void init() { QVERIFY(h->start(true)); }
    void cleanupTestCase() { h.reset(); }

    void threadEntries_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<ChatMessage>>("messages");
        QTest::addColumn<QString>("expected");
        const QString a = u"aysel@firm.az"_s, b = u"leyla@firm.az"_s;

        // kNow's day is Today and the day before is Yesterday even at 23:59, while 00:01 on kNow's
        // day already falls under Today; an earlier day of the same year shows month and day.
        QTest::newRow("earlier, yesterday, today")
            << u"en"_s
            << QList<ChatMessage>{message(1, a, u"2026-03-08 09:00"_s), message(2, b, u"2026-03-09 23:59"_s),
                                  message(3, a, u"2026-03-10 00:01"_s), message(4, b, u"2026-03-10 14:30"_s)}
            << u"[Mar 8] a1(Aysel · 09:00) [Yesterday] b2(Leyla · 23:59) [Today] a3(Aysel · 00:01) b4(Leyla · 14:30)"_s;
        // A day of another year shows the full numeric date, and a day of kNow's year only month
        // and day.
        QTest::newRow("another year")
            << u"en"_s << QList<ChatMessage>{message(1, a, u"2025-12-31 18:00"_s), message(2, a, u"2026-01-02 08:00"_s)}
            << u"[12/31/2025] a1(Aysel · 18:00) [Jan 2] a2(Aysel · 08:00)"_s;
        // An undated message gets no header and an empty time after the separator, and the next
        // message, on the same day as the last header, gets no header either.
        QTest::newRow("no time: no header, the last one stays")
            << u"en"_s
            << QList<ChatMessage>{message(1, a, u"2026-03-08 09:00"_s), message(2, b, QString()),
                                  message(3, a, u"2026-03-08 10:00"_s), message(4, a, u"2026-03-10 11:00"_s)}
            << u"[Mar 8] a1(Aysel · 09:00) b2(Leyla · ) a3(Aysel · 10:00) [Today] a4(Aysel · 11:00)"_s;
        // The side is matched against b's address regardless of letter case, and a sender matching
        // neither address goes on a's side with a's name.
        QTest::newRow("b in other letter case, a stranger")
            << u"en"_s
            << QList<ChatMessage>{message(1, u"Leyla@Firm.AZ"_s, u"2026-03-10 09:00"_s),
                                  message(2, u"stranger@else.az"_s, u"2026-03-10 09:01"_s),
                                  message(3, u"aysel@firm.az"_s, u"2026-03-10 09:02"_s)}
            << u"[Today] b1(Leyla · 09:00) a2(Aysel · 09:01) a3(Aysel · 09:02)"_s;
        // A voice message with a recording address becomes a bubble; one whose address is empty is
        // shown as plain text.
        QTest::newRow("voice with and without its recording")
            << u"en"_s
            << QList<ChatMessage>{message(1, a, u"2026-03-10 09:00"_s, u"voice"_s, u"https://x/1"_s),
                                  message(2, b, u"2026-03-10 09:01"_s, u"voice"_s, u""_s)}
            << u"[Today] a1~(Aysel · 09:00) b2(Leyla · 09:01)"_s;
        // Russian headers and month abbreviations come from the language's strings passed in, not
        // from the system's locale.
        QTest::newRow("russian")
            << u"ru"_s
            << QList<ChatMessage>{message(1, a, u"2026-03-08 09:00"_s), message(2, b, u"2026-03-09 10:00"_s),
                                  message(3, a, u"2026-03-10 11:00"_s)}
            << u"[8 мар.] a1(Aysel · 09:00) [Вчера] b2(Leyla · 10:00) [Сегодня] a3(Aysel · 11:00)"_s;
    }
    void threadEntries()
    {
        QFETCH(QString, language);
        QFETCH(QList<ChatMessage>, messages);
        QFETCH(QString, expected);
        // b's name is padded with spaces, and every expected meta line shows it trimmed.
        const ChatPair pair = pairOf(u"Aysel"_s, u"aysel@firm.az"_s, u" Leyla "_s, u"leyla@firm.az"_s);
        QCOMPARE(describe(companyThreadRows(messages, pair, *lookupL(language), kNow, kZone)), expected);
    }

    void pairRows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<ChatPair>("pair");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // Names are trimmed, one message takes the singular, and without a last time the subtitle
        // has no " · " part.
        QTest::newRow("names, no last time")
            << u"en"_s << pairOf(u"  Aysel Q  "_s, u"aysel@firm.az"_s, u"Leyla"_s, u"leyla@firm.az"_s, 1)
            << u"Aysel Q ↔ Leyla"_s << u"1 message"_s;
        // A blank name falls back to the address's part before the at sign, an address without one
        // is shown whole, and a last time on kNow's day shows only the clock time.
        QTest::newRow("blank names, address without at sign")
            << u"en"_s << pairOf(u"   "_s, u"aysel@firm.az"_s, std::nullopt, u"office"_s, 2, at(u"2026-03-10 09:05"_s))
            << u"aysel ↔ office"_s << u"2 messages · 09:05"_s;
        QTest::newRow("yesterday") << u"en"_s
                                   << pairOf(u"A"_s, u"a@f.az"_s, u"B"_s, u"b@f.az"_s, 7, at(u"2026-03-09 22:00"_s))
                                   << u"A ↔ B"_s << u"7 messages · Yesterday"_s;
        // Russian plurals pick the form by the number's ending: 21 takes the form of 1, 3 the
        // few-form and 5 the many-form.
        QTest::newRow("ru 21") << u"ru"_s << pairOf(u"A"_s, u"a@f.az"_s, u"B"_s, u"b@f.az"_s, 21) << u"A ↔ B"_s
                               << u"21 сообщение"_s;
        QTest::newRow("ru 3") << u"ru"_s << pairOf(u"A"_s, u"a@f.az"_s, u"B"_s, u"b@f.az"_s, 3) << u"A ↔ B"_s
                              << u"3 сообщения"_s;
        QTest::newRow("ru 5") << u"ru"_s << pairOf(u"A"_s, u"a@f.az"_s, u"B"_s, u"b@f.az"_s, 5) << u"A ↔ B"_s
                              << u"5 сообщений"_s;
        // Azerbaijani and Turkish keep the noun unchanged after any number.
        QTest::newRow("az 1") << u"az"_s << pairOf(u"A"_s, u"a@f.az"_s, u"B"_s, u"b@f.az"_s, 1) << u"A ↔ B"_s
                              << u"1 mesaj"_s;
        QTest::newRow("tr 5") << u"tr"_s << pairOf(u"A"_s, u"a@f.az"_s, u"B"_s, u"b@f.az"_s, 5) << u"A ↔ B"_s
                              << u"5 mesaj"_s;
    }
    void pairRows()
    {
        QFETCH(QString, language);
        QFETCH(ChatPair, pair);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const QList<CompanyChatPairRow> rows = companyChatPairRows({pair}, *lookupL(language), kNow, kZone);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].title, title);
        QCOMPARE(rows[0].subtitle, subtitle);
    }

    // The demo thread of 200 messages: 80, then each Older asks before the oldest held and
    // puts its page in front, until the service has nothing older.
    void olderPages()
    {
        auto m = longThread();
        QVERIFY(await(m->loadNow(false)).ok);
        QCOMPARE(m->view(), CompanyThreadModel::Thread);
        QCOMPARE(m->messages().size(), 80);
        QVERIFY(m->hasMore());
        const QList<qint64> newest = idsOf(m->messages());

        // The first entry stands for the first page, which sends no before value; each round then
        // adds the oldest held id, which the older request must send.
        QStringList befores{QString()};
        // 200 messages in pages of 80: 80, then 160, then 200, where the last page holds only 40
        // and says there is nothing more.
        for (const int expected : {160, 200}) {
            befores << QString::number(m->messages().first().id());
            QVERIFY(await(m->loadNow(true)).ok);
            QCOMPARE(h->threadBefores(), befores);
            QCOMPARE(m->messages().size(), expected);
            QVERIFY(!m->loadingOlder());
        }
        QVERIFY(!m->hasMore());
        // The newest page is still the end of the thread, and every id comes once, in order.
        QCOMPARE(idsOf(m->messages()).mid(120), newest);
        const QList<qint64> ids = idsOf(m->messages());
        // Sorted with no equal neighbours means strictly increasing ids, so no message is held
        // twice.
        QVERIFY(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end());

        // Nothing older: no request.
        QVERIFY(await(m->loadNow(true)).ok);
        // With hasMore false, loadNow(true) resolves ok without asking, so the record still holds
        // three requests.
        QCOMPARE(h->threadBefores().size(), 3);

        // The entries: every message once, on b's side exactly when Leyla wrote it; the demo's
        // last days end with yesterday's and today's headers; one voice message has lost
        // its recording and shows as text.
        int shown = 0, voices = 0, plain = 0;
        QStringList headers;
        for (const CompanyThreadRow &r : m->entries()) {
            if (r.header) {
                headers << r.text;
                continue;
            }
            ++shown;
            QCOMPARE(r.bSide, r.message.from() == standin::kLongThreadB);
            QVERIFY(r.meta.startsWith(r.bSide ? u"Leyla Məmmədova · "_s : u"Aysel Quliyeva · "_s));
            if (r.message.kind() == u"voice"_s)
                ++(r.voice ? voices : plain);
        }
        QCOMPARE(shown, 200);
        QVERIFY(voices > 1);
        QCOMPARE(plain, 1);
        QCOMPARE(headers.mid(headers.size() - 2), QStringList({u"Yesterday"_s, u"Today"_s}));
        // A set as large as the list means no day got two headers.
        QCOMPARE(QSet<QString>(headers.begin(), headers.end()).size(), headers.size());
    }

    // An older page that repeats the oldest message held adds only what is new, in front.
    void olderKeepsEachMessageOnce()
    {
        auto m = longThread();
        QVERIFY(await(m->loadNow(false)).ok);
        const ChatMessage oldest = m->messages().first();
        // 500 below the oldest held id is older than anything held.
        const qint64 older = oldest.id() - 500;
        // The page answered here repeats the oldest held message after a new one and says there is
        // more.
        h->answerThread(200, envelope({message(older, standin::kLongThreadA, {}), oldest}, true), 0, 1);
        QVERIFY(await(m->loadNow(true)).ok);
        // 80 held plus the one new message; the repeated one is dropped, not added again.
        QCOMPARE(m->messages().size(), 81);
        QCOMPARE(m->messages()[0].id(), older);
        QCOMPARE(m->messages()[1].id(), oldest.id());
        QCOMPARE(m->messages()[1].body(), oldest.body()); // the held copy stays
    }

    // A failed first page shows the failure until a retry loads; a failed older page leaves
    // the thread as it was and Older usable. A failure that is no ApiError becomes one.
    void failures_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // A body whose data is an object instead of a list cannot be read, and the failure becomes
        // the generic unexpected error in English.
        const QString unexpected = lookupL(u"en"_s)->errUnexpected();
        QTest::newRow("first page refused") << false << 503 << uR"({"message":"Chats are resting."})"_s << u"Chats are resting."_s;
        QTest::newRow("first page malformed") << false << 200 << uR"({"data":{"id":1}})"_s << unexpected;
        // For older pages no message is checked, because the model's error stays unset.
        QTest::newRow("older refused") << true << 500 << uR"({"message":"No."})"_s << QString();
        QTest::newRow("older malformed") << true << 200 << uR"({"data":{"id":1}})"_s << QString();
    }
    void failures()
    {
        QFETCH(bool, older);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        auto m = longThread();
        // Older rows load the first page before the failing answer is set, so there is a page for
        // Older to extend; first-page rows start with nothing held.
        if (older)
            QVERIFY(await(m->loadNow(false)).ok);
        const QList<qint64> before = idsOf(m->messages());
        h->answerThread(status, body, 0, 1);
        const ActionResult result = await(m->loadNow(older));
        QVERIFY(!result.ok);
        QVERIFY(result.error.has_value());
        QCOMPARE(idsOf(m->messages()), before);
        QVERIFY(!m->loadingOlder());
        if (older) {
            QCOMPARE(m->view(), CompanyThreadModel::Thread);
            QVERIFY(!m->error().isValid());
            QVERIFY(m->hasMore());
            QVERIFY(await(m->loadNow(true)).ok); // Older works again
            // The retried older page adds the next 80 to the 80 held.
            QCOMPARE(m->messages().size(), 160);
        } else {
            QCOMPARE(m->view(), CompanyThreadModel::Error);
            QCOMPARE(m->error().value<ApiError>().message(), message);
            QCOMPARE(result.error->message(), message);
            // The retry gets the usual answer, so the view goes back to the thread and the error
            // is cleared.
            QVERIFY(await(m->loadNow(false)).ok); // the retry
            QCOMPARE(m->view(), CompanyThreadModel::Thread);
            QVERIFY(!m->error().isValid());
        }
    }

    // Answers that come too late change nothing: a first page overtaken by a later load, an
    // answer after the view model is gone, and one after the company session ended.
    void lateAnswers()
    {
        {
            auto m = longThread();
            // The page answered here has one message and says there is nothing more, so applying
            // it would change both the count and hasMore.
            h->answerThread(200, envelope({message(1, standin::kLongThreadA, {})}, false), 600, 1);
            auto slow = m->loadNow(false);
            // Waits until the slow first request has reached the server, so the second load surely
            // starts after it.
            QTRY_COMPARE(h->threadBefores().size(), 1);
            QVERIFY(await(m->loadNow(false)).ok);
            // The overtaken task still ends ok, but the later load's 80 messages and hasMore stay.
            QVERIFY(await(std::move(slow)).ok);
            QCOMPARE(m->messages().size(), 80);
            QVERIFY(m->hasMore());
        }
        {
            auto m = longThread();
            QVERIFY(await(m->loadNow(false)).ok);
            // Clears the first page's request, so threadBefores counts only the older request.
            h->server().clearRequests();
            h->answerThread(200, envelope({message(1, standin::kLongThreadA, {})}, false), 400, 1);
            auto slowOlder = m->loadNow(true);
            QVERIFY(m->loadingOlder());
            QTRY_COMPARE(h->threadBefores().size(), 1);
            // A newest-page load during a pending older page ends the older loading state at once.
            QVERIFY(await(m->loadNow(false)).ok); // the newest page replaces the thread
            QVERIFY(!m->loadingOlder());
            QVERIFY(await(std::move(slowOlder)).ok);
            // The late one-message older page is not put in front: still 80.
            QCOMPARE(m->messages().size(), 80);
            QVERIFY(m->hasMore());
        }
        {
            auto m = longThread();
            h->answerThread(0, {}, 300, 1);
            auto pending = m->loadNow(false);
            // The model is destroyed while its answer is still on the way; awaiting the task must
            // still end ok.
            m.reset();
            QVERIFY(await(std::move(pending)).ok);
        }
        {
            auto m = longThread();
            CompanyChatsModel pairs(h->container());
            h->answerThread(0, {}, 400, 1);
            h->answerPairs(0, {}, 400, 1);
            auto pending = m->loadNow(false);
            auto pendingPairs = pairs.loadNow();
            // Ends the company session while both answers are pending; both tasks end ok, yet
            // neither model takes its answer, so both stay in Loading with nothing held and no
            // error.
            await(h->app().auth()->logoutCompany());
            QVERIFY(await(std::move(pending)).ok);
            QVERIFY(await(std::move(pendingPairs)).ok);
            QCOMPARE(m->view(), CompanyThreadModel::Loading);
            QVERIFY(m->messages().isEmpty());
            QVERIFY(!m->error().isValid());
            QCOMPARE(pairs.view(), CompanyChatsModel::Loading);
            QCOMPARE(pairs.rows().size(), 0);
        }
    }

    // The pairs of the session's first domain with the company token; a failure before the
    // first list shows, after it the list stays; a domain where nobody wrote is empty.
    void pairsList()
    {
        CompanyChatsModel m(h->container());
        QCOMPARE(m.domainName(), kDomain);
        h->answerPairs(503, uR"({"message":"Later, please."})"_s, 0, 1);
        // A failure before any list has loaded switches the view to Error with the service's
        // message.
        QVERIFY(!await(m.loadNow()).ok);
        QCOMPARE(m.view(), CompanyChatsModel::Error);
        QCOMPARE(m.error().value<ApiError>().message(), u"Later, please."_s);

        QVERIFY(await(m.loadNow()).ok);
        QCOMPARE(m.view(), CompanyChatsModel::List);
        const standin::ReceivedRequest asked = h->server().lastRequest();
        QCOMPARE(asked.queryValue(u"domain"_s), kDomain);
        // The list request carries the domain as a query value and the company session's token as
        // the bearer token.
        QCOMPARE(QString::fromUtf8(asked.bearerToken()), companyToken());
        // Pairs are keyed by a's and b's addresses joined with '|'.
        const int at = m.pairs()->indexOf(standin::kLongThreadA + u'|' + standin::kLongThreadB);
        QVERIFY(at >= 0);
        QCOMPARE(m.rows()[at].title, u"Aysel Quliyeva ↔ Leyla Məmmədova"_s);
        // The part after " · " is the last message's time, which depends on the demo data, so only
        // the start is checked.
        QVERIFY2(m.rows()[at].subtitle.startsWith(u"200 messages · "_s), qPrintable(m.rows()[at].subtitle));
        const int count = m.pairs()->count();

        h->answerPairs(500, uR"({"message":"Broken."})"_s, 0, 1);
        QVERIFY(!await(m.loadNow()).ok);
        // A failure after a list has loaded keeps the List view and the rows it had.
        QCOMPARE(m.view(), CompanyChatsModel::List);
        QCOMPARE(m.pairs()->count(), count);

        h->answerPairs(200, uR"({"data":[]})"_s, 0, 1);
        QVERIFY(await(m.loadNow()).ok);
        // An empty data list gives the Empty view and no rows.
        QCOMPARE(m.view(), CompanyChatsModel::Empty);
        QCOMPARE(m.pairs()->count(), 0);
    }

    // A voice bubble's recording comes from the company chat file with the company token.
    void recordingWithCompanyToken()
    {
        const standin::ChatMessage *voice = nullptr;
        // The loop keeps overwriting, so it takes the last of b's voice messages whose recording
        // is not empty.
        for (const standin::ChatMessage &c : h->server().state().chat)
            if (c.from == standin::kLongThreadB && c.kind == u"voice"_s && !c.audio.isEmpty())
                voice = &c;
        QVERIFY(voice);
        auto m = longThread();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"voice.m4a"_s);
        // The download's result is not checked; the written file's bytes are compared with the
        // server's recording instead.
        await(m->voiceLoader()->download(voice->id, FileTarget(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), voice->audio);
        const standin::ReceivedRequest asked = h->server().lastRequest();
        // The recording is fetched from the company chat-file path for the message's id.
        QCOMPARE(asked.path, u"/api/v1/company/chat-file/%1"_s.arg(voice->id));
        QCOMPARE(QString::fromUtf8(asked.bearerToken()), companyToken());
    }
};

// Creates the application object, runs every private slot in order, and makes the exit code report
// failures.
QTEST_MAIN(TestCompanyChats)
#include "tst_companychats.moc"
