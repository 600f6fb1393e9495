// The optimistic step of a task edit next to what it cannot do without.
//
//   Paired_OptimisticEdit: `TasksController::setStatus` on one task of a board of 1,000 tasks
//              that My work also lists (every fifth task is the user's), as far as the user
//              sees it at once: the live copy looked up, the new copy put into every list that
//              shows it, the state published, and the board's `TasksModel` showing it in a
//              laid-out ListView (392 × 900) with the rows' delegate. The service call is made
//              but held at its start (its token waits), so no network work is timed. Every 64
//              edits, untimed, the held calls end (refused, so each puts its task back), so
//              that they do not pile up in memory over the run as no real call does.
//              Baseline: a plain QAbstractListModel of the same 1,000 records in the same
//              ListView with the same delegate, replacing that row and telling the view with
//              one dataChanged. The edited row is on screen; the status alternates between
//              doing and stuck, so every edit is a real change. The benchmark stops with an
//              error when an edit is not exactly one changed row of the board's model (no
//              reset, insert, remove or move). Counters: `edit_over_plain` (summed times),
//              `median_over_plain`, `p10_`/`p90_over_plain` (the iterations' own ratios),
//              `edit_us`, `plain_us`, `rows_changed` per edit and `other_signals`.
#include "BoardFixture.h"
#include "ListStage.h"
#include "PairedRun.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksModel.h"

#include "StandinServer.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

using namespace sovra;
using namespace sovra::taskbench;

namespace {

constexpr int kEditedRow = 5; // on screen, and in My work

/// The rows' delegate, the same on both sides: the title, the status, the due time, the
/// first assignee and the count of updates, as a table row shows them.
#define TASK_DELEGATE                                                                                 \
    "    delegate: Item {\n"                                                                          \
    "        required property string title\n"                                                      \
    "        required property string status\n"                                                     \
    "        required property var dueAt\n"                                                          \
    "        required property var assigneeName\n"                                                   \
    "        required property int updatesCount\n"                                                   \
    "        width: ListView.view.width\n"                                                            \
    "        height: 52\n"                                                                            \
    "        Text { x: 12; y: 6; width: parent.width - 120; elide: Text.ElideRight; text: title }\n"  \
    "        Text { x: parent.width - 100; y: 6; text: status }\n"                                   \
    "        Text { x: 12; y: 28; font.pixelSize: 12; text: dueAt ? Qt.formatDate(dueAt, 'd MMM') : '' }\n" \
    "        Text { x: 100; y: 28; font.pixelSize: 12; text: assigneeName || '' }\n"                 \
    "        Text { x: parent.width - 40; y: 28; font.pixelSize: 12; text: updatesCount }\n"         \
    "    }\n"

const char *kTaskListQml = "import QtQuick\nListView {\n    width: 392\n    height: 900\n" TASK_DELEGATE "}\n";

/// The same records in a plain list model with the record's property names as roles.
class PlainTasks : public QAbstractListModel {
public:
    explicit PlainTasks(QList<TodoItem> items) : m_items(std::move(items))
    {
        const QMetaObject &meta = TodoItem::staticMetaObject;
        for (int p = 0; p < meta.propertyCount(); ++p)
            m_roles.insert(Qt::UserRole + p, meta.property(p).name());
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QHash<int, QByteArray> roleNames() const override { return m_roles; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size() || role < Qt::UserRole)
            return {};
        return TodoItem::staticMetaObject.property(role - Qt::UserRole).readOnGadget(&m_items[index.row()]);
    }
    void replace(int row, const TodoItem &item)
    {
        m_items[row] = item;
        emit dataChanged(index(row), index(row));
    }
    const TodoItem &at(int row) const { return m_items[row]; }

private:
    QList<TodoItem> m_items;
    QHash<int, QByteArray> m_roles;
};

/// Where the service calls wait for their token until the benchmark ends them.
struct TokenGate {
    QList<std::coroutine_handle<>> waiting;

    struct Wait {
        TokenGate *gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { gate->waiting.append(h); }
        void await_resume() const { throw ApiError(ApiErrorKind::network, QStringLiteral("held by the benchmark")); }
    };
    /// Ends every waiting call with a network failure.
    void refuse()
    {
        const QList<std::coroutine_handle<>> now = std::exchange(waiting, {});
        for (std::coroutine_handle<> h : now)
            h.resume();
    }
};

/// The signals a model sends while it lives (the connections end with it).
struct SignalCount {
    QObject context;
    int changed = 0;
    int changedRows = 0;
    int other = 0;
    explicit SignalCount(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex &a, const QModelIndex &b) {
                             ++changed;
                             changedRows += b.row() - a.row() + 1;
                         });
        auto other = [this] { ++this->other; };
        QObject::connect(model, &QAbstractItemModel::modelReset, &context, other);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &context, other);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context, other);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context, other);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &context, other);
    }
};

