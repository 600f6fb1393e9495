/*
 * Builds the mail records declared in MailRecords.h from decoded JSON objects of the mail service,
 * reading every field through the json readers. Most records use one lookup per key.
 * MessageSummary, the most frequent row, goes through a sorted field table and readFields, which
 * visits only the keys the object has. The strict readers (textOrNone, array, records, list) can
 * throw FormatError out of any parse when a key holds the wrong kind, while the lenient ones fall
 * back to defaults. Message keys and reply ids are derived here from folder id, uid and raw header
 * values.
 */
#include "core/api/models/MailRecords.h"

#include <QRegularExpression>

namespace sovra {

namespace {

// The message's "headers" when it is an object, else an empty map.
QJsonObject headersOf(const QJsonObject &json)
{
    // A missing, null or non-object "headers" gives an empty map, so the id lookups in
    // MessageDetail::parse see undefined values and yield empty lists.
    return json::objectOrEmpty(json.value(QLatin1StringView("headers")));
}

bool isIdSeparator(QChar c)
{
    return c.isSpace() || c == u',';
}

// Message ids of a header value: split at runs of white space and commas,
// each piece without one pair of angle brackets; pieces without an at sign
// are dropped. A value that is not text gives none.
QStringList idsOf(const QJsonValue &value)
{
    QStringList out;
    if (!value.isString())
        return out;
    const QString text = value.toString();
    const QStringView all(text);
    qsizetype i = 0;
    while (i < all.size()) {
        while (i < all.size() && isIdSeparator(all[i]))
            ++i;
        const qsizetype start = i;
        while (i < all.size() && !isIdSeparator(all[i]))
            ++i;
        QStringView piece = all.mid(start, i - start).trimmed();
        // Only one bracket comes off each end, so "<<a@b>>" yields "<a@b>", which still holds an
        // at sign and is kept.
        if (piece.startsWith(u'<'))
            piece = piece.mid(1);
        if (piece.endsWith(u'>'))
            piece.chop(1);
        piece = piece.trimmed();
        if (!piece.isEmpty() && piece.contains(u'@'))
            out.append(piece.toString());
    }
    return out;
}

QString messageKey(const QString &folderId, qint64 uid)
{
    // Example: folder id "f1" and uid 42 give "f1:42". Nothing is escaped, so a colon inside the
    // folder id stays in the key.
    return folderId + u':' + QString::number(uid);
}

} // namespace

// ---- MailAddress -----------------------------------------------------------

std::optional<MailAddress> MailAddress::parse(const QJsonValue &json)
{
    // A bare string is the address with no name; a blank one yields none rather than an empty
    // address.
    if (json.isString()) {
        QString email = json.toString().trimmed();
        if (email.isEmpty())
            return std::nullopt;
        return MailAddress({std::nullopt, std::move(email)});
    }
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // textOrNone is strict: an "email" or "name" that is present but not a string throws
    // FormatError out of parse and out of list, instead of dropping the entry.
    std::optional<QString> email = json::textOrNone(o, "email");
    QString address = email ? std::move(*email).trimmed() : QString();
    if (address.isEmpty())
        return std::nullopt;
    std::optional<QString> name = json::textOrNone(o, "name");
    // A name that trims to empty is still kept; display() then falls back to the address.
    if (name)
        name = std::move(*name).trimmed();
    return MailAddress({std::move(name), std::move(address)});
}

QList<MailAddress> MailAddress::list(const QJsonValue &json)
{
    QList<MailAddress> out;
    // Null, missing or any non-array gives an empty list; elements that parse to none are skipped
    // and the order of the rest is kept.
    if (!json.isArray())
        return out;
    const QJsonArray a = json.toArray();
    out.reserve(a.size());
    for (const QJsonValue e : a) {
        if (auto address = parse(e))
            out.append(std::move(*address));
    }
    return out;
}

QString MailAddress::display() const
{
    if (m.name) {
        QString n = m.name->trimmed();
        if (!n.isEmpty())
            return n;
    }
    return m.email;
}

bool isMail(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    return re.match(text.trimmed()).hasMatch();
}

// ---- Attachment ------------------------------------------------------------

Attachment Attachment::parse(const QJsonObject &json)
{
    Fields f;
    // id and name are lenient: a number becomes its decimal text, and a null or missing id becomes
    // "null", the same as the Fields default. kind, mime and content_id are strict and throw on a
    // non-string.
    f.id = json::text(json, "id", QStringLiteral("null"));
    f.name = json::text(json, "name");
    f.kind = json::textOrNone(json, "kind");
    f.mime = json::textOrNone(json, "mime");
    f.size = json::integer(json, "size");
    f.contentId = json::textOrNone(json, "content_id");
    return Attachment(std::move(f));
}

// ---- MessageSummary --------------------------------------------------------

namespace {

using SummaryFields = MessageSummary::Fields;
using SummaryField = json::Field<SummaryFields>;

// List rows are the bulk of what the client parses (pages of 40, id lists of
// up to 1000 with only a few keys each), so they are read through a table.
constexpr std::array<SummaryField, 17> summaryFields{{
    {"attachment_count", [](SummaryFields &f, const QJsonValue &v) { f.attachmentCount = json::toInt(v).value_or(0); }},
    {"attachments",
     [](SummaryFields &f, const QJsonValue &v) {
         // records is strict: an "attachments" value that is neither an array nor null throws
         // FormatError out of MessageSummary::parse; non-object elements are skipped.
         f.attachments = json::records(v, "attachments", [](const QJsonObject &o) { return Attachment::parse(o); });
     }},
    {"date", [](SummaryFields &f, const QJsonValue &v) { f.date = json::toDate(v); }},
    {"folder", [](SummaryFields &f, const QJsonValue &v) { f.folder = json::valueText(v); }},
    {"folder_id", [](SummaryFields &f, const QJsonValue &v) { f.folderId = json::valueText(v); }},
    {"from", [](SummaryFields &f, const QJsonValue &v) { f.from = MailAddress::parse(v); }},
    {"has_attachments", [](SummaryFields &f, const QJsonValue &v) { f.hasAttachments = json::flag(v); }},
    {"is_answered", [](SummaryFields &f, const QJsonValue &v) { f.isAnswered = json::flag(v); }},
    {"is_draft", [](SummaryFields &f, const QJsonValue &v) { f.isDraft = json::flag(v); }},
    {"is_starred", [](SummaryFields &f, const QJsonValue &v) { f.isStarred = json::flag(v); }},
    {"is_unread", [](SummaryFields &f, const QJsonValue &v) { f.isUnread = json::flag(v); }},
    {"size", [](SummaryFields &f, const QJsonValue &v) { f.size = json::toInt(v); }},
    {"snippet", [](SummaryFields &f, const QJsonValue &v) { f.snippet = json::valueText(v); }},
    {"subject", [](SummaryFields &f, const QJsonValue &v) { f.subject = json::valueText(v); }},
    {"thread_count", [](SummaryFields &f, const QJsonValue &v) { f.threadCount = json::toInt(v).value_or(1); }},
    {"to", [](SummaryFields &f, const QJsonValue &v) { f.to = MailAddress::list(v); }},
    {"uid", [](SummaryFields &f, const QJsonValue &v) { f.uid = json::toInt(v).value_or(0); }},
}};
// readFields uses this table only for objects of at most 17 keys; a larger object is read by
// lookups that pass an undefined value for each missing key. Every fallback above therefore equals
// its Fields default (0 for uid and attachmentCount, 1 for threadCount, empty text from
// valueText), so both paths build the same row. A new entry must keep that match and the key order
// this assertion checks at compile time.
static_assert(json::sortedByKey(summaryFields), "summaryFields must be sorted by key");

} // namespace

MessageSummary MessageSummary::parse(const QJsonObject &json)
{
    Fields f;
    json::readFields(json, f, summaryFields);
    return MessageSummary(std::move(f));
}

MessageSummary MessageSummary::copyWith(const Changes &c) const
{
    // Every other field is carried over unchanged, including the ones key() uses, and a flag left
    // unset in Changes keeps its current value.
    Fields f = m;
    if (c.isStarred)
        f.isStarred = *c.isStarred;
    if (c.isUnread)
        f.isUnread = *c.isUnread;
    return MessageSummary(std::move(f));
}

QString MessageSummary::key() const
{
    return messageKey(m.folderId, m.uid);
}

// ---- ThreadEntry -----------------------------------------------------------

ThreadEntry ThreadEntry::parse(const QJsonObject &json)
{
    Fields f;
    // Unlike MessageSummary, this record is read with one lookup per key; "from" goes through
    // MailAddress::parse, so a non-string email inside it throws.
    f.uid = json::integer(json, "uid", 0);
    f.folderId = json::text(json, "folder_id");
    f.snippet = json::text(json, "snippet");
    f.from = MailAddress::parse(json::at(json, "from"));
    f.date = json::date(json, "date");
    f.isUnread = json::flag(json, "is_unread");
    return ThreadEntry(std::move(f));
}

// ---- MessageDetail ---------------------------------------------------------

MessageDetail MessageDetail::parse(const QJsonObject &json)
{
    Fields f;
    f.uid = json::integer(json, "uid", 0);
    f.folderId = json::text(json, "folder_id");
    f.folder = json::text(json, "folder");
    f.subject = json::text(json, "subject");
    f.from = MailAddress::parse(json::at(json, "from"));
    f.to = MailAddress::list(json::at(json, "to"));
    f.cc = MailAddress::list(json::at(json, "cc"));
    f.bcc = MailAddress::list(json::at(json, "bcc"));
    f.replyTo = MailAddress::list(json::at(json, "reply_to"));
    f.date = json::date(json, "date");
    f.size = json::integer(json, "size");
    f.bodyHtml = json::textOrNone(json, "body_html");
    f.bodyPlain = json::textOrNone(json, "body_plain");
    f.hasHtml = json::flag(json, "has_html");
    f.needsLightBg = json::flag(json, "needs_light_bg");
    f.hasRemoteImages = json::flag(json, "has_remote_images");
    f.remoteImagesAllowed = json::flag(json, "remote_images_allowed");
    // list is strict: a non-array value throws FormatError, null or missing gives an empty list,
    // and non-object elements are skipped.
    f.attachments = json::list<Attachment>(json, "attachments");
    f.thread = json::list<ThreadEntry>(json, "thread");
    f.threadCount = json::integer(json, "thread_count", 1);
    f.isUnread = json::flag(json, "is_unread");
    f.isStarred = json::flag(json, "is_starred");
    f.isDraft = json::flag(json, "is_draft");
    // Both ids come from the nested "headers" object, not the top level. Only the first id of
    // message_id is kept, and messageId stays none when the header gives no id.
    const QJsonObject headers = headersOf(json);
    const QStringList ids = idsOf(json::at(headers, "message_id"));
    if (!ids.isEmpty())
        f.messageId = ids.first();
    f.references = idsOf(json::at(headers, "references"));
    return MessageDetail(std::move(f));
}

MessageDetail MessageDetail::copyWith(const Changes &c) const
{
    Fields f = m;
    if (c.isStarred)
        f.isStarred = *c.isStarred;
    if (c.isUnread)
        f.isUnread = *c.isUnread;
    return MessageDetail(std::move(f));
}

QList<Attachment> MessageDetail::visibleAttachments() const
{
    QList<Attachment> out;
    for (const Attachment &a : m.attachments) {
        // A missing or empty content id counts as visible. The list is rebuilt on every call,
        // including each QML read of visibleAttachments.
        if (!a.contentId() || a.contentId()->isEmpty())
            out.append(a);
    }
    return out;
}

QString MessageDetail::key() const
{
    return messageKey(m.folderId, m.uid);
}

// ---- Folder ----------------------------------------------------------------

Folder Folder::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::text(json, "id", QStringLiteral("null"));
    f.name = json::text(json, "name");
    f.slug = json::textOrNone(json, "slug");
    f.displayName = json::textOrNone(json, "display_name");
    f.unreadCount = json::integer(json, "unread_count");
    f.totalCount = json::integer(json, "total_count");
    // flagOn makes a folder unselectable only for an explicit JSON false; a missing, null or
    // non-boolean value leaves it true, like the default.
    f.selectable = json::flagOn(json, "selectable");
    return Folder(std::move(f));
}

