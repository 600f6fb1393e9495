// Mail: folders, message lists and bodies, flags and moves, sending, drafts, scheduled sending,
// attachments and search.
#include "Json.h"
#include "Routes.h"

#include <QRegularExpression>

namespace sovra::standin {

namespace {

// Limit on the summed raw bytes of newly uploaded files in one form, checked by checkForm.
// Attachments kept from an earlier draft are not counted.
const qint64 kMaxAttachmentBytes = 25 * 1024 * 1024;
// Search hits beyond this many are dropped after the newest-first sort, and the reply marks the
// result as truncated.
const int kSearchCap = 200;

// Uses the plain body, or, when that is empty, the HTML with everything between < and > removed.
// Whitespace is then collapsed, and text over 140 characters is cut to 140 plus an ellipsis, so a
// 150-character body gives 141 characters.
QString snippetOf(const MailMessage &m)
{
    QString text = m.bodyPlain;
    if (text.isEmpty() && !m.bodyHtml.isEmpty()) {
        text = m.bodyHtml;
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    }
    text = text.simplified();
    return text.size() > 140 ? text.left(140) + QStringLiteral("…") : text;
}

// The result is an estimate, not a stored size, and it is only used for the summary's size field.
qint64 sizeOf(const MailMessage &m)
{
    // 600 bytes of fixed overhead plus both bodies in UTF-8, with each attachment grown by a third
    // for base64. A 300-byte plain body and a 3000-byte attachment give 600 + 300 + 4000 = 4900.
    qint64 size = 600 + m.bodyPlain.toUtf8().size() + m.bodyHtml.toUtf8().size();
    for (const MailAttachment &a : m.attachments)
        size += a.data.size() * 4 / 3;
    return size;
}

QJsonObject attachmentJson(const MailAttachment &a)
{
    // An attachment with a content id is reported as inline, one without as a regular attachment;
    // size is the raw byte count.
    return QJsonObject{{QStringLiteral("id"), a.id},
                       {QStringLiteral("name"), a.name},
                       {QStringLiteral("kind"), a.contentId.isEmpty() ? QStringLiteral("attachment") : QStringLiteral("inline")},
                       {QStringLiteral("mime"), a.mime},
                       {QStringLiteral("size"), int(a.data.size())},
                       {QStringLiteral("content_id"), json::textOrNull(a.contentId)}};
}

// With visibleOnly set, inline parts (those with a content id) are left out, the same rule
// visibleAttachmentCount uses.
QJsonArray attachmentsJson(const MailMessage &m, bool visibleOnly)
{
    QJsonArray out;
    for (const MailAttachment &a : m.attachments) {
        if (!visibleOnly || a.contentId.isEmpty())
            out.append(attachmentJson(a));
    }
    return out;
}

// Counts attachments without a content id, which are the ones the list filter, search and summary
// treat as real attachments.
int visibleAttachmentCount(const MailMessage &m)
{
    int n = 0;
    for (const MailAttachment &a : m.attachments)
        n += a.contentId.isEmpty() ? 1 : 0;
    return n;
}

// Counts the mailbox messages that share m's thread id, including m itself when it is in box. The
// floor of 1 keeps the count positive for a message not found there. Every call scans the whole
// mailbox.
int threadCount(const Mailbox &box, const MailMessage &m)
{
    int n = 0;
    for (const MailMessage &o : box.messages)
        n += o.threadId == m.threadId ? 1 : 0;
    return qMax(1, n);
}

// Prefers the folder's slug over its name. An unknown folder id is echoed back unchanged.
QString folderLabel(const Mailbox &box, const QString &folderId)
{
    for (const MailFolder &f : box.folders) {
        if (f.id == folderId)
            return f.slug.isEmpty() ? f.name : f.slug;
    }
    return folderId;
}

// A message with no sender email gets null for from. is_draft compares the folder id with the
// literal drafts, not a slug. The attachment fields count and list only visible attachments.
QJsonObject summaryJson(const Mailbox &box, const MailMessage &m)
{
    const int visible = visibleAttachmentCount(m);
    return QJsonObject{
        {QStringLiteral("uid"), m.uid},
        {QStringLiteral("folder_id"), m.folderId},
        {QStringLiteral("folder"), folderLabel(box, m.folderId)},
        {QStringLiteral("subject"), m.subject},
        {QStringLiteral("snippet"), snippetOf(m)},
        {QStringLiteral("from"), m.from.email.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(json::address(m.from))},
        {QStringLiteral("to"), json::addresses(m.to)},
        {QStringLiteral("date"), json::time(m.date)},
        {QStringLiteral("size"), double(sizeOf(m))},
        {QStringLiteral("is_unread"), m.unread},
        {QStringLiteral("is_starred"), m.starred},
        {QStringLiteral("is_answered"), m.answered},
        {QStringLiteral("is_draft"), m.folderId == QLatin1String("drafts")},
        {QStringLiteral("has_attachments"), visible > 0},
        {QStringLiteral("attachment_count"), visible},
        {QStringLiteral("thread_count"), threadCount(box, m)},
        {QStringLiteral("attachments"), attachmentsJson(m, true)},
    };
}

// inlineParts and isolated control how the HTML body is rewritten, and remoteAllowed decides
// whether remote image sources are kept.
QJsonObject detailJson(const Mailbox &box, const MailMessage &m, bool inlineParts, bool isolated,
                       bool remoteAllowed)
{
    // Starts from the summary and swaps the snippet for the full fields. The attachments entry is
    // replaced by the full list, inline parts included.
    QJsonObject o = summaryJson(box, m);
    o.remove(QStringLiteral("snippet"));
    o.insert(QStringLiteral("cc"), json::addresses(m.cc));
    o.insert(QStringLiteral("bcc"), json::addresses(m.bcc));
    o.insert(QStringLiteral("reply_to"), json::addresses(m.replyTo));
    o.insert(QStringLiteral("attachments"), attachmentsJson(m, false));
    QString html = m.bodyHtml;
    // Remote images stay when the message has none or the caller allowed them.
    const bool allowed = !m.hasRemoteImages || remoteAllowed;
    if (!html.isEmpty()) {
        if (!allowed) {
            // Each double-quoted http or https src has its URL moved into a data-blocked attribute
            // and is left empty. Single-quoted or unquoted sources do not match this pattern.
            static const QRegularExpression remote(QStringLiteral("src=\"(https?://[^\"]*)\""));
            html.replace(remote, QStringLiteral("src=\"\" data-blocked=\"\\1\""));
        }
        // cid: references become base64 data URLs of the matching attachment only when inlining is
        // asked for and the body is not isolated. In isolated mode they stay as cid: links.
        if (inlineParts && !isolated) {
            for (const MailAttachment &a : m.attachments) {
                if (a.contentId.isEmpty())
                    continue;
                html.replace(QStringLiteral("cid:") + a.contentId,
                             QStringLiteral("data:%1;base64,%2").arg(a.mime, QString::fromLatin1(a.data.toBase64())));
            }
        }
        // Wrapping is skipped when the body already starts with the marker div, so the wrapper is
        // never nested.
        if (isolated && !html.startsWith(QLatin1String("<div data-sovra-body")))
            html = QStringLiteral("<div data-sovra-body>") + html + QStringLiteral("</div>");
    }
    // The processed HTML is used here, and an empty HTML body is sent as null. has_html below
    // reflects the same processed text.
    o.insert(QStringLiteral("body_html"), html.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(html));
    o.insert(QStringLiteral("body_plain"), m.bodyPlain);
    o.insert(QStringLiteral("has_html"), !html.isEmpty());
    o.insert(QStringLiteral("needs_light_bg"), m.needsLightBg);
    o.insert(QStringLiteral("has_remote_images"), m.hasRemoteImages);
    // True only when the message has remote images and they were left in place.
    o.insert(QStringLiteral("remote_images_allowed"), m.hasRemoteImages && allowed);
    // The other thread members are gathered as pointers into box.messages, which is not changed
    // while they are used, and are then sorted oldest first.
    QList<const MailMessage *> others;
    for (const MailMessage &t : box.messages) {
        if (t.threadId == m.threadId && t.uid != m.uid)
            others << &t;
    }
    std::sort(others.begin(), others.end(), [](auto *a, auto *b) { return a->date < b->date; });
    QJsonArray thread;
    for (const MailMessage *t : others) {
        thread.append(QJsonObject{{QStringLiteral("uid"), t->uid},
                                  {QStringLiteral("folder_id"), t->folderId},
                                  {QStringLiteral("snippet"), snippetOf(*t)},
                                  {QStringLiteral("from"), json::address(t->from)},
                                  {QStringLiteral("date"), json::time(t->date)},
                                  {QStringLiteral("is_unread"), t->unread}});
    }
    o.insert(QStringLiteral("thread"), thread);
    // references is sent here as one space-joined string, unlike the array that draftJson sends.
    o.insert(QStringLiteral("headers"), QJsonObject{
        {QStringLiteral("message_id"), m.messageId},
        {QStringLiteral("in_reply_to"), json::textOrNull(m.inReplyTo)},
        {QStringLiteral("references"), m.references.join(u' ')},
    });
    return o;
}

// The editing view of a draft: the bodies are strings even when empty, references stay an array,
// and every attachment is listed, inline ones included.
QJsonObject draftJson(const MailMessage &m)
{
    QJsonArray refs;
    for (const QString &r : m.references)
        refs.append(r);
    return QJsonObject{
        {QStringLiteral("uid"), m.uid},
        {QStringLiteral("folder_id"), m.folderId},
        {QStringLiteral("subject"), m.subject},
        {QStringLiteral("to"), json::addresses(m.to)},
        {QStringLiteral("cc"), json::addresses(m.cc)},
        {QStringLiteral("bcc"), json::addresses(m.bcc)},
        {QStringLiteral("body_html"), m.bodyHtml},
        {QStringLiteral("body_text"), m.bodyPlain},
        {QStringLiteral("has_html"), !m.bodyHtml.isEmpty()},
        {QStringLiteral("in_reply_to"), json::textOrNull(m.inReplyTo)},
        {QStringLiteral("references"), refs},
        {QStringLiteral("attachments"), attachmentsJson(m, false)},
    };
}

// Scans every message for the draft uid, so the last match wins if uids repeat. When none matches,
// message is null and draft_missing is true.
QJsonObject scheduledJson(const Mailbox &box, const ScheduledEntry &e)
{
    const MailMessage *draft = nullptr;
    for (const MailMessage &m : box.messages) {
        if (m.uid == e.draftUid)
            draft = &m;
    }
    return QJsonObject{
        {QStringLiteral("id"), e.id},
        {QStringLiteral("draft_uid"), e.draftUid},
        {QStringLiteral("send_at"), json::time(e.sendAt)},
        {QStringLiteral("status"), e.status},
        {QStringLiteral("last_error"), json::textOrNull(e.lastError)},
        {QStringLiteral("message"), draft ? QJsonValue(summaryJson(box, *draft)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("draft_missing"), draft == nullptr},
        {QStringLiteral("undo"), e.undo},
        {QStringLiteral("attempts"), e.attempts},
        {QStringLiteral("sent_at"), json::time(e.sentAt)},
    };
}

// The scripted answer of a scheduled-sending action, if a probe set one.
std::optional<ScriptedReply> scriptedScheduledFailure(DemoState &st, const QString &action)
{
    // When a status is set for this action, 405, 409 and 404 each get a fixed message, 409 also
    // with a code. Any other status is answered with a generic text and that status.
    const std::optional<int> status = st.takeScheduledFailure(action);
    if (!status)
        return std::nullopt;
    switch (*status) {
    case 405:
        return envelope::error(405, QStringLiteral("Delayed sending is not available on this server."));
    case 409:
        return envelope::error(409, QStringLiteral("The message is already being sent and can no longer be changed."),
                               QStringLiteral("schedule_conflict"));
    case 404:
        return envelope::error(404, QStringLiteral("Scheduled message not found."));
    default:
        return envelope::error(*status, QStringLiteral("Scripted failure."));
    }
}

// pending, sending and failed count as open, and the handlers below only reschedule, cancel or
// send open entries. Every other status is closed.
bool isOpen(const ScheduledEntry &e)
{
    return e.status == QLatin1String("pending") || e.status == QLatin1String("sending")
        || e.status == QLatin1String("failed");
}

// "sig-photo.png" -> "sig-photo": the content id of an inline image.
QString baseName(const QString &fileName)
{
    // Only the last dot counts, so a.b.png gives a.b. A dot at index 0 keeps the whole name, so
    // .png stays .png.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

bool validAddress(const QString &a)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    return re.match(a.trimmed()).hasMatch();
}

// The message form of sending, drafts and scheduling (multipart; a JSON body is read the same way).
struct MessageForm {
    QStringList to, cc, bcc;
    QString subject, bodyHtml, bodyText, inReplyTo, sendAt;
    QStringList references, keep;
    // 0 means no draft; only positive values are looked up.
    int draftUid = 0;
    // -1 means no undo delay was given. readForm leaves it at -1 when the field is absent.
    int undoSeconds = -1;
    // Tells an absent send_at apart from an empty one, so scheduling can answer "choose a send
    // time" instead of "not a valid date".
    bool hasSendAt = false;
    struct File {
        QString name;
        QString mime;
        QByteArray data;
        // Set for parts named inline_images[]. applyForm gives such files a content id.
        bool inlineImage = false;
    };
    QList<File> files;
};

// The handlers for sending, drafts and scheduling all read their input through this function.
MessageForm readForm(const ReceivedRequest &req)
{
    MessageForm f;
    const QList<MultipartPart> parts = parseMultipart(req);
    auto text = [](const MultipartPart &p) { return QString::fromUtf8(p.data); };
    // When the body yields multipart parts, only those are read and any JSON is ignored. Otherwise
    // the JSON object's fields are used.
    if (!parts.isEmpty()) {
        for (const MultipartPart &p : parts) {
            // Both the bracketed and the plain names add to the address lists. A repeated single
            // field such as subject keeps its last value, and unknown part names are ignored.
            const QByteArray n = p.name;
            if (n == "to[]" || n == "to")
                f.to << text(p);
            else if (n == "cc[]" || n == "cc")
                f.cc << text(p);
            else if (n == "bcc[]" || n == "bcc")
                f.bcc << text(p);
            else if (n == "subject")
                f.subject = text(p);
            else if (n == "body_html")
                f.bodyHtml = text(p);
            else if (n == "body_text")
                f.bodyText = text(p);
            else if (n == "draft_uid")
                f.draftUid = text(p).toInt();
            else if (n == "keep_attachments[]")
                f.keep << text(p);
            else if (n == "in_reply_to")
                f.inReplyTo = text(p);
            else if (n == "references[]")
                f.references << text(p);
            else if (n == "undo_seconds")
                f.undoSeconds = text(p).toInt();
            else if (n == "send_at") {
                f.sendAt = text(p);
                f.hasSendAt = true;
            } else if (n == "attachments[]" || n == "inline_images[]") {
                MessageForm::File file;
                // The file name and content type are copied as given. Empty ones are filled in
                // later by applyForm.
                file.name = QString::fromUtf8(p.filename);
                file.mime = QString::fromLatin1(p.contentType);
                file.data = p.data;
                file.inlineImage = n == "inline_images[]";
                f.files << file;
            }
        }
        return f;
    }
    const QJsonObject o = req.json();
    // Accepts a JSON array, where elements that are not strings become empty strings, or a single
    // string. Any other type gives an empty list.
    auto list = [&](const char *key) {
        QStringList out;
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isArray()) {
            for (const QJsonValue &e : v.toArray())
                out << e.toString();
        } else if (v.isString()) {
            out << v.toString();
        }
        return out;
    };
    f.to = list("to");
    f.cc = list("cc");
    f.bcc = list("bcc");
    f.subject = o.value(QStringLiteral("subject")).toString();
    f.bodyHtml = o.value(QStringLiteral("body_html")).toString();
    f.bodyText = o.value(QStringLiteral("body_text")).toString();
    // Goes through QVariant so that a JSON number or a numeric string both convert. A missing key
    // gives 0, which means no draft.
    f.draftUid = o.value(QStringLiteral("draft_uid")).toVariant().toInt();
    f.keep = list("keep_attachments");
    f.inReplyTo = o.value(QStringLiteral("in_reply_to")).toString();
    f.references = list("references");
    // undo_seconds and send_at are set only when their key is present, so -1 and hasSendAt false
    // mean "not given".
    if (o.contains(QStringLiteral("undo_seconds")))
        f.undoSeconds = o.value(QStringLiteral("undo_seconds")).toVariant().toInt();
    if (o.contains(QStringLiteral("send_at"))) {
        f.sendAt = o.value(QStringLiteral("send_at")).toString();
        f.hasSendAt = true;
    }
    return f;
}

// A failure of the form's recipients or size, or nothing.
std::optional<ScriptedReply> checkForm(const MessageForm &f, bool needRecipient)
{
    // Every address in to, cc and bcc is checked, in that order. The first bad one fails with its
    // field name and its trimmed text.
    for (const auto &[field, list] : {std::pair{QStringLiteral("to"), &f.to}, std::pair{QStringLiteral("cc"), &f.cc},
                                      std::pair{QStringLiteral("bcc"), &f.bcc}}) {
        for (const QString &a : *list) {
            if (!validAddress(a))
                return envelope::validation(field, QStringLiteral("%1 is not a valid address.").arg(a.trimmed()));
        }
    }
    // Drafts pass needRecipient as false, so a draft may be saved with no recipients.
    if (needRecipient && f.to.isEmpty() && f.cc.isEmpty() && f.bcc.isEmpty())
        return envelope::validation(QStringLiteral("to"), QStringLiteral("Add at least one recipient."));
    // Only new uploads are summed, and exactly 25 MB still passes because the test is strictly
    // greater. A 20 MB file plus a 6 MB file fail.
    qint64 total = 0;
    for (const MessageForm::File &file : f.files)
        total += file.data.size();
    if (total > kMaxAttachmentBytes)
        return envelope::validation(QStringLiteral("attachments"), QStringLiteral("Attachments cannot exceed 25 MB in total."));
    return std::nullopt;
}

// The email part is trimmed, but displayName receives the untrimmed text.
QList<Address> toAddresses(DemoState &st, const QStringList &list)
{
    QList<Address> out;
    for (const QString &a : list)
        out << Address{st.displayName(a), a.trimmed()};
    return out;
}

// Fills a message from the form; attachments of `previous` named in the form's keep list stay.
void applyForm(DemoState &st, const Mailbox &box, MailMessage &m, const MessageForm &f,
               const MailMessage *previous)
{
    // The sender is always the mailbox's own address, whatever the form says.
    m.from = Address{st.displayName(box.email), box.email};
    m.to = toAddresses(st, f.to);
    m.cc = toAddresses(st, f.cc);
    m.bcc = toAddresses(st, f.bcc);
    m.subject = f.subject.trimmed();
    m.bodyHtml = f.bodyHtml;
    m.bodyPlain = f.bodyText;
    // When only HTML was sent, the plain body is that HTML with its tags removed. Whitespace is
    // not collapsed here, unlike in snippetOf.
    if (m.bodyPlain.isEmpty() && !m.bodyHtml.isEmpty()) {
        m.bodyPlain = m.bodyHtml;
        m.bodyPlain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    }
    m.inReplyTo = f.inReplyTo.trimmed();
    m.references = f.references;
    // A reply that sent no references list starts one from its in-reply-to id.
    if (m.references.isEmpty() && !m.inReplyTo.isEmpty())
        m.references << m.inReplyTo;
    // Each save or send stamps the current UTC time, so editing a draft moves its date to now.
    m.date = QDateTime::currentDateTimeUtc();
    QList<MailAttachment> kept;
    // Only attachments of the previous message whose ids appear in the keep list carry over. With
    // no previous message, the keep list is ignored.
    if (previous) {
        for (const MailAttachment &a : previous->attachments) {
            if (f.keep.contains(a.id))
                kept << a;
        }
    }
    m.attachments = kept;
    // New ids continue after the largest kept numeric id: kept ids 2 and 5 make new files 6, 7 and
    // so on. With nothing kept, new ids start at 1.
    int next = 1;
    for (const MailAttachment &a : kept)
        next = qMax(next, a.id.toInt() + 1);
    for (const MessageForm::File &file : f.files) {
        MailAttachment a;
        a.id = QString::number(next++);
        // A missing name becomes file-<id>, and a missing type becomes application/octet-stream.
        a.name = file.name.isEmpty() ? QStringLiteral("file-%1").arg(a.id) : file.name;
        a.mime = file.mime.isEmpty() ? QStringLiteral("application/octet-stream") : file.mime;
        a.data = file.data;
        if (file.inlineImage) {
            // The content id is the file name without its last extension, so a body can point at
            // the image by that base name. An inline image without a type is assumed to be PNG.
            a.contentId = baseName(a.name);
            if (a.mime == QLatin1String("application/octet-stream"))
                a.mime = QStringLiteral("image/png");
        }
        m.attachments << a;
    }
}


// Cancels an open scheduled send of the draft; true when there was one.
bool cancelScheduleOf(Mailbox &box, int draftUid)
{
    // Cancels every open entry for the draft, not just the first. Closed entries are left alone.
    bool cancelled = false;
    for (ScheduledEntry &e : box.scheduled) {
        if (e.draftUid == draftUid && isOpen(e)) {
            e.status = QStringLiteral("cancelled");
            cancelled = true;
        }
    }
    return cancelled;
}

// Stores the form as a draft (replacing the draft it names); the stored draft.
MailMessage &storeDraft(DemoState &st, Mailbox &box, const MessageForm &f, bool *scheduleCancelled)
{
    // A draft uid that names a message outside the drafts folder counts as no draft, so that
    // message is not overwritten and a new draft is created.
    MailMessage *previous = f.draftUid > 0 ? st.message(box, f.draftUid) : nullptr;
    if (previous && previous->folderId != QLatin1String("drafts"))
        previous = nullptr;
    *scheduleCancelled = previous ? cancelScheduleOf(box, previous->uid) : false;
    // The replacement is built fresh and copied over the previous draft, keeping its uid, message
    // id and thread id. Entries that refer to the draft by uid therefore still find it.
    MailMessage draft;
    applyForm(st, box, draft, f, previous);
    draft.folderId = QStringLiteral("drafts");
    if (previous) {
        draft.uid = previous->uid;
        draft.messageId = previous->messageId;
        draft.threadId = previous->threadId;
        *previous = draft;
        return *previous;
    }
    // A new draft gets whatever uid and ids addMessage assigns. The returned reference points into
    // the mailbox.
    return st.addMessage(box, draft);
}

// Marks every message whose message id equals the reply's in-reply-to value as answered. An empty
// value does nothing.
void markAnswered(Mailbox &box, const QString &inReplyTo)
{
    if (inReplyTo.isEmpty())
        return;
    for (MailMessage &m : box.messages) {
        if (m.messageId == inReplyTo)
            m.answered = true;
    }
}

// Shared 404 for an unknown uid and for a message outside the folder that was asked for, so both
// cases answer the same way.
ScriptedReply notFoundMessage()
{
    return envelope::error(404, QStringLiteral("Message not found."));
}

// ok is false for a missing, non-array or empty value, or when any element is not a number. The
// list is still filled, with non-numbers read as 0.
QList<int> readUids(const QJsonValue &v, bool *ok)
{
    QList<int> out;
    *ok = v.isArray() && !v.toArray().isEmpty();
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isDouble())
            *ok = false;
        out << e.toInt();
    }
    return out;
}

