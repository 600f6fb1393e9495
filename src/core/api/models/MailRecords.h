/*
 * Declares the mail records that the client builds from service JSON and hands to QML. Each class
 * keeps all its data in one Fields struct, filled either by its static parse or by a caller
 * passing a Fields value to the explicit constructor, and is read through const getters. A record
 * is never changed in place: a new one is built, and MessageSummary and MessageDetail offer
 * copyWith for their two flags. Q_GADGET properties, all CONSTANT, expose the getters to QML, with
 * optional values and record lists going through the private qml helpers and toVariant and
 * toVariantList from QmlRecords.h. Records nest: summaries hold addresses and attachments, details
 * add thread entries, and a scheduled entry may hold a summary.
 */
#pragma once

// Mail records: list rows, opened messages, folders, addresses, attachments,
// drafts, scheduled sends and the result of writing mail.

#include "core/api/models/JsonRead.h"
#include "core/api/models/QmlRecords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace sovra {

// One address with an optional display name.
class MailAddress
{
    // Q_GADGET gives the class meta-object properties without QObject, so it travels by value in a
    // QVariant and has no signals; a changed address has to arrive as a new record.
    Q_GADGET
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString display READ display CONSTANT)
public:
    // parse fills this struct, but a caller may also build it directly, and then nothing trims the
    // email or checks it with isMail.
    struct Fields
    {
        // none when the JSON had no name; a present name is trimmed by parse but may be empty.
        std::optional<QString> name;
        QString email;
    };

    // A default record has an empty email, which parse never returns: it gives none instead.
    MailAddress() = default;
    explicit MailAddress(Fields f) : m(std::move(f)) {}

    // An object {"email", "name"} or a plain text (trimmed, never split);
    // none when the address is empty or the value is of another kind.
    static std::optional<MailAddress> parse(const QJsonValue &json);
    // A JSON array through parse, nones dropped; anything else gives the empty list.
    static QList<MailAddress> list(const QJsonValue &json);

    const std::optional<QString> &name() const { return m.name; }
    const QString &email() const { return m.email; }
    // The trimmed name when it is not blank, else the address.
    QString display() const;
    const Fields &fields() const { return m; }

private:
    // The name property is declared QVariant, so the optional name is passed through toVariant.
    QVariant qmlName() const { return toVariant(m.name); }
    Fields m;
};

// The one address test of every address field (compose, sign-in, contacts): the trimmed
// text has no white space, one "@", and a dot with at least two characters after it.
bool isMail(const QString &text);

// One attachment or inline part of a message or draft.
class Attachment
{
    // Read by QML through attachments lists of MessageSummary, MessageDetail and DraftDetail, each
    // element converted by toVariantList.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant kind READ qmlKind CONSTANT)
    Q_PROPERTY(QVariant mime READ qmlMime CONSTANT)
    Q_PROPERTY(QVariant size READ qmlSize CONSTANT)
    Q_PROPERTY(QVariant contentId READ qmlContentId CONSTANT)
public:
    struct Fields
    {
        // Matches parse's fallback, so a default-constructed attachment and a parsed one without
        // an id both read "null".
        QString id = QStringLiteral("null");
        QString name;
        std::optional<QString> kind;
        std::optional<QString> mime;
        std::optional<qint64> size;
        // MessageDetail::visibleAttachments filters on this value: none and an empty text both
        // count as a visible attachment.
        std::optional<QString> contentId;
    };

