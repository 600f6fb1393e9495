#include "TasksHome.h"

#include "TaskHolders.h"

#include <algorithm>

namespace sovra {

qint64 openTaskCount(const QList<TodoItem> &tasks)
{
    // A task counts only with no done time and a status other than done; e.g. three tasks, one
    // done by status and one with a done time, give 1.
    return std::count_if(tasks.cbegin(), tasks.cend(),
                         [](const TodoItem &t) { return !t.doneAt() && t.status() != TaskStatus::done; });
}

TasksHome::TasksHome(QObject *parent) : TasksHome(state::Container::app(), parent) {}

TasksHome::TasksHome(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Without a container nothing is followed, the properties stay empty and choose does nothing.
    if (!m_container)
        return;
    follow(todosProvider, [this] { onTasks(); });
    follow(taskWorkspaceViewProvider, [this] { onChoice(); });
    onTasks();
    onChoice();
}

void TasksHome::onTasks()
{
    onChoice(); // the chosen board's name may have changed
    const QList<TodoItem> *mine = read(todosProvider).findList(TasksView::mineKey());
    const std::optional<qint64> open = mine ? std::optional<qint64>(openTaskCount(*mine)) : std::nullopt;
    if (open == m_myWorkOpen)
        return;
    m_myWorkOpen = open;
    emit countsChanged();
}

void TasksHome::onChoice()
{
    const std::optional<TasksView> choice = read(taskWorkspaceViewProvider);
    std::optional<TaskBoard> board;
    if (choice && choice->boardId)
        board = read(todosProvider).boardById(choice->boardId);
    const QString name = board ? board->name() : QString();
    // The resolved name is compared as well as the choice, so renaming the chosen board still
    // emits choiceChanged.
    if (choice == m_choice && name == m_chosenBoardName)
        return;
    m_choice = choice;
    m_chosenBoardName = name;
    emit choiceChanged();
}

TasksModel::Kind TasksHome::chosenKind() const
{
    // With no choice, or a view marked mine, My work is shown.
    if (!m_choice || m_choice->mine)
        return TasksModel::Mine;
    return m_choice->boardId ? TasksModel::Board : TasksModel::Personal;
}

void TasksHome::choose(TasksModel::Kind kind, qint64 boardId)
{
    if (!m_container)
        return;
    const TasksView view = kind == TasksModel::Mine       ? TasksView::mineKey()
                           : kind == TasksModel::Personal ? TasksView::personalKey()
                                                          : TasksView::board(boardId);
    m_container->set(taskWorkspaceViewProvider, std::optional<TasksView>(view));
}

} // namespace sovra
