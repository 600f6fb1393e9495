/*
 * Builds the task sheet's starting values, turns the edited values into add or edit arguments, and
 * runs the sheet's view model. TaskFormModel::start reads the tasks state once through
 * taskFormStart and copies the start values into m_values. Each setter then goes through
 * changeValues, which emits valuesChanged only when the values really differ. save and remove hand
 * a coroutine to run, which marks the model busy, clears the field errors, awaits the tasks
 * controller, and maps a validation refusal onto the fields the form shows. start must come first:
 * before it, save and remove resolve at once with a default ActionResult.
 */
#include "TaskForm.h"

#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"

#include <QPointer>

namespace sovra {

// Hides whatever the snack host shows, then shows the message under the fixed key
// taskDeleteRefused.
void showTaskDeleteRefusal(state::Container &container, const QString &message)
{
    const std::shared_ptr<SnackHost> host = container.read(snackHostProvider);
    host->hide();
    SnackRequest request;
    request.text = message;
    request.key = QStringLiteral("taskDeleteRefused");
    host->show(std::move(request));
}

namespace {

// Returns none for an invalid or null variant, or for one whose toDateTime is invalid, such as a
// string that does not parse. Because of this, a cleared picker clears the field.
std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QDateTime time = value.toDateTime();
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Each element may take one of three shapes. A TaskAssignee is kept as is. A non-empty map is read
// for "email" and "name", and the name falls back to the email when it is empty. A non-empty
// string becomes both the email and the name. Anything else is dropped, including an empty map
// that converts to an empty string.
QList<TaskAssignee> peopleOf(const QVariantList &values)
{
    QList<TaskAssignee> out;
    for (const QVariant &v : values) {
        if (v.metaType() == QMetaType::fromType<TaskAssignee>()) {
            out.append(v.value<TaskAssignee>());
            continue;
        }
        const QVariantMap map = v.toMap();
        if (!map.isEmpty()) {
            const QString email = map.value(QStringLiteral("email")).toString();
            const QString name = map.value(QStringLiteral("name")).toString();
            out.append(TaskAssignee(email, name.isEmpty() ? email : name));
        } else if (const QString email = v.toString(); !email.isEmpty()) {
            out.append(TaskAssignee(email, email));
        }
    }
    return out;
}

// Returns none when the board is not listed or has no groups; otherwise returns the id of the
// first group in the board's own order.
std::optional<qint64> firstGroupOf(const std::optional<TaskBoard> &board)
{
    if (!board || board->groups().isEmpty())
        return std::nullopt;
    return board->groups().first().id();
}

} // namespace

// The board id comes from the task only when the task has one; otherwise it comes from the view.
// The lookup can still give no board for a set id, so onBoard can be true while showsGroup is
// false.
TaskFormStart taskFormStart(const std::optional<TodoItem> &task, const TasksView &view, const TasksState &state)
{
    TaskFormStart start;
    start.boardId = task && task->boardId() ? task->boardId() : view.boardId;
    start.board = state.boardById(start.boardId);
    TaskFormValues &v = start.values;
    if (task) {
        v.title = task->title();
        v.note = task->note().value_or(QString());
        v.status = taskStatusOf(*task);
        v.priority = task->priority();
        v.startAt = task->startAt();
        v.dueAt = task->dueAt();
        v.groupId = task->groupId();
        v.assignees = task->assignees();
    }
    // The preset applies to new tasks and to tasks without a group. It leaves groupChosen false,
    // so taskEditArguments will not send it unless the user picks a group.
    if (!v.groupId)
        v.groupId = firstGroupOf(start.board);
    return start;
}

NewTask newTaskArguments(const TaskFormStart &start, const TaskFormValues &values)
{
    // Off a board, the group and assignees stay at NewTask's defaults even when the values hold
    // some.
    NewTask task(values.title.trimmed());
    task.boardId = start.boardId;
    task.status = values.status;
    task.priority = values.priority;
    task.startAt = values.startAt;
    task.dueAt = values.dueAt;
    const QString note = values.note.trimmed();
    // An all-whitespace note leaves task.note unset instead of sending an empty string.
    if (!note.isEmpty())
        task.note = note;
    if (start.onBoard()) {
        task.groupId = values.groupId;
        task.assignees = values.assignees;
    }
    return task;
}

TaskEdit taskEditArguments(const TaskFormStart &start, const TaskFormValues &values)
{
    TaskEdit edit;
    edit.title = values.title.trimmed();
    edit.note = values.note.trimmed();
    edit.status = values.status;
    edit.priority = values.priority;
    edit.startAt = values.startAt;
    edit.dueAt = values.dueAt;
    if (start.onBoard()) {
        edit.assignees = values.assignees;
        // groupChosen keeps the first-group preset from being sent as a change for a task that had
        // no group.
        if (values.groupChosen)
            edit.groupId = values.groupId;
    }
    return edit;
}

// Example: three people whose first has a blank name give that person's email followed by " +2".
QString taskPeopleLabel(const QList<TaskAssignee> &people, const L &l)
{
    if (people.isEmpty())
        return l.todosUnassigned();
    const TaskAssignee &first = people.first();
    // A name of only whitespace counts as blank and falls back to the email; otherwise the
    // untrimmed name is used.
    const QString name = first.name().trimmed().isEmpty() ? first.email() : first.name();
    if (people.size() == 1)
        return name;
    return name + QStringLiteral(" +") + QString::number(people.size() - 1);
}

QStringList newBoardDomains(const QStringList &managed)
{
    // Zero or one managed domain leaves nothing to choose, so both return an empty list.
    return managed.size() >= 2 ? managed : QStringList();
}

std::optional<TaskFormField> taskFormFieldOf(const QString &serviceField)
{
    // The table is a function-local static, built on the first call. Unknown names, such as a
    // service field the form has no row for, return none so that takeErrors drops them.
    static const QHash<QString, TaskFormField> fields{
        {QStringLiteral("title"), TaskFormField::title},
        {QStringLiteral("note"), TaskFormField::note},
        {QStringLiteral("status"), TaskFormField::status},
        {QStringLiteral("priority"), TaskFormField::priority},
        {QStringLiteral("group_id"), TaskFormField::group},
        {QStringLiteral("assignee_emails"), TaskFormField::assignees},
        {QStringLiteral("start_at"), TaskFormField::start},
        {QStringLiteral("due_at"), TaskFormField::due},
    };
    const auto it = fields.constFind(serviceField);
    if (it == fields.cend())
        return std::nullopt;
    return *it;
}

// ---- the view model ----------------------------------------------------------------------

TaskFormModel::TaskFormModel(QObject *parent) : TaskFormModel(state::Container::app(), parent) {}

// m_container may be null; start, run and newBoardDomains each check it before reading state.
TaskFormModel::TaskFormModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
}

