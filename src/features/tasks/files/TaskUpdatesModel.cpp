// A task's progress notes as the updates section shows them (`TaskUpdatesModel`, declared in
// TaskFiles.h beside the files' view model).
#include "TaskFiles.h"

#include "features/tasks/state/TaskUpdates.h"
#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksState.h"

#include "L.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"

#include <QPointer>

namespace sovra {

namespace {

// Wraps an already known result in a coroutine that finishes at once, so the early exits of `send`
// and `remove` give QML the same kind of `QmlTask` as the real calls.
QCoro::QmlTask resolved(ActionResult result, const QObject *owner)
{
    return toQmlTask([](ActionResult r) -> QCoro::Task<ActionResult> { co_return r; }(std::move(result)), owner);
}

} // namespace

// ---- the updates' view model -----------------------------------------------------------------

TaskUpdateRow::TaskUpdateRow(TaskUpdate note, bool canModerate)
    : m_note(std::move(note)), m_canDelete(m_note.mine() || canModerate)
{
}

QString TaskUpdateRow::authorName() const
{
    // The name is empty when the note carries no author.
    return m_note.author() ? m_note.author()->name() : QString();
}

QString TaskUpdateRow::avatarName() const
{
    // An empty or missing author name becomes "?", so the avatar never gets an empty name.
    const QString name = authorName();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

QString TaskUpdateRow::avatarEmail() const
{
    // The author's email is used when there is one; otherwise the avatar name is used, so a note
    // with no author yields "?".
    if (m_note.author() && !m_note.author()->email().isEmpty())
        return m_note.author()->email();
    return avatarName();
}

QVariant TaskUpdateRow::createdAt() const
{
    // A note with no creation time gives an invalid `QVariant` rather than a default date.
    return m_note.createdAt() ? QVariant(*m_note.createdAt()) : QVariant();
}

TaskUpdatesModel::TaskUpdatesModel(QObject *parent) : TaskUpdatesModel(state::Container::app(), parent) {}

// The rows are keyed by the note's id written as a decimal string.
TaskUpdatesModel::TaskUpdatesModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<TaskUpdateRow>([](const TaskUpdateRow &r) { return QString::number(r.id()); }, this))
{
    // With no container there is no subscription, and `computeCanModerate` and `onState` treat the
    // model as having no task.
    if (!m_container)
        return;
    // The board's management may become known (or change) after the notes.
    follow(todosProvider, [this] { onState(); });
}

TaskUpdatesModel::~TaskUpdatesModel()
{
    // Without the container there is nothing left to unsubscribe from.
    if (!m_container)
        m_notes.release();
}

// The old subscription is dropped before a new one is made, so notes from the previous task stop
// arriving. For example, `setTaskId(0)` leaves no subscription, and `onState` then shows Loading
// with no rows.
void TaskUpdatesModel::setTaskId(qint64 id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    m_notes.reset();
    if (m_container && id > 0)
        m_notes = m_container->listen(taskUpdatesProvider(id), [this] { onState(); });
    // Called at once so the rows reflect the new task before any notification comes.
    onState();
    emit taskIdChanged();
}

// Moderation is allowed only when the task is found, has a non-zero board id, that board is found,
// and `managesBoard` accepts it; a missing step at any point gives false.
bool TaskUpdatesModel::computeCanModerate() const
{
    if (!m_container)
        return false;
    const TasksState &tasks = m_container->read(todosProvider);
    const std::optional<TodoItem> task = tasks.itemOf(m_taskId);
    if (!task || !task->boardId())
        return false;
    const std::optional<TaskBoard> board = tasks.boardById(task->boardId());
    return board && tasks.managesBoard(*board);
}

void TaskUpdatesModel::onState()
{
    Shown shown = Loading;
    QString errorText;
    QList<TaskUpdateRow> rows;
    // Computed once per pass, so every row is built with the same delete permission.
    const bool moderate = computeCanModerate();
    if (m_container && m_taskId > 0) {
        const TaskUpdatesState notes = current(taskUpdatesProvider(m_taskId));
        // If the state holds neither a value nor an error, `shown` stays Loading with no rows.
        if (notes.hasValue()) {
            for (const TaskUpdate &n : *notes.value)
                rows.append(TaskUpdateRow(n, moderate));
            // A successful fetch with no notes is Empty, not Loaded.
            shown = rows.isEmpty() ? Empty : Loaded;
        } else if (notes.hasError()) {
            shown = Failed;
            // The error is turned into a message through the current localized texts.
            errorText = toApiError(notes.error, *m_container->read(lProvider)).message();
        }
    }
    // The rows are always handed over, but `listChanged` fires only when the state, the error text
    // or the moderation flag changed. A refetch that returns the same notes therefore emits
    // nothing here.
    m_rows->setItems(rows);
    if (shown != m_shown || errorText != m_errorText || moderate != m_canModerate) {
        m_shown = shown;
        m_errorText = errorText;
        m_canModerate = moderate;
        emit listChanged();
    }
}

QCoro::QmlTask TaskUpdatesModel::send(const QString &text)
{
    const QString body = text.trimmed();
    // The text is trimmed first, so a body of spaces counts as empty. An empty body, a send
    // already running, no container or no task each resolve to `success(false)` without a request.
    if (body.isEmpty() || m_sending || !m_container || m_taskId <= 0)
        return resolved(ActionResult::success(false), this);
    m_sending = true;
    emit sendingChanged();
    // The coroutine holds the model only through a `QPointer`, so it can tell whether the model
    // was destroyed before `add` finished. The notifier and the texts travel as shared pointers in
    // its parameters.
    QPointer<TaskUpdatesModel> self = this;
    return toQmlTask(
        [](QPointer<TaskUpdatesModel> self, std::shared_ptr<TaskUpdatesController> notes,
           std::shared_ptr<const L> texts, QString body) -> QCoro::Task<ActionResult> {
            std::exception_ptr failure;
            try {
                co_await notes->add(body);
            } catch (...) {
                failure = std::current_exception();
            }
            // `m_sending` is cleared whether `add` succeeded or threw, but only if the model still
            // exists.
            if (self) {
                self->m_sending = false;
                emit self->sendingChanged();
            }
            // A thrown error becomes a failed `ActionResult` with a localized message instead of
            // reaching QML as an exception.
            if (failure)
                co_return ActionResult::failure(toApiError(failure, *texts));
            co_return ActionResult::success(true);
        }(self, m_container->notifier(taskUpdatesProvider(m_taskId)), m_container->read(lProvider), body),
        this);
}

QCoro::QmlTask TaskUpdatesModel::remove(qint64 updateId)
{
    std::optional<TaskUpdate> note;
    // The note is looked up among the rows currently shown.
    for (const TaskUpdateRow &row : m_rows->items()) {
        if (row.id() == updateId)
            note = row.note();
    }
    // An id not among the rows resolves as a success, with no request made.
    if (!note || !m_container || m_taskId <= 0)
        return resolved(ActionResult::success(), this);
    // Unlike `send`, there is no busy flag here, and the coroutine never touches the model after
    // it starts.
    return toQmlTask(
        [](std::shared_ptr<TaskUpdatesController> notes, std::shared_ptr<const L> texts,
           TaskUpdate note) -> QCoro::Task<ActionResult> {
            std::exception_ptr failure;
            try {
                co_await notes->remove(note);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                co_return ActionResult::failure(toApiError(failure, *texts));
            co_return ActionResult::success();
        }(m_container->notifier(taskUpdatesProvider(m_taskId)), m_container->read(lProvider), *note),
        this);
}

void TaskUpdatesModel::retry()
{
    // Without a task or a container this does nothing.
    if (m_container && m_taskId > 0)
        m_container->invalidate(taskUpdatesProvider(m_taskId));
}

} // namespace sovra
