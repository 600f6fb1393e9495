/*
 * Backs a voice message bubble. It holds the message and an optional token or loader, and derives
 * loading, playing, progress and the length label. The constructor takes the shared player from
 * the container, listens to its position reports, and follows the loading and playing message
 * providers; sync compares their values with this message's id. toggle picks a download source and
 * runs the player's toggle as a coroutine, showing a snack on failure. Without an attached
 * container the player stays unset, and toggle resolves at once with success.
 */
#include "VoiceBubbleModel.h"

#include "VoicePlayer.h"
#include "VoiceRecorder.h"

#include "L.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/ActionResult.h"
#include "core/widgets/states/SnackHost.h"

#include <algorithm>

namespace sovra {

namespace {

constexpr std::chrono::milliseconds kShownLimit{200};

QCoro::Task<ActionResult> runToggle(QPointer<state::Container> container, QPointer<VoiceBubbleModel> bubble,
                                    std::shared_ptr<VoicePlayer> player, qint64 id, VoiceDownload download,
                                    std::optional<QString> localPath)
{
    // With no container or no player, the task ends successfully without doing anything.
    if (!container || !player)
        co_return ActionResult::success();
    const std::shared_ptr<const L> texts = container->read(lProvider);
    // The bubble may be destroyed while this awaits, which is why it is held by QPointer and
    // checked afterwards.
    const ActionResult result =
        co_await settle(player->toggle(id, std::move(download), std::move(localPath)), texts);
    // Said only while the bubble is shown: a bubble that went says nothing.
    if (!result.ok && result.error && bubble && container) {
        const std::shared_ptr<SnackHost> host = container->read(snackHostProvider);
        // The snack already showing is hidden first; this one uses a fixed key.
        host->hide();
        SnackRequest request;
        request.text = result.error->message();
        request.key = QStringLiteral("voicePlayFailed");
        host->show(std::move(request));
    }
    co_return result;
}

} // namespace

VoiceBubbleModel::VoiceBubbleModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!attached())
        return;
    m_player = read(audioPlayerProvider);
    connect(m_player.get(), &VoicePlayer::position, this, [this](qint64 ms) {
        // Only a different shown position notifies, so steady reports of 200 ms or more, all shown
        // as zero, stay silent.
        const std::chrono::milliseconds shown = shownPosition(std::chrono::milliseconds(ms));
        if (shown == m_position)
            return;
        m_position = shown;
        emit playbackChanged();
    });
    follow(loadingMessageProvider, [this] { sync(); });
    follow(playingMessageProvider, [this] { sync(); });
}

VoiceBubbleModel::~VoiceBubbleModel() = default;

std::chrono::milliseconds VoiceBubbleModel::shownPosition(std::chrono::milliseconds reported)
{
    // Example: 150 ms stays 150, while 200 ms and -5 ms both become 0.
    return reported >= kShownLimit || reported.count() < 0 ? std::chrono::milliseconds(0) : reported;
}

void VoiceBubbleModel::setMessage(const QVariant &message)
{
    const ChatMessage next = message.value<ChatMessage>();
    // A message with the same id, duration and local path changes nothing; other fields are not
    // compared.
    if (next.id() == m_message.id() && next.duration() == m_message.duration()
        && next.localPath() == m_message.localPath())
        return;
    const bool otherMessage = next.id() != m_message.id();
    m_message = next;
    // The position resets only for a different id; a new duration or path on the same message
    // keeps it.
    if (otherMessage)
        m_position = std::chrono::milliseconds(0);
    emit messageChanged();
    sync();
    // Emitted even when sync found nothing new, because progress and lengthText depend on the
    // duration.
    emit playbackChanged();
}

void VoiceBubbleModel::setToken(const QVariant &token)
{
    if (token == m_token)
        return;
    m_token = token;
    emit tokenChanged();
}

void VoiceBubbleModel::setLoader(const QVariant &loader)
{
    if (loader == m_loader)
        return;
    m_loader = loader;
    emit loaderChanged();
}

void VoiceBubbleModel::sync()
{
    if (!m_container)
        return;
    const qint64 id = m_message.id();
    // A provider holding no id, or another message's id, leaves this bubble not loading or not
    // playing.
    const bool loading = m_container->read(loadingMessageProvider) == std::optional<qint64>(id);
    const bool playing = m_container->read(playingMessageProvider) == std::optional<qint64>(id);
    if (loading == m_loading && playing == m_playing)
        return;
    m_loading = loading;
    m_playing = playing;
    emit playbackChanged();
}

double VoiceBubbleModel::progress() const
{
    const qint64 length = m_message.duration().count();
    // A zero or negative duration gives 0 instead of dividing by it.
    if (length <= 0)
        return 0;
    // Example: 150 ms of a 4000 ms message gives 0.0375.
    return std::clamp(double(m_position.count()) / double(length), 0.0, 1.0);
}

QString VoiceBubbleModel::lengthText() const
{
    return formatDuration(m_position.count() > 0 ? m_position : m_message.duration());
}

QCoro::QmlTask VoiceBubbleModel::toggle()
{
    VoiceDownload download;
    const qint64 id = m_message.id();
    if (m_container) {
        // A loader that is set but is not a VoiceLoader falls back to the default download.
        if (auto *loader = qobject_cast<VoiceLoader *>(m_loader.value<QObject *>()))
            download = loaderDownload(loader, id);
        else {
            std::optional<QString> token;
            // The token is passed only when it holds a non-empty QString; any other value means no
            // token.
            if (m_token.metaType() == QMetaType::fromType<QString>() && !m_token.toString().isEmpty())
                token = m_token.toString();
            download = chatFileDownload(*m_container, id, token);
        }
    }
    // The player is passed as a shared_ptr copy, so it outlives the bubble for the length of the
    // task.
    return toQmlTask(runToggle(m_container, this, m_player, id, std::move(download), m_message.localPath()), this);
}

} // namespace sovra
