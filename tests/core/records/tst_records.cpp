// People, chat, task and company records, and how records read from QML.

#include "Fixtures.h"

#include "core/api/models/Records.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>

using namespace sovra;

// Slots named with a _data suffix follow the QtTest convention. They declare columns with
// QTest::addColumn and rows with QTest::newRow, and the runner then calls the matching slot once
// per row, where QFETCH reads that row's values. Slots without a _data partner run once.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    // people and chat
    void contactAndStaff();
    void chatMessages();
    void voiceDetection_data();
    void voiceDetection();
    void chatPairLabels();
    // tasks
    void todoFromServer();
    void statusAndPriority_data();
    void statusAndPriority();
    void todoCopyWith();
    void boardsAndUpdates();
    // company and hosting
    void analytics();
    void analyticsContainers();
    void memberAndMembers();
    void invoice();
    void money_data();
    void money();
    void moneySums();
    void paidDate_data();
    void paidDate();
    void package();
    void mailboxLimit_data();
    void mailboxLimit();
    void diskLabel_data();
    void diskLabel();
    void usage();
    void formatFailures_data();
    void formatFailures();
    // company session from the hosting sign-in
    void hostingSignIn();
    void hostingUserId_data();
    void hostingUserId();
    void hostingName_data();
    void hostingName();
    // QML
    void readableFromQml();
};

// ---- company session from the hosting sign-in ---------------------------------

namespace {
// Shared exchange answer for every sign-in test. Its domains array mixes two objects with a bare
// number, so each use also checks that entries which are not objects are dropped rather than
// failing the parse.
const QJsonObject kExchange = obj(R"({"token": "mail-tok", "company": {"name": "Firma MMC",
    "domains": [{"domain": "firma.az", "staff_count": 3}, 7, {"domain": "firma.com"}]}})");
}

// The session is built from the hosting sign-in answer (jwt and user), the exchange answer (mail
// token and company) and the address the user typed. It must then survive a round trip through
// toJson and parse unchanged.
void TestRecords::hostingSignIn()
{
    // The user's company_name differs from the exchange's company name on purpose, so the company
    // check below can tell which source is preferred.
    const QJsonObject answer = obj(R"({"token": "jwt-1", "user": {"id": 9, "email": "boss@firma.az",
        "full_name": "Rəşad Əliyev", "company_name": "Other"}})");
    const auto s = CompanySession::fromHostingSignIn(answer, kExchange, QStringLiteral("typed@firma.az"));
    QVERIFY(s);
    // A session made through this path is expected not to be a co-manager session.
    QVERIFY(!s->coManager());
    // The two tokens come from different answers: jwt from the hosting sign-in, token from the
    // exchange. Mixing them up fails one of these two checks.
    QCOMPARE(s->jwt(), QStringLiteral("jwt-1"));
    QCOMPARE(s->token(), QStringLiteral("mail-tok"));
    QCOMPARE(s->email(), QStringLiteral("boss@firma.az"));
    QCOMPARE(s->name(), std::optional<QString>(QStringLiteral("Rəşad Əliyev")));
    QCOMPARE(s->company(), std::optional<QString>(QStringLiteral("Firma MMC"))); // the company map wins
    // The numeric user id is read as an optional 64-bit integer. The hostingUserId rows cover the
    // other JSON shapes it may take.
    QCOMPARE(s->corvanaUserId(), std::optional<qint64>(9));
    QCOMPARE(s->domains().size(), 2); // elements that are not objects are skipped
    // What is stored reads back as the same session.
    QCOMPARE(CompanySession::parse(s->toJson())->toJson(), s->toJson());

    // Without an address in the answer the typed one stands in; the user's company name
    // is taken when the company map has none; odd shapes read as absent.
    const auto bare = CompanySession::fromHostingSignIn(obj(R"({"token": "jwt-1", "user": {"company_name": "Solo"}})"),
                                                        obj(R"({"token": "t", "company": [], "domains": 5})"),
                                                        QStringLiteral("typed@firma.az"));
    // Here the exchange company is an array and domains is a number. The session must still be
    // built, with those parts read as absent instead of throwing.
    QVERIFY(bare);
    QCOMPARE(bare->email(), QStringLiteral("typed@firma.az"));
    QCOMPARE(bare->company(), std::optional<QString>(QStringLiteral("Solo")));
    QVERIFY(bare->domains().isEmpty());

    // Either token missing or empty: no session.
    for (const auto &[a, e] : {std::pair{R"({"user": {}})", R"({"token": "t"})"},
                               std::pair{R"({"token": ""})", R"({"token": "t"})"},
                               std::pair{R"({"token": 5})", R"({"token": "t"})"},
                               std::pair{R"({"token": "j"})", R"({"token": ""})"},
                               std::pair{R"({"token": "j"})", R"({"company": {}})"}})
        QVERIFY2(!CompanySession::fromHostingSignIn(obj(a), obj(e), QStringLiteral("x@y.az")), a);
    // hostingTokenOf reads only the jwt from a sign-in answer, without needing the exchange
    // answer.
    QCOMPARE(CompanySession::hostingTokenOf(obj(R"({"token": "jwt-1"})")), std::optional<QString>(QStringLiteral("jwt-1")));
}

