// Paging, mail records, and account / company-session records.

#include "Fixtures.h"

#include "core/api/models/AccountRecords.h"
#include "core/api/models/MailRecords.h"
#include "core/api/models/Paging.h"

#include <QJsonArray>

using namespace sovra;

// Test slots for the record types of Paging, MailRecords and AccountRecords. Most inputs come from
// JSON fixtures under data/ through fixture(), or from inline text through obj().
class TestMailRecords : public QObject
{
    Q_OBJECT
private slots:
    // paging
    void pageMeta_data();
    void pageMeta();
    void pagedFromEnvelope();
    // mail
    void summaryFromServerRow();
    void emptyMapsGiveDefaults();
    void summaryReadsAlikeWhateverItsWidth();
    void summaryKnownKeysAmongOthers_data();
    void summaryKnownKeysAmongOthers();
    void addresses_data();
    void addresses();
    void detailFieldsAndHeaders();
    void headerIds_data();
    void headerIds();
    void copyWithFlags();
    void folders();
    void draft();
    void scheduledStatus_data();
    void scheduledStatus();
    void writeResult();
    void formatFailures_data();
    void formatFailures();
    // account and company session
    void accountInfo();
    void sessionValidity_data();
    void sessionValidity();
    void sessionRoundTrip();
    void coManagerAndCopy();
    void domainsAndTwoStep();
};

// ---- paging ------------------------------------------------------------------

void TestMailRecords::pageMeta_data()
{
    // PageMeta reads its integers like json::toInt. Text "25" and real 25.7 both give 25 per page,
    // while "25 items" falls back to the default 50. hasMore is page < last_page with both read
    // from number or text: page 2 of 3 is true, 3 of 3 is false.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<bool>("hasMore");
    QTest::newRow("empty") << QByteArray("{}") << qint64(50) << false;
    QTest::newRow("per_page text") << QByteArray(R"({"per_page": "25"})") << qint64(25) << false;
    QTest::newRow("per_page real") << QByteArray(R"({"per_page": 25.7})") << qint64(25) << false;
    QTest::newRow("per_page words") << QByteArray(R"({"per_page": "25 items"})") << qint64(50) << false;
    QTest::newRow("more pages") << QByteArray(R"({"page": "2", "last_page": 3})") << qint64(50) << true;
    QTest::newRow("last page") << QByteArray(R"({"page": 3, "last_page": "3"})") << qint64(50) << false;
}

void TestMailRecords::pageMeta()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, perPage);
    QFETCH(bool, hasMore);
    const PageMeta meta = PageMeta::parse(obj(json.constData()));
    QCOMPARE(meta.perPage(), perPage);
    QCOMPARE(meta.hasMore(), hasMore);
    // Only the empty-object row checks the other defaults: page 1, total 0, last page 1, no folder
    // or folder id, not truncated.
    if (json == "{}") {
        QCOMPARE(meta.page(), 1);
        QCOMPARE(meta.total(), 0);
        QCOMPARE(meta.lastPage(), 1);
        QVERIFY(!meta.folder() && !meta.folderId());
        QVERIFY(!meta.truncated());
    }
}

void TestMailRecords::pagedFromEnvelope()
{
    // The data array mixes non-object entries with two rows. In meta, total is text and truncated
    // is a JSON boolean.
    const QJsonObject env = obj(R"({
        "data": [1, {"uid": 5, "folder_id": "INBOX"}, null, "x", {"uid": 6, "folder_id": "INBOX"}],
        "meta": {"page": 1, "last_page": 2, "total": "61", "folder_id": "INBOX", "truncated": true}})");
    // fromEnvelope parses only the object entries of data as MessageSummary, so uids 5 and 6
    // survive. hasMore comes from page 1 < last_page 2, and total comes from the meta text "61".
    const auto page = Paged<MessageSummary>::fromEnvelope(env["data"], env["meta"]);
    QCOMPARE(page.items().size(), 2);
    QCOMPARE(page.items()[0].uid(), 5);
    QCOMPARE(page.items()[1].uid(), 6);
    QVERIFY(page.hasMore());
    QCOMPARE(page.total(), 61);
    QCOMPARE(page.meta()->folderId(), std::optional<QString>(QStringLiteral("INBOX")));
    QVERIFY(page.meta()->truncated());

    // Without meta the caller counts the items; raw maps stay as they are.
    const auto raw = Paged<QJsonObject>::fromEnvelope(env["data"], QJsonValue());
    QVERIFY(!raw.meta());
    QCOMPARE(raw.total(), 2);
    QVERIFY(!raw.hasMore());
    QCOMPARE(raw.items()[1].value("uid").toInt(), 6);

    // A data value that is not an array throws FormatError, and so does a meta "folder" holding a
    // number.
    QVERIFY_THROWS_EXCEPTION(FormatError, Paged<MessageSummary>::fromEnvelope(QJsonObject(), QJsonValue()));
    QVERIFY_THROWS_EXCEPTION(FormatError, PageMeta::parse(obj(R"({"folder": 3})")));
}

