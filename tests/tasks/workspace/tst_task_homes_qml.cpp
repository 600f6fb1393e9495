// Qt Quick tests of the tasks workspace, My work and the shells' tasks tabs against the
// in-process stand-in, on the inbox shell's test bed (`Inbox`), with `Tasks` to read and
// change what the stand-in holds and to hold its answers.
#include "InboxHarness.h"

#include "DemoState.h"
#include "StandinServer.h"
#include "TabWalk.h"
#include "core/theme/Fonts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQuickTest>

#include <memory>

class TasksScript : public QObject {
    Q_OBJECT
public:
    explicit TasksScript(inboxtest::InboxHarness *harness) : m_harness(harness) {}

    /// The open tasks assigned to `email`, as the service counts them.
    Q_INVOKABLE int myWorkOpen(const QString &email) const
    {
        int n = 0;
        for (const sovra::standin::Todo &t : m_harness->server().state().todos)
            n += t.assignees.contains(email) && !t.doneAt.isValid() && t.status != QLatin1String("done") ? 1 : 0;
        return n;
    }
    /// The open tasks of a board (not done).
    Q_INVOKABLE int boardOpen(int boardId) const
    {
        int n = 0;
        for (const sovra::standin::Todo &t : m_harness->server().state().todos)
            n += t.boardId == boardId && t.status != QLatin1String("done") ? 1 : 0;
        return n;
    }
    Q_INVOKABLE QString boardName(int boardId) const
    {
        for (const sovra::standin::TaskBoard &b : m_harness->server().state().boards)
            if (b.id == boardId)
                return b.name;
        return {};
    }
    /// With `false` the stand-in knows no boards (a company without boards) until called
    /// with `true`, which brings the demo boards back.
    Q_INVOKABLE void showBoards(bool shown)
    {
        QList<sovra::standin::TaskBoard> &boards = m_harness->server().state().boards;
        if (!shown && !m_hidden) {
            m_hidden = boards;
            boards.clear();
        } else if (shown && m_hidden) {
            boards = *m_hidden;
            m_hidden.reset();
        }
    }
    /// The answer of the task action waits until released.
    /// The number of requests the stand-in has seen (a mark for `writesSince`).
    Q_INVOKABLE int mark() const { return int(m_harness->server().requests().size()); }
    /// The task requests since `mark` that are no GET: each its `method`, `path` and `body`.
    Q_INVOKABLE QVariantList writesSince(int mark) const
    {
        QVariantList out;
        const QList<sovra::standin::ReceivedRequest> all = m_harness->server().requests();
        for (int i = mark; i < all.size(); ++i) {
            const sovra::standin::ReceivedRequest &r = all[i];
            if (r.method == "GET" || !r.path.contains(QLatin1String("/todos")))
                continue;
            out << QVariantMap{{QStringLiteral("method"), QString::fromLatin1(r.method)},
                               {QStringLiteral("path"), r.path},
                               {QStringLiteral("body"), QJsonDocument::fromJson(r.body).toVariant()}};
        }
        return out;
    }
    Q_INVOKABLE void hold(const QString &action) { probe(QStringLiteral("hold"), action); }
    Q_INVOKABLE void release(const QString &action) { probe(QStringLiteral("release"), action); }

private:
    void probe(const QString &path, const QString &action)
    {
        QNetworkRequest request(QUrl(m_harness->server().baseUrl().toString() + QStringLiteral("/api/v1/_probe/tasks/") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = m_nam.post(request, QJsonDocument(QJsonObject{{QStringLiteral("action"), action}}).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(5000);
        reply->deleteLater();
    }

    inboxtest::InboxHarness *m_harness;
    std::optional<QList<sovra::standin::TaskBoard>> m_hidden;
    QNetworkAccessManager m_nam;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<inboxtest::InboxHarness>();
        m_script = std::make_unique<TasksScript>(m_harness.get());
        sovra::registerBundledFonts();
        sovratest::TabWalk::registerType();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Inbox"), m_harness.get());
        engine->rootContext()->setContextProperty(QStringLiteral("Tasks"), m_script.get());
    }
    void cleanupTestCase()
    {
        m_script.reset();
        m_harness.reset();
    }

private:
    std::unique_ptr<inboxtest::InboxHarness> m_harness;
    std::unique_ptr<TasksScript> m_script;
};

QUICK_TEST_MAIN_WITH_SETUP(taskhomes, Setup)
#include "tst_task_homes_qml.moc"