void TaskFormModel::start(const QVariant &task, TasksModel::Kind kind, qint64 boardId)
{
    if (m_started || !m_container)
        return;
    std::optional<TodoItem> item;
    if (task.metaType() == QMetaType::fromType<TodoItem>())
        item = task.value<TodoItem>();
    // Mine and Personal ignore boardId; every other kind is treated as the list of board boardId.
    const TasksView view = kind == TasksModel::Mine       ? TasksView::mineKey()
                           : kind == TasksModel::Personal ? TasksView::personalKey()
                                                          : TasksView::board(boardId);
    m_task = item;
    m_start = taskFormStart(item, view, m_container->read(todosProvider));
    m_values = m_start.values;
    m_started = true;
    emit setupChanged();
    emit valuesChanged();
}

void TaskFormModel::changeValues(const std::function<void(TaskFormValues &)> &change)
{
    // Works on a copy and compares it with the defaulted ==. Setting the title to its current text
    // therefore emits nothing.
    TaskFormValues next = m_values;
    change(next);
    if (next == m_values)
        return;
    m_values = std::move(next);
    emit valuesChanged();
}

void TaskFormModel::setTitle(const QString &title)
{
    changeValues([&](TaskFormValues &v) { v.title = title; });
}

void TaskFormModel::setNote(const QString &note)
{
    changeValues([&](TaskFormValues &v) { v.note = note; });
}