// ---- mail --------------------------------------------------------------------

void TestMailRecords::summaryFromServerRow()
{
    // key() joins the folder id and uid with a colon ("7:1042"). The date is converted to Baku
    // local time, so 10:00Z reads as 14:00 with a +4 h offset.
    const MessageSummary s = MessageSummary::parse(fixture("mail.json", "summary_full"));
    QCOMPARE(s.uid(), 1042);
    QCOMPARE(s.folderId(), QStringLiteral("7"));
    QCOMPARE(s.key(), QStringLiteral("7:1042"));
    QCOMPARE(s.subject(), QStringLiteral("Quarterly report"));
    QVERIFY(s.from());
    QCOMPARE(s.from()->email(), QStringLiteral("ayla@example.az"));
    QCOMPARE(s.from()->display(), QStringLiteral("Ayla Mammadova"));
    QCOMPARE(s.to().size(), 2);
    QCOMPARE(s.to()[1].email(), QStringLiteral("boss@example.az"));
    QCOMPARE(utcText(s.date()), QStringLiteral("2024-05-01T10:00:00.000Z"));
    QCOMPARE(s.date()->offsetFromUtc(), 4 * 3600);
    QCOMPARE(s.date()->time(), QTime(14, 0)); // Asia/Baku
    QCOMPARE(s.size(), std::optional<qint64>(20480));
    QVERIFY(s.isUnread());
    QVERIFY(!s.isStarred()); // the text true is not a flag
    QVERIFY(!s.isAnswered()); // nor the number 1
    QVERIFY(s.hasAttachments());
    QCOMPARE(s.attachmentCount(), 2);
    QCOMPARE(s.threadCount(), 3);
    QCOMPARE(s.attachments().size(), 1);
    QCOMPARE(s.attachments()[0].id(), QStringLiteral("2"));
    QCOMPARE(s.attachments()[0].size(), std::optional<qint64>(1024));
}

void TestMailRecords::emptyMapsGiveDefaults()
{
    // An empty object parses without error. uid is 0 and the key is ":0", an empty folder id
    // joined to the uid. threadCount defaults to 1, and optional fields are empty.
    const MessageSummary s = MessageSummary::parse({});
    QCOMPARE(s.uid(), 0);
    QCOMPARE(s.key(), QStringLiteral(":0"));
    QCOMPARE(s.threadCount(), 1);
    QVERIFY(!s.from() && !s.date() && !s.size());
    QVERIFY(s.to().isEmpty() && s.attachments().isEmpty());

    const MessageDetail d = MessageDetail::parse({});
    QCOMPARE(d.threadCount(), 1);
    QVERIFY(!d.bodyHtml() && !d.messageId() && d.references().isEmpty());

    const Attachment a = Attachment::parse({});
    // An attachment without an id gets the id text "null"; Folder does the same below.
    QCOMPARE(a.id(), QStringLiteral("null"));
    QVERIFY(!a.kind() && !a.size());

    const ScheduledMessage sm = ScheduledMessage::parse({});
    // An empty status counts as not open.
    QCOMPARE(sm.status(), QString());
    QVERIFY(!sm.isOpen() && !sm.message() && !sm.sendAt());
}

void TestMailRecords::summaryReadsAlikeWhateverItsWidth()
{
    // Narrow rows (ids and flags) walk their keys, rows wider than the record
    // are read by lookups: both give the same record.
    const QJsonObject narrow = obj(R"({"uid": "17", "is_unread": true, "thread_count": 0.5, "to": ["a@x.az"]})");
    // Twenty unknown keys make the wide row larger than the record's key set, which sends it down
    // the lookup path instead of the key walk.
    QJsonObject wide = narrow;
    for (int i = 0; i < 20; ++i)
        wide.insert(QStringLiteral("extra_%1").arg(i), i);
    for (const QJsonObject &o : {narrow, wide}) {
        const MessageSummary s = MessageSummary::parse(o);
        QCOMPARE(s.uid(), 17);
        QVERIFY(s.isUnread() && !s.isStarred());
        QCOMPARE(s.threadCount(), 0);
        QCOMPARE(s.to().size(), 1);
        QCOMPARE(s.attachmentCount(), 0);
        QVERIFY(!s.date() && !s.from());
    }
    // Attachments as text in the wide row, or as a number in a narrow row, both throw. Both
    // reading paths check types.
    QJsonObject badWide = wide;
    badWide.insert("attachments", "x");
    QVERIFY_THROWS_EXCEPTION(FormatError, MessageSummary::parse(badWide));
    QVERIFY_THROWS_EXCEPTION(FormatError, MessageSummary::parse(obj(R"({"attachments": 1})")));
}