// Each row is raw JSON text for the id. Whole reals and padded numeric text are accepted.
// Fractions, values beyond qint64, text that is not a whole number, booleans and null all read as
// no id.
void TestRecords::hostingUserId_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::newRow("integer") << QByteArray("42") << std::optional<qint64>(42);
    QTest::newRow("whole real") << QByteArray("42.0") << std::optional<qint64>(42);
    QTest::newRow("negative") << QByteArray("-3") << std::optional<qint64>(-3);
    QTest::newRow("text") << QByteArray(R"(" 42 ")") << std::optional<qint64>(42);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. Expecting the exact value
    // means the id must not pass through a double on its way in.
    QTest::newRow("large integer") << QByteArray("9007199254740993") << std::optional<qint64>(9007199254740993LL);
    QTest::newRow("fraction") << QByteArray("42.5") << std::optional<qint64>();
    // 1e300 is a whole real, but it lies far outside qint64, so the id is absent rather than
    // clamped.
    QTest::newRow("out of range") << QByteArray("1e300") << std::optional<qint64>();
    // This is one past the qint64 maximum of 9223372036854775807, so it must read as absent
    // instead of wrapping to a negative value.
    QTest::newRow("just past the range") << QByteArray("9223372036854775808") << std::optional<qint64>();
    QTest::newRow("text of no number") << QByteArray(R"("abc")") << std::optional<qint64>();
    QTest::newRow("text of a fraction") << QByteArray(R"("4.5")") << std::optional<qint64>();
    QTest::newRow("boolean") << QByteArray("true") << std::optional<qint64>();
    QTest::newRow("null") << QByteArray("null") << std::optional<qint64>();
}

void TestRecords::hostingUserId()
{
    QFETCH(QByteArray, id);
    QFETCH(std::optional<qint64>, expected);
    // The id is spliced into the JSON unquoted. Rows that want a string therefore carry their own
    // quotes, as the padded " 42 " row does.
    const QByteArray answer = R"({"token": "j", "user": {"email": "a@b.az", "id": )" + id + "}}";
    // The typed address is empty here, because the answer carries its own email and the session
    // must not depend on the fallback.
    const auto s = CompanySession::fromHostingSignIn(QJsonDocument::fromJson(answer).object(), kExchange, QString());
    QVERIFY(s);
    QCOMPARE(s->corvanaUserId(), expected);
}

// Rows show how the display name is assembled. Name and surname are joined by one space, and
// either one alone is used as it is. A full_name that is present but empty wins over name. With
// nothing at all the result is an empty string.
void TestRecords::hostingName_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("name");
    QTest::newRow("first name only") << QByteArray(R"({"name": "Aysel"})") << "Aysel";
    QTest::newRow("first and last") << QByteArray(R"({"name": "Aysel", "surname": "Quliyeva"})") << "Aysel Quliyeva";
    QTest::newRow("last name only") << QByteArray(R"({"surname": "Quliyeva"})") << "Quliyeva";
    QTest::newRow("full name empty") << QByteArray(R"({"full_name": "", "name": "Aysel"})") << "";
    QTest::newRow("nothing") << QByteArray("{}") << "";
}

void TestRecords::hostingName()
{
    QFETCH(QByteArray, user);
    QFETCH(QString, name);
    const QJsonObject answer{{QStringLiteral("token"), QStringLiteral("j")},
                             {QStringLiteral("user"), QJsonDocument::fromJson(user).object()}};
    const auto s = CompanySession::fromHostingSignIn(answer, kExchange, QStringLiteral("a@b.az"));
    QVERIFY(s);
    // The expected value is always an engaged optional, so even the "nothing" row demands an empty
    // name rather than an absent one.
    QCOMPARE(s->name(), std::optional<QString>(name));
}

// ---- people and chat ---------------------------------------------------------

void TestRecords::contactAndStaff()
{
    // The contact entry lacks a name, a role-only shape that checks the fallbacks.
    const Contact c = Contact::parse(fixture("people.json", "contact"));
    QCOMPARE(c.id(), 5);
    // The name is compared as a plain QString, not an optional, so a missing name must become
    // empty rather than absent.
    QCOMPARE(c.name(), QString()); // no name: empty
    QCOMPARE(c.role(), std::optional<QString>(QStringLiteral("Accountant")));
    QVERIFY(!c.phone());
    QVERIFY(c.isShared());

    const StaffMember s = StaffMember::parse(fixture("people.json", "staff"));
    // StaffMember::label falls back to the email address when the name is blank.
    QCOMPARE(s.label(), QStringLiteral("b@example.az")); // blank name
    QCOMPARE(s.position(), std::optional<QString>(QStringLiteral("CTO")));

    const ChatPeer p = ChatPeer::parse(fixture("people.json", "peer"));
    QCOMPARE(p.label(), QStringLiteral("Leyla"));
    QCOMPARE(p.unread(), 3);
    QVERIFY(p.isManager() && p.lastFromMe());
    // Dates are compared through utcText, which renders them in UTC with milliseconds and a
    // trailing Z. This keeps the expected text fixed whatever the local zone is.
    QCOMPARE(utcText(p.lastAt()), QStringLiteral("2024-05-01T08:00:00.000Z"));
}

