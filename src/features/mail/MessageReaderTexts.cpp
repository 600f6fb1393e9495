// What the message reader shows: the message's texts, address groups, dates and folder
// title as properties, and the attachment sizes and icon names and the date formats they
// use.
#include "MessageReaderModel.h"
#include "AddressCompare.h"

#include "FolderRef.h"
#include "MailHtml.h"
#include "MailProviders.h"
#include "MailboxController.h"
#include "RemoteImages.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/networking/ApiClient.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/UrlOpener.h"
#include "core/state/SettledValue.h"
#include "core/widgets/states/SnackHost.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QTimer>

namespace sovra {

namespace {

// Keeps only the addresses whose email contains '@', in their original order, wrapped for the
// views. An entry without '@' (a group name, an empty address) drops out, and an empty input gives
// an empty list.
QVariantList withAt(const QList<MailAddress> &addresses)
{
    QVariantList out;
    for (const MailAddress &a : addresses) {
        if (a.email().contains(u'@'))
            out.append(QVariant::fromValue(a));
    }
    return out;
}

} // namespace

// Three bands in binary units: below 1024 as whole bytes, from 1024*1024 on as MB with one
// decimal, and KB rounded to a whole number in between. For example, 1536 gives "2 KB" (1.5 rounds
// up), 1048575 gives "1024 KB" and 2621440 gives "2.5 MB"; a negative size falls in the byte band.
QString formatAttachmentSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg(qRound64(double(bytes) / 1024.0));
}

QString attachmentIconName(const QString &mimeType, const QString &fileName)
{
    const QString mime = mimeType.toLower();
    const QString name = fileName.toLower();
    // The MIME prefixes are checked before any file name, so an image type named "x.zip" still
    // gets the image icon. Both inputs are lower-cased first, so "IMAGE/PNG" and "Report.PDF"
    // match.
    if (mime.startsWith(QLatin1String("image/")))
        return QStringLiteral("image_outlined");
    if (mime.startsWith(QLatin1String("audio/")))
        return QStringLiteral("audio_file_outlined");
    if (mime.startsWith(QLatin1String("video/")))
        return QStringLiteral("video_file_outlined");
    // A PDF is recognised by either its type ("application/pdf") or its ".pdf" ending, while the
    // later groups go by the file name alone.
    if (mime.contains(QLatin1String("pdf")) || name.endsWith(QLatin1String(".pdf")))
        return QStringLiteral("picture_as_pdf_outlined");
    auto endsWithAny = [&](std::initializer_list<const char *> endings) {
        return std::any_of(endings.begin(), endings.end(), [&](const char *e) { return name.endsWith(QLatin1String(e)); });
    };
    if (endsWithAny({".zip", ".rar", ".7z"}))
        return QStringLiteral("folder_zip_outlined");
    if (endsWithAny({".doc", ".docx"}))
        return QStringLiteral("description_outlined");
    if (endsWithAny({".xls", ".xlsx", ".csv"}))
        return QStringLiteral("table_chart_outlined");
    return QStringLiteral("insert_drive_file_outlined");
}

QString formatHeaderDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now)
{
    if (!date)
        return {};
    // The day part comes from formatGroupLabel, relative to now, and the time is hours and minutes
    // in the locale's own form, joined by a comma.
    return formatGroupLabel(date, l, now) + QStringLiteral(", ")
        + formatDateSkeleton(*date, QStringLiteral("Hm"), l.localeName());
}

QString formatFullDate(const std::optional<QDateTime> &date)
{
    // A fixed day.month.year pattern in local time, whatever the locale; no date gives an empty
    // string.
    return date ? date->toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm")) : QString();
}

// --- what is shown -----------------------------------------------------------------------

MessageReaderModel::View MessageReaderModel::view() const
{
    // Present detail wins over loading, so a reload of a shown message keeps it on screen; Failed
    // means neither detail nor a load in progress.
    if (present())
        return View::Shown;
    return loading() ? View::Loading : View::Failed;
}

ApiError MessageReaderModel::error() const
{
    return state().error.value_or(ApiError());
}

ApiError MessageReaderModel::openError() const
{
    // The service's error comes first. Without one, a generic "unknown" error carries the
    // localized text only while attached; detached with no error gives a default ApiError.
    if (state().error)
        return *state().error;
    if (!attached())
        return {};
    return ApiError(ApiErrorKind::unknown, _texts()->msgOpenFailed());
}

MessageDetail MessageReaderModel::message() const
{
    return present() ? *state().detail : MessageDetail();
}

QString MessageReaderModel::subject() const
{
    const QString s = present() ? state().detail->subject().trimmed() : QString();
    // A whitespace-only subject counts as none. The placeholder needs the texts, so it appears
    // only while attached; otherwise the result stays empty.
    return s.isEmpty() && attached() ? _texts()->notifyNoSubject() : s;
}

MailAddress MessageReaderModel::sender() const
{
    return hasSender() ? *state().detail->from() : MailAddress();
}

QString MessageReaderModel::senderName() const
{
    if (hasSender())
        return state().detail->from()->display();
    // With no sender, the localized "unknown sender" text is used while attached, and an empty
    // string otherwise.
    return attached() ? _texts()->mailUnknownSender() : QString();
}

QString MessageReaderModel::senderEmail() const
{
    return hasSender() ? state().detail->from()->email() : QString();
}

QString MessageReaderModel::headerDate() const
{
    return present() && attached() ? formatHeaderDate(state().detail->date(), *_texts()) : QString();
}