void TestMailRecords::summaryKnownKeysAmongOthers_data()
{
    // Keys the record does not know, placed before, between and after the
    // known ones in key order: prefixes and extensions of known keys, capitals,
    // non-ASCII and the empty key. None may hide or replace a known field.
    QTest::addColumn<QStringList>("others");
    QTest::newRow("none") << QStringList();
    // Each set of keys lands next to known keys in sort order. In "between every pair", each entry
    // sorts just after one known key, e.g. "datf" after "date" and "uie" after "uid". The empty
    // key sorts before all keys.
    QTest::newRow("prefixes of known keys") << QStringList{"dat", "fold", "is_", "u", "t", "a"};
    QTest::newRow("known keys extended") << QStringList{"date_", "folder_idx", "uid2", "to_", "subjects", "size0"};
    QTest::newRow("before all, after all") << QStringList{"", " ", "A", "UID", "zz", "~"};
    QTest::newRow("non-ASCII") << QStringList{QStringLiteral("d\u00e1te"), QStringLiteral("\u00fcid"), QStringLiteral("\u4e2d"), QStringLiteral("to\u00e9")};
    QTest::newRow("between every pair")
        << QStringList{"attachment_counu", "attachmentt", "datf", "folder_ic", "fron", "is_answerf", "snippeu", "thread_counu", "tp", "uie"};
}

void TestMailRecords::summaryKnownKeysAmongOthers()
{
    QFETCH(QStringList, others);
    const QJsonObject known = obj(R"({"uid": 48001, "folder_id": "INBOX", "folder": "Inbox", "subject": "Hi",
        "snippet": "Hello", "from": {"name": "Ayla", "email": "a@x.az"}, "to": ["b@x.az", {"email": "c@x.az"}],
        "date": "2024-05-01T10:00:00+02:00", "size": "2048", "is_unread": true, "is_starred": true,
        "is_answered": true, "is_draft": true, "has_attachments": true, "attachment_count": 1,
        "thread_count": 3, "attachments": [{"id": 2, "name": "r.pdf"}]})");
    QJsonObject mixed = known;
    for (const QString &k : others)
        mixed.insert(k, QStringLiteral("other"));
    // The size check proves that no unknown key overwrote a known one, so every known field is
    // still present.
    QCOMPARE(mixed.size(), known.size() + others.size());
    const MessageSummary a = MessageSummary::parse(known);
    const MessageSummary b = MessageSummary::parse(mixed);
    QCOMPARE(b.uid(), 48001);
    QCOMPARE(b.key(), a.key());
    QCOMPARE(b.folder(), QStringLiteral("Inbox"));
    QCOMPARE(b.subject(), QStringLiteral("Hi"));
    QCOMPARE(b.snippet(), QStringLiteral("Hello"));
    QCOMPARE(b.from() ? b.from()->email() : QString(), QStringLiteral("a@x.az"));
    QCOMPARE(b.to().size(), 2);
    // "+02:00" is applied, so 10:00 at +2 h is 08:00Z.
    QCOMPARE(utcText(b.date()), QStringLiteral("2024-05-01T08:00:00.000Z"));
    QCOMPARE(b.size(), std::optional<qint64>(2048));
    QVERIFY(b.isUnread() && b.isStarred() && b.isAnswered() && b.isDraft() && b.hasAttachments());
    QCOMPARE(b.attachmentCount(), 1);
    QCOMPARE(b.threadCount(), 3);
    QCOMPARE(b.attachments().size(), 1);
    QCOMPARE(b.attachments().first().id(), QStringLiteral("2"));
}

