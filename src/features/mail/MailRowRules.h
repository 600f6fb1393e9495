// What a mail row derives from its message: who to name, the files to show as chips, the
// paper clip, and each chip's extension, badge, shown name and key. Kept out of QML so
// that the search results and the list show the same row, and so that the rules can be
// tested as a table.
#pragma once

#include "core/api/models/MailRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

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
struct MailRowInfo {
    QString who;
    QString address;
    /// Trimmed; empty when there is none (the view says "(no subject)").
    QString subject;
    QString snippet;
    /// The first files (up to three), as Attachment values, and their keys in that order.
    QVariantList chips;
    QStringList chipKeys;
    int moreFiles = 0;
    bool showsClip = false;
    // The message's flags, so that a row reads them without copying the message.
    bool unread = false;
    bool starred = false;
    bool answered = false;
    bool draft = false;
    int threadCount = 0;

    static MailRowInfo of(const MessageSummary &message, bool outgoing);
};

/// What a chip shows of an attachment.
struct AttachmentChipInfo {
    QString extension;
    QString badge;
    QString name;

    static AttachmentChipInfo of(const Attachment &attachment);
};

} // namespace sovra
