/*
 * Turns a message's time and send state, and a peer's record, into the strings and delivery value
 * the thread's views show. The QML singleton ChatViews wraps each free function for bindings. It
 * takes the texts from an LObject and returns an empty string when none is given. It also listens
 * to the chat day provider, so its now property notifies when the day turns and bindings that pass
 * it to pillText run again.
 */
#include "ChatViewSupport.h"

#include "ChatProviders.h"

#include "core/i18n/DateFormat.h"

namespace sovra {

QString dayPillText(const std::optional<QDateTime> &time, const L &l, const QDateTime &now, const QTimeZone &zone)
{
    if (!time || !time->isValid())
        return {};
    const QDate day = calendarDay(*time, zone);
    if (day == calendarDay(now, zone))
        return l.chatToday();
    // The day of the moment a full 86,400 seconds back, not today's calendar predecessor:
    // the same rule as the mail list's "yesterday".
    if (day == calendarDay(now.addSecs(-86400), zone))
        return l.chatYesterday();
    // Any older day falls through to the month and day, and so does a time on a later day than
    // now's.
    return formatDateSkeleton(*time, QStringLiteral("MMMMd"), l.localeName(), zone);
}

QString messageTimeText(const std::optional<QDateTime> &time, const L &l, const QTimeZone &zone)
{
    if (!time || !time->isValid())
        return {};
    return formatDateSkeleton(*time, QStringLiteral("Hm"), l.localeName(), zone);
}

ChatDelivery deliveryOf(const ChatMessage &message)
{
    switch (message.sendState()) {
    case ChatSendState::sending:
        return ChatDelivery::Sending;
    case ChatSendState::failed:
        return ChatDelivery::Failed;
    case ChatSendState::sent:
        break;
    }
    // Only a sent message can show Read; a sending or failed message returns before isRead is
    // consulted.
    return message.isRead() ? ChatDelivery::Read : ChatDelivery::Sent;
}

QString peerSubtitle(const ChatPeer &peer, const L &l)
{
    if (peer.isManager())
        return l.chatManager();
    // A position made only of spaces counts as none and falls through to the email.
    if (peer.position() && !peer.position()->trimmed().isEmpty())
        return peer.position()->trimmed();
    return peer.email();
}

ChatViews::ChatViews(QObject *parent) : QObject(parent)
{
    // Without an app container there is no subscription, so dayChanged never fires and now() reads
    // the system clock.
    if (state::Container *c = state::Container::app())
        m_day = c->listen(chatDayProvider, [this] { emit dayChanged(); });
}

QDateTime ChatViews::now() const
{
    state::Container *c = state::Container::app();
    return c ? c->notifier(chatDayProvider)->now() : QDateTime::currentDateTime();
}

QString ChatViews::pillText(const QVariant &time, LObject *texts, const QDateTime &now)
{
    if (!texts || !time.canConvert<QDateTime>())
        return {};
    // An invalid or omitted now is replaced by the system clock, so the pill still works but does
    // not follow the chat clock.
    return dayPillText(time.toDateTime(), texts->l(), now.isValid() ? now : QDateTime::currentDateTime());
}

QString ChatViews::timeText(const ChatMessage &message, LObject *texts)
{
    return texts ? messageTimeText(message.createdAt(), texts->l()) : QString();
}

ChatViews::Delivery ChatViews::delivery(const ChatMessage &message)
{
    // Delivery's values are defined as ChatDelivery's, so the int cast maps each case onto its
    // namesake.
    return Delivery(int(deliveryOf(message)));
}

bool ChatViews::failed(const ChatMessage &message)
{
    return message.sendState() == ChatSendState::failed;
}

QString ChatViews::subtitle(const ChatPeer &peer, LObject *texts)
{
    return texts ? peerSubtitle(peer, texts->l()) : QString();
}

} // namespace sovra