// An empty email column means parse must return none. An invalid name column means the address has
// no name at all, as opposed to an empty one.
void TestMailRecords::addresses_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("email"); // empty: no address
    QTest::addColumn<QVariant>("name"); // invalid: no name
    QTest::addColumn<QString>("display");
    // A plain text address is trimmed as a whole and used as the email; a name in angle-bracket
    // form is not pulled out of it.
    QTest::newRow("text is only trimmed, never split")
        << QByteArray(R"("  Ayla <ayla@x.az>  ")") << "Ayla <ayla@x.az>" << QVariant() << "Ayla <ayla@x.az>";
    QTest::newRow("object") << QByteArray(R"({"email": " a@x.az ", "name": " Ayla "})") << "a@x.az" << QVariant("Ayla") << "Ayla";
    // A blank name is trimmed to an empty but present name, and display() then falls back to the
    // email.
    QTest::newRow("blank name becomes empty text")
        << QByteArray(R"({"email": "a@x.az", "name": "   "})") << "a@x.az" << QVariant(QString("")) << "a@x.az";
    QTest::newRow("null name") << QByteArray(R"({"email": "a@x.az", "name": null})") << "a@x.az" << QVariant() << "a@x.az";
    // A blank email gives none before the name is checked. The number 5 as a name, which throws
    // when the email is valid (see formatFailures), is ignored here.
    QTest::newRow("empty email, whatever the name") << QByteArray(R"({"email": "  ", "name": 5})") << "" << QVariant() << "";
    QTest::newRow("blank text") << QByteArray(R"("   ")") << "" << QVariant() << "";
    QTest::newRow("number") << QByteArray("42") << "" << QVariant() << "";
    QTest::newRow("array") << QByteArray(R"(["a@x.az"])") << "" << QVariant() << "";
}

void TestMailRecords::addresses()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, email);
    QFETCH(QVariant, name);
    QFETCH(QString, display);
    // The value is wrapped in an array because fromJson needs a top-level container, and a bare
    // string or number would not parse.
    const QJsonValue v = QJsonDocument::fromJson("[" + json + "]").array().at(0);
    const auto a = MailAddress::parse(v);
    QCOMPARE(bool(a), !email.isEmpty());
    if (!a)
        return;
    QCOMPARE(a->email(), email);
    QCOMPARE(a->name() ? QVariant(*a->name()) : QVariant(), name);
    QCOMPARE(a->display(), display);
}

void TestMailRecords::detailFieldsAndHeaders()
{
    const MessageDetail d = MessageDetail::parse(fixture("mail.json", "detail"));
    QCOMPARE(d.key(), QStringLiteral("INBOX:77"));
    QCOMPARE(d.from()->email(), QStringLiteral("Ayla Mammadova <ayla@example.az>"));
    QVERIFY(!d.from()->name());
    // The kept recipient has an empty but present name, so display() shows its email.
    QCOMPARE(d.to().size(), 1); // empty email object and blank text dropped
    QCOMPARE(d.to()[0].name(), std::optional<QString>(QString("")));
    QCOMPARE(d.to()[0].display(), QStringLiteral("kamran@example.az"));
    QVERIFY(d.cc().isEmpty()); // not an array: empty, no failure
    QCOMPARE(d.replyTo().size(), 1);
    QCOMPARE(utcText(d.date()), QStringLiteral("2024-05-01T10:30:00.000Z"));
    QCOMPARE(d.bodyHtml(), std::optional<QString>(QStringLiteral("<p>Hi</p>")));
    QVERIFY(!d.bodyPlain());
    QVERIFY(d.needsLightBg() && d.hasRemoteImages() && !d.remoteImagesAllowed());
    QCOMPARE(d.thread().size(), 1);
    QVERIFY(d.thread()[0].isUnread());

    const QList<Attachment> visible = d.visibleAttachments();
    QCOMPARE(visible.size(), 2); // the empty content id counts as none
    // The second visible attachment has no id and shows as "null"; an attachment without an id is
    // still listed.
    QCOMPARE(visible[0].id(), QStringLiteral("a2"));
    QCOMPARE(visible[1].id(), QStringLiteral("null"));

    QCOMPARE(d.messageId(), std::optional<QString>(QStringLiteral("abc@mail.example.az")));
    QCOMPARE(d.references(), QStringList({"r1@x.az", "r2@x.az"}));
}

void TestMailRecords::headerIds_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QStringList>("references");
    // message_id keeps only the first bracketed id, without its brackets. references collect every
    // bracketed id, skipping commas and loose words.
    QTest::newRow("bracketed ids, comma, word")
        << QByteArray(R"({"message_id": "<a@x.az>, word <b@x.az>", "references": "<a@x.az>, word <b@x.az>"})")
        << "a@x.az" << QStringList{"a@x.az", "b@x.az"};
    QTest::newRow("no headers") << QByteArray() << "" << QStringList();
    QTest::newRow("headers not an object") << QByteArray(R"("Message-ID: <a@b>")") << "" << QStringList();
    QTest::newRow("ids not text") << QByteArray(R"({"message_id": ["<a@b>"], "references": 5})") << "" << QStringList();
    // Only the outer pair of angle brackets is removed, so "<<a@b>>" gives "<a@b>".
    QTest::newRow("only one bracket pair removed")
        << QByteArray(R"({"message_id": "<<a@b>>"})") << "<a@b>" << QStringList();
}

