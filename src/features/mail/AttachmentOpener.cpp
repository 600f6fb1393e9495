/*
 * Opens mail attachments, one attempt per attachment at a time. openMailAttachment keys the
 * attachment by mailbox and claims the key in the application-wide OpeningAttachments set. It then
 * fills an AttachmentFile whose download callback fetches through the API, awaits
 * openAttachmentFile, and releases the key. AttachmentOpenerModel gives views the active mailbox's
 * claimed keys and wraps the opening in a QML task that resolves to an ActionResult.
 */
#include "AttachmentOpener.h"

#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/storage/MailboxAddress.h"

#include <QUrl>

namespace sovra {

namespace {

QCoro::Task<void> download(std::shared_ptr<SovraApi> api, qint64 uid, QString attachmentId, QString folderId,
                           QString path)
{
    co_await api->attachment(uid, attachmentId, folderId, FileTarget(path));
}

} // namespace

// Copies the set and replaces it through setState, so listeners hear one change; a duplicate key
// returns false and leaves the state untouched.
bool OpeningAttachments::start(const QString &key)
{
    if (state().contains(key))
        return false;
    QSet<QString> next = state();
    next.insert(key);
    setState(std::move(next));
    return true;
}

// An absent key sends no change notification.
void OpeningAttachments::done(const QString &key)
{
    if (!state().contains(key))
        return;
    QSet<QString> next = state();
    next.remove(key);
    setState(std::move(next));
}

QString openingKey(const QString &account, const QString &key)
{
    // The newline ends the mailbox part, so busyKeys can match by prefix: openingKey(a, "") is
    // mailboxKey(a) plus a newline, and cutting it off leaves the attachmentKey.
    return mailboxKey(account) + u'\n' + key;
}

const state::NotifierProvider<OpeningAttachments> openingAttachmentsProvider(
    QStringLiteral("openingAttachmentsProvider"),
    [](state::Ref ref) { return std::make_shared<OpeningAttachments>(ref); });

QCoro::Task<std::optional<QString>> openMailAttachment(state::Container &container, Attachment attachment,
                                                       QString folderId, qint64 uid)
{
    // The mailbox at the tap: a switch while it downloads does not move the file.
    const QString account = container.read(authControllerProvider).activeEmail.value_or(QString());
    const QString key = openingKey(account, attachmentKey(folderId, uid, attachment.id()));
    const std::shared_ptr<OpeningAttachments> opening = container.notifier(openingAttachmentsProvider);
    // A key already claimed means another attempt is running; nullopt reports no failure, so the
    // second tap stays silent.
    if (!opening->start(key))
        co_return std::nullopt;
    AttachmentFile file;
    file.account = account;
    file.scope = QStringList{QStringLiteral("mail"), folderId, QString::number(uid), attachment.id()};
    file.name = attachment.name();
    // The attachment id is percent-encoded so that its characters cannot break the URL path.
    file.source = QUrl(container.read(mailApiBaseProvider)
                       + QStringLiteral("/attachments/%1/%2")
                             .arg(uid)
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(attachment.id()))));
    const std::shared_ptr<SovraApi> api = container.read(apiProvider);
    // Captures the API and the ids by value, so the callback does not depend on this coroutine's
    // locals.
    file.download = [api, uid, id = attachment.id(), folderId](QString path) {
        return download(api, uid, id, folderId, std::move(path));
    };
    const std::optional<QString> message = co_await openAttachmentFile(container, std::move(file));
    // Released whether or not a failure message came back, so a later tap can try again.
    opening->done(key);
    co_return message;
}

// --- the view model ----------------------------------------------------------------------

AttachmentOpenerModel::AttachmentOpenerModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Both are followed because busyKeys filters the shared set by the active mailbox.
    if (attached()) {
        follow(openingAttachmentsProvider, [this] { emit busyKeysChanged(); });
        follow(authControllerProvider, [this] { emit busyKeysChanged(); });
    }
}

QStringList AttachmentOpenerModel::busyKeys() const
{
    if (!m_container)
        return {};
    // Only the active mailbox's: another mailbox may hold a message of the same number.
    const QString mine = openingKey(m_container->read(authControllerProvider).activeEmail.value_or(QString()), {});
    QStringList out;
    for (const QString &key : m_container->read(openingAttachmentsProvider))
        if (key.startsWith(mine))
            out << key.mid(mine.size());
    // Sorted so that the order does not follow the set's hash order.
    out.sort();
    return out;
}

QCoro::QmlTask AttachmentOpenerModel::open(const QVariant &attachment, const QString &folderId, qint64 uid)
{
    return toQmlTask([](QPointer<state::Container> container, Attachment record, QString folderId,
                        qint64 uid) -> QCoro::Task<ActionResult> {
        // A container gone before the start resolves as success, so views show no error.
        if (!container)
            co_return ActionResult::success();
        const std::optional<QString> failure = co_await openMailAttachment(*container, record, folderId, uid);
        if (failure)
            co_return ActionResult::failure(ApiError(ApiErrorKind::unknown, *failure));
        co_return ActionResult::success();
    }(m_container, attachment.value<Attachment>(), folderId, uid), this);
}

} // namespace sovra
