// What a mail row derives from its message: who to name, the files to show as chips, the
// paper clip, and each chip's extension, badge, shown name and key. Kept out of QML so
// that the search results and the list show the same row, and so that the rules can be
// tested as a table.
#pragma once

#include "core/api/models/MailRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// How many attachment chips a row shows at most.
inline constexpr int mailRowMaxChips = 3;

/// Who the row names. Outgoing: the first recipient's display text, followed by " +N"
/// for N further recipients. Incoming: the sender's display text. Empty when there is
/// nobody to name (the view then says "No recipient" or "Unknown sender").
QString mailRowWho(const MessageSummary &message, bool outgoing);
/// The address the row's avatar stands for: the first recipient's (outgoing) or the
/// sender's; empty when there is none.
QString mailRowAddress(const MessageSummary &message, bool outgoing);
/// The attachments that are files: every one whose kind is not "inline" (no kind counts
/// as a file).
QList<Attachment> mailRowFiles(const MessageSummary &message);
/// The "+N" after the chips: attachmentCount beyond the chips shown, else 0.
int mailRowMoreFiles(const MessageSummary &message, int filesListed);
/// The paper clip shows when the message has attachments that are not listed.
bool mailRowShowsClip(const MessageSummary &message, int filesListed);

/// The extension a chip names: the characters after the name's last dot when that dot is
/// not the first or last character and at most five characters follow it; otherwise the
/// MIME subtype (after the last slash), empty without a MIME type or a slash.
QString attachmentExtension(const QString &name, const std::optional<QString> &mime);
/// The badge's text: the extension in capitals, cut to four characters; "•" when empty.
QString attachmentBadgeText(const QString &extension);
/// The name a chip shows: without the part from its last dot on (the whole name when it
/// has no dot or its only dot leads), with a zero-width space after every "_", "-" and
/// "." so that long names can wrap there.
QString attachmentShownName(const QString &name);
/// The key of an attachment being opened: "{folder id}:{uid}:{attachment id}".
QString attachmentKey(const QString &folderId, qint64 uid, const QString &attachmentId);

/// What MailRow shows of a message, computed once per message.
class MailRowInfo {
    Q_GADGET
    Q_PROPERTY(QString who MEMBER who CONSTANT)
    Q_PROPERTY(QString address MEMBER address CONSTANT)
    Q_PROPERTY(QString subject MEMBER subject CONSTANT)
    Q_PROPERTY(QString snippet MEMBER snippet CONSTANT)
    /// The first files (up to three), as Attachment values.
    Q_PROPERTY(QVariantList chips MEMBER chips CONSTANT)
    /// The keys of those chips, in the same order.
    Q_PROPERTY(QStringList chipKeys MEMBER chipKeys CONSTANT)
    Q_PROPERTY(int moreFiles MEMBER moreFiles CONSTANT)
    Q_PROPERTY(bool showsClip MEMBER showsClip CONSTANT)
    // The message's flags, so that a row reads them without copying the message.
    Q_PROPERTY(bool unread MEMBER unread CONSTANT)
    Q_PROPERTY(bool starred MEMBER starred CONSTANT)
    Q_PROPERTY(bool answered MEMBER answered CONSTANT)
    Q_PROPERTY(bool draft MEMBER draft CONSTANT)
    Q_PROPERTY(int threadCount MEMBER threadCount CONSTANT)
public:
    QString who;
    QString address;
    /// Trimmed; empty when there is none (the view says "(no subject)").
    QString subject;
    QString snippet;
    QVariantList chips;
    QStringList chipKeys;
    int moreFiles = 0;
    bool showsClip = false;
    bool unread = false;
    bool starred = false;
    bool answered = false;
    bool draft = false;
    int threadCount = 0;

    static MailRowInfo of(const MessageSummary &message, bool outgoing);
};

/// What a chip shows of an attachment.
class AttachmentChipInfo {
    Q_GADGET
    Q_PROPERTY(QString extension MEMBER extension CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
public:
    QString extension;
    QString badge;
    QString name;

    static AttachmentChipInfo of(const Attachment &attachment);
};

/// The QML singleton `MailRowLogic`.
class MailRowLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MailRowLogic)
    QML_SINGLETON
public:
    explicit MailRowLogic(QObject *parent = nullptr) : QObject(parent) {}
    static MailRowLogic *create(QQmlEngine *, QJSEngine *) { return new MailRowLogic(); }

    /// `message`: a MessageSummary; an empty MailRowInfo for anything else.
    Q_INVOKABLE static sovra::MailRowInfo describe(const QVariant &message, bool outgoing);
};

} // namespace sovra
