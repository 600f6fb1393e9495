#include "TaskUpdates.h"

#include "TasksController.h"
#include "TasksState.h"

#include "core/auth/AuthController.h"
#include "core/auth/AuthState.h"
#include "core/auth/SessionProviders.h"

#include <QMetaObject>

#include <algorithm>

namespace sovra {

TaskUpdatesController::TaskUpdatesController(state::Ref ref, qint64 taskId)
    : Notifier(ref, TaskUpdatesState::loading()), m_taskId(taskId)
{
    m_sessionKey = ref.watch(sessionKeyProvider);
    const AuthState session = ref.read(authControllerProvider);
    if (const std::optional<QString> token = tasksToken(session))
        m_api = apiWithToken(ref.container(), *token);
    else
        m_api = ref.watch(identityApiProvider(activeIdentity(session)));
    // From the event loop: the holder hands out its loading state first.
    std::weak_ptr<state::BuildScope> scope = ref.token();
    QMetaObject::invokeMethod(
        this,
        [this, scope]() {
            if (auto s = scope.lock(); s && s->alive)
                _load();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> TaskUpdatesController::_load()
{
    auto self = shared_from_this();
    const std::shared_ptr<SovraApi> api = m_api;
    try {
        TaskUpdateList notes = co_await api->taskUpdates(m_taskId);
        if (ref().mounted())
            setState(TaskUpdatesState::data(std::move(notes)));
    } catch (...) {
        if (ref().mounted())
            setState(TaskUpdatesState::failure(std::current_exception()));
    }
}

void TaskUpdatesController::_bump(state::Container *container, qint64 sessionKey, qint64 delta)
{
    if (!container || container->read(sessionKeyProvider) != sessionKey)
        return;
    container->notifier(todosProvider)->bumpUpdates(m_taskId, delta);
}

QCoro::Task<void> TaskUpdatesController::add(QString body)
{
    auto self = shared_from_this();
    const qint64 key = m_sessionKey;
    const std::shared_ptr<SovraApi> api = m_api;
    // The count is bumped after the answer even when this holder has gone; the container
    // may have gone too.
    const QPointer<state::Container> container(&ref().container());
    const TaskUpdate note = co_await api->addTaskUpdate(m_taskId, body);
    if (ref().mounted()) {
        TaskUpdateList next{note};
        if (state().value)
            next.append(*state().value);
        setState(TaskUpdatesState::data(std::move(next)));
    }
    _bump(container, key, +1);
}

QCoro::Task<void> TaskUpdatesController::remove(TaskUpdate note)
{
    auto self = shared_from_this();
    const qint64 key = m_sessionKey;
    const std::shared_ptr<SovraApi> api = m_api;
    // The count is bumped after the answer even when this holder has gone; the container
    // may have gone too.
    const QPointer<state::Container> container(&ref().container());
    // Where the note stood, to put it back there on a refusal.
    qsizetype at = -1;
    if (state().value) {
        TaskUpdateList shown = *state().value;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown[i].id() == note.id()) {
                at = at < 0 ? i : at;
                note = shown[i];
            }
        }
        shown.removeIf([&note](const TaskUpdate &u) { return u.id() == note.id(); });
        setState(TaskUpdatesState::data(std::move(shown)));
    }
    try {
        co_await api->deleteTaskUpdate(m_taskId, note.id());
    } catch (const ApiError &) {
        // Back in place, unless this holder is gone, has no list, or shows the note again.
        if (ref().mounted() && at >= 0 && state().value) {
            TaskUpdateList shown = *state().value;
            if (std::none_of(shown.cbegin(), shown.cend(), [&note](const TaskUpdate &u) { return u.id() == note.id(); })) {
                shown.insert(std::min(at, shown.size()), note);
                setState(TaskUpdatesState::data(std::move(shown)));
            }
        }
        throw;
    }
    _bump(container, key, -1);
}

const state::Family<state::NotifierProvider<TaskUpdatesController>, qint64> taskUpdatesProvider(
    QStringLiteral("taskUpdatesProvider"), [](const QString &name, const qint64 &taskId) {
        return std::make_unique<state::NotifierProvider<TaskUpdatesController>>(
            name + QStringLiteral("(%1)").arg(taskId),
            [taskId](state::Ref ref) { return std::make_shared<TaskUpdatesController>(ref, taskId); },
            state::ProviderOptions{.autoDispose = true});
    });

} // namespace sovra
