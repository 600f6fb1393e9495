// Qt Quick tests of the narrow tasks screen, its list pages and the task form
// (qml/tst_*.qml) against the stand-in. `Tasks` signs in, asks the stand-in's task probes
// (scripted refusals, held answers) and reads what the stand-in holds.
#include "QuickSession.h"

#include "core/theme/Fonts.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace sovra;

class NarrowHarness : public QObject {
    Q_OBJECT
public:
    NarrowHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
    }

    /// Signs in (or back in) as `email`, which becomes the active mailbox, and waits for its
    /// boards.
    Q_INVOKABLE bool signIn(const QString &email)
    {
        const qint64 before = app->c.notifier(todosProvider)->generation();
        app->signIn(email);
        // The tasks of the new session, with their boards.
        (void)QTest::qWaitFor([&] { return app->c.notifier(todosProvider)->generation() > before; }, 3000);
        return QTest::qWaitFor([&] { return !app->c.read(todosProvider).loading; }, 5000);
    }
    /// Posts `body` to the stand-in's probe "_probe/tasks/<name>" and waits for its answer.
    Q_INVOKABLE int probe(const QString &name, const QVariantMap &body)
    {
        QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1/_probe/tasks/") + name));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = nam.post(request, QJsonDocument(QJsonObject::fromVariantMap(body)).toJson());
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
            return 0;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }
    /// Clears every scripted failure and hold.
    Q_INVOKABLE void reset()
    {
        server.state().taskFailures.clear();
        server.state().taskHolds.clear();
    }
    /// The stand-in's task with that title: {id, boardId, groupId, note, status, assignees}, or
    /// undefined.
    Q_INVOKABLE QVariant taskTitled(const QString &title)
    {
        for (const auto &t : server.state().todos) {
            if (t.title == title)
                return QVariantMap{{QStringLiteral("id"), t.id},
                                   {QStringLiteral("boardId"), t.boardId},
                                   {QStringLiteral("groupId"), t.groupId},
                                   {QStringLiteral("note"), t.note},
                                   {QStringLiteral("status"), t.status},
                                   {QStringLiteral("assignees"), t.assignees}};
        }
        return {};
    }
    /// The open personal tasks of `email` as the stand-in counts them.
    Q_INVOKABLE int personalOpen(const QString &email)
    {
        int n = 0;
        for (const auto &t : server.state().todos)
            n += t.boardId == 0 && t.author == email && t.status != QLatin1String("done") ? 1 : 0;
        return n;
    }
    /// The id of the stand-in's board with that name, or 0.
    Q_INVOKABLE int boardNamed(const QString &name)
    {
        for (const auto &b : server.state().boards)
            if (b.name == name)
                return b.id;
        return 0;
    }
    Q_INVOKABLE QString boardDomain(int id)
    {
        for (const auto &b : server.state().boards)
            if (b.id == id)
                return b.domain;
        return {};
    }
    /// The first group of a board in the board's order, or 0.
    Q_INVOKABLE int firstGroup(int boardId)
    {
        int best = 0;
        int sort = 0;
        for (const auto &b : server.state().boards) {
            if (b.id != boardId)
                continue;
            for (const auto &g : b.groups) {
                if (!best || g.sort < sort) {
                    best = g.id;
                    sort = g.sort;
                }
            }
        }
        return best;
    }
    /// The live copy of a task in the client, or undefined.
    Q_INVOKABLE QVariant live(qint64 id) { return toVariant(app->c.notifier(todosProvider)->itemById(id)); }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
    QNetworkAccessManager nam;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<NarrowHarness>();
        state::Container::setApp(&m_harness->app->c);
        registerBundledFonts();
        if (!m_harness->app->restored())
            qWarning("the session did not restore");
        m_harness->signIn(authtest::kNurlan);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Tasks"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<NarrowHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(tasknarrow, Setup)
#include "tst_task_narrow_qml.moc"