void TestMailRecords::headerIds()
{
    QFETCH(QByteArray, headers);
    QFETCH(QString, messageId);
    QFETCH(QStringList, references);
    // The "no headers" row leaves out the "headers" key entirely, instead of setting it to null.
    const QByteArray text = headers.isEmpty() ? QByteArray("{}") : "{\"headers\": " + headers + "}";
    const MessageDetail d = MessageDetail::parse(obj(text.constData()));
    QCOMPARE(d.messageId().value_or(QString()), messageId);
    QCOMPARE(d.references(), references);
}

void TestMailRecords::copyWithFlags()
{
    const MessageSummary s = MessageSummary::parse(fixture("mail.json", "summary_full"));
    // copyWith takes a struct of optional flags set by designated initializers. Flags left out
    // keep the source's values, and the source record is not changed.
    const MessageSummary starred = s.copyWith({.isStarred = true});
    QVERIFY(starred.isStarred());
    QVERIFY(starred.isUnread()); // omitted flag kept
    QCOMPARE(starred.key(), s.key());
    QCOMPARE(starred.to().size(), 2);
    QVERIFY(!s.isStarred()); // the original is unchanged
    // Clearing unread leaves starred as it was in the source (false).
    const MessageSummary read = s.copyWith({.isUnread = false});
    QVERIFY(!read.isUnread() && !read.isStarred());

    const MessageDetail d = MessageDetail::parse(fixture("mail.json", "detail"));
    const MessageDetail d2 = d.copyWith({.isStarred = true, .isUnread = true});
    QVERIFY(d2.isStarred() && d2.isUnread());
    QCOMPARE(d2.bodyHtml(), d.bodyHtml());
    QCOMPARE(d2.references(), d.references());
}

void TestMailRecords::folders()
{
    const Folder minimal = Folder::parse(fixture("mail.json", "folder_minimal"));
    // A folder without an id gets "null". selectable defaults to true, and the unread count and
    // slug stay empty.
    QCOMPARE(minimal.id(), QStringLiteral("null"));
    QVERIFY(minimal.selectable());
    QVERIFY(!minimal.unreadCount() && !minimal.slug());

    const Folder full = Folder::parse(fixture("mail.json", "folder_full"));
    QCOMPARE(full.id(), QStringLiteral("3"));
    QCOMPARE(full.slug(), std::optional<QString>(QStringLiteral("sent")));
    QCOMPARE(full.unreadCount(), std::optional<qint64>(4));
    QVERIFY(!full.selectable());
}

void TestMailRecords::draft()
{
    const DraftDetail d = DraftDetail::parse(fixture("mail.json", "draft"));
    QCOMPARE(d.uid(), 12);
    QCOMPARE(d.folderId(), std::optional<QString>(QStringLiteral("Drafts")));
    // A numeric subject is turned into its text "42". A missing body_html gives an empty QString
    // rather than none.
    QCOMPARE(d.subject(), QStringLiteral("42"));
    QCOMPARE(d.bodyHtml(), QString());
    QCOMPARE(d.bodyText(), QStringLiteral("Hello"));
    QCOMPARE(d.inReplyTo(), std::optional<QString>(QStringLiteral("<orig@x.az>")));
    QCOMPARE(d.references(), QStringList({" <r1@x.az> ", "<r2@x.az>"})); // text entries, untrimmed
    QCOMPARE(d.attachments()[0].kind(), std::optional<QString>(QStringLiteral("inline")));
    // A blank in_reply_to counts as none.
    QVERIFY(!DraftDetail::parse(obj(R"({"in_reply_to": "   "})")).inReplyTo());
}

// Rows give the status rules. isOpen holds for "pending", "sending" and "failed", and isFailed
// only for "failed". Matching is case-sensitive, so "Pending" is neither open nor failed.
void TestMailRecords::scheduledStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("failed");
    QTest::newRow("pending") << "pending" << true << false;
    QTest::newRow("sending") << "sending" << true << false;
    QTest::newRow("failed") << "failed" << true << true;
    QTest::newRow("sent") << "sent" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("case matters") << "Pending" << false << false;
}

