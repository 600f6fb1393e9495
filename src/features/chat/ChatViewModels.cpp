/*
 * Builds the chat list's rows and picks its view. PeopleListViewModel holds the view and error.
 * onSession resets both to loading with no rows, and sync turns the subclass's snapshot of its
 * holder into Loading, Error, Empty or List, emitting changed only when the view or error differs.
 * ChatPeersViewModel feeds it from chatPeersProvider: it re-syncs when the peers or the texts
 * change, and rebuilds the shown rows at the day change. reload invalidates the holder and then
 * syncs; refreshNow also waits for the holder to settle.
 */
#include "ChatViewModels.h"

#include "ChatProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/errors/ApiError.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/SettledValue.h"
#include "core/storage/MailboxAddress.h"

#include <algorithm>
#include <limits>

namespace sovra {

// Fallback order: the trimmed last message, prefixed with chatYou() and ": " when it was the
// user's; else the manager text; else a non-blank position, returned untrimmed; else the address.
QString chatPeerPreview(const ChatPeer &peer, const L &l)
{
    const QString last = peer.lastMessage().value_or(QString()).trimmed();
    if (!last.isEmpty())
        return peer.lastFromMe() ? l.chatYou() + QStringLiteral(": ") + last : last;
    if (peer.isManager())
        return l.chatManager();
    if (peer.position() && !peer.position()->trimmed().isEmpty())
        return *peer.position();
    return peer.email();
}

ChatListRow ChatListRow::of(const ChatPeer &peer, const L &l, const QDateTime &now)
{
    ChatListRow row;
    row.peer = peer;
    row.label = peer.label();
    row.preview = chatPeerPreview(peer, l);
    // A negative count becomes 0 and one above the int range becomes INT_MAX, so unread() stays
    // false for negatives and the int never overflows.
    row.unreadCount = int(std::clamp<qint64>(peer.unread(), 0, std::numeric_limits<int>::max()));
    // The date is worked out against `now`, so the same peer can format differently after the day
    // changes; with no last time the row shows none.
    row.time = peer.lastAt() ? formatListDate(peer.lastAt(), l, now) : QString();
    return row;
}

bool ChatListRow::operator==(const ChatListRow &o) const
{
    const ChatPeer::Fields &a = peer.fields();
    const ChatPeer::Fields &b = o.peer.fields();
    // The derived fields are compared as well as the peer, so a row whose peer is unchanged but
    // whose time or preview text changed compares unequal.
    return a.email == b.email && a.name == b.name && a.position == b.position && a.isManager == b.isManager
        && a.unread == b.unread && a.lastMessage == b.lastMessage && a.lastAt == b.lastAt
        && a.lastFromMe == b.lastFromMe && label == o.label && preview == o.preview
        && unreadCount == o.unreadCount && time == o.time;
}

// ---------------------------------------------------------------------------------------

PeopleListViewModel::PeopleListViewModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
}

void PeopleListViewModel::followSession()
{
    follow(sessionKeyProvider, [this] { onSession(); });
    follow(authControllerProvider, [this] { onSession(); });
    follow(apiProvider, [this] { onSession(); });
}

void PeopleListViewModel::onSession()
{
    // The list's holder is built again for the new state: until that list has settled,
    // nothing of the previous one shows.
    m_fresh = true;
    showRows(false);
    // changed is emitted only if something visible differs from the reset state, so repeated
    // session changes while loading emit once.
    const bool was = m_view != Loading || m_error.isValid();
    m_view = Loading;
    m_error = QVariant();
    if (was)
        emit changed();
}

void PeopleListViewModel::sync()
{
    if (!m_container)
        return;
    const Snapshot now = snapshot();
    View view = m_view;
    QVariant error;
    if (now.loading) {
        // A reload keeps the rows shown; with none shown (first load, a failure, a new
        // session state) the skeleton shows.
        if (m_fresh || (m_view != List && m_view != Empty) || !now.hasValue) {
            showRows(false);
            view = Loading;
        } else {
            showRows(true);
        }
    } else if (now.failure) {
        m_fresh = false;
        showRows(false);
        view = Error;
        error = QVariant::fromValue(toApiError(now.failure, *m_container->read(lProvider)));
    } else {
        m_fresh = false;
        showRows(true);
        view = rows()->count() == 0 ? Empty : List;
    }
    // This avoids signalling when a sync leaves the view and error as they were.
    if (view == m_view && error == m_error)
        return;
    m_view = view;
    m_error = error;
    emit changed();
}

void PeopleListViewModel::reload()
{
    if (!m_container)
        return;
    // The sync runs right after invalidating, so the view reflects the holder's reloading state
    // without waiting for its notification.
    invalidate();
    sync();
}

QCoro::QmlTask PeopleListViewModel::refresh()
{
    return toQmlTask(refreshNow(), this);
}

QCoro::Task<ActionResult> PeopleListViewModel::refreshNow()
{
    if (!m_container)
        co_return ActionResult::success();
    reload();
    // A failure thrown by settled() becomes the ActionResult, worded with the current texts.
    co_return co_await settle(settled(), m_container->read(lProvider));
}

// ---------------------------------------------------------------------------------------

ChatPeersViewModel::ChatPeersViewModel(state::Container *container, QObject *parent)
    : PeopleListViewModel(container, parent),
      m_rows(new KeyedListModel<ChatListRow>([](const ChatListRow &r) { return mailboxKey(r.peer.email()); }, this))
{
    followSession();
    // The sync at the end of the constructor takes the holder's current state, since following
    // only reacts to later changes.
    follow(chatPeersProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    // Today's times become "Yesterday" at midnight.
    follow(chatDayProvider, [this] {
        // Only the list view shows rows, so no other view needs rebuilding.
        if (view() == List)
            showRows(true);
    });
    sync();
}

PeopleListViewModel::Snapshot ChatPeersViewModel::snapshot()
{
    const state::AsyncValue<ChatPeerList> &peers = state::currentValue(*m_container, chatPeersProvider);
    return {peers.isLoading, peers.hasValue(), peers.error};
}

void ChatPeersViewModel::showRows(bool show)
{
    QList<ChatListRow> rows;
    const std::optional<state::AsyncValue<ChatPeerList>> peers =
        show ? std::optional(state::currentValue(*m_container, chatPeersProvider)) : std::nullopt;
    // When hiding, or when the holder has no value, an empty list is set and the rows are cleared.
    if (peers && peers->value) {
        const std::shared_ptr<const L> l = m_container->read(lProvider);
        // One `now` is used for all rows, so they agree on what today is.
        const QDateTime now = m_container->notifier(chatDayProvider)->now();
        rows.reserve(peers->value->peers.size());
        for (const ChatPeer &peer : peers->value->peers)
            rows.append(ChatListRow::of(peer, *l, now));
    }
    m_rows->setItems(rows);
}

void ChatPeersViewModel::invalidate()
{
    m_container->invalidate(chatPeersProvider);
}

QCoro::Task<void> ChatPeersViewModel::settled()
{
    co_await state::settledValue(*m_container, chatPeersProvider);
}

} // namespace sovra
