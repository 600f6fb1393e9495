#include "ChatThreadModel.h"

#include "ChatProviders.h"
#include "ChatThreadCache.h"

#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/AttachmentFiles.h"
#include "core/platform/Haptics.h"
#include "core/storage/MailboxAddress.h"
#include "core/widgets/states/SnackHost.h"

#include <QLoggingCategory>
#include <QFile>

#include <utility>

namespace sovra {

namespace {
// The chat threads' log: debug lines, off unless the logging rules switch them on
// ("sovra.chat.debug=true").
Q_LOGGING_CATEGORY(lcChat, "sovra.chat", QtInfoMsg)

/// Runs a task without waiting for it; a failure is only logged.
void detach(QCoro::Task<void> task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qCDebug(lcChat).noquote() << "[sovra-chat]" << e.what();
        } catch (...) {
            qCDebug(lcChat).noquote() << "[sovra-chat] a thread's task failed";
        }
    }(std::move(task));
}

/// The token a thread's requests carry: the company session's when no mailbox is active.
std::optional<QString> threadToken(const AuthState &s)
{
    if (!s.hasActiveMailbox() && s.company)
        return s.company->token();
    return std::nullopt;
}

} // namespace

ChatThreadModel::ChatThreadModel(QObject *parent) : ChatThreadModel(state::Container::app(), parent) {}

ChatThreadModel::ChatThreadModel(state::Container &container, QObject *parent) : ChatThreadModel(&container, parent) {}

ChatThreadModel::ChatThreadModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container), m_content(this)
{
    static quint64 threads = 0;
    m_recordingOwner = QStringLiteral("chat-thread:") + QString::number(++threads);
    m_poll.setSingleShot(false);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_shown)
            detach(loadNow(false));
    });
}

ChatThreadModel::~ChatThreadModel()
{
    m_poll.stop();
    if (!m_started || !m_container)
        return;
    // Leaving drops this thread's recording under way (and its file); nothing waits for it.
    if (!m_closed)
        leave();
    // Sent recordings that stayed (a player held them) go now if they can, whoever sent
    // them: an ended company session has no forgetter of its own to take them.
    sweepVoiceLeftovers(*m_container);
}

void ChatThreadModel::setPeer(const ChatPeer &peer)
{
    if (m_started) {
        // The thread keeps its colleague; a fresher record of the same one is taken.
        if (!sameMailbox(peer.email(), m_peer.email()))
            return;
        m_peer = peer;
        emit peerChanged();
        return;
    }
    m_peer = peer;
    emit peerChanged();
    if (!m_peer.email().trimmed().isEmpty())
        start();
}

void ChatThreadModel::start()
{
    if (!m_container)
        return;
    m_started = true;
    const AuthState &auth = read(authControllerProvider);
    m_identity = activeIdentity(auth);
    if (const std::optional<QString> t = threadToken(auth))
        m_token = *t;
    follow(authControllerProvider, [this] { checkIdentity(); });
    // The identity's client stays made while the thread is open.
    if (auth.hasActiveMailbox())
        follow(identityApiProvider(m_identity), [] {});
    m_recording = read(recorderProvider);
    follow(recorderProvider, [this] {
        m_recording = read(recorderProvider);
        emit recordingChanged();
    });
    if (std::optional<QList<ChatMessage>> cached =
            read(chatThreadCacheProvider)->find(m_identity.address, m_peer.email())) {
        m_content.showCached(std::move(*cached));
        refreshView();
    }
    resume();
}

void ChatThreadModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    if (!m_shown)
        m_poll.stop();
    else
        resume();
}

void ChatThreadModel::resume()
{
    if (!m_started || m_closed || !m_shown || !m_container)
        return;
    // The first load puts the list at its end; a later one only brings what is new.
    const bool first = std::exchange(m_firstLoad, false);
    detach(loadNow(first));
    m_poll.start(std::max(50, read(chatPollPeriodProvider)));
}