void TestMailRecords::scheduledStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, open);
    QFETCH(bool, failed);
    // The same fixture is reused for every row, with only its status overwritten. The other
    // assertions check that the status does not affect the remaining fields.
    QJsonObject o = fixture("mail.json", "scheduled");
    o["status"] = status;
    const ScheduledMessage s = ScheduledMessage::parse(o);
    QCOMPARE(s.isOpen(), open);
    QCOMPARE(s.isFailed(), failed);
    QCOMPARE(s.id(), 9);
    QCOMPARE(s.draftUid(), 12);
    QCOMPARE(utcText(s.sendAt()), QStringLiteral("2024-06-01T09:00:00.000Z"));
    QVERIFY(!s.lastError()); // blank
    QCOMPARE(s.message()->subject(), QStringLiteral("Later"));
    QVERIFY(s.draftMissing());
    // A message value that is not an object gives no message rather than a FormatError.
    o["message"] = "not a map";
    QVERIFY(!ScheduledMessage::parse(o).message());
}

void TestMailRecords::writeResult()
{
    // scheduleCancelled is true only when the second value is an object whose "schedule_cancelled"
    // is JSON true. nullopt, text "x" and the text "true" all give false without throwing.
    QVERIFY(!MailWriteResult::parse(QJsonObject(), std::nullopt).scheduleCancelled());
    QVERIFY(!MailWriteResult::parse(QJsonValue(), QJsonValue("x")).scheduleCancelled());
    QVERIFY(!MailWriteResult::parse(QJsonValue(), obj(R"({"schedule_cancelled": "true"})")).scheduleCancelled());
    QVERIFY(MailWriteResult::parse(QJsonValue(), obj(R"({"schedule_cancelled": true})")).scheduleCancelled());
}

// Each row puts a known key with the wrong JSON type into one record, and that record's parse must
// throw FormatError. Nested records count too, such as an attachment's mime inside a summary or a
// "to" entry's name.
void TestMailRecords::formatFailures_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("folder slug") << "Folder" << QByteArray(R"({"slug": 1})");
    QTest::newRow("folder display_name") << "Folder" << QByteArray(R"({"display_name": {}})");
    QTest::newRow("attachment mime") << "Attachment" << QByteArray(R"({"mime": true})");
    QTest::newRow("attachment content_id") << "Attachment" << QByteArray(R"({"content_id": 3})");
    QTest::newRow("summary attachments") << "MessageSummary" << QByteArray(R"({"attachments": {"id": 1}})");
    QTest::newRow("summary nested mime") << "MessageSummary" << QByteArray(R"({"attachments": [{"mime": 1}]})");
    QTest::newRow("summary from email") << "MessageSummary" << QByteArray(R"({"from": {"email": 5}})");
    QTest::newRow("summary to name") << "MessageSummary" << QByteArray(R"({"to": [{"email": "a@b.az", "name": 5}]})");
    QTest::newRow("detail body_html") << "MessageDetail" << QByteArray(R"({"body_html": 1})");
    QTest::newRow("detail thread") << "MessageDetail" << QByteArray(R"({"thread": "x"})");
    QTest::newRow("draft folder_id") << "DraftDetail" << QByteArray(R"({"folder_id": 7})");
    QTest::newRow("draft references") << "DraftDetail" << QByteArray(R"({"references": "<a@b>"})");
    QTest::newRow("session jwt") << "CompanySession" << QByteArray(R"({"jwt": 5, "token": "t", "email": "e"})");
    QTest::newRow("session domains") << "CompanySession" << QByteArray(R"({"jwt": "j", "token": "t", "email": "e", "domains": {}})");
    QTest::newRow("domain plan") << "CompanyDomain" << QByteArray(R"({"plan": 3})");
    QTest::newRow("account name") << "AccountInfo" << QByteArray(R"({"account": {"name": 3}})");
    QTest::newRow("enrollment codes") << "TwoFactorEnrollment" << QByteArray(R"({"recovery_codes": "abc"})");
}

void TestMailRecords::formatFailures()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    const QJsonObject o = obj(json.constData());
    // Each record name maps to a lambda that parses o and discards the result. The lambdas capture
    // o by reference, which is valid because the map lives only in this slot.
    const QHash<QString, std::function<void()>> parsers{
        {"Folder", [&] { Folder::parse(o); }},
        {"Attachment", [&] { Attachment::parse(o); }},
        {"MessageSummary", [&] { MessageSummary::parse(o); }},
        {"MessageDetail", [&] { MessageDetail::parse(o); }},
        {"DraftDetail", [&] { DraftDetail::parse(o); }},
        {"CompanySession", [&] { CompanySession::parse(o); }},
        {"CompanyDomain", [&] { CompanyDomain::parse(o); }},
        {"AccountInfo", [&] { AccountInfo::parse(o); }},
        {"TwoFactorEnrollment", [&] { TwoFactorEnrollment::parse(o); }},
    };
    // A misspelt record name fails here with a clear message. Calling the empty std::function that
    // the lookup would return throws std::bad_function_call, not FormatError.
    QVERIFY(parsers.contains(record));
    QVERIFY_THROWS_EXCEPTION(FormatError, parsers[record]());
}

