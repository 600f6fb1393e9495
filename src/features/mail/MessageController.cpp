/*
 * Holds the state of one opened message and drives its reading. The constructor queues _start,
 * which reads the cached body and starts load() side by side; the cached copy is shown only if no
 * answer from the service is there yet. load() tags each request with a ticket, fetches with a
 * remote-image permission, stores the body in the background and marks the message read. Flag
 * changes update the state first, call the service, put the old flag back on refusal, and only
 * then mirror into the cache. Every step after an await checks _live() and keeps a shared pointer
 * to the controller.
 */
#include "MessageController.h"

#include "MailProviders.h"
#include "RemoteImages.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/i18n/LocaleProviders.h"
#include "core/api/models/JsonRead.h"
#include "core/networking/ApiClient.h"
#include "core/state/SettledValue.h"
#include "core/storage/MailboxAddress.h"

namespace sovra {

// Unset members leave the state as it is, so a detail can never be cleared through Changes;
// clearError is tested first and so wins over error.
MessageState MessageState::copyWith(const Changes &c) const
{
    MessageState next = *this;
    if (c.detail)
        next.detail = c.detail;
    if (c.loading)
        next.loading = *c.loading;
    if (c.clearError)
        next.error.reset();
    else if (c.error)
        next.error = c.error;
    return next;
}

MessageController::MessageController(state::Ref ref, MessageRef message)
    : Notifier(ref), IdentityBound(ref), m_ref(std::move(message))
{
    // _start runs right after the holder has handed out its first state.
    QMetaObject::invokeMethod(
        this, [this]() { _start(); }, Qt::QueuedConnection);
}

// --- helpers ---------------------------------------------------------------------------

void MessageController::_update(const MessageState::Changes &changes)
{
    setState(state().copyWith(changes));
}

QCoro::Task<QJsonObject> MessageController::_fetch(bool remoteImages)
{
    // Keeps the controller alive until the coroutine ends, even if its holder drops it while the
    // request is out.
    auto self = shared_from_this();
    // The identity's own client: after a switch it still goes out as this mailbox.
    co_return co_await _api()->messageRaw(m_ref.uid, m_ref.folderId, true, false, remoteImages);
}

QCoro::Task<void> MessageController::_setFlags(qint64 uid, QString folder, std::optional<bool> unread,
                                               std::optional<bool> starred)
{
    auto self = shared_from_this();
    co_await _api()->setFlags(uid, std::move(folder), unread, starred);
}

// --- loading ---------------------------------------------------------------------------

QCoro::Task<void> MessageController::_start()
{
    auto self = shared_from_this();
    // Both start now; load() marks the state loading before it first waits.
    QCoro::Task<std::optional<MessageDetail>> cached = _readCache();
    QCoro::Task<void> loading = load();
    const std::optional<MessageDetail> detail = co_await std::move(cached);
    // The cached copy only stands in until the service's answer is there.
    if (detail && _live() && !state().detail)
        setState(MessageState{detail, false, std::nullopt, false});
    co_await std::move(loading);
}

QCoro::Task<std::optional<MessageDetail>> MessageController::_readCache()
{
    auto self = shared_from_this();
    const std::optional<QString> account = _account();
    // Without an account there is no cache to read, and any cache failure also yields nothing, so
    // only the service's answer decides what is shown.
    if (!account)
        co_return std::nullopt;
    try {
        std::shared_ptr<MailStore> store = co_await _store();
        if (!store || !_live())
            co_return std::nullopt;
        co_return co_await store->bodyRecord(*account, m_ref.folderId, m_ref.uid);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> MessageController::load(std::optional<bool> remoteImages)
{
    auto self = shared_from_this();
    // Example: the first load takes ticket 1, a tap on "show images" takes ticket 2; when the
    // first answer arrives later, 1 != 2 and it is dropped.
    const quint64 ticket = ++m_loadTicket;
    // With a message on screen the reader keeps showing it while the answer is fetched.
    _update({.loading = !state().detail.has_value(), .clearError = true});
    std::exception_ptr failure;
    try {
        // An explicit permission skips reading the user's setting.
        const bool permission = remoteImages ? *remoteImages : co_await remoteImagesOn(ref().container());
        if (!_live() || ticket != m_loadTicket)
            co_return;
        const QJsonObject data = co_await _fetch(permission);
        if (!_live() || ticket != m_loadTicket)
            co_return;
        const MessageDetail detail = MessageDetail::parse(data);
        // A fresh state: it clears any error and records the permission the body was fetched with.
        setState(MessageState{detail, false, std::nullopt, permission});
        _storeBody(data);
        const bool managerView = ref().read(authControllerProvider).isManagerView();
        // _markRead swallows only refusals; any other failure it throws lands in this catch and is
        // shown as the load's error.
        if (detail.isUnread() && !managerView)
            co_await _markRead();
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a failure of the newest load, while the identity is still current, reaches the state.
    if (!failure || !_live() || ticket != m_loadTicket)
        co_return;
    // A message already shown stays shown, with the failure above it.
    _update({.loading = false, .error = toApiError(failure, *ref().read(lProvider))});
}

QCoro::Task<void> MessageController::allowRemoteImages()
{
    auto self = shared_from_this();
    co_await load(true);
}

void MessageController::_storeBody(QJsonObject data)
{
    const std::optional<QString> account = _account();
    if (!account)
        return;
    // In the background: the reader does not wait for the cache.
    [](std::shared_ptr<MessageController> self, QString account, QJsonObject data) -> QCoro::Task<void> {
        // Runs detached; the captured pointer keeps the controller alive until the body is
        // written.
        std::shared_ptr<MailStore> store = co_await self->_store();
        if (store && self->_live())
            co_await store->putBody(account, self->m_ref.folderId, self->m_ref.uid, data);
    }(shared_from_this(), *account, std::move(data));
}

// --- flags -----------------------------------------------------------------------------

QCoro::Task<void> MessageController::_markRead()
{
    auto self = shared_from_this();
    // With nothing shown there is no flag to change.
    if (!state().detail)
        co_return;
    // The flag changes on screen before the service answers.
    _update({.detail = state().detail->copyWith({.isUnread = false})});
    try {
        co_await _setFlags(m_ref.uid, m_ref.folderId, false, std::nullopt);
    } catch (const ApiError &) {
        // Silent: the message simply stays unread.
        if (_live() && state().detail)
            _update({.detail = state().detail->copyWith({.isUnread = true})});
        co_return;
    }
    // The cache is mirrored only after the service accepted the change and the identity is still
    // current.
    if (!_live())
        co_return;
    _mirror({.unread = false});
    // The folders' unread counts changed.
    ref().container().invalidate(foldersProvider);
}

QCoro::Task<void> MessageController::setUnread()
{
    auto self = shared_from_this();
    if (!state().detail)
        co_return;
    // A copy, so the request uses the uid and folder of the message as it was tapped even if the
    // state changes during the await.
    const MessageDetail shown = *state().detail;
    _update({.detail = shown.copyWith({.isUnread = true})});
    try {
        co_await _setFlags(shown.uid(), shown.folderId(), true, std::nullopt);
    } catch (const ApiError &error) {
        if (_live() && state().detail)
            _update({.detail = state().detail->copyWith({.isUnread = false}), .error = error});
        co_return;
    }
    if (_live())
        _mirror({.unread = true});
}

QCoro::Task<void> MessageController::toggleStar()
{
    auto self = shared_from_this();
    if (!state().detail)
        co_return;
    const MessageDetail shown = *state().detail;
    // The rollback writes !starred onto the current detail, not the copy, so a newer load is not
    // overwritten with the old record.
    const bool starred = !shown.isStarred();
    _update({.detail = shown.copyWith({.isStarred = starred})});
    try {
        co_await _setFlags(shown.uid(), shown.folderId(), std::nullopt, starred);
    } catch (const ApiError &error) {
        if (_live() && state().detail)
            _update({.detail = state().detail->copyWith({.isStarred = !starred}), .error = error});
        co_return;
    }
    if (_live())
        _mirror({.starred = starred});
}

void MessageController::_mirror(FlagChange change)
{
    const std::optional<QString> account = _account();
    if (!account)
        return;
    [](std::shared_ptr<MessageController> self, QString account, FlagChange change) -> QCoro::Task<void> {
        // A failure to open the store ends the mirror quietly; mirrorFlags receives a liveness
        // check so it can stop once the identity changes.
        std::shared_ptr<MailStore> store;
        try {
            store = co_await self->_store();
        } catch (...) {
            co_return; // no cache this run
        }
        co_await mirrorFlags(store, account, self->m_ref.folderId, self->m_ref.uid, change, MirrorBody::yes,
                             [self] { return self->_live(); });
    }(shared_from_this(), *account, change);
}

// --- the family ------------------------------------------------------------------------

const state::Family<state::NotifierProvider<MessageController>, MessageRef> messageProvider(
    QStringLiteral("messageProvider"), [](const QString &name, const MessageRef &message) {
        // Each message gets its own named provider, e.g. folder "7" and uid 42 give the suffix
        // "(7:42)".
        return std::make_unique<state::NotifierProvider<MessageController>>(
            name + QStringLiteral("(%1:%2)").arg(message.folderId).arg(message.uid),
            [message](state::Ref ref) { return std::make_shared<MessageController>(ref, message); });
    });

} // namespace sovra