// Case-insensitive substring match of the whole term against the subject, plain body, sender, to
// and cc addresses and names, and attachment names. Bcc and the HTML body are not searched.
bool matches(const MailMessage &m, const QString &term)
{
    auto has = [&](const QString &s) { return s.contains(term, Qt::CaseInsensitive); };
    if (has(m.subject) || has(m.bodyPlain) || has(m.from.email) || has(m.from.name))
        return true;
    for (const Address &a : m.to + m.cc) {
        if (has(a.email) || has(a.name))
            return true;
    }
    for (const MailAttachment &a : m.attachments) {
        if (has(a.name))
            return true;
    }
    return false;
}

/// The words of a search text, split at blanks, except that a quoted sender
/// (`from:"…"`, where a backslash makes the next `"` or `\` part of it) is one word of its
/// own whatever it holds. The quoted sender is returned apart, unquoted, and the words
/// keep the rest; a quote left open runs to the end of the text.
QStringList searchWords(const QString &text, std::optional<QString> *quotedFrom)
{
    static const QString kQuotedFrom = QStringLiteral("from:\"");
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Example: from:"A B" x gives a quoted sender of A B and the words list [x].
    while (i < n) {
        if (text.at(i) == u' ') {
            ++i;
            continue;
        }
        // The prefix is matched without regard to case, so FROM:" also starts a quoted sender. A
        // later quoted sender replaces an earlier one.
        if (text.mid(i, kQuotedFrom.size()).compare(kQuotedFrom, Qt::CaseInsensitive) == 0) {
            QString value;
            i += kQuotedFrom.size();
            while (i < n && text.at(i) != u'"') {
                // A backslash before a quote or another backslash is skipped, so the next
                // character is taken literally. Any other backslash is kept.
                if (text.at(i) == u'\\' && i + 1 < n && (text.at(i + 1) == u'"' || text.at(i + 1) == u'\\'))
                    ++i;
                value += text.at(i++);
            }
            // Steps past the closing quote. When the quote was never closed, i goes past n and the
            // outer loop ends.
            ++i; // the closing quote
            *quotedFrom = value;
            continue;
        }
        const qsizetype start = i;
        while (i < n && text.at(i) != u' ')
            ++i;
        // Unquoted words keep prefixes such as from: or to:, which the search route splits off.
        words << text.mid(start, i - start);
    }
    return words;
}

} // namespace