TasksModel::Status TaskFormModel::status() const
{
    switch (m_values.status) {
    case TaskStatus::todo:
        return TasksModel::Todo;
    case TaskStatus::doing:
        return TasksModel::Doing;
    case TaskStatus::stuck:
        return TasksModel::Stuck;
    case TaskStatus::done:
        return TasksModel::Done;
    }
    // Reached only if status holds a value outside the four enumerators.
    return TasksModel::Todo;
}

void TaskFormModel::setStatus(TasksModel::Status status)
{
    changeValues([&](TaskFormValues &v) { v.status = TasksModel::toStatus(status); });
}

TasksModel::Priority TaskFormModel::priority() const
{
    TodoItem::Fields f;
    f.priority = m_values.priority;
    return TasksModel::priorityOf(TodoItem(std::move(f)));
}

void TaskFormModel::setPriority(TasksModel::Priority priority)
{
    changeValues([&](TaskFormValues &v) { v.priority = TasksModel::toPriority(priority); });
}

QVariant TaskFormModel::startAt() const
{
    return m_values.startAt ? QVariant(*m_values.startAt) : QVariant();
}

void TaskFormModel::setStartAt(const QVariant &date)
{
    // An undefined or unparsable value becomes none and clears the start date.
    changeValues([&](TaskFormValues &v) { v.startAt = dateOf(date); });
}

QVariant TaskFormModel::dueAt() const
{
    return m_values.dueAt ? QVariant(*m_values.dueAt) : QVariant();
}

void TaskFormModel::setDueAt(const QVariant &date)
{
    changeValues([&](TaskFormValues &v) { v.dueAt = dateOf(date); });
}

QVariant TaskFormModel::groupId() const
{
    return m_values.groupId ? QVariant(*m_values.groupId) : QVariant();
}

QString TaskFormModel::groupName() const
{
    // A linear search of the board's groups. The em dash covers an unlisted board, no group id,
    // and an id the board does not hold.
    if (m_start.board && m_values.groupId) {
        for (const TaskGroup &g : m_start.board->groups())
            if (g.id() == *m_values.groupId)
                return g.name();
    }
    return QStringLiteral("\u2014");
}

void TaskFormModel::chooseGroup(qint64 groupId)
{
    changeValues([&](TaskFormValues &v) {
        // groupChosen is set even when the id equals the preset. Picking the preset group
        // explicitly still makes an edit send it, and valuesChanged still fires.
        v.groupId = groupId;
        v.groupChosen = true;
    });
}

void TaskFormModel::setAssignees(const QVariantList &people)
{
    changeValues([&](TaskFormValues &v) { v.assignees = peopleOf(people); });
}

QString TaskFormModel::peopleLabel(const QVariantList &people, LObject *texts)
{
    // Static so that QML can call it without a form; a null texts gives an empty string.
    return texts ? taskPeopleLabel(peopleOf(people), texts->l()) : QString();
}

QStringList TaskFormModel::newBoardDomains() const
{
    return m_container ? sovra::newBoardDomains(m_container->read(todosProvider).managed) : QStringList();
}