void TestRecords::chatMessages()
{
    const ChatMessage m = ChatMessage::parse(fixture("people.json", "voice"));
    QCOMPARE(m.id(), 17);
    // durationMs keeps the raw optional. duration() turns it into a chrono value, which for the
    // empty record below is 0 ms even though durationMs is absent there.
    QCOMPARE(m.durationMs(), std::optional<qint64>(1500));
    QCOMPARE(m.duration(), std::chrono::milliseconds(1500));
    QCOMPARE(toString(m.sendState()), toString(ChatSendState::sent));
    QCOMPARE(utcText(m.createdAt()), QStringLiteral("2024-05-01T09:15:30.250Z"));
    QVERIFY(m.isRead());

    // Parsing an empty object must not throw. It yields id 0, kind "text" and a zero duration.
    const ChatMessage empty = ChatMessage::parse({});
    QCOMPARE(empty.id(), 0);
    QCOMPARE(empty.kind(), QStringLiteral("text"));
    QCOMPARE(empty.duration(), std::chrono::milliseconds(0));

    // A message being sent keeps its local recording through a failed send.
    const ChatMessage sending({.id = -1, .from = "a@x.az", .to = "b@x.az", .kind = "voice",
                               .durationMs = 900, .sendState = ChatSendState::sending, .localPath = "/tmp/rec.m4a"});
    // copyWith replaces only the fields named in its argument. The local id -1, kind and localPath
    // all carry over from the sending message.
    const ChatMessage failed = sending.copyWith({.sendState = ChatSendState::failed});
    QCOMPARE(toString(failed.sendState()), toString(ChatSendState::failed));
    QCOMPARE(failed.localPath(), std::optional<QString>(QStringLiteral("/tmp/rec.m4a")));
    QCOMPARE(failed.id(), -1);
    QVERIFY(failed.isVoice());
    // toString renders an enum value as Type.value. The wireName used in statusAndPriority gives
    // the bare value instead.
    QCOMPARE(toString(ChatSendState::failed), QStringLiteral("ChatSendState.failed"));
}

void TestRecords::voiceDetection_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("voice");
    // A message counts as voice only when kind is "voice" and audio_url is non-empty. Either
    // condition alone is not enough.
    QTest::newRow("voice with audio") << QByteArray(R"({"kind": "voice", "audio_url": "/f/1"})") << true;
    QTest::newRow("voice without recording") << QByteArray(R"({"kind": "voice"})") << false;
    QTest::newRow("voice with empty audio") << QByteArray(R"({"kind": "voice", "audio_url": ""})") << false;
    QTest::newRow("text with audio") << QByteArray(R"({"kind": "text", "audio_url": "/f/1"})") << false;
}

void TestRecords::voiceDetection()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, voice);
    // obj takes a C string here, hence constData on the row's byte array.
    QCOMPARE(ChatMessage::parse(obj(json.constData())).isVoice(), voice);
}

void TestRecords::chatPairLabels()
{
    const ChatPair p = ChatPair::parse(fixture("people.json", "pair"));
    // Labels prefer a name. Without one they use the part of the address before the at sign, or
    // the whole address when it has no at sign.
    QCOMPARE(p.aLabel(), QStringLiteral("nosign")); // no at sign: whole address
    QCOMPARE(p.bLabel(), QStringLiteral("Rashad"));
    QCOMPARE(p.messages(), 12);
    QCOMPARE(utcText(p.lastAt()), QStringLiteral("2024-04-30T20:00:00.000Z")); // local midnight
    // A null b side reads as an empty label. A string in place of the object throws instead, as
    // the formatFailures rows show.
    const ChatPair bare = ChatPair::parse(obj(R"({"a": {"email": "ali@x.az"}, "b": null})"));
    QCOMPARE(bare.aLabel(), QStringLiteral("ali"));
    QCOMPARE(bare.bLabel(), QString());
}

// ---- tasks -------------------------------------------------------------------

void TestRecords::todoFromServer()
{
    const TodoItem t = TodoItem::parse(fixture("tasks.json", "todo"));
    QCOMPARE(t.id(), 101);
    QCOMPARE(t.sort(), 3);
    QCOMPARE(t.groupId(), std::optional<qint64>(9));
    QCOMPARE(toString(t.status()), toString(TaskStatus::stuck));
    // priority() is an optional, and value() throws std::bad_optional_access when it is absent.
    // This check therefore relies on the fixture giving a priority.
    QCOMPARE(toString(t.priority().value()), toString(TaskPriority::urgent));
    QVERIFY(!t.doneAt());
    QCOMPARE(utcText(t.startAt()), QStringLiteral("2024-04-30T20:00:00.000Z"));
    QCOMPARE(t.assignees().size(), 2); // the number is skipped
    QCOMPARE(t.assignees()[1].name(), QStringLiteral("b@example.az")); // no name: the address
    QVERIFY(t.author());
    QCOMPARE(t.author()->name(), QStringLiteral("boss@example.az")); // null name: the address
    QCOMPARE(t.checklistDone(), 1); // "true" as text is not done
    QCOMPARE(t.attachments()[0].size(), 2048);
    QCOMPARE(TodoItem::parse({}).checklistDone(), 0);
    QCOMPARE(toString(TodoItem::parse({}).status()), toString(TaskStatus::todo));
}

void TestRecords::statusAndPriority_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("priority"); // empty: none
    QTest::newRow("missing") << QByteArray("{}") << "todo" << "";
    QTest::newRow("Done is not done") << QByteArray(R"({"status": "Done"})") << "todo" << "";
    QTest::newRow("doing") << QByteArray(R"({"status": "doing", "priority": "low"})") << "doing" << "low";
    QTest::newRow("unknown texts") << QByteArray(R"({"status": "later", "priority": "critical"})") << "todo" << "";
    QTest::newRow("nulls") << QByteArray(R"({"status": null, "priority": null})") << "todo" << "";
}

