#include "InboxShellModel.h"

#include "core/widgets/states/SnackHost.h"

#include "L.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/NotifyPrefs.h"
#include "features/chat/ChatProviders.h"
#include "features/mail/FolderRef.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailWatcher.h"
#include "features/mail/MailboxController.h"
#include "features/scheduled/ScheduledList.h"
#include "core/auth/ProfileProviders.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <tuple>

namespace sovra {

namespace {

QList<Folder> loadedFolders(state::Container &c)
{
    const state::AsyncValue<QList<Folder>> &folders = state::currentValue(c, foldersProvider);
    return folders.value.value_or(QList<Folder>{});
}

} // namespace

InboxShellModel::InboxShellModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    follow(currentFolderProvider, [this] {
        followFolder();
        sync();
    });
    follow(authControllerProvider, [this] {
        sync();
        onNotice();
    });
    follow(lProvider, [this] { sync(); });
    follow(notificationTapProvider, [this] { onTap(); });
    m_sessionKey = container ? container->read(sessionKeyProvider) : 0;
    follow(sessionKeyProvider, [this] { onSessionKey(); });
    followFolder();
    sync();
    onNotice();
    // A tap that arrived before the shell was shown (the window was closed to the tray).
    onTap();
}

void InboxShellModel::onNotice()
{
    if (!m_container)
        return;
    // A mailbox that followed a dropped one shows why the other went (the sign-in page is
    // not on show to say it).
    const AuthState &auth = m_container->read(authControllerProvider);
    const QString notice = auth.hasActiveMailbox() ? auth.noticeOrEmpty() : QString();
    if (notice.isEmpty() || notice == m_shownNotice)
        return;
    m_shownNotice = notice;
    SnackRequest snack;
    snack.text = notice;
    m_container->read(snackHostProvider)->show(std::move(snack));
}

void InboxShellModel::followTheRest()
{
    if (m_followingAll)
        return;
    m_followingAll = true;
    // Each of these asks the service: they wait until the first frame is on screen.
    follow(foldersProvider, [this] { sync(); });
    follow(scheduledBadgeProvider, [this] { sync(); });
    follow(chatUnreadProvider, [this] { onChatUnread(); });
    follow(myAvatarProvider, [this] { sync(); });
    follow(meProvider, [this] { onProfile(); });
    sync();
    onProfile();
    onChatUnread();
}

InboxShellModel::~InboxShellModel()
{
    if (m_watcher)
        m_watcher->stop();
}

bool InboxShellModel::scheduled() const { return isScheduledFolder(m_folder); }

void InboxShellModel::followFolder()
{
    if (!m_container)
        return;
    const QString folder = m_container->read(currentFolderProvider);
    if (m_boxFollowed && folder == m_boxFolder)
        return;
    m_box.reset();
    m_boxFolder = folder;
    m_boxFollowed = !isScheduledFolder(folder);
    // The scheduled list has no mailbox controller: an empty state stands in for it.
    if (m_boxFollowed)
        m_box = m_container->listen(mailboxProvider(folder), [this] { sync(); });
}

void InboxShellModel::sync()
{
    if (!m_container)
        return;
    state::Container &c = *m_container;
    const std::shared_ptr<const L> l = c.read(lProvider);
    const auto folderGroup = std::tuple(m_folder, m_title, m_filter, m_count);
    const auto accountGroup = std::tuple(m_managerView, m_activeEmail, m_showManagerPanel, m_accountLabel,
                                         m_accountColorKey, m_myPhoto);

    m_folder = c.read(currentFolderProvider);
    m_title = folderTitle(m_folder, m_followingAll ? loadedFolders(c) : QList<Folder>{}, *l);
    if (isScheduledFolder(m_folder)) {
        m_filter = MailFilter::All;
        m_count = m_followingAll ? c.read(scheduledBadgeProvider).count : 0;
    } else if (m_boxFollowed && m_boxFolder == m_folder) {
        const MailboxState &box = c.read(mailboxProvider(m_folder));
        m_filter = box.filter;
        m_count = int(qMax<qint64>(0, box.total()));
    }
    const AuthState &auth = c.read(authControllerProvider);
    m_managerView = auth.isManagerView();
    m_activeEmail = auth.activeEmailOrEmpty();
    m_showManagerPanel = auth.company.has_value() && !m_managerView;
    m_accountLabel = auth.account ? auth.account->label() : QStringLiteral("?");
    m_accountColorKey = auth.account ? auth.account->email() : QStringLiteral("?");
    if (m_followingAll) {
        const state::AsyncValue<std::optional<QByteArray>> &photo = state::currentValue(c, myAvatarProvider);
        m_myPhoto = photo.value && *photo.value ? **photo.value : QByteArray();
    }

    if (folderGroup != std::tuple(m_folder, m_title, m_filter, m_count))
        emit folderChanged();
    if (accountGroup
        != std::tuple(m_managerView, m_activeEmail, m_showManagerPanel, m_accountLabel, m_accountColorKey, m_myPhoto))
        emit accountChanged();
}

