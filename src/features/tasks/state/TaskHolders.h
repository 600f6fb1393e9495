// The small state holders of the task views: how boards are shown (table or kanban, kept
// in the preferences), which groups of the board table are folded, the list chosen in the
// wide workspace, and the colleagues the assignee picker offers.
#pragma once

#include "TasksState.h"

#include "core/api/models/PeopleRecords.h"
#include "core/state/Container.h"
#include "core/state/PreferenceNotifier.h"
#include "core/storage/PreferencesStore.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace sovra {

/// The board presentation: starts at table, turns to the stored mode once the preferences
/// are read (exactly "kanban" is kanban; anything else, or nothing, keeps table), and
/// follows `set`. A mode set before the store was read wins over the stored one; the store
/// is read once per life of the holder.
class TaskBoardModeController : public PreferenceNotifier<TaskBoardMode> {
public:
    static inline const QString preferenceKey = QStringLiteral("sovra.tasks.boardMode");

    TaskBoardModeController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences);

    /// Shows the mode at once, then stores its name; a failed write keeps the mode for this
    /// run only. Returns once it is stored.
    QCoro::Task<void> set(TaskBoardMode mode);

protected:
    std::optional<TaskBoardMode> stateFromStored(const QString &stored) const override;
};

/// Not tied to the session.
extern const state::NotifierProvider<TaskBoardModeController> taskBoardModeProvider;

/// The ids of the groups whose rows the board table hides; kept for the life of the
/// application, whoever is signed in. Replaced whole (a copy with one id more or less).
extern const state::StateProvider<QSet<qint64>> collapsedGroupsProvider;

/// The list chosen in the wide workspace; none after every change of identity.
extern const state::StateProvider<std::optional<TasksView>> taskWorkspaceViewProvider;

/// The colleagues the assignee picker offers (GET "/staff" by the task calls' token rule).
/// Built again when the identity or the company session changes; disposed when unwatched.
extern const state::FutureProvider<QList<StaffMember>> taskStaffProvider;

} // namespace sovra