void TestRecords::statusAndPriority()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, status);
    QFETCH(QString, priority);
    const TodoItem t = TodoItem::parse(obj(json.constData()));
    QCOMPARE(wireName(t.status()), status);
    // An absent priority is turned into an empty string so it matches the column's "empty means
    // none" convention.
    QCOMPARE(t.priority() ? wireName(*t.priority()) : QString(), priority);
}

void TestRecords::todoCopyWith()
{
    const TodoItem t = TodoItem::parse(fixture("tasks.json", "todo"));
    // Built from a date and a time alone, this QDateTime is in local time. The copies only need to
    // keep it unchanged, not to convert it.
    const QDateTime later = QDateTime(QDate(2024, 6, 1), QTime(9, 0));

    // Both clearDue and a new dueAt are passed here, to pin down which one takes effect.
    const TodoItem cleared = t.copyWith({.clearDue = true, .dueAt = later});
    QVERIFY(!cleared.dueAt()); // the clear flag wins
    QCOMPARE(cleared.startAt(), t.startAt());

    const TodoItem done = t.copyWith({.doneAt = later, .status = TaskStatus::done});
    QCOMPARE(toString(done.status()), toString(TaskStatus::done));
    QCOMPARE(done.doneAt(), std::optional<QDateTime>(later));
    QCOMPARE(done.priority(), t.priority());
    // assigneeEmail and assigneeName follow the assignees list. An empty list gives neither, and a
    // single entry gives its address and name, as the two copies below show.
    QCOMPARE(done.assigneeEmail(), t.assigneeEmail());

    // clearPriority removes the priority outright, because leaving a field unset in copyWith would
    // keep the old value.
    const TodoItem unassigned = t.copyWith({.assignees = QList<TaskAssignee>{}, .clearPriority = true});
    QVERIFY(unassigned.assignees().isEmpty());
    QVERIFY(!unassigned.assigneeEmail() && !unassigned.assigneeName());
    QVERIFY(!unassigned.priority());

    // A TaskAssignee is brace-initialised as address then name, and groupId is set in the same
    // call.
    const TodoItem reassigned = t.copyWith({.assignees = QList<TaskAssignee>{{"z@x.az", "Zaur"}}, .groupId = 11});
    QCOMPARE(reassigned.assigneeEmail(), std::optional<QString>(QStringLiteral("z@x.az")));
    QCOMPARE(reassigned.assigneeName(), std::optional<QString>(QStringLiteral("Zaur")));
    QCOMPARE(reassigned.groupId(), std::optional<qint64>(11));
    // Carried over unchanged.
    QCOMPARE(reassigned.title(), t.title());
    // Fields not named in the copyWith argument must come through untouched, including lists such
    // as attachments.
    QCOMPARE(reassigned.boardId(), t.boardId());
    QCOMPARE(reassigned.assignedToMe(), t.assignedToMe());
    QCOMPARE(reassigned.attachments().size(), t.attachments().size());

    QCOMPARE(toString(TaskStatus::done), QStringLiteral("TaskStatus.done"));
    QCOMPARE(toString(TaskPriority::high), QStringLiteral("TaskPriority.high"));
}

void TestRecords::boardsAndUpdates()
{
    // The board's done count is absent, so openCount and doneCount are independent optionals
    // rather than both defaulting to zero.
    const TaskBoard b = TaskBoard::parse(fixture("tasks.json", "board"));
    QCOMPARE(b.openCount(), std::optional<qint64>(5));
    QVERIFY(!b.doneCount());
    QCOMPARE(b.groups().size(), 1);
    QCOMPARE(b.groups()[0].color(), std::optional<QString>(QStringLiteral("#FFAA00")));
    // The replacement group list is taken whole. The single new group replaces the old one rather
    // than being appended, and the board's own name stays.
    const TaskBoard regrouped = b.copyWith({.groups = QList<TaskGroup>{{10, 4, "Done", std::nullopt, 3}}});
    QCOMPARE(regrouped.groups().size(), 1);
    QCOMPARE(regrouped.groups()[0].name(), QStringLiteral("Done"));
    QCOMPARE(regrouped.name(), b.name());

    const TaskUpdate u = TaskUpdate::parse(fixture("tasks.json", "update"));
    // The update's author is given as text, which is not accepted as an author object, yet the
    // rest of the update still parses.
    QVERIFY(!u.author()); // a text is not an author
    QVERIFY(u.mine());
    QCOMPARE(utcText(u.createdAt()), QStringLiteral("2024-05-02T06:00:00.000Z"));
}

// ---- company and hosting -----------------------------------------------------