QString MessageReaderModel::metaLine() const
{
    if (!present())
        return {};
    QStringList parts;
    // Either part may be missing, so the line can be the date alone, the size alone, both joined
    // by " · ", or empty.
    if (const QString full = formatFullDate(state().detail->date()); !full.isEmpty())
        parts << full;
    if (const std::optional<qint64> size = state().detail->size())
        parts << formatAttachmentSize(*size);
    return parts.join(QStringLiteral(" · "));
}

int MessageReaderModel::recipientCount() const
{
    if (!present())
        return 0;
    const MessageDetail &d = *state().detail;
    // Counts with the same '@' filter the three lists use, so entries the reader hides are not
    // counted.
    return int(withAt(d.to()).size() + withAt(d.cc()).size() + withAt(d.bcc()).size());
}

QVariantList MessageReaderModel::toList() const
{
    return present() ? withAt(state().detail->to()) : QVariantList();
}

QVariantList MessageReaderModel::ccList() const
{
    return present() ? withAt(state().detail->cc()) : QVariantList();
}

QVariantList MessageReaderModel::bccList() const
{
    return present() ? withAt(state().detail->bcc()) : QVariantList();
}

QVariantList MessageReaderModel::replyToList() const
{
    if (!present())
        return {};
    const MessageDetail &d = *state().detail;
    const QString sender = d.from() ? d.from()->email().toLower() : QString();
    // The list stays hidden when every reply-to address equals the sender's, ignoring case. An
    // empty reply-to list makes all_of true, so it also yields nothing. Without a sender, only
    // entries with empty emails would match.
    const bool allSender = std::all_of(d.replyTo().begin(), d.replyTo().end(),
                                       [&](const MailAddress &a) { return a.email().toLower() == sender; });
    QVariantList out;
    if (!allSender) {
        for (const MailAddress &a : d.replyTo())
            out.append(QVariant::fromValue(a));
    }
    return out;
}

QString MessageReaderModel::folderTitle() const
{
    if (!present() || !attached())
        return {};
    const std::shared_ptr<const L> l = _texts();
    // The loaded folders, when the folder list has been asked for already.
    QList<Folder> folders;
    // Folders are read only when their provider already exists, so asking for the title never
    // starts a folder load; otherwise folderTitle gets an empty list.
    if (m_container && m_container->exists(foldersProvider))
        folders = state::currentValue(*m_container, foldersProvider).value.value_or(QList<Folder>());
    return sovra::folderTitle(state().detail->folderId(), folders, *l);
}

bool MessageReaderModel::canReplyAll() const
{
    // Uses the raw to and cc counts, without the '@' filter, so one "to" plus one "cc" already
    // allows reply-all.
    return present() && state().detail->to().size() + state().detail->cc().size() > 1;
}

QString MessageReaderModel::bodyHtml() const
{
    if (!present() || !state().detail->bodyHtml())
        return {};
    const QString &html = *state().detail->bodyHtml();
    // Blank HTML is turned into an empty string, so the view can fall back to the plain text.
    return html.trimmed().isEmpty() ? QString() : html;
}

QString MessageReaderModel::bodyText() const
{
    // A missing or blank plain body gives the localized "empty" text while attached, even when the
    // message has HTML.
    if (present() && state().detail->bodyPlain() && !state().detail->bodyPlain()->trimmed().isEmpty())
        return *state().detail->bodyPlain();
    return attached() ? _texts()->msgEmpty() : QString();
}

int MessageReaderModel::threadCount() const
{
    // With no thread entries, the shown message alone counts as 1, and no message counts as 0.
    if (!present() || state().detail->thread().isEmpty())
        return present() ? 1 : 0;
    // Services list the conversation with or without the shown message: count it once.
    const MessageDetail &d = *state().detail;
    const bool listed = std::any_of(d.thread().begin(), d.thread().end(),
                                    [&](const ThreadEntry &e) { return e.uid() == d.uid(); });
    // For example, three entries without the shown uid give 4, and three entries that include it
    // give 3.
    return int(d.thread().size()) + (listed ? 0 : 1);
}

QString MessageReaderModel::ownAddress() const
{
    if (!attached())
        return {};
    const AuthState &s = read(authControllerProvider);
    // The account's own email is preferred; without one, the active email is used, which may be
    // empty.
    if (s.account && !s.account->email().isEmpty())
        return s.account->email();
    return s.activeEmailOrEmpty();
}

bool MessageReaderModel::managerView() const
{
    return attached() && read(authControllerProvider).isManagerView();
}

QString MessageReaderModel::listDate(const QVariant &date) const
{
    // A null or non-date variant yields an empty string instead of a formatted date.
    if (!attached() || !date.canConvert<QDateTime>() || date.isNull())
        return {};
    return formatListDate(date.toDateTime(), *_texts());
}

QString MessageReaderModel::sizeText(const QVariant &bytes) const
{
    // toLongLong of a non-numeric variant gives 0, which shows as "0 B".
    return bytes.isValid() && !bytes.isNull() ? formatAttachmentSize(bytes.toLongLong()) : QString();
}

QString MessageReaderModel::iconFor(const QVariant &mime, const QString &name) const
{
    // A null MIME type becomes an empty string, so only the file name can choose the icon.
    return attachmentIconName(mime.isNull() ? QString() : mime.toString(), name);
}

MessageRef MessageReaderModel::refFor(const ThreadEntry &entry) const
{
    // The list key is kept only when that list holds the entry's folder, so an entry from another
    // folder opens as if from no list.
    const QString list =
        !m_ref.listKey.isEmpty() && FolderRef::named(m_ref.listKey, {}).holds(entry.folderId()) ? m_ref.listKey : QString();
    return MessageRef{entry.uid(), entry.folderId(), list};
}

} // namespace sovra
