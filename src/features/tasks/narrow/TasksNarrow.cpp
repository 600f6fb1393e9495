#include "TasksNarrow.h"

#include "features/tasks/TaskVocabulary.h"

#include "core/i18n/LocaleProviders.h"

namespace sovra {

// ---- the entry list -------------------------------------------------------------------------

TasksEntry::TasksEntry(Kind kind, QString count, qint64 boardId, QString title)
    : m_kind(kind), m_count(std::move(count)), m_boardId(boardId), m_title(std::move(title))
{
}

// Board rows are keyed by "board:" plus the id, and the other kinds by fixed strings. The final
// return is reached only for a kind outside the enumerators.
QString TasksEntry::key() const
{
    switch (m_kind) {
    case MyWork:
        return QStringLiteral("mine");
    case Personal:
        return QStringLiteral("personal");
    case BoardsHeader:
        return QStringLiteral("boards");
    case Board:
        return QStringLiteral("board:") + QString::number(m_boardId);
    case NewBoard:
        return QStringLiteral("new-board");
    }
    return {};
}

// The order is: My work (only when boards exist), Personal always, then the Boards header and one
// row per board in state order, then New board when the user can manage. Example: no boards and
// canManage gives Personal, New board.
QList<TasksEntry> todosEntries(const TasksState &state)
{
    QList<TasksEntry> out;
    const bool boards = !state.boards.isEmpty();
    if (boards) {
        out.append(TasksEntry(TasksEntry::MyWork, taskCountText(myWorkOpenCount(state))));
    }
    out.append(TasksEntry(TasksEntry::Personal, taskCountText(state.personalOpen)));
    if (boards) {
        out.append(TasksEntry(TasksEntry::BoardsHeader));
        for (const TaskBoard &b : state.boards)
            out.append(TasksEntry(TasksEntry::Board, taskCountText(b.openCount()), b.id(), b.name()));
    }
    if (state.canManage())
        out.append(TasksEntry(TasksEntry::NewBoard));
    return out;
}

TasksHomeModel::TasksHomeModel(QObject *parent) : TasksHomeModel(state::Container::app(), parent) {}

TasksHomeModel::TasksHomeModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_entries(new KeyedListModel<TasksEntry>([](const TasksEntry &e) { return e.key(); }, this))
{
    if (!m_container)
        return;
    follow(todosProvider, [this] { onState(); });
    onState();
}

KeyedListModelBase *TasksHomeModel::entries() const
{
    return m_entries;
}

void TasksHomeModel::onState()
{
    // Failed and Loading apply only while no boards are listed. Once boards exist, the list stays
    // shown even if a later load errors or is still loading.
    const TasksState &s = m_container->read(todosProvider);
    Shown shown = List;
    if (s.boards.isEmpty() && s.error)
        shown = Failed;
    else if (s.boards.isEmpty() && s.loading)
        shown = Loading;
    const std::optional<ApiError> error = shown == Failed ? s.error : std::nullopt;
    // shownChanged also covers a change of canManage, which has no signal of its own. The error is
    // kept only for Failed.
    if (shown != m_shown || error != m_error || s.canManage() != m_canManage) {
        m_shown = shown;
        m_error = error;
        m_canManage = s.canManage();
        emit shownChanged();
    }
    // The whole entry list is handed over on every state change.
    m_entries->setItems(todosEntries(s));
}

// ---- a list page ----------------------------------------------------------------------------

TaskListScreenModel::TaskListScreenModel(QObject *parent) : TaskListScreenModel(state::Container::app(), parent) {}

TaskListScreenModel::TaskListScreenModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // No initial read here. The board is looked up when setBoardId changes the id or when the
    // tasks state changes.
    if (!m_container)
        return;
    follow(todosProvider, [this] { onState(); });
}

void TaskListScreenModel::setBoardId(qint64 id)
{
    if (id == m_boardId)
        return;
    m_boardId = id;
    // force makes boardChanged fire even when the board and manages are unchanged, for example
    // when both old and new ids are unlisted.
    onState(true);
}

void TaskListScreenModel::onState(bool force)
{
    if (!m_container)
        return;
    const TasksState &s = m_container->read(todosProvider);
    // An id of 0 looks nothing up; manages is false whenever the board is not listed.
    const std::optional<TaskBoard> board = m_boardId ? s.boardById(m_boardId) : std::nullopt;
    const bool manages = board && s.managesBoard(*board);
    if (!force && board == m_board && manages == m_manages)
        return;
    m_board = board;
    m_manages = manages;
    emit boardChanged();
}

// ---- the personal list ------------------------------------------------------------------------