void TestRecords::analytics()
{
    // The fixture gives today but no yesterday, a series with broken dates, hour entries in mixed
    // forms and two members in different states.
    const CompanyAnalytics a = CompanyAnalytics::parse(fixture("company.json", "analytics"));
    QCOMPARE(a.days(), 30);
    QCOMPARE(a.today().received(), 5);
    QCOMPARE(a.today().sent(), 2);
    QVERIFY(!a.yesterday());
    QCOMPARE(a.unread(), 7);

    // Series: unparsable and missing dates skipped; dates keep their offset.
    QCOMPARE(a.series().size(), 2);
    // 7200 seconds is a +02:00 offset. Series dates keep the offset they were given instead of
    // being converted to UTC.
    QCOMPARE(a.series()[0].date().offsetFromUtc(), 7200);
    QCOMPARE(a.series()[0].date().date(), QDate(2024, 4, 30));
    QCOMPARE(a.series()[0].received(), 3);
    QCOMPARE(a.series()[1].date().date(), QDate(2024, 4, 29)); // a number read through its text
    QCOMPARE(a.series()[1].sent(), 2);

    // hours always has 24 slots indexed by hour of day, whatever the input holds. Hours that are
    // not mentioned stay at zero, as the loop below checks.
    QCOMPARE(a.hours().size(), 24);
    QCOMPARE(a.hours()[7].received(), 2); // hour given as text
    QCOMPARE(a.hours()[9].received(), 3); // later element wins, 9.9 truncated
    QCOMPARE(a.hours()[9].sent(), 4);
    for (int h : {0, 8, 10, 23})
        QCOMPARE(a.hours()[h].received(), 0);

    QCOMPARE(a.members().size(), 2);
    const MemberStats &m0 = a.members()[0];
    // The first member is not counted. The second has no status, so it defaults to ok and is
    // counted, which gives the report totals of 1 counted out of 2.
    QVERIFY(!m0.counted());
    QCOMPARE(m0.unread(), std::optional<qint64>(3));
    QCOMPARE(utcText(m0.lastActivity()), QStringLiteral("2024-05-01T09:00:00.000Z")); // the later one
    const MemberStats &m1 = a.members()[1];
    QVERIFY(m1.counted()); // status defaults to ok
    QCOMPARE(utcText(m1.lastActivity()), QStringLiteral("2024-04-30T10:00:00.000Z")); // only the sent date
    QCOMPARE(m1.today().received(), 0); // not an object
    QCOMPARE(a.counted(), 1);
    QCOMPARE(a.total(), 2);
}

void TestRecords::analyticsContainers()
{
    // An empty object falls back to 7 days and 24 empty hours, with yesterday absent.
    const CompanyAnalytics empty = CompanyAnalytics::parse({});
    QCOMPARE(empty.days(), 7);
    QCOMPARE(empty.hours().size(), 24);
    QVERIFY(!empty.yesterday());
    // This fixture, unlike the empty object above, gives yesterday as an object with no counts.
    // Yesterday is then present with zero received, which is how the two cases are told apart.
    const CompanyAnalytics y = CompanyAnalytics::parse(fixture("company.json", "analytics_yesterday_empty"));
    QVERIFY(y.yesterday());
    QCOMPARE(y.yesterday()->received(), 0);
    // The fixture's unusual container shapes must read as zero unread and zero total rather than
    // throwing.
    const CompanyAnalytics odd = CompanyAnalytics::parse(fixture("company.json", "analytics_odd_containers"));
    QCOMPARE(odd.unread(), 0);
    QCOMPARE(odd.total(), 0);
    // Built directly, the hours still have 24 slots.
    QCOMPARE(CompanyAnalytics(CompanyAnalytics::Fields{.hours = {}}).hours().size(), 24);
}

void TestRecords::memberAndMembers()
{
    const CompanyMember m = CompanyMember::parse(fixture("company.json", "member"));
    QCOMPARE(m.label(), QStringLiteral("aydan"));
    QVERIFY(!m.hasMailbox()); // not a boolean
    QCOMPARE(m.usedMb(), std::optional<double>(12.5));
    QVERIFY(!m.quotaMb()); // text is not a real number
    QCOMPARE(m.sessions(), 2);
    QVERIFY(m.isSelf());

    // The data array holds a bare number beside the one member object. The number is skipped,
    // leaving one member.
    const QJsonArray data = QJsonDocument::fromJson(R"([{"email": "a@x.az", "has_mailbox": false}, 3])").array();
    // With no meta value, mailboxes reads "unavailable". Counts are not known, no owner session is
    // asked for, and the members still count as linked.
    const CompanyMembers noMeta = CompanyMembers::parse(data, QJsonValue());
    QCOMPARE(noMeta.members().size(), 1);
    QCOMPARE(noMeta.members()[0].hasMailbox(), std::optional<bool>(false));
    QCOMPARE(noMeta.mailboxes(), QStringLiteral("unavailable"));
    QVERIFY(!noMeta.mailboxesKnown() && !noMeta.ownerSessionNeeded() && noMeta.linked());

    // mailbox_count is a real here, and 3.9 truncates to 3. The same count as text throws
    // FormatError two lines down.
    const CompanyMembers ok = CompanyMembers::parse(data, obj(R"({"mailboxes": "ok", "mailbox_count": 3.9})"));
    QVERIFY(ok.mailboxesKnown());
    QCOMPARE(ok.mailboxCount(), 3);
    QVERIFY(!CompanyMembers::parse(data, obj(R"({"mailboxes": "not_linked"})")).linked());
    QVERIFY(CompanyMembers::parse(data, obj(R"({"mailboxes": "owner_session"})")).ownerSessionNeeded());
    QVERIFY_THROWS_EXCEPTION(FormatError, CompanyMembers::parse(data, obj(R"({"mailbox_count": "3"})")));
    // Data that is an object rather than an array is rejected with FormatError.
    QVERIFY_THROWS_EXCEPTION(FormatError, CompanyMembers::parse(QJsonObject(), QJsonValue()));
}