void InboxShellModel::onChatUnread()
{
    if (!m_container)
        return;
    // Only the holder's own news is taken: each comes from a build of the current session,
    // while a read right after a change of identity could still give the previous total.
    const state::AsyncValue<qint64> &unread = state::currentValue(*m_container, chatUnreadProvider);
    if (unread.isLoading) {
        // Another identity's total is never shown while this one's loads.
        if (!unread.hasValue())
            setChatUnread(0);
        return;
    }
    setChatUnread(unread.hasError() || !unread.value ? 0 : int(std::clamp<qint64>(*unread.value, 0, std::numeric_limits<int>::max())));
}

void InboxShellModel::setChatUnread(int unread)
{
    if (unread == m_chatUnread)
        return;
    m_chatUnread = unread;
    emit chatUnreadChanged();
}

void InboxShellModel::pickFolder(const QString &folderId)
{
    if (!m_container || folderId.isEmpty())
        return;
    m_container->set(currentFolderProvider, folderId);
    if (isScheduledFolder(folderId))
        refreshScheduled(*m_container);
    else
        m_container->notifier(mailboxProvider(folderId))->setFilter(MailFilter::All);
}

void InboxShellModel::pickFilter(MailFilter filter)
{
    if (!m_container)
        return;
    // Filters always apply to the inbox.
    const QString inbox = inboxListKey(loadedFolders(*m_container));
    m_container->set(currentFolderProvider, inbox);
    m_container->notifier(mailboxProvider(inbox))->setFilter(filter);
}

void InboxShellModel::refresh()
{
    if (!m_container)
        return;
    const QString folder = m_container->read(currentFolderProvider);
    if (isScheduledFolder(folder))
        refreshScheduled(*m_container);
    else
        m_container->notifier(mailboxProvider(folder))->refresh();
}

void InboxShellModel::afterFirstFrame()
{
    if (!m_container)
        return;
    state::Container &c = *m_container;
    followTheRest();
    if (!m_watcher) {
        m_watcher = c.read(mailWatcherProvider);
        m_watcher->start();
        // The stored switch decides, not the default that stands until it has been read.
        [](QPointer<state::Container> guard, std::shared_ptr<MailWatcher> watcher) -> QCoro::Task<void> {
            const std::shared_ptr<NotifyPrefs> prefs = guard->notifier(notifyPrefsProvider);
            co_await prefs->whenLoaded();
            if (guard && prefs->state().notify)
                co_await watcher->requestPermission();
        }(m_container, m_watcher);
    }
    c.read(companySessionProvider)->syncCoManager();
}

bool InboxShellModel::watching() const { return m_watcher && m_watcher->started(); }

void InboxShellModel::onTap()
{
    if (!m_container)
        return;
    const std::optional<QString> address = m_container->read(notificationTapProvider);
    if (!address)
        return;
    // Taken once: the next tap on the same mailbox is a change again.
    QTimer::singleShot(0, this, [this, address] {
        if (!m_container || m_container->read(notificationTapProvider) != address)
            return;
        m_container->set(notificationTapProvider, std::optional<QString>());
        openTapped(*address);
    });
}

QCoro::Task<void> InboxShellModel::openTapped(QString address)
{
    QPointer<InboxShellModel> self(this);
    QPointer<state::Container> guard = m_container;
    if (!guard)
        co_return;
    const std::shared_ptr<AuthController> auth = guard->notifier(authControllerProvider);
    try {
        // The inbox is refreshed only under the identity the tap asked for.
        co_await auth->switchTo(address);
    } catch (...) {
        // The session controller keeps its failure; the inbox opens under whoever is active.
    }
    if (!self || !guard)
        co_return;
    guard->set(currentFolderProvider, QStringLiteral("inbox"));
    // Holders of the previous identity are rebuilt before the inbox is asked for.
    guard->flush();
    guard->notifier(mailboxProvider(QStringLiteral("inbox")))->refresh();
    emit self->tapOpened();
}

void InboxShellModel::onSessionKey()
{
    if (!m_container)
        return;
    const qint64 key = m_container->read(sessionKeyProvider);
    if (key == m_sessionKey)
        return;
    m_sessionKey = key;
    // The previous identity's unread total goes; the new one comes with its list.
    setChatUnread(0);
    // From the event loop: the other holders and views of the previous identity hear of the
    // change first (a reader lets its message go before anything can build it again).
    QTimer::singleShot(0, this, [this, key] {
        if (!m_container || m_container->read(sessionKeyProvider) != key)
            return;
        // Folders of one mailbox mean nothing in another: the new identity starts at its inbox.
        if (m_container->read(currentFolderProvider) != QLatin1String("inbox"))
            m_container->set(currentFolderProvider, QStringLiteral("inbox"));
        emit identityChanged();
    });
}

void InboxShellModel::onProfile()
{
    if (!m_container)
        return;
    const state::AsyncValue<AccountInfo> &me = state::currentValue(*m_container, meProvider);
    if (me.isLoading || !me.value)
        return;
    m_container->notifier(authControllerProvider)->syncAccountName(*me.value);
}

} // namespace sovra