bool ChatThreadModel::live() const
{
    if (m_closed || !m_container || !m_started)
        return false;
    const AuthState &s = m_container->read(authControllerProvider);
    return s.sessionKey == m_identity.sessionKey && sameMailbox(s.activeAddress(), m_identity.address);
}

void ChatThreadModel::checkIdentity()
{
    if (m_closed || !m_container)
        return;
    const AuthState &s = m_container->read(authControllerProvider);
    if (s.sessionKey != m_identity.sessionKey || !sameMailbox(s.activeAddress(), m_identity.address)) {
        close();
        return;
    }
    const std::optional<QString> t = threadToken(s);
    const QVariant token = t ? QVariant(*t) : QVariant();
    if (token != m_token) {
        m_token = token;
        emit tokenChanged();
    }
}

void ChatThreadModel::close()
{
    m_poll.stop();
    leave();
    m_closed = true;
    emit closed();
}

void ChatThreadModel::leave()
{
    if (!m_container)
        return;
    const std::shared_ptr<VoiceRecorder> recorder = m_container->notifier(recorderProvider);
    if (recorder->ownedBy(m_recordingOwner))
        detach(recorder->cancel());
}

std::shared_ptr<SovraApi> ChatThreadModel::client() const
{
    const AuthState &s = m_container->read(authControllerProvider);
    // The company view's lists ask with the company session's quiet client (a refusal ends
    // no session), as the chat list does.
    if (!s.hasActiveMailbox() && s.company)
        return quietApi(*m_container, s.company->email());
    return m_container->read(identityApiProvider(m_identity));
}

std::shared_ptr<const L> ChatThreadModel::texts() const
{
    return orDefaultL(m_container ? m_container->read(lProvider) : nullptr);
}

QVariant ChatThreadModel::token() const { return m_token; }

QVariant ChatThreadModel::error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }

void ChatThreadModel::setInput(const QString &text)
{
    if (text == m_input)
        return;
    m_input = text;
    emit inputChanged();
    const bool has = !text.trimmed().isEmpty();
    if (has != m_hasText) {
        m_hasText = has;
        emit hasTextChanged();
    }
}

void ChatThreadModel::setDrag(QPointF drag)
{
    if (drag == m_drag)
        return;
    m_drag = drag;
    emit dragChanged();
}

bool ChatThreadModel::isMine(const ChatMessage &message) const { return sovra::isMine(message, m_content.me()); }

void ChatThreadModel::refreshView()
{
    View v = Loading;
    if (m_content.loaded())
        v = m_content.loaded()->isEmpty() && m_content.pending().isEmpty() ? Empty : List;
    else if (m_error)
        v = Error;
    m_view = v;
    emit viewChanged();
}

// --- loading -------------------------------------------------------------------------------

void ChatThreadModel::load(bool scrollToEnd) { detach(loadNow(scrollToEnd)); }