void TestRecords::invoice()
{
    const CorvanaInvoice i = CorvanaInvoice::parse(fixture("company.json", "invoice"));
    QCOMPARE(i.id(), 881);
    QVERIFY(i.isPaid() && !i.isUnpaid() && !i.isCancelled());
    // Money counts ten-thousandths, as moneySums shows, so 125000 units is 12.5.
    QCOMPARE(i.total(), Money::fromUnits(125000));
    QCOMPARE(i.number(), std::optional<QString>(QStringLiteral("20240017")));
    QCOMPARE(i.subtotal(), std::optional<Money>(Money::fromUnits(100000)));
    QVERIFY(!i.tax()); // text is not a real number
    QCOMPARE(i.items().size(), 3);
    QCOMPARE(i.items()[0].amount(), Money::fromUnits(100000)); // total_amount wins
    QCOMPARE(i.items()[1].description(), QStringLiteral("5"));
    QCOMPARE(i.items()[1].amount(), Money::fromUnits(25000)); // falls back to amount
    QCOMPARE(i.items()[2].amount(), Money()); // total_amount present but unreadable
    // An empty invoice has a zero total and no number, and parsing it must not throw.
    QCOMPARE(CorvanaInvoice::parse({}).total(), Money());
    QVERIFY(!CorvanaInvoice::parse({}).number());
}

// Each row gives a JSON value, the exact text of the stored amount (empty when it is rejected) and
// the shown text. Amounts are stored to four decimals and shown with two unless they are whole.
// Text input may be padded or use an exponent. Empty text, trailing junk, a bare point, booleans
// and null are not amounts.
void TestRecords::money_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<QString>("exact"); // empty: not an amount
    QTest::addColumn<QString>("shown");
    auto row = [](const char *name, QJsonValue v, const char *exact, const char *shown) {
        QTest::newRow(name) << v << QString::fromUtf8(exact) << QString::fromUtf8(shown);
    };
    row("whole", 12, "12", "12");
    row("half", 12.5, "12.5", "12.50");
    // 9.999 is kept exactly at four decimals, but shown with two it rounds up to 10.00.
    row("rounds up to whole", 9.999, "9.999", "10.00");
    // As a double, 1.005 sits just below 1.005. Rounding by its decimal text instead gives 1.01,
    // where rounding the binary value would give 1.00.
    row("1.005 by its decimal text", 1.005, "1.005", "1.01");
    row("0.70", 0.7, "0.7", "0.70");
    row("negative", -4.9, "-4.9", "-4.90");
    row("numeric text", QStringLiteral(" 4.90 "), "4.9", "4.90");
    row("text with exponent", QStringLiteral("2.5e-3"), "0.0025", "0.00");
    // 0.00005 is half of the fourth decimal and rounds up to 0.0001. It is still too small to show
    // at two places, so it shows as 0.00.
    row("fifth decimal rounds", QStringLiteral("0.00005"), "0.0001", "0.00");
    // 1e-9 rounds to zero units, and a whole zero shows as "0".
    row("tiny number", 1e-9, "0", "0");
    row("large", 123456789012.0, "123456789012", "123456789012");
    // 1e300 in ten-thousandths would overflow qint64, so the amount is rejected instead of
    // clamped.
    row("out of range", 1e300, "", "");
    row("not a number text", QStringLiteral("n/a"), "", "");
    row("empty text", QStringLiteral(""), "", "");
    row("trailing junk", QStringLiteral("12abc"), "", "");
    row("bare point", QStringLiteral("."), "", "");
    row("boolean", true, "", "");
    row("null", QJsonValue(), "", "");
}

void TestRecords::money()
{
    QFETCH(QJsonValue, json);
    QFETCH(QString, exact);
    QFETCH(QString, shown);
    const std::optional<Money> m = Money::fromJson(json);
    // An amount must be produced exactly when the exact column is non-empty. Rejected rows stop
    // here.
    QCOMPARE(m.has_value(), !exact.isEmpty());
    if (!m)
        return;
    QCOMPARE(m->exactText(), exact);
    QCOMPARE(m->text(), shown);
}

void TestRecords::moneySums()
{
    // In binary fractions 0.20 + 0.70 + 0.10 is 0.9999999999999999 and shows as "1.00".
    Money sum;
    // Each addend becomes whole units before it is added: 2000 + 7000 + 1000 = 10000 units,
    // exactly 1. It is therefore whole and shows as "1".
    for (double d : {0.2, 0.7, 0.1})
        sum += *Money::fromJson(d);
    QCOMPARE(sum.text(), QStringLiteral("1"));
    QVERIFY(sum.isWhole() && sum.isPositive());
    // Taking 10000 units away from the sum leaves exactly zero, which confirms there are 10000
    // units to one.
    QCOMPARE((sum - Money::fromUnits(10000)).isZero(), true);
    // The ends of the range hold instead of wrapping.
    const Money top = Money::fromUnits(std::numeric_limits<qint64>::max());
    // Sums at the top of the range saturate: max plus one unit stays max.
    QCOMPARE(top + Money::fromUnits(1), top);
    QVERIFY(Money::fromUnits(std::numeric_limits<qint64>::min()).text().startsWith(u'-'));
}

// Both space-separated and ISO T forms are read. Dates from 1970 onward are kept, while 1969, year
// 1 and the all-zero date are dropped as no paid date.
void TestRecords::paidDate_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("kept");
    QTest::newRow("2024") << "2024-05-02 10:00:00" << true;
    QTest::newRow("1970") << "1970-01-01T12:00:00Z" << true;
    QTest::newRow("1969") << "1969-12-31 10:00:00" << false;
    QTest::newRow("year 1") << "0001-01-01 00:00:00" << false;
    QTest::newRow("zero date") << "0000-00-00 00:00:00" << false;
}

void TestRecords::paidDate()
{
    QFETCH(QString, paid);
    QFETCH(bool, kept);
    QJsonObject o = fixture("company.json", "invoice");
    // Only paid_date is replaced, so every other field of the real invoice fixture still parses as
    // usual.
    o["paid_date"] = paid;
    QCOMPARE(bool(CorvanaInvoice::parse(o).paidDate()), kept);
}

