/*
 * Defines the task feature's shared state providers: the stored board mode, the collapsed groups,
 * the workspace view and the staff list. The workspace view and the staff list watch the session
 * key, so switching session resets the view and fetches the staff again.
 */
#include "TaskHolders.h"

#include "core/auth/AuthController.h"
#include "core/auth/AuthState.h"
#include "core/auth/SessionProviders.h"

namespace sovra {

TaskBoardModeController::TaskBoardModeController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences)
    : PreferenceNotifier(std::move(ref), std::move(preferences), preferenceKey, QStringLiteral("the board mode"))
{
}

std::optional<TaskBoardMode> TaskBoardModeController::stateFromStored(const QString &stored) const
{
    // Only the kanban name maps to a mode; any other stored text gives no state.
    if (stored == taskBoardModeName(TaskBoardMode::kanban))
        return TaskBoardMode::kanban;
    return std::nullopt;
}

QCoro::Task<void> TaskBoardModeController::set(TaskBoardMode mode)
{
    // The mode is applied and stored under its name, the same name `stateFromStored` recognises.
    return applyAndStore(mode, taskBoardModeName(mode));
}

const state::NotifierProvider<TaskBoardModeController> taskBoardModeProvider(
    QStringLiteral("taskBoardModeProvider"), [](state::Ref ref) {
        auto preferences = ref.read(preferencesStoreProvider);
        return std::make_shared<TaskBoardModeController>(std::move(ref), std::move(preferences));
    });

const state::StateProvider<QSet<qint64>> collapsedGroupsProvider(
    QStringLiteral("collapsedGroupsProvider"), [](state::Ref) { return QSet<qint64>{}; });

const state::StateProvider<std::optional<TasksView>> taskWorkspaceViewProvider(
    QStringLiteral("taskWorkspaceViewProvider"), [](state::Ref ref) -> std::optional<TasksView> {
        // Watching the session key resets the view to none on each session switch.
        ref.watch(sessionKeyProvider);
        return std::nullopt;
    });

namespace {

// What decides the staff request's client: the identity and the company session's token.
struct StaffAsker {
    SessionIdentity identity;
    std::optional<QString> token;
    // Equality lets `select` tell whether the asker really changed.
    bool operator==(const StaffAsker &) const = default;
};

} // namespace

// Auto-dispose drops the staff list once nothing listens to it.
const state::FutureProvider<QList<StaffMember>> taskStaffProvider(
    QStringLiteral("taskStaffProvider"),
    [](state::Ref ref) -> QCoro::Task<QList<StaffMember>> {
        // A session switch always reruns the request.
        ref.watch(sessionKeyProvider);
        // Only a change of who asks (not of the session's busy flags) asks again.
        const StaffAsker asker = ref.select(authControllerProvider, [](const AuthState &s) {
            return StaffAsker{activeIdentity(s), tasksToken(s)};
        });
        // A company session's token gets a client built with that token; otherwise the identity's
        // own API client is used.
        const std::shared_ptr<SovraApi> api = asker.token
                                                  ? apiWithToken(ref.container(), *asker.token)
                                                  : ref.watch(identityApiProvider(asker.identity));
        co_return co_await api->staff();
    },
    state::ProviderOptions{.autoDispose = true});

} // namespace sovra
