// What the thread's views show of a message and a peer, worked out in C++: the day pill's
// text, a message's time and delivery mark, the thread bar's subtitle.
#pragma once

#include "L.h"
#include "LObject.h"
#include "core/api/models/PeopleRecords.h"
#include "core/state/Container.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// What the mark after an own message's time says.
enum class ChatDelivery { Sending, Sent, Read, Failed };

/// The day pill's text: l.chatToday() on the calendar day of `now`, l.chatYesterday() on
/// the calendar day of the moment 24 hours before `now`, else the month's full name and the
/// day ("MMMMd"); "" without a time. Days are compared in `zone`.
QString dayPillText(const std::optional<QDateTime> &time, const L &l,
                    const QDateTime &now = QDateTime::currentDateTime(),
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The hours and minutes of the message's time ("Hm"); "" when it has none.
QString messageTimeText(const std::optional<QDateTime> &time, const L &l,
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

ChatDelivery deliveryOf(const ChatMessage &message);

/// l.chatManager() for a manager, else the position when there is one, else the address.
QString peerSubtitle(const ChatPeer &peer, const L &l);

/// The QML singleton `ChatViews`. `texts` is I18n.l, passed so that bindings follow the
/// language.
class ChatViews : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatViews)
    QML_SINGLETON
public:
    enum class Delivery { Sending = int(ChatDelivery::Sending), Sent = int(ChatDelivery::Sent),
                          Read = int(ChatDelivery::Read), Failed = int(ChatDelivery::Failed) };
    Q_ENUM(Delivery)
    Q_PROPERTY(QDateTime now READ now NOTIFY dayChanged)

    explicit ChatViews(QObject *parent = nullptr);
    static ChatViews *create(QQmlEngine *, QJSEngine *) { return new ChatViews(); }

    /// The chat clock's time, read again when the day changes: bindings that pass it on
    /// follow midnight.
    QDateTime now() const;

    /// `time`: a date-time or undefined; `now`: the day it is compared with (ChatViews.now).
    Q_INVOKABLE static QString pillText(const QVariant &time, sovra::LObject *texts, const QDateTime &now = {});
    Q_INVOKABLE static QString timeText(const sovra::ChatMessage &message, sovra::LObject *texts);
    Q_INVOKABLE static Delivery delivery(const sovra::ChatMessage &message);
    /// The message failed to send: its bubble offers to send it again.
    Q_INVOKABLE static bool failed(const sovra::ChatMessage &message);
    Q_INVOKABLE static QString subtitle(const sovra::ChatPeer &peer, sovra::LObject *texts);

signals:
    void dayChanged();

private:
    state::Subscription m_day;
};

} // namespace sovra
