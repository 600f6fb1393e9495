/*
 * Polls every stored mailbox for new unread mail on a timer and turns what it finds into
 * notifications. start makes the timer and ticks at once. Each tick detaches check, which drops
 * itself while another check runs, and _check walks the stored accounts: it reads each inbox head,
 * compares the highest uid with a per-mailbox marker in the preferences, advances the marker and
 * hands the fresh unread rows to _show. A tap on a notification comes back through _onTap, which
 * raises the windows and publishes the mailbox in notificationTapProvider. The providers at the
 * end hold the watcher and remove a mailbox's marker when the mailbox is forgotten.
 */
#include "MailWatcher.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/Notifications.h"
#include "core/notify/NotifyPrefs.h"
#include "core/notify/SoundFx.h"
#include "core/platform/AccountForgetters.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/PreferencesStore.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace sovra {

namespace {

void log(const QString &line) { logNotify(line); }

/// The text of a caught failure for a debug line: an ApiError's message only (it never
/// holds a token, a password or a message body), else the failure's own words.
QString failureText(std::exception_ptr failure, const L *l)
{
    // Rethrowing picks the handler by type: an ApiError gives its own message, another
    // std::exception is mapped through toApiError when an L is at hand (else its raw what()), and
    // anything else gives the unexpected-error text or "?".
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return l ? toApiError(std::current_exception(), *l).message() : QString::fromUtf8(e.what());
    } catch (...) {
        return l ? unexpectedError(*l).message() : QStringLiteral("?");
    }
}

/// Runs a task without waiting for it; a failure is only logged, after `what`.
void detach(QCoro::Task<void> task, QString what)
{
    // The task and the text are passed by value into the lambda coroutine, so both live in its
    // frame after detach returns; its try/catch keeps a failure from going unhandled, since nobody
    // awaits the result.
    [](QCoro::Task<void> t, QString w) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            log(w + notifyFailureText(std::current_exception()));
        }
    }(std::move(task), std::move(what));
}

// None for a missing read, an invalid or null variant, or a value that does not convert to a whole
// number: a stored 42 gives 42, a stored "abc" gives none.
std::optional<qint64> storedUid(const std::optional<QVariant> &value)
{
    if (!value || !value->isValid() || value->isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 uid = value->toLongLong(&ok);
    return ok ? std::optional<qint64>(uid) : std::nullopt;
}

// Matches with sameMailbox, so the account returned carries its address as stored, not as passed;
// the first match wins.
std::optional<StoredAccount> storedAccount(const QList<StoredAccount> &accounts, const QString &address)
{
    for (const StoredAccount &a : accounts)
        if (sameMailbox(a.email(), address))
            return a;
    return std::nullopt;
}

/// Brings the application's windows to the front, restored if they were minimised.
void bringToFront()
{
    // Without a QGuiApplication there are no windows to touch.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->type() != Qt::Window && w->type() != Qt::Dialog)
            continue;
        // A minimised window is restored first; a hidden one is then skipped, so it is restored
        // but neither raised nor activated.
        if (w->windowStates() & Qt::WindowMinimized)
            w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
        if (!w->isVisible())
            continue;
        w->raise();
        w->requestActivate();
    }
}

} // namespace

QString seenMarkerKey(const QString &address) { return seenMarkerPreference(address); }

// One message: the title is the sender's trimmed name, else its address, else the account, and the
// body is the trimmed subject or the no-subject text. Several: the title counts them all and the
// body joins the senders of the first three. For example, five messages whose third has no sender
// give notifyNewMail(5) and "A, B".
NewMailText newMailText(const L &l, const QString &account, const QList<MessageSummary> &fresh)
{
    if (fresh.size() == 1) {
        const MessageSummary &m = fresh.first();
        QString title = account;
        if (const std::optional<MailAddress> &from = m.from()) {
            const QString name = from->name().value_or(QString()).trimmed();
            title = !name.isEmpty() ? name : !from->email().isEmpty() ? from->email() : account;
        }
        const QString subject = m.subject().trimmed();
        return {title, subject.isEmpty() ? l.notifyNoSubject() : subject};
    }
    QStringList senders;
    for (const MessageSummary &m : fresh.mid(0, 3)) {
        QString sender;
        if (const std::optional<MailAddress> &from = m.from())
            sender = from->name() ? *from->name() : from->email();
        if (!sender.isEmpty())
            senders << sender;
    }
    return {l.notifyNewMail(fresh.size()), senders.join(QStringLiteral(", "))};
}