// ---- DraftDetail -----------------------------------------------------------

DraftDetail DraftDetail::parse(const QJsonObject &json)
{
    Fields f;
    f.uid = json::integer(json, "uid", 0);
    // Strict here and none when null or missing, whereas the other records read a missing folder
    // id as empty text.
    f.folderId = json::textOrNone(json, "folder_id");
    f.subject = json::text(json, "subject");
    f.to = MailAddress::list(json::at(json, "to"));
    f.cc = MailAddress::list(json::at(json, "cc"));
    f.bcc = MailAddress::list(json::at(json, "bcc"));
    f.bodyHtml = json::text(json, "body_html");
    f.bodyText = json::text(json, "body_text");
    f.hasHtml = json::flag(json, "has_html");
    f.inReplyTo = json::trimmed(json, "in_reply_to");
    // references must be an array or absent, since another kind throws. Only string elements are
    // kept, used as sent with no trimming or bracket removal, unlike MessageDetail, which splits
    // header texts.
    for (const QJsonValue e : json::array(json, "references")) {
        if (e.isString())
            f.references.append(e.toString());
    }
    f.attachments = json::list<Attachment>(json, "attachments");
    return DraftDetail(std::move(f));
}

// ---- ScheduledMessage ------------------------------------------------------

ScheduledMessage ScheduledMessage::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.draftUid = json::integer(json, "draft_uid", 0);
    f.sendAt = json::date(json, "send_at");
    f.status = json::text(json, "status");
    f.lastError = json::trimmed(json, "last_error");
    const QJsonValue message = json::at(json, "message");
    // A "message" that is not an object, including null, leaves message as none instead of
    // throwing.
    if (message.isObject())
        f.message = MessageSummary::parse(message.toObject());
    f.draftMissing = json::flag(json, "draft_missing");
    return ScheduledMessage(std::move(f));
}

// ---- MailWriteResult -------------------------------------------------------

MailWriteResult MailWriteResult::parse(const QJsonValue &, const std::optional<QJsonObject> &meta)
{
    // The data value is ignored. The flag is true only when meta exists and its
    // "schedule_cancelled" is the JSON boolean true.
    return MailWriteResult(meta && json::flag(*meta, "schedule_cancelled"));
}

MailWriteResult MailWriteResult::parse(const QJsonValue &data, const QJsonValue &meta)
{
    // A meta that is not an object, including null or missing, becomes none and so gives false.
    return parse(data, json::toObject(meta));
}

} // namespace sovra
