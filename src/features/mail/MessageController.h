// The state behind one opened message: the cached copy at once, then the service's, the
// remote-image permission it was fetched with, read marking, and the reader's flag changes
// (star, mark unread) applied at once and rolled back when the service refuses them.
//
// One holder per message lives while the application runs, so a message opened again
// shows what it had without a new request; a change of identity discards them all.
// The holder never changes a list's state itself: lists see its flag changes through the
// cache (the row and the body are patched) and their own periodic check.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/errors/ApiError.h"
#include "core/auth/IdentityBound.h"
#include "core/state/Container.h"
#include "FlagMirror.h"
#include "MessageRef.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class MailStore;
class SovraApi;
struct AuthState;


struct MessageState {
    /// The message as last received, from the cache or the service.
    std::optional<MessageDetail> detail;
    /// A load is under way and there is nothing to show yet.
    bool loading = true;
    /// The last failure of a load or a flag change.
    std::optional<ApiError> error;
    /// The body shown comes from a load that asked for remote images (never one from the
    /// cache, even when it was stored from such a load).
    bool remoteImages = false;

    struct Changes {
        std::optional<MessageDetail> detail;
        std::optional<bool> loading;
        std::optional<ApiError> error;
        bool clearError = false; ///< wins over `error`
    };
    /// `remoteImages` is kept: only a completed load sets it, with a fresh record.
    MessageState copyWith(const Changes &c) const;
};

class MessageController : public state::Notifier<MessageState>,
                          public IdentityBound,
                          public std::enable_shared_from_this<MessageController> {
    Q_OBJECT
public:
    MessageController(state::Ref ref, MessageRef message);

    const MessageRef &message() const { return m_ref; }

    /// Loads the message from the service; with `remoteImages` that permission, else the
    /// user's setting (which fails closed). Failures end in the state, never here.
    QCoro::Task<void> load(std::optional<bool> remoteImages = std::nullopt);
    /// Loads again with remote images.
    QCoro::Task<void> allowRemoteImages();
    /// Marks the message unread. A refusal rolls the flag back into the state's error;
    /// other failures reach the caller.
    QCoro::Task<void> setUnread();
    /// Flips the star; failures as setUnread.
    QCoro::Task<void> toggleStar();

private:
    QCoro::Task<void> _start();
    QCoro::Task<std::optional<MessageDetail>> _readCache();
    QCoro::Task<void> _markRead();
    /// Writes a flag change into the cached row and the cached body, in the background.
    void _mirror(FlagChange change);
    void _storeBody(QJsonObject data);
    void _update(const MessageState::Changes &changes);
    /// The service's calls, as this identity.
    QCoro::Task<QJsonObject> _fetch(bool remoteImages);
    QCoro::Task<void> _setFlags(qint64 uid, QString folder, std::optional<bool> unread, std::optional<bool> starred);

    MessageRef m_ref;
    /// Counts loads: the answer of a load that a newer one overtook is dropped, so a tap on
    /// "show images" is not undone by the first load arriving late.
    quint64 m_loadTicket = 0;
};

/// One reader state per message; discarded with every change of identity.
extern const state::Family<state::NotifierProvider<MessageController>, MessageRef> messageProvider;

} // namespace sovra