// Each handler gets the mailbox through withMailbox and answers with envelope replies. Changes are
// made directly on box or through st while the request is handled.
void registerMailRoutes(Router &r, DemoState &st)
{
    // --- folders ---------------------------------------------------------------------------
    r.get(kMail + "/folders", withMailbox(st, [](const RouteContext &, Session &, Mailbox &box) {
        // For each folder, its messages and child folders are counted by full scans. level is the
        // number of slashes in the id, so a/b/c is level 2.
        QJsonArray out;
        for (const MailFolder &f : box.folders) {
            int unread = 0, total = 0, children = 0;
            for (const MailMessage &m : box.messages) {
                if (m.folderId == f.id) {
                    ++total;
                    unread += m.unread ? 1 : 0;
                }
            }
            for (const MailFolder &c : box.folders)
                children += c.parent == f.id ? 1 : 0;
            out.append(QJsonObject{
                {QStringLiteral("id"), f.id},
                {QStringLiteral("name"), f.name},
                {QStringLiteral("slug"), json::textOrNull(f.slug)},
                {QStringLiteral("display_name"), json::textOrNull(f.displayName)},
                {QStringLiteral("path"), f.id},
                {QStringLiteral("is_system"), f.system},
                {QStringLiteral("parent"), json::textOrNull(f.parent)},
                {QStringLiteral("level"), int(f.id.count(u'/'))},
                {QStringLiteral("has_children"), children > 0},
                {QStringLiteral("unread_count"), unread},
                {QStringLiteral("total_count"), total},
                {QStringLiteral("selectable"), true},
            });
        }
        return envelope::ok(out);
    }));

    // The limit defaults to 1000 and is clamped to 1..5000, so 0 or a non-number becomes 1 and
    // 9000 becomes 5000. Only uids and flags are sent, in the order messagesIn gives.
    r.get(kMail + "/folders/{folder}/uids", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const MailFolder *f = st.folder(box, ctx.param(QStringLiteral("folder")));
        if (!f)
            return envelope::error(404, QStringLiteral("Folder not found."));
        int limit = ctx.request.hasQuery(QStringLiteral("limit")) ? ctx.request.queryValue(QStringLiteral("limit")).toInt() : 1000;
        limit = qBound(1, limit, 5000);
        QJsonArray out;
        for (const MailMessage *m : st.messagesIn(box, f->id)) {
            if (out.size() >= limit)
                break;
            out.append(QJsonObject{{QStringLiteral("uid"), m->uid},
                                   {QStringLiteral("is_unread"), m->unread},
                                   {QStringLiteral("is_starred"), m->starred},
                                   {QStringLiteral("is_answered"), m->answered}});
        }
        return envelope::ok(out);
    }));

    r.post(kMail + "/folders/{folder}/clear", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const MailFolder *f = st.folder(box, ctx.param(QStringLiteral("folder")));
        if (!f)
            return envelope::error(404, QStringLiteral("Folder not found."));
        // Only folders whose slug is trash or spam can be emptied. Any other folder gets 422 with
        // a code.
        if (f->slug != QLatin1String("trash") && f->slug != QLatin1String("spam"))
            return envelope::error(422, QStringLiteral("Only the trash and spam folders can be emptied."), QStringLiteral("folder_not_clearable"));
        const QString id = f->id;
        // Every message in the folder is removed at once, and the count is returned, 0 for an
        // empty folder.
        const auto removed = box.messages.removeIf([&](const MailMessage &m) { return m.folderId == id; });
        return envelope::ok(QJsonObject{{QStringLiteral("deleted"), int(removed)}});
    }));

    // --- lists and bodies ------------------------------------------------------------------
    r.get(kMail + "/messages", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const QString asked = ctx.request.queryValue(QStringLiteral("folder"));
        // Without a folder query, the folder asked for by the name inbox is used.
        const MailFolder *f = st.folder(box, asked.isEmpty() ? QStringLiteral("inbox") : asked);
        if (!f)
            return envelope::error(404, QStringLiteral("Folder not found."));
        const QString filter = ctx.request.queryValue(QStringLiteral("filter"));
        QList<const MailMessage *> matching;
        for (const MailMessage *m : st.messagesIn(box, f->id)) {
            // Unknown filter values filter nothing, and starred and flagged are the same filter.
            if (filter == QLatin1String("unread") && !m->unread)
                continue;
            if ((filter == QLatin1String("starred") || filter == QLatin1String("flagged")) && !m->starred)
                continue;
            // Inline images are part of the body, not attachments a person looks for.
            if (filter == QLatin1String("attachments") && visibleAttachmentCount(*m) == 0)
                continue;
            matching << m;
        }
        // Only the page's rows are built: a summary counts the message's thread, which walks
        // the whole mailbox.
        qsizetype first = 0, end = 0;
        // pageBounds fills first and end, the current page's index range within matching, and
        // returns its metadata. 40 is the size argument passed to it.
        QJsonObject meta = envelope::pageBounds(matching.size(), ctx.request, 40, &first, &end);
        QJsonArray page;
        for (qsizetype i = first; i < end; ++i)
            page.append(summaryJson(box, *matching.at(i)));
        meta.insert(QStringLiteral("folder"), f->slug.isEmpty() ? f->name : f->slug);
        meta.insert(QStringLiteral("folder_id"), f->id);
        return envelope::ok(page, meta);
    }));

    r.get(kMail + "/messages/{uid}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        // The uid path value is read with toInt, so a non-number gives 0. A folder query, when
        // given, must resolve to the message's own folder; otherwise the reply is the same 404 as
        // for a missing message.
        MailMessage *m = st.message(box, ctx.param(QStringLiteral("uid")).toInt());
        const QString asked = ctx.request.queryValue(QStringLiteral("folder"));
        if (!m)
            return notFoundMessage();
        if (!asked.isEmpty()) {
            const MailFolder *f = st.folder(box, asked);
            if (!f || f->id != m->folderId)
                return notFoundMessage();
        }
        // Each option is on only when its query value is exactly 1.
        auto flag = [&](const char *key) { return ctx.request.queryValue(QLatin1String(key)) == QLatin1String("1"); };
        return envelope::ok(detailJson(box, *m, flag("inline"), flag("isolated"), flag("remote_images")));
    }));

    r.patch(kMail + "/messages/{uid}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        MailMessage *m = st.message(box, ctx.param(QStringLiteral("uid")).toInt());
        if (!m)
            return notFoundMessage();
        const QJsonObject body = ctx.body();
        // Both fields are type-checked before either is applied, so a bad is_starred also leaves
        // is_unread unchanged.
        for (const char *key : {"is_unread", "is_starred"}) {
            if (body.contains(QLatin1String(key)) && !body.value(QLatin1String(key)).isBool())
                return envelope::validation(QLatin1String(key), QStringLiteral("The value must be true or false."));
        }
        if (body.contains(QStringLiteral("is_unread")))
            m->unread = body.value(QStringLiteral("is_unread")).toBool();
        if (body.contains(QStringLiteral("is_starred")))
            m->starred = body.value(QStringLiteral("is_starred")).toBool();
        return envelope::ok(summaryJson(box, *m));
    }));

    r.post(kMail + "/messages/move", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const QJsonObject body = ctx.body();
        bool ok = false;
        // An empty, non-array or non-numeric uids list is rejected. Unknown uids are skipped and
        // left out of the reply.
        const QList<int> uids = readUids(body.value(QStringLiteral("uids")), &ok);
        if (!ok)
            return envelope::validation(QStringLiteral("uids"), QStringLiteral("Choose at least one message."));
        // A missing or non-string target becomes an empty string, which st.folder must then
        // resolve.
        const MailFolder *target = st.folder(box, body.value(QStringLiteral("target")).toString());
        if (!target)
            return envelope::validation(QStringLiteral("target"), QStringLiteral("The target folder does not exist."));
        QJsonArray moved;
        for (int uid : uids) {
            if (MailMessage *m = st.message(box, uid)) {
                m->folderId = target->id;
                moved.append(uid);
            }
        }
        return envelope::ok(QJsonObject{{QStringLiteral("moved"), int(moved.size())},
                                        {QStringLiteral("uids"), moved},
                                        {QStringLiteral("target"), target->id}});
    }));

    r.post(kMail + "/messages/bulk", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const QJsonObject body = ctx.body();
        bool ok = false;
        const QList<int> uids = readUids(body.value(QStringLiteral("uids")), &ok);
        if (!ok)
            return envelope::validation(QStringLiteral("uids"), QStringLiteral("Choose at least one message."));
        const QString action = body.value(QStringLiteral("action")).toString();
        static const QStringList known = {QStringLiteral("archive"), QStringLiteral("delete"), QStringLiteral("trash"),
                                          QStringLiteral("spam"), QStringLiteral("inbox"), QStringLiteral("read"),
                                          QStringLiteral("unread"), QStringLiteral("star"), QStringLiteral("unstar")};
        if (!known.contains(action))
            return envelope::validation(QStringLiteral("action"), QStringLiteral("Unknown action."));
        // affected counts only messages that exist. Delete and trash move a message to trash, but
        // a message already in trash is queued for erasing instead.
        int affected = 0;
        QList<int> erase;
        for (int uid : uids) {
            MailMessage *m = st.message(box, uid);
            if (!m)
                continue;
            ++affected;
            // Archive, spam and inbox set the folder to the id that folderIdBySlug gives for that
            // slug.
            if (action == QLatin1String("archive"))
                m->folderId = st.folderIdBySlug(box, QStringLiteral("archive"));
            else if (action == QLatin1String("spam"))
                m->folderId = st.folderIdBySlug(box, QStringLiteral("spam"));
            else if (action == QLatin1String("inbox"))
                m->folderId = st.folderIdBySlug(box, QStringLiteral("inbox"));
            else if (action == QLatin1String("delete") || action == QLatin1String("trash")) {
                if (m->folderId == st.folderIdBySlug(box, QStringLiteral("trash")))
                    erase << uid;
                else
                    m->folderId = st.folderIdBySlug(box, QStringLiteral("trash"));
            } else if (action == QLatin1String("read") || action == QLatin1String("unread"))
                m->unread = action == QLatin1String("unread");
            else
                m->starred = action == QLatin1String("star");
        }
        // Erasing waits until after the loop, so the pointers from st.message stay valid while the
        // list is walked.
        box.messages.removeIf([&](const MailMessage &m) { return erase.contains(m.uid); });
        return envelope::ok(QJsonObject{{QStringLiteral("action"), action}, {QStringLiteral("affected"), affected}});
    }));

    // --- sending and drafts ----------------------------------------------------------------
    r.post(kMail + "/messages", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        // Recipients are required. A draft uid is looked up in any folder here, unlike in
        // storeDraft; its open schedules are cancelled and its attachments can be kept, while the
        // draft message stays where it is.
        const MessageForm f = readForm(ctx.request);
        if (auto failure = checkForm(f, true))
            return *failure;
        const MailMessage *draft = f.draftUid > 0 ? st.message(box, f.draftUid) : nullptr;
        const bool cancelled = draft ? cancelScheduleOf(box, draft->uid) : false;
        MailMessage m;
        applyForm(st, box, m, f, draft);
        m.folderId = st.folderIdBySlug(box, QStringLiteral("sent"));
        // The sent copy is stored in the sent folder first. Then the replied-to messages are
        // marked answered, and deliverLocally is given the stored copy.
        MailMessage &sent = st.addMessage(box, m);
        markAnswered(box, sent.inReplyTo);
        st.deliverLocally(sent);
        return envelope::ok(QJsonObject{{QStringLiteral("uid"), sent.uid},
                                        {QStringLiteral("folder_id"), sent.folderId},
                                        {QStringLiteral("message_id"), sent.messageId}},
                            QJsonObject{{QStringLiteral("schedule_cancelled"), cancelled}});
    }));

    // One handler serves both draft paths. Recipients are optional, but any that are given must be
    // valid.
    auto saveDraft = [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const MessageForm f = readForm(ctx.request);
        if (auto failure = checkForm(f, false))
            return *failure;
        bool cancelled = false;
        const MailMessage &draft = storeDraft(st, box, f, &cancelled);
        return envelope::ok(QJsonObject{{QStringLiteral("uid"), draft.uid},
                                        {QStringLiteral("folder_id"), draft.folderId},
                                        {QStringLiteral("message_id"), draft.messageId}},
                            QJsonObject{{QStringLiteral("schedule_cancelled"), cancelled}});
    };
    r.post(kMail + "/messages/draft", withMailbox(st, saveDraft));
    r.post(kMail + "/drafts", withMailbox(st, saveDraft));

    r.get(kMail + "/drafts/{uid}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        // Only messages in the folder with the id drafts count as drafts; any other message gives
        // 404.
        const MailMessage *m = st.message(box, ctx.param(QStringLiteral("uid")).toInt());
        if (!m || m->folderId != QLatin1String("drafts"))
            return envelope::error(404, QStringLiteral("Draft not found."));
        return envelope::ok(draftJson(*m));
    }));

    r.del(kMail + "/drafts/{uid}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const int uid = ctx.param(QStringLiteral("uid")).toInt();
        const MailMessage *m = st.message(box, uid);
        if (!m || m->folderId != QLatin1String("drafts"))
            return envelope::error(404, QStringLiteral("Draft not found."));
        // Open schedules of the draft are cancelled before it is removed, so no entry stays open
        // for a draft that no longer exists.
        cancelScheduleOf(box, uid);
        box.messages.removeIf([uid](const MailMessage &x) { return x.uid == uid; });
        return envelope::noContent();
    }));

    // --- scheduled sending (also the undo delay) -------------------------------------------
    r.post(kMail + "/messages/schedule", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        // A scripted failure for this action is answered before the form is read or checked.
        if (auto scripted = scriptedScheduledFailure(st, QStringLiteral("schedule")))
            return *scripted;
        const MessageForm f = readForm(ctx.request);
        if (auto failure = checkForm(f, true))
            return *failure;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QDateTime sendAt;
        bool undo = false;
        // An undo delay takes precedence over send_at. undo_seconds 10 sends at now plus 10 s and
        // marks the entry as undo, while 0 or 61 is rejected.
        if (f.undoSeconds >= 0) {
            if (f.undoSeconds < 1 || f.undoSeconds > 60)
                return envelope::validation(QStringLiteral("undo_seconds"), QStringLiteral("The undo time must be 1 to 60 seconds."));
            sendAt = now.addSecs(f.undoSeconds);
            undo = true;
        } else if (f.hasSendAt) {
            sendAt = json::parseTime(f.sendAt);
            if (!sendAt.isValid())
                return envelope::validation(QStringLiteral("send_at"), QStringLiteral("The send time is not a valid date."));
            // A 5-second grace accepts times just in the past: a time 3 s ago is accepted, and one
            // 6 s ago is rejected.
            if (sendAt < now.addSecs(-5))
                return envelope::validation(QStringLiteral("send_at"), QStringLiteral("The send time must be in the future."));
        } else {
            return envelope::validation(QStringLiteral("send_at"), QStringLiteral("Choose a send time."));
        }
        bool cancelled = false;
        // The form is saved as a draft first, replacing a named draft and cancelling its open
        // schedules. A pending entry that points at it is then appended, and the reply reads that
        // last entry.
        const MailMessage &draft = storeDraft(st, box, f, &cancelled);
        ScheduledEntry e;
        e.id = st.nextId("scheduled");
        e.draftUid = draft.uid;
        e.sendAt = sendAt.toUTC();
        e.status = QStringLiteral("pending");
        e.undo = undo;
        box.scheduled << e;
        return envelope::ok(scheduledJson(box, box.scheduled.last()));
    }));

    // Open entries first (the next due first), then the closed ones (the latest first).
    r.get(kMail + "/scheduled", withMailbox(st, [&st](const RouteContext &, Session &, Mailbox &box) {
        if (auto scripted = scriptedScheduledFailure(st, QStringLiteral("list")))
            return *scripted;
        QList<const ScheduledEntry *> list;
        for (const ScheduledEntry &e : box.scheduled)
            list << &e;
        // When the open states differ, the comparator returns isOpen(a), which puts open entries
        // first. Each output row then looks up its draft through scheduledJson.
        std::sort(list.begin(), list.end(), [](auto *a, auto *b) {
            if (isOpen(*a) != isOpen(*b))
                return isOpen(*a);
            return isOpen(*a) ? a->sendAt < b->sendAt : a->sendAt > b->sendAt;
        });
        QJsonArray out;
        for (const ScheduledEntry *e : list)
            out.append(scheduledJson(box, *e));
        return envelope::ok(out);
    }));

    // Ids are compared as decimal text, so a path id such as 07 does not match entry 7.
    auto findEntry = [](Mailbox &box, const QString &id) -> ScheduledEntry * {
        for (ScheduledEntry &e : box.scheduled) {
            if (QString::number(e.id) == id)
                return &e;
        }
        return nullptr;
    };

    r.patch(kMail + "/scheduled/{id}", withMailbox(st, [&st, findEntry](const RouteContext &ctx, Session &, Mailbox &box) {
        if (auto scripted = scriptedScheduledFailure(st, QStringLiteral("reschedule")))
            return *scripted;
        ScheduledEntry *e = findEntry(box, ctx.param(QStringLiteral("id")));
        if (!e)
            return envelope::error(404, QStringLiteral("Scheduled message not found."));
        if (!isOpen(*e))
            return envelope::error(422, QStringLiteral("This message is no longer waiting to be sent."), QStringLiteral("schedule_closed"));
        // A missing send_at gives an empty string, which fails to parse and is reported as an
        // invalid date.
        const QDateTime sendAt = json::parseTime(ctx.body().value(QStringLiteral("send_at")).toString());
        if (!sendAt.isValid())
            return envelope::validation(QStringLiteral("send_at"), QStringLiteral("The send time is not a valid date."));
        if (sendAt < QDateTime::currentDateTimeUtc().addSecs(-5))
            return envelope::validation(QStringLiteral("send_at"), QStringLiteral("The send time must be in the future."));
        // Rescheduling reopens a failed entry as pending, clears its error, and turns an undo
        // entry into a normal scheduled one.
        e->sendAt = sendAt.toUTC();
        e->status = QStringLiteral("pending");
        e->lastError.clear();
        e->undo = false;
        return envelope::ok(scheduledJson(box, *e));
    }));

    r.del(kMail + "/scheduled/{id}", withMailbox(st, [&st, findEntry](const RouteContext &ctx, Session &, Mailbox &box) {
        if (auto scripted = scriptedScheduledFailure(st, QStringLiteral("cancel")))
            return *scripted;
        ScheduledEntry *e = findEntry(box, ctx.param(QStringLiteral("id")));
        if (!e)
            return envelope::error(404, QStringLiteral("Scheduled message not found."));
        if (!isOpen(*e))
            return envelope::error(422, QStringLiteral("This message is no longer waiting to be sent."), QStringLiteral("schedule_closed"));
        // Only the entry changes; the draft stays in the drafts folder.
        e->status = QStringLiteral("cancelled");
        return envelope::ok(scheduledJson(box, *e));
    }));

    // Sends at once; also how an undo-delayed send is committed.
    r.post(kMail + "/scheduled/{id}/send", withMailbox(st, [&st, findEntry](const RouteContext &ctx, Session &, Mailbox &box) {
        if (auto scripted = scriptedScheduledFailure(st, QStringLiteral("send")))
            return *scripted;
        ScheduledEntry *e = findEntry(box, ctx.param(QStringLiteral("id")));
        if (!e)
            return envelope::error(404, QStringLiteral("Scheduled message not found."));
        if (!isOpen(*e))
            return envelope::error(422, QStringLiteral("This message is no longer waiting to be sent."), QStringLiteral("schedule_closed"));
        // sendDraftNow does the sending for the entry, and the reply shows the entry as it is
        // afterwards.
        st.sendDraftNow(box, *e);
        return envelope::ok(scheduledJson(box, *e));
    }));

    // --- attachments and search ------------------------------------------------------------
    r.get(kMail + "/attachments/{uid}/{id}", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        // A folder query that does not name the message's own folder gives the same 404 as an
        // unknown message.
        const MailMessage *m = st.message(box, ctx.param(QStringLiteral("uid")).toInt());
        const QString asked = ctx.request.queryValue(QStringLiteral("folder"));
        if (m && !asked.isEmpty()) {
            const MailFolder *f = st.folder(box, asked);
            if (!f || f->id != m->folderId)
                m = nullptr;
        }
        if (!m)
            return notFoundMessage();
        for (const MailAttachment &a : m->attachments) {
            if (a.id == ctx.param(QStringLiteral("id"))) {
                // The name is percent-encoded as UTF-8 in filename*, so spaces and non-ASCII
                // letters survive. The content type is the stored mime in Latin-1.
                return envelope::bytes(a.data, a.mime.toLatin1(),
                                       {qMakePair(QByteArray("Content-Disposition"),
                                                  "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(a.name))});
            }
        }
        return envelope::error(404, QStringLiteral("Attachment not found."));
    }));

    r.get(kMail + "/search", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const ReceivedRequest &q = ctx.request;
        // Each prefixed word sets one filter, and a repeated prefix keeps its last value. Words
        // without a prefix are joined back into one term: from:sales has:attachment q3 plan gives
        // sender sales, attachments only, and the term q3 plan.
        QString text = q.queryValue(QStringLiteral("q")).trimmed();
        QString from, to, subject;
        bool withFiles = q.queryValue(QStringLiteral("attachments")) == QLatin1String("1");
        // A quoted sender is one exact address (letter case aside), not a part of one.
        std::optional<QString> quotedFrom;
        const QStringList words = searchWords(text, &quotedFrom);
        QStringList rest;
        for (const QString &w : words) {
            if (w.startsWith(QLatin1String("from:"), Qt::CaseInsensitive))
                from = w.mid(5);
            else if (w.startsWith(QLatin1String("to:"), Qt::CaseInsensitive))
                to = w.mid(3);
            else if (w.startsWith(QLatin1String("subject:"), Qt::CaseInsensitive))
                subject = w.mid(8);
            else if (w.compare(QLatin1String("has:attachment"), Qt::CaseInsensitive) == 0)
                withFiles = true;
            else
                rest << w;
        }
        const QString term = rest.join(u' ');
        QString folderId;
        if (const QString asked = q.queryValue(QStringLiteral("folder")); !asked.isEmpty()) {
            const MailFolder *f = st.folder(box, asked);
            if (!f)
                return envelope::error(404, QStringLiteral("Folder not found."));
            folderId = f->id;
        }
        QList<const MailMessage *> hits;
        for (const MailMessage &m : box.messages) {
            // Without a folder, every folder except those with the ids spam and trash is searched.
            // With a folder, only that one is searched.
            if (!folderId.isEmpty() ? m.folderId != folderId
                                    : (m.folderId == QLatin1String("spam") || m.folderId == QLatin1String("trash")))
                continue;
            if (withFiles && visibleAttachmentCount(m) == 0)
                continue;
            if (q.queryValue(QStringLiteral("unread")) == QLatin1String("1") && !m.unread)
                continue;
            if (q.queryValue(QStringLiteral("starred")) == QLatin1String("1") && !m.starred)
                continue;
            // from: is a case-insensitive substring test on the sender's email or name. A quoted
            // sender must equal the email, ignoring case, and both tests apply when both are
            // given.
            if (!from.isEmpty() && !m.from.email.contains(from, Qt::CaseInsensitive) && !m.from.name.contains(from, Qt::CaseInsensitive))
                continue;
            if (quotedFrom && m.from.email.compare(*quotedFrom, Qt::CaseInsensitive) != 0)
                continue;
            if (!to.isEmpty()) {
                bool any = false;
                // to: matches to and cc addresses and names, not bcc.
                for (const Address &a : m.to + m.cc)
                    any = any || a.email.contains(to, Qt::CaseInsensitive) || a.name.contains(to, Qt::CaseInsensitive);
                if (!any)
                    continue;
            }
            if (!subject.isEmpty() && !m.subject.contains(subject, Qt::CaseInsensitive))
                continue;
            if (!term.isEmpty() && !matches(m, term))
                continue;
            hits << &m;
        }
        // Sorted newest first before the cap, so the cap keeps the 200 most recent hits.
        std::sort(hits.begin(), hits.end(), [](auto *a, auto *b) { return a->date > b->date; });
        const bool truncated = hits.size() > kSearchCap;
        if (truncated)
            hits.resize(kSearchCap);
        QJsonArray all;
        for (const MailMessage *m : hits)
            all.append(summaryJson(box, *m));
        QJsonObject meta;
        // paginate cuts the capped list into pages, with 30 passed as the size, and fills meta.
        // truncated is added to meta afterwards.
        const QJsonArray page = envelope::paginate(all, q, &meta, 30);
        meta.insert(QStringLiteral("truncated"), truncated);
        return envelope::ok(page, meta);
    }));
}

} // namespace sovra::standin
