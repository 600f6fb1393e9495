// A board's first screen next to the plainest list Qt Quick can show.
//
//   Paired_TableFirstScreen: a board of 1,000 tasks (four groups, every status and priority,
//              one to three assignees, due days over three weeks, checklists, updates), already
//              loaded into the tasks state, shown by a new `TaskBoardView` in table mode at
//              1400 × 900 and laid out: the board's body, the table's entries worked out from
//              the state, and the first screen of rows with the table's own delegates.
//              Baseline: a QStringListModel of the same 1,000 titles in a ListView of that size
//              with a Text delegate. Both are made and laid out in every iteration, in
//              alternating order; the counters are the ratios (median and 10th/90th
//              percentiles of the iterations' own ratios) and the delegates each made.
//   Paired_KanbanFirstScreen: the same in kanban mode (four status columns).
//
// The lists are loaded once through a scripted stand-in; the client is then held at its
// token, so the reload each new view asks for never reaches the network. Time is wall-clock
// time on the interface thread, offscreen. BENCH_GC=1 collects the JavaScript heap after
// every iteration, untimed.
#include "BoardFixture.h"
#include "ListStage.h"
#include "PairedRun.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/state/TasksController.h"

#include "StandinServer.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringListModel>
#include <QTest>

#include <coroutine>
#include <memory>

using namespace sovra;
using namespace sovra::taskbench;

namespace {


const char *kBoardQml = "import QtQuick\nimport Sovra.Tasks\nTaskBoardView { width: 1400; height: 900; boardId: 1 }\n";
const char *kPlainQml = "import QtQuick\nListView {\n    width: 1400\n    height: 900\n"
                        "    delegate: Text { required property string display; width: ListView.view.width; text: display }\n"
                        "}\n";

/// An awaitable that never resumes: the service call's token never arrives.
struct Never {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

/// Every ListView under `item` laid out now; the delegates they made. (A document's root has
/// a class name of its own, so this finds the lists inside a view, not a list at the root.)
int layOut(QQuickItem *item)
{
    int delegates = 0;
    const QList<QQuickItem *> children = item->childItems();
    if (QByteArray(item->metaObject()->className()).startsWith("QQuickListView")) {
        QMetaObject::invokeMethod(item, "forceLayout");
        const QQuickItem *content = item->property("contentItem").value<QQuickItem *>();
        if (content)
            delegates += int(content->childItems().size());
    }
    for (QQuickItem *child : item->childItems())
        delegates += layOut(child);
    return delegates;
}

struct Stage : benchcommon::ListStage {
    standin::StandinServer server;
    std::shared_ptr<bool> holding = std::make_shared<bool>(false);
    std::shared_ptr<TasksController> tasks;
    QStringList titles;
    bool ready = false;

    Stage() : ListStage(QSize(1400, 900), kBoardQml, kPlainQml)
    {
        server.listenLoopback(0);
        const QString base = server.baseUrl().toString() + QStringLiteral("/api/v1");
        const SessionIdentity identity = activeIdentity(container.read(authControllerProvider));
        std::shared_ptr<bool> hold = holding;
        state::Container *c = &container;
        container.overrideWith(identityApiProvider(identity), [hold, base, c](state::Ref) {
            auto client = std::make_shared<ApiClient>(
                ApiClient::SessionExpired(),
                [hold]() -> QCoro::Task<std::optional<QString>> {
                    if (*hold)
                        co_await Never{};
                    co_return QStringLiteral("bench-token");
                },
                [c] { return c->read(lProvider); }, base);
            return std::make_shared<SovraApi>(client);
        });
        const QJsonArray all = boardTasks(QDateTime::currentDateTimeUtc());
        QJsonArray mine;
        for (const QJsonValue &t : all)
            if (t.toObject().value("assigned_to_me").toBool())
                mine.append(t);
        server.enqueueJson(200, boardsAnswer({"#7F77DD", "#1D9E75", "#D85A30", "#378ADD"}));
        server.enqueueJson(200, QJsonObject{{"data", mine}});
        server.enqueueJson(200, QJsonObject{{"data", all}});

        tasks = container.notifier(todosProvider);
        if (!QTest::qWaitFor([&] { return container.read(todosProvider).findList(TasksView::mineKey()); }, 10000))
            return;
        bool loaded = false;
        [](std::shared_ptr<TasksController> t, bool *done) -> QCoro::Task<void> {
            co_await t->load(TasksView::board(1));
            *done = true;
        }(tasks, &loaded);
        if (!QTest::qWaitFor([&] { return loaded; }, 10000))
            return;
        const auto list = container.read(todosProvider).listOf(TasksView::board(1));
        if (!list || list->size() != kTasks)
            return;
        for (const TodoItem &t : *list)
            titles << t.title();
        *holding = true;
        ready = true;
    }

    QQuickItem *make(QQmlComponent &component)
    {
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
        item->setParentItem(window.contentItem());
        component.completeCreate();
        return item;
    }
};

Stage *stage = nullptr;

void firstScreen(benchmark::State &state, TaskBoardMode mode)
{
    if (!stage->ready) {
        state.SkipWithError("the board did not load");
        return;
    }
    stage->container.notifier(taskBoardModeProvider)->set(mode);
    // One of each stays shown throughout, as other views keep the fonts in use.
    std::unique_ptr<QQuickItem> shownBoard(stage->make(stage->ownList));
    QStringListModel shownStrings(stage->titles);
    std::unique_ptr<QQuickItem> shownPlain(stage->show(stage->plainList, &shownStrings));
    layOut(shownBoard.get());

    bench::Alternating turns;
    bench::PairedRatios ratios;
    int boardDelegates = 0, plainDelegates = 0;
    const bool collectEachTime = qEnvironmentVariableIsSet("BENCH_GC");
    for (auto _ : state) {
        std::unique_ptr<QStringListModel> strings;
        QQuickItem *board = nullptr;
        QQuickItem *plain = nullptr;
        const auto [b, p] = turns.time(
            [&] {
                board = stage->make(stage->ownList);
                boardDelegates = layOut(board);
            },
            [&] {
                strings = std::make_unique<QStringListModel>(stage->titles);
                plain = stage->show(stage->plainList, strings.get());
            });
        ratios.add(b, p);
        plainDelegates = int(plain->property("contentItem").value<QQuickItem *>()->childItems().size());
        if (boardDelegates == 0)
            state.SkipWithError("the board shows no rows");
        delete board;
        delete plain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (collectEachTime)
            stage->engine.collectGarbage();
    }
    ratios.report(state, mode == TaskBoardMode::table ? "table" : "kanban", "plainlist");
    state.counters["board_delegates"] = boardDelegates;
    state.counters["plain_delegates"] = plainDelegates;
}

void Paired_TableFirstScreen(benchmark::State &state) { firstScreen(state, TaskBoardMode::table); }
BENCHMARK(Paired_TableFirstScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void Paired_KanbanFirstScreen(benchmark::State &state) { firstScreen(state, TaskBoardMode::kanban); }
BENCHMARK(Paired_KanbanFirstScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchcommon::runListBenchmarks(argc, argv, stage);
}
