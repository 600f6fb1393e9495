// The controller of one compose window: builds its first state from the arguments (an
// empty message, a reply, reply to all or forward with its quote, a stored draft, a kept
// state), keeps the recipients, texts and attachments, turns them into the service's
// multipart form, and sends, saves, schedules or sends with an undo delay.
//
// A window belongs to the identity it was opened under (the active mailbox, else the
// company session): its address is part of the key, its token is taken when the
// controller is made, and every call goes out as that identity. While that identity is
// the active one the calls use the session's client, so an ended session ends as usual;
// after a switch they go through the identity's own client, with the token the session
// holds for it then (the one taken at the start only once it left the session). Nothing here watches the session
// key: a switch keeps what was typed.
#pragma once

#include "ComposeState.h"

#include "core/api/SovraApi.h"
#include "core/networking/RequestBody.h"
#include "core/state/Container.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class L;

/// The key of a window's controller: its arguments and the address of the identity it
/// belongs to (compared without letter case).
struct ComposeKey {
    ComposeArgs args;
    QString address;
    bool operator==(const ComposeKey &o) const;
};

/// The address of the identity in use: the active mailbox, else the company session's,
/// else empty.
QString currentIdentity(const state::Container &container);

class ComposeController : public state::Notifier<ComposeState>,
                          public std::enable_shared_from_this<ComposeController> {
    Q_OBJECT
public:
    ComposeController(state::Ref ref, ComposeKey key);

    const ComposeArgs &arg() const { return m_key.args; }
    const QString &address() const { return m_key.address; }
    /// The service answered 404 or 405 to a delayed send; never reset.
    bool undoUnsupported = false;

    /// The first state of the arguments; a draft load starts right after.
    ComposeState build();
    QCoro::Task<void> retryLoad();

    void commitPending(std::optional<FieldKey> field = std::nullopt, bool onlyValid = false);
    void addRecipient(const FieldKey &key, const QString &text);
    void removeRecipient(const FieldKey &key, int index);
    void setPending(const FieldKey &key, const QString &text);
    void setText(const QString &text);
    void setSubject(const QString &subject);
    void toggleCc();
    bool validateForSend();

    /// True when the service took the message.
    QCoro::Task<bool> send();
    /// The pending entry of a send held back `seconds`, or none (the reason in `error`;
    /// none with `undoUnsupported` newly set when the service has no delayed sending).
    QCoro::Task<std::optional<ScheduledMessage>> sendWithUndo(int seconds);
    /// Throws the ApiError that stops it.
    QCoro::Task<ScheduledMessage> schedule(QDateTime time);
    QCoro::Task<bool> saveDraft();
    void setSignature(const QString &html, const QList<ComposeInlineImage> &images, const QString &text);
    /// The text to show when the file is refused, else none.
    std::optional<QString> addAttachment(const QString &path, const QString &name, qint64 size);
    void removeAttachment(int index);

    QString html() const;
    QString plainText() const;
    /// The form of the current state for a target; local files are opened now (failing
    /// with the unreadable error), server attachments of a send are downloaded.
    QCoro::Task<MultipartForm> form(ComposeTarget target = ComposeTarget::send);

    /// The window's own token: none while its identity is the active one (its calls then
    /// go through the session's client), else the one the session holds for it now, else
    /// (its identity gone from the session) the one it was opened with.
    std::optional<QString> ownToken() const;
    /// The client for this window's calls, as its identity.
    std::shared_ptr<SovraApi> api() const;
    std::shared_ptr<const L> texts() const;
    /// The unreadable-file error.
    ApiError unreadable() const;
    /// Drafts, folders and the scheduled list after a write that changed them.
    void syncAfterChange() const;

private:
    QCoro::Task<void> _loadDraft();
    QCoro::Task<QList<ComposeInlineImage>> _draftImages(DraftDetail draft);
    QCoro::Task<QByteArray> _download(qint64 uid, QString id, QString folder);
    void _update(const ComposeState::Changes &c) { setState(state().copyWith(c)); }
    void _fail(ComposeState::Changes c, std::exception_ptr error);

    ComposeKey m_key;
    std::optional<QString> m_token;
    /// Guarded: the controller's own coroutines keep it alive past the container's end.
    QPointer<state::Container> m_container;
};

size_t qHash(const ComposeKey &key, size_t seed = 0);

/// One controller per window key; gone with the last view that watches it.
extern const state::Family<state::NotifierProvider<ComposeController>, ComposeKey> composeProvider;

/// "1023 B", "2 KB", "1.0 MB".
QString composeBytes(qint64 bytes);

} // namespace sovra
