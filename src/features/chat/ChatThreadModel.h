// The view model of one open chat thread (QML `ChatThreadModel`): the conversation with one
// colleague, kept fresh by a poll, with text and voice messages that show at once and can be
// sent again when sending fails.
//
// - The thread belongs to the identity it opened under (the active mailbox, else the company
//   session). After any change of the session key no answer touches it or the cache, its
//   poll stops and it says `closed()`, so the shell takes the page away.
// - Requests go out with that identity's token, read anew for each request: the company
//   session's mail-service token when no mailbox is active, else the active mailbox's.
// - A voice message's file is removed only after its upload succeeded; a file that cannot be
//   removed then leaves the message sent (it is removed later, see ChatThreadCache.h).
#pragma once

#include "ChatThreadContent.h"
#include "VoiceRecorder.h"

#include "core/api/SovraApi.h"
#include "core/auth/SessionProviders.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class L;

class ChatThreadModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The colleague; set once, and the thread starts then.
    Q_PROPERTY(sovra::ChatPeer peer READ peer WRITE setPeer NOTIFY peerChanged)
    /// The user's own address as the last load named it ("" until a load succeeds).
    Q_PROPERTY(QString me READ me NOTIFY meChanged)
    /// The company session's mail-service token when no mailbox is active, else undefined
    /// (the requests then carry the active mailbox's own).
    Q_PROPERTY(QVariant token READ token NOTIFY tokenChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    /// The ApiError of a failed load while nothing is shown, else undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY viewChanged)
    /// The message field's text: the view writes it on every change; a send clears it.
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    /// The input holds more than blanks.
    Q_PROPERTY(bool hasText READ hasText NOTIFY hasTextChanged)
    /// The finger's offset on the record button while recording; zero at rest.
    Q_PROPERTY(QPointF drag READ drag WRITE setDrag NOTIFY dragChanged)
    Q_PROPERTY(sovra::RecordingState recording READ recording NOTIFY recordingChanged)
    /// ChatRow rows keyed by the message id: the loaded messages, then the outgoing ones.
    Q_PROPERTY(sovra::KeyedListModelBase *messages READ messages CONSTANT)
    /// The thread is on screen (its view says so): the service marks the messages it hands
    /// out read, so a thread that is not shown (a hidden tab, a page over it, a minimised
    /// window) asks nothing, and loads at once when it is shown again. True until told.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    enum View { Loading, Error, Empty, List };
    Q_ENUM(View)

    explicit ChatThreadModel(QObject *parent = nullptr);
    explicit ChatThreadModel(state::Container &container, QObject *parent = nullptr);
    ~ChatThreadModel() override;

    ChatPeer peer() const { return m_peer; }
    void setPeer(const ChatPeer &peer);
    QString me() const { return m_content.me(); }
    QVariant token() const;
    View view() const { return m_view; }
    QVariant error() const;
    QString input() const { return m_input; }
    void setInput(const QString &text);
    bool hasText() const { return m_hasText; }
    QPointF drag() const { return m_drag; }
    void setDrag(QPointF drag);
    RecordingState recording() const { return m_recording; }
    KeyedListModelBase *messages() const { return m_content.rows(); }
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    /// Loads the conversation; `scrollToEnd` asks the view to jump to the end afterwards.
    Q_INVOKABLE void load(bool scrollToEnd = false);
    /// Sends the typed text (nothing when it is blank).
    Q_INVOKABLE void sendText();
    /// Sends the failed outgoing message with this id again, with the same id.
    Q_INVOKABLE void retry(qint64 id);
    /// The record button's operations: the finger goes down, is lifted (or a locked
    /// recording is sent), slides away or is lost, slides up.
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void finishRecording();
    Q_INVOKABLE void cancelRecording();
    Q_INVOKABLE void lockRecording();
    /// The thread's page is no longer shown (another tab, another thread over it): its
    /// recording, locked or not, is dropped with its file.
    Q_INVOKABLE void leave();

    // The same operations for C++ (tests), each ending when its work has ended.
    QCoro::Task<void> loadNow(bool scrollToEnd);
    QCoro::Task<void> startRecordingNow();
    QCoro::Task<void> finishRecordingNow();
    QCoro::Task<void> cancelRecordingNow();
    /// Shows an outgoing message and starts its delivery.
    void queue(const ChatMessage &message);
    /// One attempt to have the service store the message.
    QCoro::Task<void> deliver(ChatMessage message);
    /// Whether a message is the user's own.
    bool isMine(const ChatMessage &message) const;

    const ChatThreadContent &content() const { return m_content; }
    /// The identity the thread opened under.
    const SessionIdentity &identity() const { return m_identity; }
    bool isClosed() const { return m_closed; }
    /// What this thread's recordings are started under: no other thread sends them.
    const QString &recordingOwner() const { return m_recordingOwner; }

signals:
    void peerChanged();
    void meChanged();
    void tokenChanged();
    void viewChanged();
    void inputChanged();
    void hasTextChanged();
    void dragChanged();
    void recordingChanged();
    void shownChanged();
    /// The view jumps, without animation, to the end of the list after the next frame:
    /// wherever it is when `always` (the first load, a load asked to, the user's own
    /// message), else only when the list's end was in view before the rows changed (new
    /// messages from a poll).
    void scrollToEndRequested(bool always);
    /// The identity the thread belongs to is gone: the page closes.
    void closed();

private:
    ChatThreadModel(state::Container *container, QObject *parent);
    void start();
    /// Loads now and polls from now on, while the thread is open and shown.
    void resume();
    /// The thread's identity is still the session's, and the thread still open.
    bool live() const;
    void checkIdentity();
    void close();
    std::shared_ptr<SovraApi> client() const;
    std::shared_ptr<const L> texts() const;
    void applyAnswer(quint64 ticket, ChatThread answer, bool scrollToEnd);
    void loadFailed(quint64 ticket, std::exception_ptr failure);
    void refreshView();
    void snack(const QString &text);
    qint64 takeId() { return m_nextId--; }

    QPointer<state::Container> m_container;
    ChatThreadContent m_content;
    ChatPeer m_peer;
    SessionIdentity m_identity;
    QString m_recordingOwner;
    bool m_started = false;
    bool m_closed = false;
    bool m_shown = true;
    /// The first load has not been asked yet (the thread opened while not shown).
    bool m_firstLoad = true;
    View m_view = Loading;
    std::optional<ApiError> m_error;
    QString m_input;
    bool m_hasText = false;
    QPointF m_drag;
    RecordingState m_recording;
    QVariant m_token;
    qint64 m_nextId = -1;
    QTimer m_poll;
};

} // namespace sovra
