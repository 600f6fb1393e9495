// The progress notes ("updates") of one task: loaded when a view first watches the task's
// holder, added and deleted there, with the task's count of updates in the tasks controller
// kept in step.
#pragma once

#include "core/api/SovraApi.h"
#include "core/api/models/TaskRecords.h"
#include "core/state/Container.h"

#include <QList>
#include <QString>

#include <memory>

namespace sovra {

using TaskUpdateList = QList<TaskUpdate>;
/// Loading until the first load ends, then the notes in the service's order or the failure.
using TaskUpdatesState = state::AsyncValue<TaskUpdateList>;

class TaskUpdatesController : public state::Notifier<TaskUpdatesState>,
                              public std::enable_shared_from_this<TaskUpdatesController> {
public:
    /// Starts loading the task's notes (GET /todos/{id}/updates) right after the build.
    TaskUpdatesController(state::Ref ref, qint64 taskId);

    qint64 taskId() const { return m_taskId; }

    /// Posts a note; once the service answers, the note is shown first and the task's count
    /// rises by one. A failure passes on and changes nothing.
    QCoro::Task<void> add(QString body);
    /// Hides the note at once and deletes it; the task's count falls by one (never below 0).
    /// On an ApiError the note comes back at its place and the error passes on. While the
    /// holder has no list (loading or failed) nothing is shown or restored.
    ///
    /// Either operation that ends after this holder was disposed or built again writes
    /// nothing to it; the count follows as long as the same identity is signed in.
    QCoro::Task<void> remove(TaskUpdate note);

    /// The client of the notes (the task calls' token rule, chosen at the build).
    std::shared_ptr<SovraApi> _api() const { return m_api; }

private:
    QCoro::Task<void> _load();
    /// The tasks controller's count of the task in `container` (while it is there), if the
    /// identity is still `sessionKey`'s.
    void _bump(state::Container *container, qint64 sessionKey, qint64 delta);

    qint64 m_taskId = 0;
    qint64 m_sessionKey = 0;
    std::shared_ptr<SovraApi> m_api;
};

/// One holder per task id, disposed as soon as no view watches it (closing the detail).
extern const state::Family<state::NotifierProvider<TaskUpdatesController>, qint64> taskUpdatesProvider;

} // namespace sovra