void TestRecords::package()
{
    const CorvanaPackage p = CorvanaPackage::parse(fixture("company.json", "package"));
    // title falls back to the package's name field when no title is given.
    QCOMPARE(p.title(), QStringLiteral("Business")); // "name" when no "title"
    QCOMPARE(p.disk(), std::optional<qint64>(10240));
    QCOMPARE(p.categoryId(), std::optional<qint64>(3));
    QVERIFY(p.popular());
    QVERIFY(p.monthly());
    QCOMPARE(p.monthly()->id(), 2); // the later monthly price of time 1
    QCOMPARE(p.monthly()->amount(), Money::fromUnits(45000));
    QCOMPARE(p.yearly()->id(), 4);
    QCOMPARE(p.diskLabel(), QStringLiteral("10"));

    QJsonObject o = fixture("company.json", "package");
    // The price list is replaced by a single month-period price with time 12. Such a price is
    // picked as neither monthly nor yearly, which shows that both period and time decide the
    // choice.
    o["prices"] = QJsonArray{QJsonObject{{"id", 3}, {"period", "month"}, {"time", 12}, {"amount", 50}}};
    const CorvanaPackage noPrice = CorvanaPackage::parse(o);
    QVERIFY(!noPrice.monthly() && !noPrice.yearly());
}

// Only a JSON whole number or a text of plain digits gives a limit. Signs, spaces, reals,
// "unlimited", overflowing digits and null give none.
void TestRecords::mailboxLimit_data()
{
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QVariant>("limit");
    QTest::newRow("text digits") << QByteArray(R"("25")") << QVariant(25LL);
    QTest::newRow("number") << QByteArray("25") << QVariant(25LL);
    QTest::newRow("unlimited") << QByteArray(R"("unlimited")") << QVariant();
    QTest::newRow("real") << QByteArray("25.5") << QVariant();
    QTest::newRow("negative") << QByteArray(R"("-5")") << QVariant();
    QTest::newRow("spaces") << QByteArray(R"(" 25")") << QVariant();
    QTest::newRow("overflow") << QByteArray(R"("99999999999999999999")") << QVariant();
    QTest::newRow("null") << QByteArray("null") << QVariant();
}

void TestRecords::mailboxLimit()
{
    QFETCH(QByteArray, email);
    QFETCH(QVariant, limit);
    // The email value is spliced raw into the limits object, so string rows carry their own
    // quotes.
    const CorvanaPackage p = CorvanaPackage::parse(obj(("{\"limits\": {\"email\": " + email + "}}").constData()));
    // The optional is compared through QVariant, with absent as an invalid QVariant. qlonglong
    // matches the 25LL the rows store.
    QCOMPARE(p.mailboxLimit() ? QVariant(qlonglong(*p.mailboxLimit())) : QVariant(), limit);
}

// The rows include both multiples of 1024 (10240 gives 10, 2048 gives 2) and multiples of 1000
// (5000 gives 5, 1500 gives 1.5, 500 gives 0.5). 300 gives "0", and 0 MB gives an empty label.
void TestRecords::diskLabel_data()
{
    QTest::addColumn<qint64>("mb");
    QTest::addColumn<QString>("label");
    QTest::newRow("10240") << qint64(10240) << "10";
    QTest::newRow("51200") << qint64(51200) << "50";
    QTest::newRow("2048") << qint64(2048) << "2";
    QTest::newRow("1500") << qint64(1500) << "1.5";
    QTest::newRow("500") << qint64(500) << "0.5";
    QTest::newRow("300") << qint64(300) << "0";
    QTest::newRow("5000") << qint64(5000) << "5";
    QTest::newRow("20480") << qint64(20480) << "20";
    QTest::newRow("0") << qint64(0) << "";
}

void TestRecords::diskLabel()
{
    QFETCH(qint64, mb);
    QFETCH(QString, label);
    // Only disk is set through Fields. Every other package field keeps its default.
    QCOMPARE(CorvanaPackage(CorvanaPackage::Fields{.disk = mb}).diskLabel(), label);
}

void TestRecords::usage()
{
    const ServiceUsage u = ServiceUsage::parse(fixture("company.json", "usage"));
    QCOMPARE(u.diskRatio(), std::optional<double>(1.0)); // 600 of 500, clamped
    QVERIFY(u.suspended());
    // The ratio is used over limit, for example 250 / 1000 = 0.25. A missing limit or a limit of
    // zero gives no ratio, which avoids a division by zero.
    QCOMPARE(ServiceUsage::parse(obj(R"({"disk_used_mb": 250, "disk_limit_mb": 1000})")).diskRatio(), std::optional<double>(0.25));
    QVERIFY(!ServiceUsage::parse(obj(R"({"disk_used_mb": 250})")).diskRatio());
    QVERIFY(!ServiceUsage::parse(obj(R"({"disk_used_mb": 250, "disk_limit_mb": 0})")).diskRatio());
}

