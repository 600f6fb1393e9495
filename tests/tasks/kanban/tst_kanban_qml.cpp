// Qt Quick tests of the board kanban (qml/tst_*.qml) against the stand-in, signed in as
// nurlan@. `Tasks` loads the board the tests show, reads what the stand-in holds and asks
// its task probes over HTTP.
#include "QuickSession.h"

#include "features/tasks/state/TasksController.h"

#include "DemoState.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace sovra;

class KanbanHarness : public QObject {
    Q_OBJECT
public:
    KanbanHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
    }

    std::shared_ptr<TasksController> controller() { return app->c.notifier(todosProvider); }

    /// A board of the demo with two groups and a few tasks of every status, boards loaded.
    Q_INVOKABLE qint64 board()
    {
        auto c = controller();
        sovra::testing::await(c->loadBoards());
        for (const TaskBoard &b : c->state().boards)
            if (b.groups().size() == 2)
                return b.id();
        return 0;
    }
    /// The first task of the board's loaded list whose status on the service is `status`
    /// and that has no done time.
    Q_INVOKABLE QVariant taskWithStatus(qint64 boardId, const QString &status)
    {
        const auto list = controller()->state().listOf(TasksView::board(boardId));
        for (const TodoItem &t : list.value_or(QList<TodoItem>()))
            if (!t.doneAt() && statusOnServer(t.id()) == status)
                return QVariant::fromValue(t);
        return {};
    }
    /// The stand-in's status of a task.
    Q_INVOKABLE QString statusOnServer(qint64 id)
    {
        for (const auto &t : server.state().todos)
            if (t.id == id)
                return t.status;
        return {};
    }
    /// The stand-in's task of that title: {status, groupId}, or empty.
    Q_INVOKABLE QVariantMap serverTask(const QString &title)
    {
        for (const auto &t : server.state().todos)
            if (t.title == title)
                return {{QStringLiteral("status"), t.status}, {QStringLiteral("groupId"), t.groupId}};
        return {};
    }
    /// Posts `body` to the stand-in's probe "_probe/<path>"; the answer's status.
    Q_INVOKABLE int probe(const QString &path, const QVariantMap &body)
    {
        QNetworkAccessManager net;
        QNetworkRequest request(server.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/_probe/") + path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = net.post(request, QJsonDocument::fromVariant(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }
    Q_INVOKABLE void reset() { server.state().taskFailures.clear(); }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<KanbanHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Tasks"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<KanbanHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(kanban, Setup)
#include "tst_kanban_qml.moc"
