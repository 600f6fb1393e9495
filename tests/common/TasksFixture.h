// The tasks controller against the in-process stand-in: a signed-in client whose tasks holder
// is watched as a view watches it, probes of the stand-in's task routes, and the requests
// the client sent.
#pragma once

#include "AuthFixture.h"

#include "core/storage/PreferencesStore.h"
#include "features/tasks/state/TasksController.h"

#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

namespace taskstest {

using namespace sovra;
using authtest::kAysel;
using authtest::kNurlan;
using authtest::kRashad;
using sovra::testing::await;
using standin::ReceivedRequest;
using standin::ScriptedReply;
using standin::StandinServer;

struct Fixture {
    StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    std::unique_ptr<authtest::App> app;
    std::vector<state::Subscription> watching;
    QNetworkAccessManager nam;

    Fixture() { server.listenLoopback(0); }
    ~Fixture()
    {
        watching.clear();
        server.setReplyHook({});
    }

    /// Signs in to each address in turn (the last one is active) and watches the tasks
    /// holder; `prepare` adds overrides first.
    void start(const QStringList &emails = {kNurlan}, const std::function<void(state::Container &)> &prepare = {})
    {
        watching.clear();
        app.reset();
        app = std::make_unique<authtest::App>(server, keychain, [this, prepare](state::Container &c) {
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
            if (prepare)
                prepare(c);
        });
        QVERIFY(app->restored());
        for (const QString &email : emails)
            app->signIn(email);
        watching.push_back(app->c.listen(todosProvider, [] {}));
    }

    std::shared_ptr<TasksController> tasks() { return app->c.notifier(todosProvider); }

    /// Switches to another stored mailbox and waits for the tasks of the new identity.
    void switchTo(const QString &email)
    {
        const qint64 before = tasks()->generation();
        await(app->auth()->switchTo(email));
        QVERIFY(QTest::qWaitFor([&] { return tasks()->generation() > before; }, 5000));
        QVERIFY(boardsLoaded());
    }
    const TasksState &state() { return app->c.read(todosProvider); }

    /// The boards load has ended (and with boards, My work's first load).
    bool boardsLoaded(int ms = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                const TasksState &s = state();
                return !s.loading && (s.boards.isEmpty() || s.findList(TasksView::mineKey()) ||
                                      s.listErrors.contains(TasksView::mineKey()));
            },
            ms);
    }
    QList<TodoItem> list(const TasksView &key) { return state().listOf(key).value_or(QList<TodoItem>()); }
    QList<qint64> ids(const TasksView &key)
    {
        QList<qint64> out;
        for (const TodoItem &t : list(key))
            out << t.id();
        return out;
    }

    /// A probe of the stand-in's task routes ("fail", "hold", "release", "seed", ...): its
    /// answer's "data" (empty when none).
    QJsonObject probe(const QString &path, const QJsonObject &body)
    {
        QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1/_probe/tasks/") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(5000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        if (status < 200 || status > 299)
            qWarning() << "probe" << path << "answered" << status << answer;
        return answer.value(QStringLiteral("data")).toObject();
    }
    void fail(const QString &action, int status = 500, int times = 1)
    {
        probe(QStringLiteral("fail"), {{QStringLiteral("action"), action}, {QStringLiteral("status"), status},
                                        {QStringLiteral("times"), times}});
    }
    void hold(const QString &action) { probe(QStringLiteral("hold"), {{QStringLiteral("action"), action}}); }
    void release(const QString &action) { probe(QStringLiteral("release"), {{QStringLiteral("action"), action}}); }

    /// The requests of a method whose path ends with `tail` (or holds it, with `anywhere`).
    QList<ReceivedRequest> asked(const QByteArray &method, const QString &tail, bool anywhere = false)
    {
        QList<ReceivedRequest> out;
        for (const ReceivedRequest &r : server.requests())
            if (r.method == method && (anywhere ? r.path.contains(tail) : r.path.endsWith(tail)))
                out << r;
        return out;
    }
    /// Waits until the stand-in has received a request of that method whose path holds `part`.
    bool received(const QByteArray &method, const QString &part, int count = 1)
    {
        return QTest::qWaitFor([&] { return asked(method, part, true).size() >= count; }, 5000);
    }
};

inline QDateTime utc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

/// A task on board 1's first group with every field set: doing, high, a due date and a
/// start, two assignees.
inline NewTask filledTask(const QString &title)
{
    NewTask fields(title);
    fields.boardId = 1;
    fields.groupId = 11;
    fields.status = TaskStatus::doing;
    fields.priority = TaskPriority::high;
    fields.dueAt = utc("2026-05-04T06:30:00Z");
    fields.startAt = utc("2026-05-01T04:00:00Z");
    fields.assignees = {TaskAssignee(kNurlan, QStringLiteral("Nurlan")), TaskAssignee(kRashad, QStringLiteral("Rəşad"))};
    return fields;
}

/// Every loaded copy of the task and its loose copy equal `expected`; the lists that hold it.
inline int copiesAlike(const TasksState &state, const TodoItem &expected)
{
    int holding = 0;
    for (const TaskList &entry : state.lists)
        for (const TodoItem &t : entry.second)
            if (t.id() == expected.id()) {
                if (!(t == expected))
                    return -1;
                ++holding;
            }
    if (const auto it = state.loose.constFind(expected.id()); it != state.loose.cend() && !(*it == expected))
        return -1;
    return holding;
}

inline QList<qint64> idsOf(const QList<TodoItem> &tasks)
{
    QList<qint64> out;
    for (const TodoItem &t : tasks)
        out << t.id();
    return out;
}

} // namespace taskstest