QCoro::Task<void> ChatThreadModel::loadNow(bool scrollToEnd)
{
    if (!live() || !m_shown)
        co_return;
    QPointer<ChatThreadModel> self(this);
    const quint64 ticket = m_content.beginLoad();
    const std::shared_ptr<SovraApi> api = client();
    const QString peer = m_peer.email();
    std::optional<ChatThread> answer;
    std::exception_ptr failure;
    try {
        answer = co_await api->chat(peer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->live())
        co_return;
    if (answer)
        self->applyAnswer(ticket, std::move(*answer), scrollToEnd);
    else
        self->loadFailed(ticket, failure);
}

void ChatThreadModel::applyAnswer(quint64 ticket, ChatThread answer, bool scrollToEnd)
{
    const QString meBefore = m_content.me();
    const View viewBefore = m_view;
    const bool hadError = m_error.has_value();
    const ChatThreadContent::Applied applied = m_content.applyLoad(ticket, std::move(answer));
    if (applied == ChatThreadContent::Applied::Dropped)
        return;
    m_error.reset();
    if (m_content.me() != meBefore)
        emit meChanged();
    View v = m_content.loaded()->isEmpty() && m_content.pending().isEmpty() ? Empty : List;
    if (v != viewBefore || hadError) {
        m_view = v;
        emit viewChanged();
    }
    read(chatThreadCacheProvider)->store(m_identity.address, m_peer.email(), *m_content.loaded());
    const bool changed = applied == ChatThreadContent::Applied::Changed;
    if (changed || scrollToEnd)
        emit scrollToEndRequested(scrollToEnd);
    if (changed)
        m_container->invalidate(chatPeersProvider);
}

void ChatThreadModel::loadFailed(quint64 ticket, std::exception_ptr failure)
{
    // With messages on screen a failed load changes nothing; the next poll tries again.
    if (!m_content.isCurrent(ticket) || m_content.loaded())
        return;
    m_error = toApiError(failure, *texts());
    refreshView();
}

// --- sending -------------------------------------------------------------------------------

void ChatThreadModel::sendText()
{
    const QString text = m_input.trimmed();
    if (text.isEmpty() || !live())
        return;
    setInput(QString());
    ChatMessage::Fields f;
    f.id = takeId();
    f.from = m_content.me();
    f.to = m_peer.email();
    f.body = text;
    f.kind = QStringLiteral("text");
    f.createdAt = QDateTime::currentDateTime();
    f.isRead = false;
    f.sendState = ChatSendState::sending;
    queue(ChatMessage(std::move(f)));
}

void ChatThreadModel::queue(const ChatMessage &message)
{
    m_content.addPending(message);
    refreshView();
    emit scrollToEndRequested(true);
    detach(deliver(message));
}

QCoro::Task<void> ChatThreadModel::deliver(ChatMessage message)
{
    if (!live())
        co_return;
    QPointer<ChatThreadModel> self(this);
    QPointer<state::Container> container = m_container;
    const QString identity = m_identity.address;
    const SessionIdentity sender = m_identity;
    const QString peer = m_peer.email();
    const std::shared_ptr<SovraApi> api = client();
    std::optional<ChatMessage> stored;
    try {
        if (!message.localPath()) {
            stored = co_await api->sendChat(peer, message.body());
        } else {
            const QString path = *message.localPath();
            MultipartForm form;
            if (!form.addFileFromPath(QStringLiteral("audio"), QStringLiteral("voice.m4a"), path,
                                      QStringLiteral("audio/mp4")))
                throw std::runtime_error("the recording cannot be read");
            form.addField(QStringLiteral("duration_ms"), QString::number(message.durationMs().value_or(0)));
            stored = co_await api->sendVoice(peer, std::move(form));
            // Stored: the recording is not needed any more, whether or not the page is still
            // there. A file that stays (a player holds it) leaves the message sent all the same.
            if (container)
                removeSentRecording(*container, identity, path);
        }
    } catch (...) {
        stored.reset();
    }
    // The chat list shows the stored message as the last one, even when the thread's page
    // was left meanwhile (a message sent just before Back), as long as the identity stays.
    if (stored && container) {
        const AuthState &s = container->read(authControllerProvider);
        if (s.sessionKey == sender.sessionKey && sameMailbox(s.activeAddress(), sender.address))
            container->invalidate(chatPeersProvider);
    }
    if (!self || !self->live())
        co_return;
    if (!stored) {
        if (self->m_content.pendingWithId(message.id()))
            self->m_content.replacePending(message.copyWith({.sendState = ChatSendState::failed}));
        co_return;
    }
    self->m_content.store(message.id(), *stored);
    self->refreshView();
}

void ChatThreadModel::retry(qint64 id)
{
    const std::optional<ChatMessage> failed = m_content.pendingWithId(id);
    if (!failed || !live())
        return;
    const ChatMessage again = failed->copyWith({.sendState = ChatSendState::sending});
    m_content.replacePending(again);
    detach(deliver(again));
}

// --- recording -----------------------------------------------------------------------------

void ChatThreadModel::snack(const QString &text)
{
    if (!m_container || !live())
        return;
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("chatThreadSnack");
    m_container->read(snackHostProvider)->show(std::move(request));
}

void ChatThreadModel::startRecording() { detach(startRecordingNow()); }
void ChatThreadModel::finishRecording() { detach(finishRecordingNow()); }
void ChatThreadModel::cancelRecording() { detach(cancelRecordingNow()); }

QCoro::Task<void> ChatThreadModel::startRecordingNow()
{
    if (!live())
        co_return;
    QPointer<ChatThreadModel> self(this);
    read(hapticsProvider)->medium();
    setDrag({});
    const std::shared_ptr<VoiceRecorder> recorder = notifier(recorderProvider);
    // Into the account's private folder (the owner's alone); it goes with the account.
    QString folder;
    try {
        folder = privateAccountFolder(read(attachmentRootProvider), m_identity.address, {QStringLiteral("voice")});
    } catch (const std::exception &e) {
        qCDebug(lcChat).noquote() << "[sovra-chat] no folder for the recording:" << e.what();
        co_return;
    }
    bool started = true;
    bool broke = false;
    try {
        started = co_await recorder->start(m_recordingOwner, folder);
    } catch (...) {
        broke = true;
    }
    if (broke) {
        // The recorder failed while starting: nothing runs, nothing is said, and whatever
        // it began is dropped with its file.
        co_await recorder->cancel();
        co_return;
    }
    // A capture that failed to start is only logged. "May use the microphone" means that
    // an input device exists and opens (the desktop asks no permission): its absence is said.
    if (!started && !recorder->lastStartFailed() && self)
        self->snack(self->texts()->voiceMicDenied());
}

QCoro::Task<void> ChatThreadModel::finishRecordingNow()
{
    if (!m_container)
        co_return;
    QPointer<ChatThreadModel> self(this);
    const std::shared_ptr<VoiceRecorder> recorder = notifier(recorderProvider);
    if (!recorder->ownedBy(m_recordingOwner)) {
        // Another thread's recording is never sent from here.
        setDrag({});
        co_return;
    }
    std::optional<VoiceRecording> done;
    try {
        done = co_await recorder->stop();
    } catch (...) {
        done.reset();
    }
    if (!self || !self->live()) {
        // Nobody will send it: the recording goes with its file.
        if (done)
            QFile::remove(done->file);
        co_return;
    }
    self->setDrag({});
    if (!done) {
        self->snack(self->texts()->voiceHoldHint());
        co_return;
    }
    self->read(hapticsProvider)->selection();
    ChatMessage::Fields f;
    f.id = self->takeId();
    f.from = self->m_content.me();
    f.to = self->m_peer.email();
    f.kind = QStringLiteral("voice");
    f.createdAt = QDateTime::currentDateTime();
    f.isRead = false;
    f.durationMs = qint64(std::chrono::duration_cast<std::chrono::milliseconds>(done->duration).count());
    f.sendState = ChatSendState::sending;
    f.localPath = done->file;
    self->queue(ChatMessage(std::move(f)));
}

QCoro::Task<void> ChatThreadModel::cancelRecordingNow()
{
    if (!m_container)
        co_return;
    QPointer<ChatThreadModel> self(this);
    read(hapticsProvider)->light();
    const std::shared_ptr<VoiceRecorder> recorder = notifier(recorderProvider);
    if (recorder->ownedBy(m_recordingOwner))
        co_await recorder->cancel();
    if (self && self->live())
        self->setDrag({});
}

void ChatThreadModel::lockRecording()
{
    if (!m_container)
        return;
    read(hapticsProvider)->medium();
    if (const std::shared_ptr<VoiceRecorder> recorder = notifier(recorderProvider); recorder->ownedBy(m_recordingOwner))
        recorder->lock();
    setDrag({});
}

} // namespace sovra