TaskRowMeta taskRowMeta(const TodoItem &task, const L &l, const TasksClock &clock)
{
    // The due part is prefixed with the overdue label when overdue, and the parts are joined with
    // a middle dot. Example: an overdue task with note "Call" gives overdue · date · Call.
    // secondLine is also true with no text when the task has a checklist, attachments or a
    // priority.
    static const QString joint = QStringLiteral(" \u00B7 ");
    TaskRowMeta meta;
    QStringList parts;
    if (task.dueAt()) {
        meta.overdue = isTaskOverdue(task, clock);
        const QString date = formatTaskDate(*task.dueAt(), l, clock);
        parts << (meta.overdue ? l.todosOverdue() + joint + date : date);
    }
    const QString note = task.note().value_or(QString()).trimmed();
    if (!note.isEmpty())
        parts << note;
    meta.text = parts.join(joint);
    meta.secondLine = !meta.text.isEmpty() || !task.checklist().isEmpty() || !task.attachments().isEmpty() ||
                      task.priority().has_value();
    return meta;
}

PersonalEntry PersonalEntry::heading(TasksModel::Status status, QString text)
{
    PersonalEntry e;
    // The "status:" prefix keeps heading keys apart from row keys, which are bare task ids.
    e.m_key = QStringLiteral("status:") + QString::number(int(status));
    e.m_header = true;
    e.m_status = status;
    e.m_text = std::move(text);
    return e;
}

PersonalEntry PersonalEntry::row(const TodoItem &task, TasksModel::Status status, TaskRowMeta meta)
{
    PersonalEntry e;
    e.m_key = QString::number(task.id());
    e.m_status = status;
    e.m_task = task;
    e.m_meta = std::move(meta);
    return e;
}

// Compares the meta fields one by one.
bool PersonalEntry::operator==(const PersonalEntry &o) const
{
    return m_key == o.m_key && m_header == o.m_header && m_status == o.m_status && m_text == o.m_text &&
           m_task == o.m_task && m_meta.text == o.m_meta.text && m_meta.overdue == o.m_meta.overdue &&
           m_meta.secondLine == o.m_meta.secondLine;
}

QList<PersonalEntry> personalEntries(const TaskRows &tasks, const L &l, const TasksClock &clock)
{
    static const TasksModel::Status order[] = {TasksModel::Todo, TasksModel::Doing, TasksModel::Stuck,
                                               TasksModel::Done};
    QList<TasksModel::Status> statuses;
    statuses.reserve(tasks.size());
    int counts[4] = {0, 0, 0, 0};
    for (const TodoItem &t : tasks) {
        const TasksModel::Status s = TasksModel::statusOf(t);
        statuses.append(s);
        ++counts[int(s)];
    }
    QList<PersonalEntry> out;
    out.reserve(tasks.size() + 4);
    for (TasksModel::Status status : order) {
        if (counts[int(status)] == 0)
            continue;
        out.append(PersonalEntry::heading(status, taskStatusLabel(l, TasksModel::toStatus(status)) +
                                                      QStringLiteral(" \u00B7 ") +
                                                      QString::number(counts[int(status)])));
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            if (statuses[i] == status)
                out.append(PersonalEntry::row(tasks[i], status, taskRowMeta(tasks[i], l, clock)));
        }
    }
    return out;
}

PersonalTasksModel::PersonalTasksModel(QObject *parent) : PersonalTasksModel(state::Container::app(), parent) {}

PersonalTasksModel::PersonalTasksModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_entries(new KeyedListModel<PersonalEntry>([](const PersonalEntry &e) { return e.key(); }, this))
{
    if (!m_container)
        return;
    follow(todosProvider, [this] { onState(); });
    follow(lProvider, [this] { onState(); });
    // A new zone: the rows' dates are made again.
    follow(tasksClockProvider, [this] {
        // Clearing m_texts defeats the unchanged check in onState, which otherwise compares only
        // the list and the texts, so the rows are rebuilt with the new clock.
        m_texts.reset();
        onState();
    });
    onState();
}

void PersonalTasksModel::onState()
{
    const TasksState &s = m_container->read(todosProvider);
    const TasksView key = TasksView::personalKey();
    const TaskRows *list = s.findList(key);
    std::optional<ApiError> error;
    if (const auto it = s.listErrors.constFind(key); it != s.listErrors.cend())
        error = *it;

    Shown shown = List;
    // Without a list yet, the model shows Failed only when there is an error and no fetch is
    // running; otherwise it shows Loading. Outside Failed the error is dropped.
    if (!list)
        shown = error && !s.fetching.contains(key) ? Failed : Loading;
    else if (list->isEmpty())
        shown = Empty;
    if (shown != Failed)
        error.reset();
    if (shown != m_shown || error != m_error) {
        m_shown = shown;
        m_error = std::move(error);
        emit shownChanged();
    }

    // Rebuilt only when the list, the language or the clock changed.
    const std::shared_ptr<const L> texts = m_container->read(lProvider);
    // Stands in for a missing list, so a list that disappears still clears the rows.
    static const TaskRows none;
    const TaskRows &items = list ? *list : none;
    // isSharedWith compares the shared data, not the contents, so an equal list held in a separate
    // copy still triggers a rebuild.
    if (items.isSharedWith(m_list) && items.size() == m_list.size() && texts == m_texts)
        return;
    m_list = items;
    m_texts = texts;
    // With no texts yet, the rows are left as they are. m_texts is null then, so a later texts
    // change rebuilds them.
    if (texts)
        m_entries->setItems(personalEntries(items, *texts, m_container->read(tasksClockProvider)));
}

} // namespace sovra
