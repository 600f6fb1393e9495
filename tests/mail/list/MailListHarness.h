// The mail list's test bed: the stand-in services, an application container signed in to
// the demo owner's mailbox (protected storage and preferences in memory, a cache file of
// its own), and what Qt Quick tests and the screenshot program need to shape the
// service's answers and to look at the requests.
#pragma once

#include "core/state/Container.h"

#include "StandinServer.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace sovra {
class MailStore;
class MemoryProtectedStore;
class MemoryPreferencesStore;
}

namespace sovra::test {

class MailListHarness : public QObject {
    Q_OBJECT
public:
    MailListHarness();
    ~MailListHarness() override;

    state::Container &container() { return *m_container; }
    standin::StandinServer &server() { return m_server; }

    /// Signs the demo owner in (again): a new identity, so every folder's list starts
    /// afresh. Clears the scripts and the recorded requests.
    Q_INVOKABLE bool signIn();
    /// List requests of `folder` answer `status` (0: as the service would) after `delayMs`;
    /// with `emptyList` the page has no rows.
    Q_INVOKABLE void scriptList(const QString &folder, int status, int delayMs = 0, bool emptyList = false);
    /// Pages of `folder` report `total` rows and no page after the first.
    Q_INVOKABLE void scriptOnePage(const QString &folder, int total);
    /// Further pages (page > 1) of any list answer after `delayMs`.
    Q_INVOKABLE void delayFurtherPages(int delayMs);
    /// POST requests whose path ends with `pathEnd` answer `status` with `message`.
    Q_INVOKABLE void scriptPost(const QString &pathEnd, int status, const QString &message);
    Q_INVOKABLE void clearScripts();
    Q_INVOKABLE void clearRequests();
    /// Requests whose method is `method`, whose path ends with `pathEnd` and, unless
    /// `queryKey` is empty, whose query has that value.
    Q_INVOKABLE int requestCount(const QString &method, const QString &pathEnd, const QString &queryKey = {},
                                 const QString &queryValue = {}) const;
    /// A member of the JSON body of the last such request ("" when none).
    Q_INVOKABLE QVariant lastBodyValue(const QString &pathEnd, const QString &key) const;
    /// `n` rows of `folder` in the cache, an hour apart, as an earlier run would have left them.
    Q_INVOKABLE bool seedCache(const QString &folder, int n);
    /// A MessageSummary from the service's JSON form.
    Q_INVOKABLE QVariant message(const QVariantMap &json) const;
    /// A ScheduledMessage from the service's JSON form.
    Q_INVOKABLE QVariant scheduled(const QVariantMap &json) const;

private:
    struct ListScript {
        int status = 0;
        int delayMs = 0;
        bool empty = false;
        int total = -1;
    };
    struct PostScript {
        int status = 0;
        QString message;
    };
    void hook(const standin::ReceivedRequest &request, standin::ScriptedReply &reply);

    standin::StandinServer m_server;
    QTemporaryDir m_dir;
    std::shared_ptr<MemoryProtectedStore> m_keychain;
    std::shared_ptr<MailStore> m_store;
    std::unique_ptr<state::Container> m_container;
    QHash<QString, ListScript> m_lists;
    QHash<QString, PostScript> m_posts;
    int m_furtherPageDelayMs = 0;
};

} // namespace sovra::test