MailWatcher::MailWatcher(state::Container &container, std::shared_ptr<Notifications> notifications)
    : m_container(&container), m_notifications(std::move(notifications))
{
    // The container is held through a QPointer, so once it is destroyed, checks and taps do
    // nothing.
    connect(m_notifications.get(), &Notifications::tapped, this, &MailWatcher::_onTap);
}

MailWatcher::~MailWatcher() = default;

// A second start keeps the running timer but still checks at once.
void MailWatcher::start()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(periodMs);
        connect(m_timer, &QTimer::timeout, this, &MailWatcher::_tick);
        m_timer->start();
    }
    _tick();
}

void MailWatcher::stop()
{
    // Deleting the timer stops further ticks; a check already running goes on to its end.
    delete m_timer;
    m_timer = nullptr;
}

void MailWatcher::_tick() { detach(check(), QStringLiteral("yoxlama kəsildi: ")); }

QCoro::Task<void> MailWatcher::check()
{
    // A tick that meets a running check is dropped, not queued.
    if (m_checking)
        co_return;
    // The watcher outlives every wait of its own check.
    const std::shared_ptr<MailWatcher> self = shared_from_this();
    m_checking = true;
    // The failure is kept and rethrown only after m_checking is cleared, so a failed check never
    // blocks later ticks.
    std::exception_ptr failure;
    try {
        co_await _check();
    } catch (...) {
        failure = std::current_exception();
    }
    m_checking = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> MailWatcher::_check()
{
    if (!m_container)
        co_return;
    state::Container &c = *m_container;
    // The account list is read once; a mailbox added during the check waits for the next tick.
    const QList<StoredAccount> accounts = c.read(authControllerProvider).accounts;
    const std::shared_ptr<PreferencesStore> prefs = c.read(preferencesStoreProvider);
    const std::shared_ptr<SoundFx> sounds = c.read(soundFxProvider);
    const std::shared_ptr<NotifyPrefs> switches = c.notifier(notifyPrefsProvider);
    // After each wait, self (and m_container wherever it is read again) is checked, and the check
    // ends if either is gone.
    QPointer<MailWatcher> self(this);
    // Until the stored switch is known, "on" would be a guess.
    co_await switches->whenLoaded();
    if (!self)
        co_return;

    bool foundNew = false;
    for (const StoredAccount &account : accounts) {
        QList<MessageSummary> head;
        try {
            head = co_await quietApi(c, account.email())->inboxHead();
        } catch (...) {
            if (!self)
                co_return;
            const std::shared_ptr<const L> l = m_container ? m_container->read(lProvider) : nullptr;
            log(account.email() + QStringLiteral(": the inbox was not read: ") + failureText(std::current_exception(), l.get()));
            continue;
        }
        if (!self || !m_container)
            co_return;
        // Signed out or removed meanwhile: its marker is gone and stays gone.
        if (!storedAccount(m_container->read(authControllerProvider).accounts, account.email()))
            continue;
        if (head.isEmpty())
            continue;

        // The newest uid is the maximum over the head, so the head's order does not matter.
        qint64 newest = head.first().uid();
        for (const MessageSummary &m : head)
            newest = std::max(newest, m.uid());
        const QString key = seenMarkerKey(account.email());
        const std::optional<qint64> seen = storedUid(co_await prefs->read(key));
        if (!self)
            co_return;
        // No marker yet gives a first look: the marker becomes the newest uid and nothing is
        // announced. A marker of 120 over a newest of 100 likewise resets it to 100.
        if (!seen || *seen > newest) {
            // First look at this mailbox, or it was emptied or renumbered: nothing to announce.
            co_await prefs->write(key, newest);
            if (!self)
                co_return;
            continue;
        }
        // Only unread rows above the marker count: with seen 100 and uids 103 (unread), 102 (read)
        // and 101 (unread), fresh is 103 and 101.
        QList<MessageSummary> fresh;
        for (const MessageSummary &m : head)
            if (m.uid() > *seen && m.isUnread())
                fresh << m;
        std::sort(fresh.begin(), fresh.end(), [](const MessageSummary &a, const MessageSummary &b) { return a.uid() > b.uid(); });
        // The marker is written only when it moved, and before any toast, so a failing toast never
        // announces the same mail twice.
        if (newest > *seen)
            co_await prefs->write(key, newest);
        if (!self)
            co_return;
        if (fresh.isEmpty())
            continue;
        // foundNew is set before the switch is read, so incoming is called for new mail even with
        // the notifications switch off.
        foundNew = true;
        // Seen advances with the switch off too, so turning it on later announces nothing old.
        if (!switches->state().notify)
            continue;
        try {
            co_await _show(account.email(), fresh);
        } catch (...) {
            if (!self)
                co_return;
            log(QStringLiteral("the notification was not shown: ") + notifyFailureText(std::current_exception()));
        }
        if (!self || !m_container)
            co_return;
    }
    // One sound per check, however many mailboxes got mail.
    if (foundNew)
        sounds->incoming();
}

QCoro::Task<void> MailWatcher::_show(QString address, QList<MessageSummary> fresh)
{
    if (!m_container)
        co_return;
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    const NewMailText text = newMailText(*l, address, fresh);
    // Each toast takes the next id, and the mailbox address goes with it, so that a tap can name
    // the mailbox.
    Toast toast{m_nextId++, text.title, text.body, ToastSound::mail, address};
    // The shared pointer is copied into the frame so the notifications object stays alive across
    // the wait.
    const std::shared_ptr<Notifications> notifications = m_notifications;
    co_await notifications->show(std::move(toast));
}

QCoro::Task<std::optional<bool>> MailWatcher::requestPermission()
{
    const std::shared_ptr<Notifications> notifications = m_notifications;
    co_return co_await notifications->requestPermission();
}

void MailWatcher::_onTap(const QString &payload)
{
    // An empty payload, or one naming no stored mailbox, is ignored.
    if (!m_container || payload.isEmpty())
        return;
    // Only a mailbox that is stored now: a tap never signs anyone in or adds a mailbox.
    const std::optional<StoredAccount> account = storedAccount(m_container->read(authControllerProvider).accounts, payload);
    if (!account)
        return;
    bringToFront();
    // The stored spelling of the address is published, not the payload's.
    m_container->set(notificationTapProvider, std::optional<QString>(account->email()));
}

// --- holders ---------------------------------------------------------------------------------

const state::Provider<std::shared_ptr<MailWatcher>> mailWatcherProvider(QStringLiteral("mailWatcherProvider"), [](state::Ref ref) {
    auto watcher = std::make_shared<MailWatcher>(ref.container(), ref.read(notificationsProvider));
    // The dispose hook holds only a weak pointer, so it never keeps the watcher alive; if the
    // watcher is already gone it does nothing.
    ref.onDispose([weak = std::weak_ptr<MailWatcher>(watcher)] {
        if (const auto w = weak.lock())
            w->stop();
    });
    return watcher;
});

const state::StateProvider<std::optional<QString>> notificationTapProvider(
    QStringLiteral("notificationTapProvider"), [](state::Ref) { return std::optional<QString>(); });

const state::Provider<SeenMarkerForgetter> seenMarkerForgetterProvider(
    QStringLiteral("seenMarkerForgetterProvider"), [](state::Ref ref) {
        const std::shared_ptr<PreferencesStore> prefs = ref.read(preferencesStoreProvider);
        return SeenMarkerForgetter([prefs](const QString &email) {
            // The marker's removal is not awaited; a failure is only logged, after the prefix
            // given.
            detach([](std::shared_ptr<PreferencesStore> p, QString key) -> QCoro::Task<void> {
                co_await p->remove(key);
            }(prefs, seenMarkerKey(email)), QStringLiteral("görülən işarəsi silinmədi: "));
        });
    });

namespace {

// The seen marker goes with the mailbox: a later sign-in of the address starts afresh.
[[maybe_unused]] const bool kForgetsSeenMarker =
    registerAccountForgetter([](state::Container &container, const QString &email) {
        // The forgetter is read from the container on every call, so a replacement set there is
        // the one used; an empty function is skipped.
        if (const SeenMarkerForgetter forget = container.read(seenMarkerForgetterProvider))
            forget(email);
    });

} // namespace

} // namespace sovra