/// The stage: the container signed out, the tasks' client answered by a scripted stand-in
/// while the lists load, then held at its token; the board's view model and the plain model,
/// each in a laid-out list.
struct Stage : benchcommon::ListStage {
    standin::StandinServer server;
    std::shared_ptr<bool> holding = std::make_shared<bool>(false);
    std::shared_ptr<TokenGate> gate = std::make_shared<TokenGate>();
    std::shared_ptr<TasksController> tasks;
    std::unique_ptr<TasksModel> model;
    std::unique_ptr<PlainTasks> plain;
    QQuickItem *ownView = nullptr;
    QQuickItem *plainView = nullptr;
    bool ready = false;

    Stage() : ListStage(QSize(392, 900), kTaskListQml, kTaskListQml)
    {
        server.listenLoopback(0);
        const QString base = server.baseUrl().toString() + QStringLiteral("/api/v1");
        const SessionIdentity identity = activeIdentity(container.read(authControllerProvider));
        std::shared_ptr<bool> hold = holding;
        std::shared_ptr<TokenGate> g = gate;
        state::Container *c = &container;
        container.overrideWith(identityApiProvider(identity), [hold, g, base, c](state::Ref) {
            auto client = std::make_shared<ApiClient>(
                ApiClient::SessionExpired(),
                [hold, g]() -> QCoro::Task<std::optional<QString>> {
                    if (*hold)
                        co_await TokenGate::Wait{g.get()};
                    co_return QStringLiteral("bench-token");
                },
                [c] { return c->read(lProvider); }, base);
            return std::make_shared<SovraApi>(client);
        });
        const QJsonArray all = boardTasks(QDateTime(QDate(2026, 3, 2), QTime(14, 0), Qt::UTC));
        QJsonArray mine;
        for (const QJsonValue &t : all)
            if (t.toObject().value("assigned_to_me").toBool())
                mine.append(t);
        // The boards load, then My work (started by it), then the board.
        server.enqueueJson(200, boardsAnswer({"#1565C0", "#1565C0", "#1565C0", "#1565C0"}));
        server.enqueueJson(200, QJsonObject{{"data", mine}});
        server.enqueueJson(200, QJsonObject{{"data", all}});

        tasks = container.notifier(todosProvider);
        if (!QTest::qWaitFor([&] { return container.read(todosProvider).findList(TasksView::mineKey()); }, 10000))
            return;
        model = std::make_unique<TasksModel>(&container);
        model->setKind(TasksModel::Board);
        model->setBoardId(1);
        bool loaded = false;
        [](std::shared_ptr<TasksController> t, bool *done) -> QCoro::Task<void> {
            co_await t->load(TasksView::board(1));
            *done = true;
        }(tasks, &loaded);
        if (!QTest::qWaitFor([&] { return loaded; }, 10000) || model->rows()->count() != kTasks)
            return;
        plain = std::make_unique<PlainTasks>(model->rows()->items());
        ownView = show(ownList, model->rows());
        plainView = show(plainList, plain.get());
        *holding = true;
        ready = true;
    }
};

Stage *stage = nullptr;

TaskStatus flipped(TaskStatus status) { return status == TaskStatus::doing ? TaskStatus::stuck : TaskStatus::doing; }

void Paired_OptimisticEdit(benchmark::State &state)
{
    if (!stage->ready) {
        state.SkipWithError("the lists did not load");
        return;
    }
    const qint64 id = stage->model->rows()->items().at(kEditedRow).id();
    if (!stage->tasks->itemById(id) || !stage->container.read(todosProvider).findList(TasksView::mineKey())) {
        state.SkipWithError("the edited task is not loaded");
        return;
    }
    SignalCount own(stage->model->rows());
    bench::Alternating turns;
    bench::PairedRatios ratios;
    int edits = 0;
    int changed = 0; // of the edits themselves, not of the answers that follow them
    int changedRows = 0;
    int other = 0;
    std::vector<QCoro::Task<void>> calls;
    for (auto _ : state) {
        const TodoItem live = *stage->tasks->itemById(id);
        const TaskStatus next = flipped(taskStatusOf(live));
        const TodoItem plainNext = stage->plain->at(kEditedRow).copyWith({.status = next});
        const int changedBefore = own.changed, rowsBefore = own.changedRows, otherBefore = own.other;
        const auto [edit, plain] = turns.time([&] { calls.push_back(stage->tasks->setStatus(live, next)); },
                                              [&] { stage->plain->replace(kEditedRow, plainNext); });
        ratios.add(edit, plain);
        ++edits;
        changed += own.changed - changedBefore;
        changedRows += own.changedRows - rowsBefore;
        other += own.other - otherBefore;

        if (stage->model->rows()->items().at(kEditedRow).status() != next) {
            state.SkipWithError("the edit did not show");
            return;
        }
        if (calls.size() == 64) {
            stage->gate->refuse();
            if (!std::all_of(calls.cbegin(), calls.cend(), [](const QCoro::Task<void> &c) { return c.isReady(); })) {
                state.SkipWithError("a held service call did not end");
                return;
            }
            calls.clear();
        }
    }
    if (changed != edits || changedRows != edits || other != 0) {
        state.SkipWithError("an edit was not exactly one changed row");
        return;
    }
    ratios.report(state, "edit", "plain");
    state.counters["rows_changed"] = double(changedRows) / std::max(edits, 1);
    state.counters["other_signals"] = other;
}
BENCHMARK(Paired_OptimisticEdit)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchcommon::runListBenchmarks(argc, argv, stage);
}
