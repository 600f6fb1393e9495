// Feeds arbitrary bytes through the JSON decoder into every record parser.
// A FormatError is an expected outcome; anything else (a crash, a sanitizer
// report, a broken invariant) is a finding.

#include "core/api/models/Records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>

#include <cstdint>
#include <cstdlib>

using namespace sovra;

namespace {

// Reads every QML-facing property, so the derived getters run too.
template <typename T>
void readAll(const T &record)
{
    // Starting at propertyOffset reads only the type's own properties, not inherited ones.
    const QMetaObject &mo = T::staticMetaObject;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        (void)mo.property(i).readOnGadget(&record);
}

// Only FormatError is swallowed; any other exception leaves the input and is reported by the
// fuzzer.
template <typename F>
void guarded(F &&f)
{
    try {
        f();
    } catch (const FormatError &) {
    }
}

// abort is used rather than assert so a broken invariant crashes in every build and the fuzzer
// records the input.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Lists are compared by size only, and from by email, with an absent sender read as an empty
// string.
bool sameSummary(const MessageSummary &a, const MessageSummary &b)
{
    return a.key() == b.key() && a.folder() == b.folder() && a.subject() == b.subject() && a.snippet() == b.snippet()
        && a.date() == b.date() && a.size() == b.size() && a.isUnread() == b.isUnread() && a.isStarred() == b.isStarred()
        && a.isAnswered() == b.isAnswered() && a.isDraft() == b.isDraft() && a.hasAttachments() == b.hasAttachments()
        && a.attachmentCount() == b.attachmentCount() && a.threadCount() == b.threadCount()
        && a.to().size() == b.to().size() && a.attachments().size() == b.attachments().size()
        && (a.from() ? a.from()->email() : QString()) == (b.from() ? b.from()->email() : QString());
}

// A list row reads the same whether its keys are walked or looked up (a row
// with more keys than the record knows is read by lookups).
void summaryPathsAgree(const QJsonObject &o)
{
    QJsonObject wide = o;
    // Twenty keys, ~pad0 to ~pad19, push the key count past what the record knows; a key of the
    // same name already in o is overwritten.
    for (int i = 0; i < 20; ++i)
        wide.insert(QStringLiteral("~pad%1").arg(i), i);
    std::optional<MessageSummary> narrow, padded;
    guarded([&] { narrow = MessageSummary::parse(o); });
    guarded([&] { padded = MessageSummary::parse(wide); });
    // Both parses must succeed or both must throw; a mismatch aborts.
    check(bool(narrow) == bool(padded));
    if (narrow)
        check(sameSummary(*narrow, *padded));
}

void parseObject(const QJsonObject &o)
{
    summaryPathsAgree(o);
    guarded([&] { readAll(MessageSummary::parse(o)); });
    guarded([&] { readAll(MessageDetail::parse(o)); });
    guarded([&] { readAll(ThreadEntry::parse(o)); });
    guarded([&] { readAll(Folder::parse(o)); });
    guarded([&] { readAll(Attachment::parse(o)); });
    guarded([&] { readAll(DraftDetail::parse(o)); });
    guarded([&] { readAll(ScheduledMessage::parse(o)); });
    guarded([&] { readAll(PageMeta::parse(o)); });
    guarded([&] { readAll(AccountInfo::parse(o)); });
    guarded([&] { readAll(Signature::parse(o)); });
    guarded([&] { readAll(TwoFactorStatus::parse(o)); });
    guarded([&] { readAll(TwoFactorEnrollment::parse(o)); });
    guarded([&] { readAll(TwoFactorChallenge::parse(o)); });
    guarded([&] { readAll(CompanyDomain::parse(o)); });
    guarded([&] { readAll(Contact::parse(o)); });
    guarded([&] { readAll(StaffMember::parse(o)); });
    guarded([&] { readAll(ChatPeer::parse(o)); });
    guarded([&] { readAll(ChatMessage::parse(o)); });
    guarded([&] { readAll(ChatPair::parse(o)); });
    guarded([&] { readAll(TodoItem::parse(o)); });
    guarded([&] { readAll(TaskBoard::parse(o)); });
    guarded([&] { readAll(TaskGroup::parse(o)); });
    guarded([&] { readAll(TaskAssignee::parse(o)); });
    guarded([&] { readAll(ChecklistItem::parse(o)); });
    guarded([&] { readAll(TaskAttachment::parse(o)); });
    guarded([&] { readAll(TaskUpdate::parse(o)); });
    guarded([&] { readAll(CompanyMember::parse(o)); });
    guarded([&] { readAll(MemberStats::parse(o)); });
    guarded([&] {
        const CompanyAnalytics a = CompanyAnalytics::parse(o);
        // The hours list must have hoursPerDay entries whatever the input held.
        check(a.hours().size() == CompanyAnalytics::hoursPerDay);
        readAll(a);
    });
    guarded([&] { readAll(PersonLoad::parse(o)); });
    guarded([&] { readAll(CorvanaInvoice::parse(o)); });
    guarded([&] { readAll(InvoiceItem::parse(o)); });
    guarded([&] { readAll(CorvanaPackage::parse(o)); });
    guarded([&] { readAll(PackagePrice::parse(o)); });
    guarded([&] { readAll(ServiceUsage::parse(o)); });
    guarded([&] { readAll(MessageDetail::parse(o).copyWith({.isStarred = true})); });
    guarded([&] {
        const TodoItem t = TodoItem::parse(o);
        // clearDue must remove any due date, and passing the same assignees must keep their count.
        const TodoItem c = t.copyWith({.assignees = t.assignees(), .clearDue = true, .status = TaskStatus::done});
        check(!c.dueAt() && c.assignees().size() == t.assignees().size());
    });

    // The envelope readers, with this object as the envelope.
    const QJsonValue data = o.value(QLatin1StringView("data"));
    const QJsonValue meta = o.value(QLatin1StringView("meta"));
    guarded([&] { (void)Paged<MessageSummary>::fromEnvelope(data, meta).total(); });
    guarded([&] { (void)Paged<QJsonObject>::fromEnvelope(data, meta).hasMore(); });
    guarded([&] { readAll(CompanyMembers::parse(data, meta)); });
    guarded([&] { readAll(MailWriteResult::parse(data, meta)); });

    // A stored company session reads back to the same session.
    guarded([&] {
        const auto s = CompanySession::parse(o);
        if (!s)
            return;
        readAll(*s);
        // The round trip compares the JSON written before and after reparsing, not the session
        // objects themselves.
        const QJsonObject stored = s->toJson();
        const auto back = CompanySession::parse(stored);
        check(back && back->toJson() == stored);
    });
    // Fixed arguments are used so that only the object's contents vary.
    guarded([&] { readAll(CompanySession::coManagerOf(o, QStringLiteral("a@b.az"), std::nullopt, QStringLiteral("t"))); });
}

// Value-level readers run on any JSON value; objects continue into parseObject.
void parseValue(const QJsonValue &v)
{
    guarded([&] {
        if (auto a = MailAddress::parse(v))
            readAll(*a);
    });
    guarded([&] { (void)MailAddress::list(v); });
    guarded([&] { readAll(InOut::parse(v)); });
    guarded([&] { (void)CompanySession::parse(v); });
    (void)json::toInt(v);
    (void)json::toDate(v);
    (void)json::valueText(v);
    // fromJson returns nothing for an unusable value, and text is read only when it succeeds.
    if (const auto m = Money::fromJson(v))
        (void)m->text();
    if (v.isString()) {
        const QString s = v.toString();
        (void)json::parseInt(s);
        // The date is formatted again only when parsing produced one.
        if (const auto d = json::parseIsoDate(s, json::Zone::AsParsed))
            (void)json::localIsoText(*d);
    }
    if (v.isObject())
        parseObject(v.toObject());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // By libFuzzer's convention, returning -1 keeps inputs over 64 KiB out of the corpus.
    if (size > 64 * 1024)
        return -1;
    // fromRawData does not copy; the fuzzer's bytes outlive this call, so that holds.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    // Invalid JSON gives a null document, which is neither an object nor an array, so nothing
    // runs.
    const QJsonDocument doc = QJsonDocument::fromJson(input);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        parseObject(o);
        // One level down, so nested records are reached as records of their own.
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            parseValue(it.value());
    } else if (doc.isArray()) {
        // Each element of a top-level array goes through parseValue, so objects inside it reach
        // parseObject.
        for (const QJsonValue v : doc.array())
            parseValue(v);
    }
    return 0;
}