// ---- account and company session ---------------------------------------------

void TestMailRecords::accountInfo()
{
    const AccountInfo fromUser = AccountInfo::parse(fixture("account.json", "account_user_email"));
    QCOMPARE(fromUser.email(), QStringLiteral("ayla@example.az"));
    // A blank display name is skipped when choosing the label, so the next candidate shows.
    QCOMPARE(fromUser.label(), QStringLiteral("Info")); // blank display name skipped

    const AccountInfo full = AccountInfo::parse(fixture("account.json", "account_wins"));
    QCOMPARE(full.email(), QStringLiteral("box@example.az"));
    QCOMPARE(full.label(), QStringLiteral("Ayla M."));
    QCOMPARE(full.avatarUrl(), std::optional<QString>(QStringLiteral("https://x/a.png")));
    QVERIFY(full.company());
    QCOMPARE(full.company()->value("name").toString(), QStringLiteral("Acme"));

    const AccountInfo none = AccountInfo::parse(fixture("account.json", "account_none"));
    // With neither source present, the email and label are empty and there is no company.
    QCOMPARE(none.email(), QString());
    QCOMPARE(none.label(), QString());
    QVERIFY(!none.company());
}

// Rows give the validity rules. A session needs a non-empty token and email, plus either a
// non-empty jwt or co_manager set to JSON true. Failing that, parse returns none. An invalid
// session with malformed domains also gives none rather than throwing.
void TestMailRecords::sessionValidity_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("not an object") << QByteArray("[1]") << false;
    QTest::newRow("hosting") << QByteArray(R"({"jwt": "j", "token": "t", "email": "e@x.az"})") << true;
    QTest::newRow("empty jwt, no co_manager") << QByteArray(R"({"jwt": "", "token": "t", "email": "e@x.az"})") << false;
    QTest::newRow("co-manager without jwt") << QByteArray(R"({"jwt": "", "token": "t", "email": "e@x.az", "co_manager": true})") << true;
    QTest::newRow("co_manager as text") << QByteArray(R"({"token": "t", "email": "e@x.az", "co_manager": "true"})") << false;
    QTest::newRow("no token") << QByteArray(R"({"jwt": "j", "email": "e@x.az"})") << false;
    QTest::newRow("empty email") << QByteArray(R"({"jwt": "j", "token": "t", "email": ""})") << false;
    QTest::newRow("invalid with bad domains is none, not a failure")
        << QByteArray(R"({"jwt": "", "token": "t", "email": "e", "domains": 5})") << false;
}

void TestMailRecords::sessionValidity()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // A non-object document is passed on as its array, so parse sees a value that is not an
    // object.
    const QJsonValue v = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    QCOMPARE(bool(CompanySession::parse(v)), valid);
}

void TestMailRecords::sessionRoundTrip()
{
    const auto s = CompanySession::parse(fixture("account.json", "session"));
    QVERIFY(s);
    QCOMPARE(s->label(), QStringLiteral("Acme LLC"));
    QCOMPARE(s->corvanaUserId(), std::optional<qint64>(31));
    QCOMPARE(s->domains().size(), 2);
    const CompanyDomain &d0 = s->domains()[0];
    // The fixture's limit is shown here as 20:00Z. Further down, toJson writes it as 00:00 local
    // the next day, because Baku is 4 hours ahead.
    QCOMPARE(utcText(d0.entitledUntil()), QStringLiteral("2025-01-31T20:00:00.000Z"));
    QCOMPARE(d0.emailLimit(), std::optional<qint64>(25));
    QVERIFY(s->domains()[1].isPendingOrder());
    QVERIFY(!s->domains()[1].isEntitled());

    const QJsonObject stored = s->toJson();
    // toJson leaves out co_manager when it is false, and writes a domain with no entitlement end
    // as null.
    QVERIFY(!stored.contains("co_manager"));
    QVERIFY(stored.value("domains").toArray()[1].toObject().value("entitled_until").isNull());
    QCOMPARE(stored.value("domains").toArray()[0].toObject().value("entitled_until").toString(),
             QStringLiteral("2025-02-01T00:00:00.000")); // local (Baku) wall time, no zone

    // Through text, as protected storage keeps it.
    const QByteArray text = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    const auto back = CompanySession::parse(QJsonDocument::fromJson(text).object());
    QVERIFY(back);
    QCOMPARE(back->jwt(), s->jwt());
    QCOMPARE(back->token(), s->token());
    QCOMPARE(back->email(), s->email());
    QCOMPARE(back->name(), s->name());
    QCOMPARE(back->company(), s->company());
    QCOMPARE(back->corvanaUserId(), s->corvanaUserId());
    // co_manager was not stored, so the session reparses as not a co-manager.
    QCOMPARE(back->coManager(), false);
    QCOMPARE(back->domains().size(), s->domains().size());
    for (qsizetype i = 0; i < s->domains().size(); ++i)
        QCOMPARE(back->domains()[i].toJson(), s->domains()[i].toJson());
    QCOMPARE(back->domains()[0].entitledUntil()->toMSecsSinceEpoch(), d0.entitledUntil()->toMSecsSinceEpoch());

    // Diagnostics never show a token.
    QCOMPARE(s->toString(), QStringLiteral("CompanySession(boss@example.az)"));
    QString logged;
    QDebug(&logged) << *s;
    QVERIFY(!logged.contains("mail-token") && !logged.contains("hosting-jwt"));
}

