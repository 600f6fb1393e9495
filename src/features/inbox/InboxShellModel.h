// The inbox shell's state and actions (QML `InboxShellModel`): the current folder with its
// title, filter and header count, the manager-view and manager-panel marks, the chat dot
// and the profile avatar; picking folders and filters, refreshing; the new-mail watcher's
// lifetime; the stored name kept in step with the profile; and a tap on a new-mail
// notification, which switches to that mailbox and then opens its inbox. Every change of
// identity puts the folder back to the inbox and tells the view to drop the open message.
#pragma once

#include "core/state/ViewModel.h"
#include "features/mail/MailFilter.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

namespace sovra {

class MailWatcher;

class InboxShellModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(InboxShellModel)
    // The folder group: what the list column's header and the list show.
    /// The current folder id, "inbox" at first; "@scheduled" for the scheduled list.
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(bool scheduled READ scheduled NOTIFY folderChanged)
    /// The current folder's title ("Inbox", "Scheduled", a folder's label, "Mail").
    Q_PROPERTY(QString title READ title NOTIFY folderChanged)
    /// The current folder's filter.
    Q_PROPERTY(sovra::MailFilters::Filter filter READ filter NOTIFY folderChanged)
    /// The header's count: the open scheduled sends, or the folder's total; 0 shows none.
    Q_PROPERTY(int count READ count NOTIFY folderChanged)
    // The account group: who is signed in, and how.
    Q_PROPERTY(bool managerView READ managerView NOTIFY accountChanged)
    Q_PROPERTY(QString activeEmail READ activeEmail NOTIFY accountChanged)
    /// A company session exists and the active mailbox is not a manager view.
    Q_PROPERTY(bool showManagerPanel READ showManagerPanel NOTIFY accountChanged)
    /// The profile's label and address for the bottom bar's avatar ("?" without a profile).
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY accountChanged)
    Q_PROPERTY(QString accountColorKey READ accountColorKey NOTIFY accountChanged)
    /// The user's own photo, empty for none.
    Q_PROPERTY(QByteArray myPhoto READ myPhoto NOTIFY accountChanged)
    /// The chat's unread total; 0 while unknown.
    Q_PROPERTY(int chatUnread READ chatUnread NOTIFY chatUnreadChanged)
public:
    explicit InboxShellModel(QObject *parent = nullptr) : InboxShellModel(state::Container::app(), parent) {}
    explicit InboxShellModel(state::Container &container, QObject *parent = nullptr)
        : InboxShellModel(&container, parent) {}
    /// Stops the watcher it started.
    ~InboxShellModel() override;

    QString folder() const { return m_folder; }
    bool scheduled() const;
    QString title() const { return m_title; }
    MailFilter filter() const { return m_filter; }
    int count() const { return m_count; }
    bool managerView() const { return m_managerView; }
    QString activeEmail() const { return m_activeEmail; }
    bool showManagerPanel() const { return m_showManagerPanel; }
    int chatUnread() const { return m_chatUnread; }
    QString accountLabel() const { return m_accountLabel; }
    QString accountColorKey() const { return m_accountColorKey; }
    QByteArray myPhoto() const { return m_myPhoto; }

    /// Opens a folder (or the scheduled list) with all its mail.
    Q_INVOKABLE void pickFolder(const QString &folderId);
    /// Opens the inbox with a filter.
    Q_INVOKABLE void pickFilter(sovra::MailFilters::Filter filter);
    /// Loads the current folder's first page again, or the scheduled list.
    Q_INVOKABLE void refresh();
    /// Once the shell's first frame is on screen: follows the folders, the scheduled list,
    /// the chat and the profile, starts the new-mail watcher (it checks at once), asks for
    /// permission to notify when the switch is on, and looks at the co-manager session.
    Q_INVOKABLE void afterFirstFrame();
    /// Whether the watcher runs (tests).
    Q_INVOKABLE bool watching() const;

    /// The notification tap's work: switch, then the inbox of the new identity.
    QCoro::Task<void> openTapped(QString address);

signals:
    void folderChanged();
    void accountChanged();
    void chatUnreadChanged();
    /// A tapped notification's mailbox is active and its inbox open: the shell shows mail.
    void tapOpened();
    /// The active identity changed (a switch, a tap, a manager's view): the inbox of the new
    /// one is current, and the view closes the message of the previous one.
    void identityChanged();

private:
    InboxShellModel(state::Container *container, QObject *parent);
    void sync();
    void followFolder();
    void followTheRest();
    void onTap();
    void onProfile();
    void onSessionKey();
    void onChatUnread();
    /// Shows the session's notice over the mailbox that followed a dropped one.
    void onNotice();
    void setChatUnread(int unread);

    QPointer<state::Container> m_container;
    std::shared_ptr<MailWatcher> m_watcher;
    state::Subscription m_box;
    QString m_boxFolder;
    bool m_boxFollowed = false;
    bool m_followingAll = false;
    qint64 m_sessionKey = 0;
    QString m_shownNotice;

    QString m_folder = QStringLiteral("inbox");
    QString m_title;
    MailFilter m_filter = MailFilter::All;
    int m_count = 0;
    bool m_managerView = false;
    QString m_activeEmail;
    bool m_showManagerPanel = false;
    int m_chatUnread = 0;
    QString m_accountLabel = QStringLiteral("?");
    QString m_accountColorKey = QStringLiteral("?");
    QByteArray m_myPhoto;
};

} // namespace sovra
