/*
 * Plays voice messages by getting a local copy of the recording and handing it to the system's
 * opener. toggle asks _localFile for a path: a given local file, a file downloaded earlier under
 * the same mailbox key, or a fresh download through a VoiceDownload callable, which
 * chatFileDownload and loaderDownload build. m_running lists the downloads under way, and
 * _showLoading mirrors its newest entry into loadingMessageProvider. m_files keeps downloaded
 * paths per mailbox key for the player's lifetime.
 */
#include "VoicePlayer.h"

#include "L.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/AttachmentFiles.h"
#include "core/platform/FileOpener.h"
#include "core/storage/MailboxAddress.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include <stdexcept>

namespace sovra {

namespace {

// Takes the client, id and path by value so the coroutine frame holds its own copies; the lambda
// that calls it may be gone before the download completes.
QCoro::Task<void> fetchChatFile(std::shared_ptr<SovraApi> api, qint64 id, QString path)
{
    co_await api->chatFile(id, FileTarget(path));
}

// The loader is checked when the download begins, not when the callable is made; a destroyed
// loader throws, and toggle reports voicePlayFailed.
QCoro::Task<void> fetchThroughLoader(QPointer<VoiceLoader> loader, qint64 id, QString path)
{
    if (!loader)
        throw std::runtime_error("the recording's loader is gone");
    co_await loader->download(id, FileTarget(path));
}

bool isFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace

VoicePlayer::VoicePlayer(state::Container &container) : m_container(&container) {}

VoicePlayer::~VoicePlayer() = default;

// Marks the player so that a toggle still awaiting its download opens nothing, and drops every
// connection made to the position signal.
void VoicePlayer::dispose()
{
    m_disposed = true;
    disconnect(this, &VoicePlayer::position, nullptr, nullptr);
}

QString VoicePlayer::downloadedFile(const QString &address, qint64 id) const
{
    return m_files.value(mailboxKey(address)).value(id);
}

// Example: with downloads of messages 5 then 9 running, this shows 9; when 9 ends, 5; when both
// end, none. The provider is written only when that value changes.
void VoicePlayer::_showLoading()
{
    if (!m_container)
        return;
    std::optional<qint64> loading;
    if (!m_running.isEmpty())
        loading = m_running.last().id;
    if (m_container->read(loadingMessageProvider) != loading)
        m_container->set(loadingMessageProvider, loading);
}

QCoro::Task<void> VoicePlayer::toggle(qint64 id, VoiceDownload download, std::optional<QString> localPath)
{
    const std::shared_ptr<VoicePlayer> self = shared_from_this();
    QPointer<state::Container> container = m_container;
    if (!container)
        co_return;
    const std::shared_ptr<const L> texts = container->read(lProvider);
    // The session key is read before downloading and compared afterwards, so a download that
    // finishes after a switch of identity is not opened.
    const qint64 key = container->read(authControllerProvider).sessionKey;
    QString file;
    try {
        file = co_await _localFile(id, std::move(download), std::move(localPath));
    } catch (...) {
        // The service's wording of a failed download means little here: one text says it.
        throw ApiError(ApiErrorKind::unknown, texts->voicePlayFailed());
    }
    // Ignored tap, or an answer for an identity the user has left.
    if (file.isEmpty() || !container || m_disposed || container->read(authControllerProvider).sessionKey != key)
        co_return;
    // When opening fails, a file still on disk means no application took it (attNoApp); a missing
    // file means the recording itself was lost.
    if (!co_await openDownloadedFile(*container, file))
        throw ApiError(ApiErrorKind::unknown, isFile(file) ? texts->attNoApp() : texts->voicePlayFailed());
}

QCoro::Task<QString> VoicePlayer::_localFile(qint64 id, VoiceDownload download, std::optional<QString> localPath)
{
    if (localPath && !localPath->isEmpty()) {
        if (!isFile(*localPath))
            throw std::runtime_error("the recording is gone");
        co_return *localPath;
    }
    // The identity the tap belongs to: the active mailbox, else the company session.
    const QString address = m_container->read(authControllerProvider).activeAddress();
    if (address.isEmpty() || !download)
        throw std::runtime_error("nobody to download the recording for");
    const Running running{mailboxKey(address), id};
    // A second tap on a message already downloading under the same key returns the empty string,
    // which toggle treats as an ignored tap.
    if (m_running.contains(running))
        co_return QString();
    const QString known = m_files.value(running.address).value(id);
    if (!known.isEmpty() && isFile(known))
        co_return known;

    m_running.append(running);
    _showLoading();
    QPointer<VoicePlayer> self(this);
    // The guard runs on success and on a thrown download alike, removing the entry and refreshing
    // the loading message, but only if the player still exists.
    const auto done = qScopeGuard([self, running] {
        if (!self)
            return;
        self->m_running.removeOne(running);
        self->_showLoading();
    });
    AttachmentFile file;
    file.account = address;
    file.scope = QStringList{QStringLiteral("voice"), QString::number(id)};
    file.name = QStringLiteral("sovra-voice-%1.m4a").arg(id);
    file.download = std::move(download);
    const QString path = co_await saveAttachmentFile(*m_container, std::move(file));
    if (!self)
        co_return path;
    m_files[running.address].insert(id, path);
    co_return path;
}

VoiceDownload chatFileDownload(state::Container &container, qint64 id, std::optional<QString> token)
{
    std::shared_ptr<SovraApi> api;
    // The client is chosen here, once: a later change of identity does not redirect a download
    // built earlier.
    if (token)
        api = apiWithToken(container, *token);
    else
        api = container.read(identityApiProvider(activeIdentity(container.read(authControllerProvider))));
    return [api, id](QString path) { return fetchChatFile(api, id, std::move(path)); };
}

VoiceDownload loaderDownload(QPointer<VoiceLoader> loader, qint64 id)
{
    return [loader, id](QString path) { return fetchThroughLoader(loader, id, std::move(path)); };
}

const state::Provider<std::shared_ptr<VoicePlayer>> audioPlayerProvider(
    QStringLiteral("audioPlayerProvider"), [](state::Ref ref) {
        auto player = std::make_shared<VoicePlayer>(ref.container());
        // The container is held through a QPointer so the completion handler does nothing once it
        // is gone; the connection itself ends with ref.scope().
        QPointer<state::Container> container = &ref.container();
        // A completed playback clears the playing message.
        QObject::connect(player.get(), &VoicePlayer::completed, ref.scope(), [container] {
            if (container && container->read(playingMessageProvider))
                container->set(playingMessageProvider, std::optional<qint64>());
        });
        ref.onDispose([player] { player->dispose(); });
        return player;
    });

const state::StateProvider<std::optional<qint64>> loadingMessageProvider(
    QStringLiteral("loadingMessageProvider"), [](state::Ref) { return std::optional<qint64>(); });

const state::StateProvider<std::optional<qint64>> playingMessageProvider(
    QStringLiteral("playingMessageProvider"), [](state::Ref) { return std::optional<qint64>(); });

} // namespace sovra
