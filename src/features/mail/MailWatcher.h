// The new-mail watcher: while the inbox shell is on screen it looks every 30 seconds at the
// newest messages in the inbox of every stored mailbox, each with that mailbox's own token,
// and shows one desktop notification per mailbox that received new unread mail (through the
// application's Notifications). The highest uid seen per mailbox is kept in the preferences
// and forgotten when the mailbox leaves. A tap on a notification brings the window to the
// front and names the mailbox in notificationTapProvider.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/state/Container.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace sovra {

class L;
class Notifications;

/// The preference key of the highest uid seen in a mailbox's inbox: one key per mailbox,
/// whatever the letter case of the address.
QString seenMarkerKey(const QString &address);

/// The title and body of the toast for one mailbox's new messages (highest uid first).
struct NewMailText {
    QString title;
    QString body;
    bool operator==(const NewMailText &) const = default;
};
NewMailText newMailText(const L &l, const QString &account, const QList<MessageSummary> &fresh);

class MailWatcher : public QObject, public std::enable_shared_from_this<MailWatcher> {
    Q_OBJECT
public:
    static constexpr int periodMs = 30 * 1000;
    /// Only this many of the newest inbox messages are looked at.
    static constexpr int headSize = 10;

    MailWatcher(state::Container &container, std::shared_ptr<Notifications> notifications);
    ~MailWatcher() override;

    /// Starts the 30-second timer unless it runs, and checks at once (not awaited).
    void start();
    /// Stops the timer; a later start makes a new one.
    void stop();
    bool started() const { return m_timer != nullptr; }

    /// Looks at every stored mailbox once; returns at once while another check runs.
    /// Failures of one mailbox's request or of one toast are logged and skipped; any other
    /// failure (the preferences, for one) ends the check and is thrown.
    QCoro::Task<void> check();
    /// Asks the platform for the permission its toasts need: true, false, or none when the
    /// platform needs none. Never throws: a failure gives false.
    QCoro::Task<std::optional<bool>> requestPermission();

    /// The id the next new-mail toast gets.
    int nextId() const { return m_nextId; }

private:
    QCoro::Task<void> _check();
    QCoro::Task<void> _show(QString address, QList<MessageSummary> fresh);
    void _onTap(const QString &payload);
    void _tick();

    QPointer<state::Container> m_container;
    std::shared_ptr<Notifications> m_notifications;
    QTimer *m_timer = nullptr;
    bool m_checking = false;
    int m_nextId = 1;
};

/// The one watcher of the application; it stops when the holder goes.
extern const state::Provider<std::shared_ptr<MailWatcher>> mailWatcherProvider;

/// The address, as stored, of the mailbox whose notification was tapped last, until the
/// inbox shell takes it (and sets it back to none). Only ever a stored mailbox.
extern const state::StateProvider<std::optional<QString>> notificationTapProvider;

/// Runs after a mailbox leaves (removed, signed out or ended; an account forgetter of this
/// file calls it): forgets its seen marker, so that a later sign-in of the same address
/// starts afresh. Tests may replace it.
using SeenMarkerForgetter = std::function<void(const QString &email)>;
extern const state::Provider<SeenMarkerForgetter> seenMarkerForgetterProvider;

} // namespace sovra
