// The inbox shell's test bed: the stand-in services and the application's container over
// protected storage, preferences and a mail cache of its own, with a notification plug-in
// that only counts. QML reaches it as `Inbox`: sign-ins (several mailboxes, the company
// session, a manager's view), notification taps, the stand-in's answers and its requests.
#pragma once

#include "AuthFixture.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class QQmlEngine;

namespace sovra {
class MailStore;
class MemoryPreferencesStore;
}

namespace inboxtest {

class CountingPlugin;

class InboxHarness : public QObject {
    Q_OBJECT
public:
    InboxHarness();
    ~InboxHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// Signs every mailbox and the company session out, then signs these mailboxes in, in
    /// this order (the last one is active). Scripts and recorded requests are cleared.
    Q_INVOKABLE bool start(const QStringList &emails);
    /// Adds the company session of the demo owner's hosting account.
    Q_INVOKABLE bool signInCompany();
    /// Opens a staff mailbox in the manager view (needs the company session).
    Q_INVOKABLE bool openAsManager(const QString &email);
    Q_INVOKABLE QString activeEmail();
    Q_INVOKABLE QStringList accounts();
    Q_INVOKABLE QString tokenOf(const QString &email);

    /// As if the notification of this mailbox had been tapped.
    Q_INVOKABLE void tap(const QString &email);
    /// The uid of an inbox message of the active mailbox with two or more messages in its
    /// conversation, or -1.
    Q_INVOKABLE double threadUid();
    /// The uid of an inbox message of `a` that the inbox of `b` has too (uids count per
    /// mailbox), made unread in `b`; -1 when there is none.
    Q_INVOKABLE double sharedInboxUid(const QString &a, const QString &b);
    Q_INVOKABLE bool isUnread(const QString &email, double uid);
    /// As the account switcher does: makes the stored mailbox active.
    Q_INVOKABLE void switchTo(const QString &email);
    Q_INVOKABLE bool tapPending();
    /// While on, every operation of the protected store waits (a slow keyring).
    Q_INVOKABLE void holdStore(bool on);

    /// Whether the mailbox controller of the folder exists.
    Q_INVOKABLE bool hasController(const QString &folder);
    Q_INVOKABLE QString currentFolder();
    /// How often the watcher asked for permission to notify.
    Q_INVOKABLE int permissionRequests() const;
    Q_INVOKABLE bool notifySwitch();
    Q_INVOKABLE bool watcherRunning();

    /// The number of requests so far (a mark for the ones below).
    Q_INVOKABLE int mark() const;
    /// The bearer tokens of the list requests of `folder` since `mark`.
    Q_INVOKABLE QStringList listTokensSince(int mark, const QString &folder) const;
    Q_INVOKABLE int requestCount(const QString &method, const QString &pathEnd) const;
    /// The bearer tokens of the requests since `mark` whose method is `method`, whose path
    /// ends with `pathEnd` and that name `folder` (in the query or the JSON body).
    Q_INVOKABLE QStringList tokensSince(int mark, const QString &method, const QString &pathEnd,
                                        const QString &folder) const;
    /// The requests since `mark` with this bearer token whose path, query or body holds
    /// `text` (without letter case); with `writesOnly`, only those that are no GET.
    Q_INVOKABLE int carrying(int mark, const QString &token, const QString &text, bool writesOnly = false) const;
    /// "METHOD path" of each request since `mark` with this bearer token (for messages).
    Q_INVOKABLE QStringList requestsSince(int mark, const QString &token) const;
    /// A hosting invoice (a CorvanaInvoice) read from its JSON form.
    Q_INVOKABLE QVariant invoice(const QString &json) const;
    /// Signs this mailbox in beside the identities already open (it becomes the active one).
    Q_INVOKABLE bool signIn(const QString &email);
    /// Requests of the move or delete kind fail with this status and message (0: as usual).
    Q_INVOKABLE void refuseMoves(int status, const QString &message = {});

    /// Folder lists answer after `delayMs`, or fail with `status` (0: as the service would).
    Q_INVOKABLE void scriptFolders(int status, int delayMs = 0);
    /// The folder lists of the active mailbox answer with these folders (JSON form); an
    /// empty list lets the stand-in answer.
    Q_INVOKABLE void setFolders(const QVariantList &folders);
    /// Unread chat total the stand-in reports (-1: as it would).
    Q_INVOKABLE void setChatUnread(int total);
    /// The chat list answers after `delayMs`, with `status` and a message (0: as usual), or
    /// with these peers (JSON form) when `peers` is not empty.
    Q_INVOKABLE void scriptChatList(int status, int delayMs = 0, const QVariantList &peers = {});
    /// A colleague's unread message to `to`, stored by the stand-in; its id.
    Q_INVOKABLE int chatFrom(const QString &from, const QString &to, const QString &body);
    /// The stand-in holds chat message `id` as read.
    Q_INVOKABLE bool chatRead(int id);
    /// Threads opened or shown from now on poll every `ms` (0: as the client does); kept by
    /// `start` and `clearScripts`.
    Q_INVOKABLE void setChatPollPeriod(int ms);
    /// Unread counts of each mailbox's inbox in the folder lists (address to count).
    Q_INVOKABLE void setInboxUnread(const QVariantMap &counts);
    /// The folder's list answers with no rows and a total of 0.
    Q_INVOKABLE void emptyList(const QString &folder);
    Q_INVOKABLE void clearScripts();
    /// Cached rows of a folder of the active mailbox.
    Q_INVOKABLE int cachedRows(const QString &folder);
    Q_INVOKABLE bool seedCache(const QString &folder, int n);
    /// Forgets the active mailbox's cached folder list.
    Q_INVOKABLE bool clearFolderCache();
    Q_INVOKABLE void setLanguage(const QString &code);
    /// The view models alive in `root`'s object and item trees (a page left on a stack, or
    /// kept after it was closed, still counts).
    Q_INVOKABLE int liveViewModels(QObject *root) const;

private:
    void hook(const sovra::standin::ReceivedRequest &r, sovra::standin::ScriptedReply &reply);

    sovra::standin::StandinServer m_server;
    QTemporaryDir m_dir;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::shared_ptr<sovra::MemoryPreferencesStore> m_prefs;
    std::shared_ptr<sovra::MailStore> m_store;
    std::shared_ptr<CountingPlugin> m_plugin;
    std::unique_ptr<authtest::App> m_app;

    int m_foldersStatus = 0;
    int m_foldersDelayMs = 0;
    QVariantList m_folders;
    int m_chatUnread = -1;
    int m_chatStatus = 0;
    int m_chatDelayMs = 0;
    QVariantList m_chatPeers;
    int m_chatPollMs = 0;
    QVariantMap m_inboxUnread;
    QStringList m_emptyLists;
    int m_moveStatus = 0;
    QString m_moveMessage;
};

/// The setup of a Qt Quick test program on this harness: one harness for the program, the
/// bundled fonts, core's modules from the resources, the harness as `Inbox`.
class QuickSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    std::unique_ptr<InboxHarness> m_harness;
};

} // namespace inboxtest
