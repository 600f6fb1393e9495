/*
 * Builds My work's list. The constructor follows the tasks state and the tasks clock, and each
 * change runs update: it buckets the mine view's tasks by the clock's present moment and zone,
 * picks what the view shows through shownOf, and hands entriesOf's entries to the keyed list
 * model. The list model tells entries apart across updates by entryKey. setViewWidth reruns update
 * only when the width crosses the wide threshold. The first load is queued from the constructor,
 * and later loads come through load; both ask the container's tasks notifier for the mine view.
 */
#include "MyWorkModel.h"

#include "core/i18n/LocaleProviders.h"
#include "core/state/ActionResult.h"

#include "L.h"

#include <QMetaObject>

#include <algorithm>

namespace sovra {

namespace {

// A title is keyed by "b" and its bucket number, the single column header by "h", and a task by
// "t" and its id alone, so a task's key stays the same when it moves to another bucket.
QString entryKey(const MyWorkEntry &e)
{
    switch (e.kind) {
    case MyWorkModel::Title:
        return QStringLiteral("b%1").arg(e.bucket);
    case MyWorkModel::Columns:
        return QStringLiteral("h");
    default:
        return QStringLiteral("t%1").arg(e.task.id());
    }
}

} // namespace

MyWorkModel::MyWorkModel(QObject *parent) : MyWorkModel(state::Container::app(), parent) {}

MyWorkModel::MyWorkModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_entries(new KeyedListModel<MyWorkEntry>(entryKey, this))
{
    if (!m_container)
        return;
    follow(todosProvider, [this] { update(); });
    // A new zone moves tasks between the buckets and changes what is overdue.
    follow(tasksClockProvider, [this] { update(); });
    update();
    // Right after the view is set up, not inside its making.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The queued call runs later from the event loop, so the container is checked again
            // there.
            if (m_container)
                m_container->notifier(todosProvider)->load(TasksView::mineKey());
        },
        Qt::QueuedConnection);
}

QList<MyWorkEntry> MyWorkModel::entriesOf(const MyWorkBuckets &buckets, const QList<TaskBoard> &boards, bool wide,
                                          const TasksClock &clock)
{
    QList<MyWorkEntry> out;
    bool first = true;
    for (const MyWorkBucket b : allMyWorkBuckets) {
        const QList<TodoItem> &tasks = buckets.value(b);
        if (tasks.isEmpty())
            continue;
        // Only the first non-empty bucket gets first set, because first is cleared only after a
        // bucket passes the empty check. For example, with Overdue empty and Today holding three
        // tasks, Today's title is the first.
        out.append({.kind = Title, .bucket = int(b), .count = int(tasks.size()), .first = first});
        // In the wide form the column header follows only the first shown bucket's title and takes
        // its card's top corners, so that bucket's first task leaves cardTop false.
        const bool columns = wide && first;
        if (columns)
            out.append({.kind = Columns, .bucket = int(b), .cardTop = true});
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            const TodoItem &task = tasks[i];
            MyWorkEntry e{.kind = Task, .bucket = int(b), .task = task};
            e.status = TasksModel::statusOf(task);
            e.priority = TasksModel::priorityOf(task);
            e.overdue = isTaskOverdue(task, clock);
            // A task whose board is missing from boards gets an empty origin and no group; a group
            // id that matches no group leaves the origin as the board's name alone.
            if (task.boardId()) {
                const auto board = std::find_if(boards.cbegin(), boards.cend(),
                                                [&](const TaskBoard &x) { return x.id() == *task.boardId(); });
                if (board != boards.cend()) {
                    const QList<TaskGroup> &groups = board->groups();
                    const auto group = task.groupId() ? std::find_if(groups.cbegin(), groups.cend(),
                                                                     [&](const TaskGroup &g) {
                                                                         return g.id() == *task.groupId();
                                                                     })
                                                      : groups.cend();
                    e.origin = group == groups.cend() ? board->name()
                                                      : board->name() + QStringLiteral(" · ") + group->name();
                    if (group != groups.cend())
                        e.group = QVariant::fromValue(*group);
                }
            }
            // A one-task bucket's task both opens and closes its card, unless the header above it
            // already opens it.
            e.cardTop = i == 0 && !columns;
            e.cardBottom = i == tasks.size() - 1;
            out.append(std::move(e));
        }
        first = false;
    }
    return out;
}

MyWorkModel::Shown MyWorkModel::shownOf(const TasksState &state, const MyWorkBuckets *buckets)
{
    const TasksView mine = TasksView::mineKey();
    if (!state.findList(mine)) {
        // With no list yet, the view shows Loading until an error is recorded for mine. A retry
        // that is still fetching also shows Loading; Failed needs an error and no fetch running.
        if (!state.listErrors.contains(mine) || state.fetching.contains(mine))
            return Loading;
        return Failed;
    }
    if (!buckets)
        return Empty;
    // Buckets count as a list as soon as any one of them holds a task.
    const bool any = std::any_of(buckets->cbegin(), buckets->cend(), [](const QList<TodoItem> &l) { return !l.isEmpty(); });
    return any ? List : Empty;
}

double MyWorkModel::wideRowHeight(double textScale)
{
    // For example, a scale of 1.25 gives 67.5; a scale of 2 gives 108, cut to 90; a scale of 0.8
    // gives 43.2, raised to 54.
    return std::clamp(54 * textScale, 54.0, 90.0);
}

QString MyWorkModel::bucketLabel(Bucket bucket, LObject *texts)
{
    // Without texts the label is empty.
    return texts ? myWorkBucketLabel(texts->l(), MyWorkBucket(bucket)) : QString();
}

void MyWorkModel::setViewWidth(double width)
{
    if (width == m_viewWidth)
        return;
    const bool wasWide = wide();
    m_viewWidth = width;
    // Only crossing wideFrom (720) matters. Going from 700 to 710 stores the width and emits
    // nothing; going from 710 to 730 emits wideChanged and rebuilds the entries with the header.
    if (wide() == wasWide)
        return;
    emit wideChanged();
    update();
}

void MyWorkModel::update()
{
    if (!m_container)
        return;
    const TasksState &s = read(todosProvider);
    const TasksView mine = TasksView::mineKey();
    std::optional<MyWorkBuckets> buckets;
    const TasksClock &clock = read(tasksClockProvider);
    if (const TaskRows *list = s.findList(mine))
        buckets = bucketMyWork(*list, clock.now(), clock.zoneNow());
    const Shown shown = shownOf(s, buckets ? &*buckets : nullptr);
    std::optional<ApiError> error;
    // The error is kept only while Failed, so any other state clears it.
    if (shown == Failed)
        error = s.listErrors.value(mine);

    // Every state but List leaves the list model empty.
    m_entries->setItems(shown == List ? entriesOf(*buckets, s.boards, wide(), clock) : QList<MyWorkEntry>());
    // The error property shares shownChanged, so a new error with the same Failed state still
    // notifies.
    if (shown != m_shown || error != m_error) {
        m_shown = shown;
        m_error = std::move(error);
        emit shownChanged();
    }
}

QCoro::QmlTask MyWorkModel::load()
{
    // With no container, QML still gets a task that finishes at once with success.
    if (!m_container)
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult::success(); }(), this);
    // The load's outcome goes through settle with the current texts before it reaches QML.
    return toQmlTask(settle(m_container->notifier(todosProvider)->load(TasksView::mineKey()), read(lProvider)), this);
}

} // namespace sovra