void TaskFormModel::setBusy(bool busy)
{
    // Emits busyChanged only on a real change, so the paired true and false calls in run each emit
    // once.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void TaskFormModel::clearErrors()
{
    if (m_errors.isEmpty())
        return;
    m_errors.clear();
    emit errorsChanged();
}

void TaskFormModel::takeErrors(const std::optional<ApiError> &error)
{
    QHash<int, QString> next;
    // Only a validation refusal produces field errors; any other kind, or no error, clears them.
    // For each known field with a non-empty message list, only its first message is kept.
    if (error && error->kind() == ApiErrorKind::validation) {
        for (auto it = error->fieldErrors().cbegin(); it != error->fieldErrors().cend(); ++it) {
            const std::optional<TaskFormField> field = taskFormFieldOf(it.key());
            if (!field || it.value().isEmpty())
                continue;
            // Only the parts this form shows.
            if (*field == TaskFormField::group && !showsGroup())
                continue;
            if (*field == TaskFormField::assignees && !onBoard())
                continue;
            if (!next.contains(int(*field)))
                next.insert(int(*field), it.value().first());
        }
    }
    // errorsChanged fires only when the kept set differs. errorInPlace then tells QML whether
    // anything landed under a field.
    if (next == m_errors)
        return;
    m_errors = std::move(next);
    emit errorsChanged();
}

QCoro::QmlTask TaskFormModel::run(std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op,
                                  bool reportWhenGone)
{
    // Without a container, controller or texts, run resolves at once with a default result and
    // leaves busy untouched.
    std::shared_ptr<TasksController> c = m_container ? m_container->notifier(todosProvider) : nullptr;
    std::shared_ptr<const L> texts = m_container ? m_container->read(lProvider) : nullptr;
    if (!c || !texts)
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult(); }(), this);
    setBusy(true);
    clearErrors();
    QPointer<state::Container> container(m_container);
    // The session key read now is compared again when the op finishes, so a late refusal is not
    // shown to a different session.
    const qint64 identity = m_container->read(sessionKeyProvider);
    // The coroutine takes everything by value and holds the model and container through QPointer,
    // so it can resume safely after either has been destroyed.
    return toQmlTask(
        [](QPointer<TaskFormModel> self, std::shared_ptr<TasksController> c,
           std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op, std::shared_ptr<const L> texts,
           QPointer<state::Container> container, qint64 identity, bool reportWhenGone) -> QCoro::Task<ActionResult> {
            // Any exception from op is turned into a failure result through toApiError, in the
            // texts' language, instead of escaping into the QML task.
            std::exception_ptr failure;
            try {
                co_await op(std::move(c));
            } catch (...) {
                failure = std::current_exception();
            }
            ActionResult result = failure ? ActionResult::failure(toApiError(failure, *texts)) : ActionResult::success();
            // shown is false when the model was destroyed or detach() was called. A detached model
            // that is still alive still gets its errors and busy flag updated below.
            const bool shown = self && !self->m_detached;
            if (self) {
                self->takeErrors(result.error);
                self->setBusy(false);
            }
            // The snack bar is used only when all of these hold: reportWhenGone is set (as by
            // remove), the op failed, the container still exists, and the session is unchanged.
            if (!shown && reportWhenGone && result.error && container
                && container->read(sessionKeyProvider) == identity) {
                showTaskDeleteRefusal(*container, result.error->message());
            }
            co_return result;
        }(QPointer<TaskFormModel>(this), std::move(c), std::move(op), std::move(texts), container, identity,
          reportWhenGone),
        this);
}

QCoro::QmlTask TaskFormModel::save()
{
    // Rejects calls before start, while an earlier save or delete runs, or when the trimmed title
    // is blank.
    if (!m_started || m_busy || !canSave())
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult(); }(), this);
    if (!m_task) {
        // The arguments are built before the await. Edits made to the form while the request runs
        // therefore do not change what is sent.
        NewTask task = newTaskArguments(m_start, m_values);
        return run([task](std::shared_ptr<TasksController> c) -> QCoro::Task<void> { co_await c->add(task); });
    }
    TaskEdit edit = taskEditArguments(m_start, m_values);
    // The edit is applied to the task as it was when the form opened.
    TodoItem task = *m_task;
    return run([task, edit](std::shared_ptr<TasksController> c) { return c->edit(task, edit); });
}

QCoro::QmlTask TaskFormModel::remove()
{
    // A new task has nothing to delete, so it resolves with a default result.
    if (!m_started || m_busy || !m_task)
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult(); }(), this);
    // A copy, so the op never reads m_task after the model may have gone.
    TodoItem task = *m_task;
    // Deleting closes the detail that holds this form before the service answers.
    return run([task](std::shared_ptr<TasksController> c) { return c->remove(task); }, true);
}

} // namespace sovra
