/*
 * Chooses which task list the workspace shows and builds its side navigation. update runs the
 * stored selection from taskWorkspaceViewProvider through resolve against the tasks state,
 * rebuilds the nav rows, and tracks the shown board and whether the user manages it, for the
 * header. select and clearSelection only write the selection into the container; the followed
 * provider then calls update, which emits viewChanged and headerChanged only on real changes.
 * refresh reloads the shown view and the boards.
 */
#include "TasksWorkspace.h"

#include "features/tasks/state/TaskHolders.h"

#include "core/auth/AuthController.h"

namespace sovra {

TasksWorkspaceModel::TasksWorkspaceModel(QObject *parent) : TasksWorkspaceModel(state::Container::app(), parent) {}

TasksWorkspaceModel::TasksWorkspaceModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_navRows(new KeyedListModel<TaskNavRow>(
          [](const TaskNavRow &row) {
              // Each board row is keyed by its board's id, and every other row by its kind number.
              return row.kind == Board ? QStringLiteral("board:%1").arg(row.boardId) : QString::number(row.kind);
          },
          this))
{
    if (!m_container)
        return;
    follow(todosProvider, [this] { update(); });
    follow(taskWorkspaceViewProvider, [this] { update(); });
    update();
}

std::optional<TasksView> TasksWorkspaceModel::resolve(const std::optional<TasksView> &selection,
                                                      const TasksState &state)
{
    // A selection without a board id (mine or personal) passes unchanged, and a board selection
    // passes while that board is in the state. Otherwise the result is nothing while boards load
    // with none known, Personal when the user has no boards, or My work when they do. For example,
    // a selected board 7 that is gone falls back to My work if other boards remain.
    if (selection && !selection->boardId)
        return selection;
    if (selection && state.boardById(selection->boardId))
        return selection;
    if (state.loading && state.boards.isEmpty())
        return std::nullopt;
    return state.boards.isEmpty() ? TasksView::personalKey() : TasksView::mineKey();
}

QList<TaskNavRow> TasksWorkspaceModel::navRowsOf(const TasksState &state, const std::optional<TasksView> &shown)
{
    QList<TaskNavRow> rows;
    const bool boards = !state.boards.isEmpty();
    // The My work row and the caption before the boards appear only when the user has boards;
    // Personal always appears.
    if (boards) {
        rows.append({.kind = MyWork,
                     .count = taskCountText(myWorkOpenCount(state)),
                     .selected = shown == TasksView::mineKey()});
    }
    rows.append({.kind = Personal, .count = taskCountText(state.personalOpen), .selected = shown == TasksView::personalKey()});
    if (boards)
        rows.append({.kind = Caption});
    for (const TaskBoard &b : state.boards) {
        rows.append({.kind = Board,
                     .title = b.name(),
                     .count = taskCountText(b.openCount()),
                     .boardId = b.id(),
                     .selected = shown && shown->boardId == b.id()});
    }
    if (state.canManage())
        rows.append({.kind = NewBoard});
    // The error row appears only when no boards are known, so a failed reload keeps the board rows
    // without it.
    if (state.error && !boards)
        rows.append({.kind = Error, .title = state.error->message()});
    return rows;
}

QString TasksWorkspaceModel::keyOf(const std::optional<TasksView> &view)
{
    if (!view)
        return {};
    // mine is checked before boardId. The keys are "mine", "board:<id>", "personal", or empty for
    // no view.
    if (view->mine)
        return QStringLiteral("mine");
    return view->boardId ? QStringLiteral("board:%1").arg(*view->boardId) : QStringLiteral("personal");
}

TasksModel::Kind TasksWorkspaceModel::kind() const
{
    // With no view yet, the kind reported is Mine.
    if (!m_view || m_view->mine)
        return TasksModel::Mine;
    return m_view->boardId ? TasksModel::Board : TasksModel::Personal;
}

void TasksWorkspaceModel::update()
{
    const TasksState &s = read(todosProvider);
    const qint64 session = read(sessionKeyProvider);
    std::optional<TasksView> view = resolve(read(taskWorkspaceViewProvider), s);
    // A reload of the boards of a user without boards is no reason to take the personal
    // list away (resolve gives none while any boards load runs with no board known).
    if (!view && session == m_sessionKey && m_view == TasksView::personalKey())
        view = m_view;
    // The personal list is kept only within one session; after the session key changes, an
    // unresolved view stays empty.
    m_sessionKey = session;

    m_navRows->setItems(navRowsOf(s, view));

    std::optional<TaskBoard> board = view && view->boardId ? s.boardById(view->boardId) : std::nullopt;
    const bool manages = board && s.managesBoard(*board);
    // Compared before m_view is overwritten, so the change is seen against the previous view.
    const bool viewChange = view != m_view;
    m_view = view;
    if (board != m_board || manages != m_managesBoard) {
        m_board = std::move(board);
        m_managesBoard = manages;
        emit headerChanged();
    }
    if (viewChange)
        emit viewChanged();
}

void TasksWorkspaceModel::select(TasksModel::Kind kind, qint64 boardId)
{
    if (!m_container)
        return;
    // boardId is read only for the Board kind.
    const TasksView view = kind == TasksModel::Mine       ? TasksView::mineKey()
                           : kind == TasksModel::Personal ? TasksView::personalKey()
                                                          : TasksView::board(boardId);
    m_container->set(taskWorkspaceViewProvider, std::optional<TasksView>(view));
}

void TasksWorkspaceModel::clearSelection()
{
    if (m_container)
        m_container->set(taskWorkspaceViewProvider, std::optional<TasksView>());
}

void TasksWorkspaceModel::refresh()
{
    if (!m_container || !m_view)
        return;
    const std::shared_ptr<TasksController> c = m_container->notifier(todosProvider);
    // Both start now and run side by side; the controller drops stale answers itself.
    c->load(*m_view);
    c->loadBoards();
}

} // namespace sovra