    Attachment() = default;
    explicit Attachment(Fields f) : m(std::move(f)) {}
    static Attachment parse(const QJsonObject &json);

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const std::optional<QString> &kind() const { return m.kind; }
    const std::optional<QString> &mime() const { return m.mime; }
    const std::optional<qint64> &size() const { return m.size; }
    const std::optional<QString> &contentId() const { return m.contentId; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlKind() const { return toVariant(m.kind); }
    QVariant qmlMime() const { return toVariant(m.mime); }
    QVariant qmlSize() const { return toVariant(m.size); }
    QVariant qmlContentId() const { return toVariant(m.contentId); }
    Fields m;
};

// One row of a message list (also search results and the payload of a
// scheduled message).
class MessageSummary
{
    // The key property lets QML match rows of one message by folder and uid without joining the
    // two itself.
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QString snippet READ snippet CONSTANT)
    Q_PROPERTY(QVariant from READ qmlFrom CONSTANT)
    Q_PROPERTY(QVariantList to READ qmlTo CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(QVariant size READ qmlSize CONSTANT)
    Q_PROPERTY(bool isUnread READ isUnread CONSTANT)
    Q_PROPERTY(bool isStarred READ isStarred CONSTANT)
    Q_PROPERTY(bool isAnswered READ isAnswered CONSTANT)
    Q_PROPERTY(bool isDraft READ isDraft CONSTANT)
    Q_PROPERTY(bool hasAttachments READ hasAttachments CONSTANT)
    Q_PROPERTY(qint64 attachmentCount READ attachmentCount CONSTANT)
    Q_PROPERTY(qint64 threadCount READ threadCount CONSTANT)
    Q_PROPERTY(QVariantList attachments READ qmlAttachments CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
public:
    // Filled by the table in MailRecords.cpp. Each default here must equal the fallback its table
    // reader gives for an undefined value, because an object with more keys than the table is read
    // by lookups that call every reader.
    struct Fields
    {
        qint64 uid = 0;
        QString folderId;
        QString folder;
        QString subject;
        QString snippet;
        std::optional<MailAddress> from;
        QList<MailAddress> to;
        std::optional<QDateTime> date;
        std::optional<qint64> size;
        bool isUnread = false;
        bool isStarred = false;
        bool isAnswered = false;
        bool isDraft = false;
        bool hasAttachments = false;
        qint64 attachmentCount = 0;
        // 1, not 0, is both the default and the fallback for a missing or non-integer
        // thread_count.
        qint64 threadCount = 1;
        QList<Attachment> attachments;
    };
    // copyWith: a given flag replaces the current one.
    struct Changes
    {
        std::optional<bool> isStarred;
        std::optional<bool> isUnread;
    };

    MessageSummary() = default;
    explicit MessageSummary(Fields f) : m(std::move(f)) {}
    static MessageSummary parse(const QJsonObject &json);
    MessageSummary copyWith(const Changes &c) const;

    qint64 uid() const { return m.uid; }
    const QString &folderId() const { return m.folderId; }
    const QString &folder() const { return m.folder; }
    const QString &subject() const { return m.subject; }
    const QString &snippet() const { return m.snippet; }
    const std::optional<MailAddress> &from() const { return m.from; }
    const QList<MailAddress> &to() const { return m.to; }
    const std::optional<QDateTime> &date() const { return m.date; }
    const std::optional<qint64> &size() const { return m.size; }
    bool isUnread() const { return m.isUnread; }
    bool isStarred() const { return m.isStarred; }
    bool isAnswered() const { return m.isAnswered; }
    bool isDraft() const { return m.isDraft; }
    bool hasAttachments() const { return m.hasAttachments; }
    qint64 attachmentCount() const { return m.attachmentCount; }
    qint64 threadCount() const { return m.threadCount; }
    const QList<Attachment> &attachments() const { return m.attachments; }
    // "<folderId>:<uid>", the identity of a message across folders.
    QString key() const;
    const Fields &fields() const { return m; }

private:
    // Each QML read converts the stored value again: the optional address through toVariant, the
    // lists through toVariantList.
    QVariant qmlFrom() const { return toVariant(m.from); }
    QVariantList qmlTo() const { return toVariantList(m.to); }
    QVariant qmlDate() const { return toVariant(m.date); }
    QVariant qmlSize() const { return toVariant(m.size); }
    QVariantList qmlAttachments() const { return toVariantList(m.attachments); }
    // The only state of the record; getters return references into it, valid only while the record
    // lives.
    Fields m;
};

// One other message of the conversation of an opened message.
class ThreadEntry
{
    // Carries uid and folderId, the two parts MessageSummary::key joins, but offers no key of its
    // own.
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(QString snippet READ snippet CONSTANT)
    Q_PROPERTY(QVariant from READ qmlFrom CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(bool isUnread READ isUnread CONSTANT)
public:
    // All defaults equal what ThreadEntry::parse gives for missing keys: uid 0, empty texts, no
    // address or date, not unread.
    struct Fields
    {
        qint64 uid = 0;
        QString folderId;
        QString snippet;
        std::optional<MailAddress> from;
        std::optional<QDateTime> date;
        bool isUnread = false;
    };

    ThreadEntry() = default;
    explicit ThreadEntry(Fields f) : m(std::move(f)) {}
    static ThreadEntry parse(const QJsonObject &json);

    qint64 uid() const { return m.uid; }
    const QString &folderId() const { return m.folderId; }
    const QString &snippet() const { return m.snippet; }
    const std::optional<MailAddress> &from() const { return m.from; }
    const std::optional<QDateTime> &date() const { return m.date; }
    bool isUnread() const { return m.isUnread; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlFrom() const { return toVariant(m.from); }
    QVariant qmlDate() const { return toVariant(m.date); }
    Fields m;
};

// One opened message.
class MessageDetail
{
    // Unlike MessageSummary, the list properties here are read-only views of data fetched once;
    // visibleAttachments is derived rather than stored.
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QVariant from READ qmlFrom CONSTANT)
    Q_PROPERTY(QVariantList to READ qmlTo CONSTANT)
    Q_PROPERTY(QVariantList cc READ qmlCc CONSTANT)
    Q_PROPERTY(QVariantList bcc READ qmlBcc CONSTANT)
    Q_PROPERTY(QVariantList replyTo READ qmlReplyTo CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(QVariant size READ qmlSize CONSTANT)
    Q_PROPERTY(QVariant bodyHtml READ qmlBodyHtml CONSTANT)
    Q_PROPERTY(QVariant bodyPlain READ qmlBodyPlain CONSTANT)
    Q_PROPERTY(bool hasHtml READ hasHtml CONSTANT)
    Q_PROPERTY(bool needsLightBg READ needsLightBg CONSTANT)
    Q_PROPERTY(bool hasRemoteImages READ hasRemoteImages CONSTANT)
    Q_PROPERTY(bool remoteImagesAllowed READ remoteImagesAllowed CONSTANT)
    Q_PROPERTY(QVariantList attachments READ qmlAttachments CONSTANT)
    Q_PROPERTY(QVariantList visibleAttachments READ qmlVisibleAttachments CONSTANT)
    Q_PROPERTY(QVariantList thread READ qmlThread CONSTANT)
    Q_PROPERTY(qint64 threadCount READ threadCount CONSTANT)
    Q_PROPERTY(bool isUnread READ isUnread CONSTANT)
    Q_PROPERTY(bool isStarred READ isStarred CONSTANT)
    Q_PROPERTY(bool isDraft READ isDraft CONSTANT)
    Q_PROPERTY(QVariant messageId READ qmlMessageId CONSTANT)
    Q_PROPERTY(QStringList references READ references CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
public:
    // bodyHtml and bodyPlain are none when missing, whereas DraftDetail keeps its bodies as plain
    // texts that default to empty.
    struct Fields
    {
        qint64 uid = 0;
        QString folderId;
        QString folder;
        QString subject;
        std::optional<MailAddress> from;
        QList<MailAddress> to;
        QList<MailAddress> cc;
        QList<MailAddress> bcc;
        QList<MailAddress> replyTo;
        std::optional<QDateTime> date;
        std::optional<qint64> size;
        std::optional<QString> bodyHtml;
        std::optional<QString> bodyPlain;
        bool hasHtml = false;
        bool needsLightBg = false;
        bool hasRemoteImages = false;
        bool remoteImagesAllowed = false;
        QList<Attachment> attachments;
        QList<ThreadEntry> thread;
        qint64 threadCount = 1;
        bool isUnread = false;
        bool isStarred = false;
        bool isDraft = false;
        // The first id with an at sign from headers.message_id, with angle brackets removed; none
        // when the header gives none.
        std::optional<QString> messageId;
        // Every such id of headers.references, in header order, with angle brackets removed.
        QStringList references;
    };
    using Changes = MessageSummary::Changes;

    MessageDetail() = default;
    explicit MessageDetail(Fields f) : m(std::move(f)) {}
    static MessageDetail parse(const QJsonObject &json);
    MessageDetail copyWith(const Changes &c) const;

    qint64 uid() const { return m.uid; }
    const QString &folderId() const { return m.folderId; }
    const QString &folder() const { return m.folder; }
    const QString &subject() const { return m.subject; }
    const std::optional<MailAddress> &from() const { return m.from; }
    const QList<MailAddress> &to() const { return m.to; }
    const QList<MailAddress> &cc() const { return m.cc; }
    const QList<MailAddress> &bcc() const { return m.bcc; }
    const QList<MailAddress> &replyTo() const { return m.replyTo; }
    const std::optional<QDateTime> &date() const { return m.date; }
    const std::optional<qint64> &size() const { return m.size; }
    const std::optional<QString> &bodyHtml() const { return m.bodyHtml; }
    const std::optional<QString> &bodyPlain() const { return m.bodyPlain; }
    bool hasHtml() const { return m.hasHtml; }
    // The server judged that the HTML body must be shown on a light background.
    bool needsLightBg() const { return m.needsLightBg; }
    // The HTML refers to images on other hosts.
    bool hasRemoteImages() const { return m.hasRemoteImages; }
    // The body was prepared with those images allowed.
    bool remoteImagesAllowed() const { return m.remoteImagesAllowed; }
    const QList<Attachment> &attachments() const { return m.attachments; }
    const QList<ThreadEntry> &thread() const { return m.thread; }
    qint64 threadCount() const { return m.threadCount; }
    bool isUnread() const { return m.isUnread; }
    bool isStarred() const { return m.isStarred; }
    bool isDraft() const { return m.isDraft; }
    const std::optional<QString> &messageId() const { return m.messageId; }
    const QStringList &references() const { return m.references; }
    // Attachments without a content id (parts with one are shown in the body).
    QList<Attachment> visibleAttachments() const;
    // Same "<folderId>:<uid>" text as MessageSummary::key, so a summary and the opened message
    // share one key.
    QString key() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlFrom() const { return toVariant(m.from); }
    QVariantList qmlTo() const { return toVariantList(m.to); }
    QVariantList qmlCc() const { return toVariantList(m.cc); }
    QVariantList qmlBcc() const { return toVariantList(m.bcc); }
    QVariantList qmlReplyTo() const { return toVariantList(m.replyTo); }
    QVariant qmlDate() const { return toVariant(m.date); }
    QVariant qmlSize() const { return toVariant(m.size); }
    QVariant qmlBodyHtml() const { return toVariant(m.bodyHtml); }
    QVariant qmlBodyPlain() const { return toVariant(m.bodyPlain); }
    QVariantList qmlAttachments() const { return toVariantList(m.attachments); }
    // Calls visibleAttachments on each read, so the filter runs again every time QML asks.
    QVariantList qmlVisibleAttachments() const { return toVariantList(visibleAttachments()); }
    QVariantList qmlThread() const { return toVariantList(m.thread); }
    QVariant qmlMessageId() const { return toVariant(m.messageId); }
    Fields m;
};

// One mail folder.
class Folder
{
    // Folder is built only by parse or from Fields and has no copyWith; new counts mean a new
    // Folder.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant slug READ qmlSlug CONSTANT)
    Q_PROPERTY(QVariant displayName READ qmlDisplayName CONSTANT)
    Q_PROPERTY(QVariant unreadCount READ qmlUnreadCount CONSTANT)
    Q_PROPERTY(QVariant totalCount READ qmlTotalCount CONSTANT)
    Q_PROPERTY(bool selectable READ selectable CONSTANT)
public:
    struct Fields
    {
        // Matches parse's fallback for a null or missing id.
        QString id = QStringLiteral("null");
        QString name;
        std::optional<QString> slug;
        std::optional<QString> displayName;
        // none when missing or not an integer, so QML can tell an unknown count from a real 0.
        std::optional<qint64> unreadCount;
        std::optional<qint64> totalCount;
        // true matches flagOn, which parse uses: only an explicit JSON false clears it.
        bool selectable = true;
    };

    Folder() = default;
    explicit Folder(Fields f) : m(std::move(f)) {}
    static Folder parse(const QJsonObject &json);

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    // The role word of a system folder (inbox, sent, drafts, ...).
    const std::optional<QString> &slug() const { return m.slug; }
    const std::optional<QString> &displayName() const { return m.displayName; }
    const std::optional<qint64> &unreadCount() const { return m.unreadCount; }
    const std::optional<qint64> &totalCount() const { return m.totalCount; }
    bool selectable() const { return m.selectable; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlSlug() const { return toVariant(m.slug); }
    QVariant qmlDisplayName() const { return toVariant(m.displayName); }
    QVariant qmlUnreadCount() const { return toVariant(m.unreadCount); }
    QVariant qmlTotalCount() const { return toVariant(m.totalCount); }
    Fields m;
};

// A stored draft reopened for editing.
class DraftDetail
{
    // Unlike MessageDetail, the draft keeps bodies, reply id and references as the server stored
    // them for editing.
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QVariant folderId READ qmlFolderId CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QVariantList to READ qmlTo CONSTANT)
    Q_PROPERTY(QVariantList cc READ qmlCc CONSTANT)
    Q_PROPERTY(QVariantList bcc READ qmlBcc CONSTANT)
    Q_PROPERTY(QString bodyHtml READ bodyHtml CONSTANT)
    Q_PROPERTY(QString bodyText READ bodyText CONSTANT)
    Q_PROPERTY(bool hasHtml READ hasHtml CONSTANT)
    Q_PROPERTY(QVariant inReplyTo READ qmlInReplyTo CONSTANT)
    Q_PROPERTY(QStringList references READ references CONSTANT)
    Q_PROPERTY(QVariantList attachments READ qmlAttachments CONSTANT)
public:
    struct Fields
    {
        qint64 uid = 0;
        // Optional here only: parse leaves it none for a null or missing folder_id and throws on a
        // non-string.
        std::optional<QString> folderId;
        QString subject;
        QList<MailAddress> to;
        QList<MailAddress> cc;
        QList<MailAddress> bcc;
        // Plain texts, empty when missing; a number or boolean in the JSON becomes its text form.
        QString bodyHtml;
        QString bodyText;
        bool hasHtml = false;
        // Trimmed; none when blank or not a string, with no angle brackets removed.
        std::optional<QString> inReplyTo;
        // The string elements of the JSON array as sent, in order, neither trimmed nor split.
        QStringList references;
        QList<Attachment> attachments;
    };

    DraftDetail() = default;
    explicit DraftDetail(Fields f) : m(std::move(f)) {}
    static DraftDetail parse(const QJsonObject &json);

    qint64 uid() const { return m.uid; }
    const std::optional<QString> &folderId() const { return m.folderId; }
    const QString &subject() const { return m.subject; }
    const QList<MailAddress> &to() const { return m.to; }
    const QList<MailAddress> &cc() const { return m.cc; }
    const QList<MailAddress> &bcc() const { return m.bcc; }
    const QString &bodyHtml() const { return m.bodyHtml; }
    const QString &bodyText() const { return m.bodyText; }
    bool hasHtml() const { return m.hasHtml; }
    const std::optional<QString> &inReplyTo() const { return m.inReplyTo; }
    const QStringList &references() const { return m.references; }
    const QList<Attachment> &attachments() const { return m.attachments; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlFolderId() const { return toVariant(m.folderId); }
    QVariantList qmlTo() const { return toVariantList(m.to); }
    QVariantList qmlCc() const { return toVariantList(m.cc); }
    QVariantList qmlBcc() const { return toVariantList(m.bcc); }
    QVariant qmlInReplyTo() const { return toVariant(m.inReplyTo); }
    QVariantList qmlAttachments() const { return toVariantList(m.attachments); }
    Fields m;
};

// One entry of the scheduled list (a scheduled or undo-delayed send).
class ScheduledMessage
{
    // isPending, isSending, isFailed and isOpen are derived from status on each read and stored
    // nowhere.
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(qint64 draftUid READ draftUid CONSTANT)
    Q_PROPERTY(QVariant sendAt READ qmlSendAt CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariant lastError READ qmlLastError CONSTANT)
    Q_PROPERTY(QVariant message READ qmlMessage CONSTANT)
    Q_PROPERTY(bool draftMissing READ draftMissing CONSTANT)
    Q_PROPERTY(bool isPending READ isPending CONSTANT)
    Q_PROPERTY(bool isSending READ isSending CONSTANT)
    Q_PROPERTY(bool isFailed READ isFailed CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        qint64 draftUid = 0;
        std::optional<QDateTime> sendAt;
        // Free text from the server. The tests below compare it exactly and with case, so
        // "Pending" or an empty status makes all four false.
        QString status;
        std::optional<QString> lastError;
        // none when the entry's "message" is missing or not an object.
        std::optional<MessageSummary> message;
        bool draftMissing = false;
    };

    ScheduledMessage() = default;
    explicit ScheduledMessage(Fields f) : m(std::move(f)) {}
    static ScheduledMessage parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    qint64 draftUid() const { return m.draftUid; }
    const std::optional<QDateTime> &sendAt() const { return m.sendAt; }
    const QString &status() const { return m.status; }
    const std::optional<QString> &lastError() const { return m.lastError; }
    const std::optional<MessageSummary> &message() const { return m.message; }
    bool draftMissing() const { return m.draftMissing; }
    bool isPending() const { return m.status == u"pending"; }
    bool isSending() const { return m.status == u"sending"; }
    bool isFailed() const { return m.status == u"failed"; }
    // Example: "failed" is open; any status text other than the three recognised ones is not.
    bool isOpen() const { return isPending() || isSending() || isFailed(); }
    const Fields &fields() const { return m; }

private:
    QVariant qmlSendAt() const { return toVariant(m.sendAt); }
    QVariant qmlLastError() const { return toVariant(m.lastError); }
    QVariant qmlMessage() const { return toVariant(m.message); }
    Fields m;
};

// The result of sending a message or saving/storing a draft.
class MailWriteResult
{
    // Holds one flag; the data value given to parse is not stored.
    Q_GADGET
    Q_PROPERTY(bool scheduleCancelled READ scheduleCancelled CONSTANT)
public:
    MailWriteResult() = default;
    explicit MailWriteResult(bool scheduleCancelled) : m_scheduleCancelled(scheduleCancelled) {}
    // The envelope's data (not kept) and its meta map, when there is one.
    static MailWriteResult parse(const QJsonValue &data, const std::optional<QJsonObject> &meta);
    // Turns a non-object meta, including null, into none, which yields false.
    static MailWriteResult parse(const QJsonValue &data, const QJsonValue &meta);
    // A QJsonObject converts both to QJsonValue and to std::optional, which would make a call with
    // one ambiguous; this exact match picks the optional path.
    static MailWriteResult parse(const QJsonValue &data, const QJsonObject &meta) { return parse(data, std::optional<QJsonObject>(meta)); }

    // Writing this draft cancelled a pending scheduled send of it.
    bool scheduleCancelled() const { return m_scheduleCancelled; }

private:
    // false unless parse saw a meta object whose "schedule_cancelled" is the boolean true.
    bool m_scheduleCancelled = false;
};

} // namespace sovra
