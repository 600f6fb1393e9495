#include "AttachmentOpener.h"

#include "L.h"
#include "core/api/ApiProviders.h"
#include "core/api/SovraApi.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/DownloadMark.h"
#include "core/platform/FileOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace sovra {

namespace {

constexpr qsizetype kMaxNameLength = 180;
constexpr qsizetype kMaxExtensionLength = 16;

bool replaced(char16_t c)
{
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    // Direction marks and overrides would show "invoice‮fdp.exe" as "invoice.pdf".
    case 0x200E: case 0x200F: case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
    case 0x2066: case 0x2067: case 0x2068: case 0x2069:
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

} // namespace

QString attachmentFileName(qint64 uid, const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name)
        clean += replaced(c.unicode()) ? QChar(u'_') : c;
    // Windows drops trailing dots and blanks, which would change the extension.
    while (!clean.isEmpty() && (clean.back() == u'.' || clean.back().isSpace()))
        clean.chop(1);
    while (!clean.isEmpty() && clean.front().isSpace())
        clean.remove(0, 1);
    if (clean.isEmpty())
        clean = QStringLiteral("attachment");
    if (clean.size() > kMaxNameLength) {
        const qsizetype dot = clean.lastIndexOf(u'.');
        const qsizetype extension = dot > 0 ? clean.size() - dot : 0;
        if (extension > 0 && extension <= kMaxExtensionLength)
            clean = clean.left(kMaxNameLength - extension) + clean.mid(dot);
        else
            clean.truncate(kMaxNameLength);
    }
    return QString::number(uid) + u'_' + clean;
}

bool OpeningAttachments::start(const QString &key)
{
    if (state().contains(key))
        return false;
    QSet<QString> next = state();
    next.insert(key);
    setState(std::move(next));
    return true;
}

void OpeningAttachments::done(const QString &key)
{
    if (!state().contains(key))
        return;
    QSet<QString> next = state();
    next.remove(key);
    setState(std::move(next));
}

const state::NotifierProvider<OpeningAttachments> openingAttachmentsProvider(
    QStringLiteral("openingAttachmentsProvider"),
    [](state::Ref ref) { return std::make_shared<OpeningAttachments>(ref); });

const state::Provider<QString> attachmentFolderProvider(
    QStringLiteral("attachmentFolderProvider"),
    [](state::Ref) { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); });

QCoro::Task<std::optional<QString>> openMailAttachment(state::Container &container, Attachment attachment,
                                                       QString folderId, qint64 uid)
{
    const QString key = attachmentKey(folderId, uid, attachment.id());
    const std::shared_ptr<OpeningAttachments> opening = container.notifier(openingAttachmentsProvider);
    if (!opening->start(key))
        co_return std::nullopt;
    const std::shared_ptr<const L> texts = container.read(lProvider);
    std::optional<QString> message;
    try {
        const QDir folder(container.read(attachmentFolderProvider));
        if (!folder.exists() && !QDir().mkpath(folder.path()))
            throw std::runtime_error("no download folder");
        const QString path = folder.absolutePath() + u'/' + attachmentFileName(uid, attachment.name());
        // The name was cleaned already; this only proves that it stays in the folder.
        if (QFileInfo(path).absoluteDir() != QDir(folder.absolutePath()))
            throw std::runtime_error("file name leaves the download folder");
        const std::shared_ptr<SovraApi> api = container.read(apiProvider);
        co_await api->attachment(uid, attachment.id(), folderId, FileTarget(path));
        const QUrl source(container.read(mailApiBaseProvider) + QStringLiteral("/attachments/%1/%2")
                                                                     .arg(uid)
                                                                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(attachment.id()))));
        container.read(downloadMarkProvider)->mark(path, source);
        if (!co_await openDownloadedFile(container, path))
            message = texts->attNoApp();
    } catch (const ApiError &error) {
        message = error.message();
    } catch (...) {
        message = texts->attDownloadFailed();
    }
    opening->done(key);
    co_return message;
}

// --- the view model ----------------------------------------------------------------------

AttachmentOpenerModel::AttachmentOpenerModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (attached())
        follow(openingAttachmentsProvider, [this] { emit busyKeysChanged(); });
}

QStringList AttachmentOpenerModel::busyKeys() const
{
    if (!m_container)
        return {};
    const QSet<QString> &keys = m_container->read(openingAttachmentsProvider);
    QStringList out(keys.cbegin(), keys.cend());
    out.sort();
    return out;
}

QCoro::QmlTask AttachmentOpenerModel::open(const QVariant &attachment, const QString &folderId, qint64 uid)
{
    QPointer<state::Container> container = m_container;
    const Attachment record = attachment.value<Attachment>();
    return QCoro::QmlTask([](QPointer<state::Container> container, Attachment record, QString folderId,
                             qint64 uid) -> QCoro::Task<QString> {
        if (!container)
            co_return QString();
        const std::optional<QString> message = co_await openMailAttachment(*container, record, folderId, uid);
        co_return message.value_or(QString());
    }(container, record, folderId, uid));
}

} // namespace sovra
