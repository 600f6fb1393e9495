/*
 * Turns a MessageSummary into the plain values a mail row shows: whom to name, the avatar's
 * address, which attachments count as files, the "+N" and paper-clip rules, and each chip's
 * extension, badge, shown name and key. The free functions keep no state and read only their
 * arguments. MailRowInfo::of calls them once per message and hands the same file count to both the
 * "+N" and the clip rule, so a row shows either chips or the clip, never both.
 */
#include "MailRowRules.h"

namespace sovra {

QString mailRowWho(const MessageSummary &message, bool outgoing)
{
    if (!outgoing)
        return message.from() ? message.from()->display() : QString();
    const QList<MailAddress> &to = message.to();
    if (to.isEmpty())
        return {};
    QString who = to.first().display();
    // With recipients Ann, Bob and Cy this gives "Ann +2".
    if (to.size() > 1)
        who += QStringLiteral(" +") + QString::number(to.size() - 1);
    return who;
}

QString mailRowAddress(const MessageSummary &message, bool outgoing)
{
    if (outgoing)
        return message.to().isEmpty() ? QString() : message.to().first().email();
    return message.from() ? message.from()->email() : QString();
}

QList<Attachment> mailRowFiles(const MessageSummary &message)
{
    QList<Attachment> files;
    for (const Attachment &a : message.attachments()) {
        if (a.kind() != QLatin1String("inline"))
            files.append(a);
    }
    return files;
}

int mailRowMoreFiles(const MessageSummary &message, int filesListed)
{
    const int chips = qMin(filesListed, mailRowMaxChips);
    // The count comes from attachmentCount, not from the listed files: with 5 files listed and an
    // attachmentCount of 7, chips is 3 and the result 4. With no file listed it is 0 whatever the
    // count.
    return chips > 0 && message.attachmentCount() > chips ? int(message.attachmentCount() - chips) : 0;
}

bool mailRowShowsClip(const MessageSummary &message, int filesListed)
{
    return filesListed == 0 && message.hasAttachments();
}

QString attachmentExtension(const QString &name, const std::optional<QString> &mime)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype after = name.size() - dot - 1;
    // For "report.final.pdf" the last dot is at 12 and 3 characters follow, giving "pdf";
    // ".bashrc" (dot at 0), "notes." (nothing after) and "data.backup" (6 after) fall through to
    // the MIME type.
    if (dot > 0 && after > 0 && after <= 5)
        return name.mid(dot + 1);
    if (!mime)
        return {};
    const qsizetype slash = mime->lastIndexOf(u'/');
    return slash < 0 ? QString() : mime->mid(slash + 1);
}

QString attachmentBadgeText(const QString &extension)
{
    // A MIME subtype such as "octet-stream" becomes "OCTE".
    return extension.isEmpty() ? QStringLiteral("•") : extension.toUpper().left(4);
}

QString attachmentShownName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    QString shown;
    shown.reserve(stem.size() + 8);
    for (const QChar c : stem) {
        shown.append(c);
        // For "my_file-v2.txt" the stem is "my_file-v2", and a zero-width space follows its "_"
        // and its "-".
        if (c == u'_' || c == u'-' || c == u'.')
            shown.append(QChar(0x200B));
    }
    return shown;
}

QString attachmentKey(const QString &folderId, qint64 uid, const QString &attachmentId)
{
    return folderId + u':' + QString::number(uid) + u':' + attachmentId;
}

MailRowInfo MailRowInfo::of(const MessageSummary &message, bool outgoing)
{
    MailRowInfo info;
    // The row lays its texts out without OpenType shaping where the script needs none (see
    // MailRowStyles.qml): composed, an accented letter is the font's own glyph rather than
    // a mark that only shaping would place on its base.
    info.who = mailRowWho(message, outgoing).normalized(QString::NormalizationForm_C);
    info.address = mailRowAddress(message, outgoing);
    info.subject = message.subject().trimmed().normalized(QString::NormalizationForm_C);
    info.snippet = message.snippet().trimmed().normalized(QString::NormalizationForm_C);
    const QList<Attachment> files = mailRowFiles(message);
    // Stops at the third file; chipKeys grows in step with chips, so chipKey(i) names chips[i].
    for (int i = 0; i < files.size() && i < mailRowMaxChips; ++i) {
        info.chips.append(QVariant::fromValue(files[i]));
        info.chipKeys.append(attachmentKey(message.folderId(), message.uid(), files[i].id()));
    }
    // Both rules take the whole file count, not the number of chips.
    info.moreFiles = mailRowMoreFiles(message, int(files.size()));
    info.showsClip = mailRowShowsClip(message, int(files.size()));
    info.unread = message.isUnread();
    info.starred = message.isStarred();
    info.answered = message.isAnswered();
    info.draft = message.isDraft();
    info.threadCount = int(message.threadCount());
    return info;
}

AttachmentChipInfo AttachmentChipInfo::of(const Attachment &attachment)
{
    AttachmentChipInfo info;
    info.extension = attachmentExtension(attachment.name(), attachment.mime());
    info.badge = attachmentBadgeText(info.extension);
    info.name = attachmentShownName(attachment.name());
    return info;
}

} // namespace sovra
