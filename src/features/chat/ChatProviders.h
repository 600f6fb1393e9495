// What the shells show of team chat: the chat partners (GET "/chat") with their unread
// counts, and the unread total. Each is built again on any change of the session key, the
// session state or the client. With an active mailbox the session's client asks; with none,
// a client that carries the company session's mail-service token (a refusal never ends a
// session); with neither nothing is asked.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTimer>

#include <functional>

namespace sovra {

/// The chat partners in the service's order and the unread total; empty and 0 without a
/// mailbox and without a company session.
extern const state::FutureProvider<ChatPeerList> chatPeersProvider;

/// The unread total of `chatPeersProvider` once it has settled; its failure is this one's.
extern const state::FutureProvider<qint64> chatUnreadProvider;

/// The wall clock the chat views read "now" from (tests put their own).
using ChatClock = std::function<QDateTime()>;
extern const state::Provider<ChatClock> chatClockProvider;

/// Today by `chatClockProvider`, moved on at midnight: the chat list's times and the day
/// pills follow it, so that a thread left open overnight says "Yesterday".
class ChatDay : public state::Notifier<QDate> {
    Q_OBJECT
public:
    explicit ChatDay(state::Ref ref);
    /// Reads the clock again and sets the day; the timer does so just after midnight.
    void check();
    /// The clock's time now.
    QDateTime now() const;

private:
    void arm();
    QTimer m_midnight;
};
extern const state::NotifierProvider<ChatDay> chatDayProvider;

} // namespace sovra