void TestMailRecords::coManagerAndCopy()
{
    // coManagerOf builds a session from a company profile object, an email, a name and a mail
    // token. It has no jwt and is marked as a co-manager.
    const CompanySession co = CompanySession::coManagerOf(fixture("account.json", "company_of_profile"),
                                                          "ayla@acme.az", QStringLiteral("Ayla"), "mail-token");
    QVERIFY(co.coManager());
    QVERIFY(co.jwt().isEmpty());
    QCOMPARE(co.company(), std::optional<QString>(QStringLiteral("Acme")));
    QCOMPARE(co.domains().size(), 1);
    QVERIFY(!co.domains()[0].isPendingOrder()); // "Pending" is not "pending"
    QVERIFY(!co.corvanaUserId());

    const QJsonObject stored = co.toJson();
    // co_manager is written as JSON true, which lets the stored form pass parse without a jwt.
    QCOMPARE(stored.value("co_manager"), QJsonValue(true));
    const auto back = CompanySession::parse(stored);
    QVERIFY(back && back->coManager());

    // Passing an empty list replaces the domains, while copyWith({}) keeps them. The token is
    // kept, and the label here comes from the company name.
    const CompanySession refreshed = co.copyWith({.domains = QList<CompanyDomain>{}});
    QVERIFY(refreshed.domains().isEmpty());
    QCOMPARE(refreshed.token(), co.token());
    QCOMPARE(refreshed.label(), QStringLiteral("Acme"));
    QCOMPARE(co.copyWith({}).domains().size(), 1);
}

void TestMailRecords::domainsAndTwoStep()
{
    // A domain with no fields counts as entitled and not pending. The corvana_status "waiting"
    // counts as pending.
    QVERIFY(CompanyDomain::parse({}).isEntitled());
    QVERIFY(!CompanyDomain::parse({}).isPendingOrder());
    QVERIFY(CompanyDomain::parse(obj(R"({"corvana_status": "waiting"})")).isPendingOrder());

    const TwoFactorEnrollment e = TwoFactorEnrollment::parse(fixture("account.json", "enrollment"));
    QCOMPARE(e.secret(), QStringLiteral("JBFHX9CSUMMI2IFV"));
    // Recovery codes are kept as given, including the empty entry.
    QCOMPARE(e.recoveryCodes(), QStringList({"aaaa-bbbb", "12345678", ""}));

    const TwoFactorChallenge c = TwoFactorChallenge::parse(fixture("account.json", "challenge"));
    QCOMPARE(c.challengeToken(), QStringLiteral("ch-1"));
    QCOMPARE(c.expiresIn(), 300);
    QCOMPARE(utcText(c.expiresAt()), QStringLiteral("2024-05-01T10:05:00.000Z"));
    QVERIFY(c.recoveryAvailable());

    // pending 1 is not a flag, because only JSON true is. The text "8" is read as the integer 8.
    const TwoFactorStatus st = TwoFactorStatus::parse(obj(R"({"enabled": true, "pending": 1, "recovery_codes_remaining": "8"})"));
    QVERIFY(st.enabled() && !st.pending());
    QCOMPARE(st.recoveryCodesRemaining(), 8);

    // The id text "4" is read as the integer 4, and the numeric body 12.5 is turned into its text
    // "12.5".
    const Signature sig = Signature::parse(obj(R"({"id": "4", "body": 12.5, "is_primary": true})"));
    QCOMPARE(sig.id(), 4);
    QCOMPARE(sig.body(), QStringLiteral("12.5"));
}

// A main without a GUI; the records need only QCoreApplication.
QTEST_GUILESS_MAIN(TestMailRecords)
#include "tst_mail_records.moc"