// In every row a field has the wrong JSON type. Unlike missing or null fields, these must throw
// FormatError, including when the bad value is nested, as with a group color inside groups.
void TestRecords::formatFailures_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("staff name") << "StaffMember" << QByteArray(R"({"name": []})");
    QTest::newRow("peer last_message") << "ChatPeer" << QByteArray(R"({"last_message": 5})");
    QTest::newRow("message audio_url") << "ChatMessage" << QByteArray(R"({"audio_url": true})");
    QTest::newRow("pair a not an object") << "ChatPair" << QByteArray(R"({"a": "x@y.az"})");
    QTest::newRow("pair name") << "ChatPair" << QByteArray(R"({"b": {"name": 3}})");
    QTest::newRow("todo status") << "TodoItem" << QByteArray(R"({"status": 2})");
    QTest::newRow("todo priority") << "TodoItem" << QByteArray(R"({"priority": true})");
    QTest::newRow("todo checklist") << "TodoItem" << QByteArray(R"({"checklist": {}})");
    QTest::newRow("board groups") << "TaskBoard" << QByteArray(R"({"groups": "a"})");
    QTest::newRow("group color") << "TaskBoard" << QByteArray(R"({"groups": [{"color": 255}]})");
    QTest::newRow("member name") << "CompanyMember" << QByteArray(R"({"name": 1})");
    QTest::newRow("analytics members") << "CompanyAnalytics" << QByteArray(R"({"members": {}})");
    QTest::newRow("analytics hours") << "CompanyAnalytics" << QByteArray(R"({"hours": {"hour": 1}})");
    QTest::newRow("invoice items") << "CorvanaInvoice" << QByteArray(R"({"items": 1})");
    QTest::newRow("invoice summary") << "CorvanaInvoice" << QByteArray(R"({"summary": 1})");
    QTest::newRow("package prices") << "CorvanaPackage" << QByteArray(R"({"prices": {"id": 1}})");
    QTest::newRow("person load email") << "PersonLoad" << QByteArray(R"({"email": 1})");
}

void TestRecords::formatFailures()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    // obj reads the row's JSON text once, and every parser below takes it by reference.
    const QJsonObject o = obj(json.constData());
    const QHash<QString, std::function<void()>> parsers{
        {"Contact", [&] { Contact::parse(o); }},
        {"StaffMember", [&] { StaffMember::parse(o); }},
        {"ChatPeer", [&] { ChatPeer::parse(o); }},
        {"ChatMessage", [&] { ChatMessage::parse(o); }},
        {"ChatPair", [&] { ChatPair::parse(o); }},
        {"TodoItem", [&] { TodoItem::parse(o); }},
        {"TaskBoard", [&] { TaskBoard::parse(o); }},
        {"CompanyMember", [&] { CompanyMember::parse(o); }},
        {"CompanyAnalytics", [&] { CompanyAnalytics::parse(o); }},
        {"CorvanaInvoice", [&] { CorvanaInvoice::parse(o); }},
        {"CorvanaPackage", [&] { CorvanaPackage::parse(o); }},
        {"PersonLoad", [&] { PersonLoad::parse(o); }},
    };
    // The name is checked first because QHash::operator[] on a missing key would insert an empty
    // std::function. Calling that throws std::bad_function_call rather than FormatError, so a
    // misspelled record name in a row would otherwise fail in a confusing way.
    QVERIFY(parsers.contains(record));
    QVERIFY_THROWS_EXCEPTION(FormatError, parsers[record]());
}

// ---- QML ---------------------------------------------------------------------

void TestRecords::readableFromQml()
{
    // The records are handed to a bare QJSEngine with toScriptValue and read back by script. This
    // checks property names, nested lists, date conversion, absent optionals and how enums appear.
    QJSEngine engine;
    const MessageSummary s = MessageSummary::parse(fixture("mail.json", "summary_full"));
    const TodoItem t = TodoItem::parse(fixture("tasks.json", "todo"));
    const CompanyAnalytics a = CompanyAnalytics::parse(fixture("company.json", "analytics"));
    engine.globalObject().setProperty("summary", engine.toScriptValue(s));
    engine.globalObject().setProperty("todo", engine.toScriptValue(t));
    engine.globalObject().setProperty("report", engine.toScriptValue(a));
    // toVariantList turns a list of records into script-readable rows. The second row is a copy
    // with isUnread switched off.
    engine.globalObject().setProperty("rows", engine.toScriptValue(toVariantList(QList<MessageSummary>{s, s.copyWith({.isUnread = false})})));

    // All values are joined with '|' into one string, so a single list comparison checks every
    // property in order.
    const QJSValue r = engine.evaluate(R"([
        summary.key, summary.from.display, summary.to.length, summary.to[1].email,
        summary.date instanceof Date, summary.date.getTime(), summary.size, summary.isUnread,
        summary.from.name, summary.attachments[0].mime,
        todo.status, todo.priority, todo.assignees[1].name, todo.checklistDone, todo.doneAt === undefined,
        report.hours.length, report.hours[7].received, report.today.sent, report.series[0].received,
        rows.length, rows[1].isUnread
    ].join('|'))");
    // On a script error the result's text carries the exception message, which QVERIFY2 prints.
    QVERIFY2(!r.isError(), qPrintable(r.toString()));
    const QStringList parts = r.toString().split(u'|');
    // Enums reach script as bare wire names such as "stuck", not the Type.value form of toString.
    // The date arrives as a real Date whose getTime gives milliseconds since the epoch, and an
    // absent doneAt reads as undefined.
    const QStringList expected{
        "7:1042", "Ayla Mammadova", "2", "boss@example.az",
        "true", "1714557600000", "20480", "true",
        "Ayla Mammadova", "application/pdf",
        "stuck", "urgent", "b@example.az", "1", "true",
        "24", "2", "2", "3",
        "2", "false"};
    QCOMPARE(parts, expected);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which is enough for QJSEngine. The
// moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
