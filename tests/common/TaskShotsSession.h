// What the task screenshots start from: a demo mailbox signed in over the stand-in, set as
// the application's container, with the boards loaded. Include it after AuthFixture.h.
#pragma once

#include "TaskRunner.h"

#include "features/tasks/state/TasksController.h"

#include <memory>
#include <optional>

namespace sovra::testing {

struct TaskShotsSession {
    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> client;
    std::shared_ptr<TasksController> tasks;

    /// False when the mailbox could not be signed in.
    bool start(const QString &email = authtest::kNurlan)
    {
        server.listenLoopback(0);
        client = std::make_unique<authtest::App>(server, keychain);
        state::Container::setApp(&client->c);
        if (!client->restored())
            return false;
        client->signIn(email);
        tasks = client->c.notifier(todosProvider);
        await(tasks->loadBoards());
        return true;
    }
    ~TaskShotsSession() { state::Container::setApp(nullptr); }

    /// The first board with at least `groups` groups.
    std::optional<TaskBoard> boardWithGroups(int groups = 4) const
    {
        for (const TaskBoard &b : tasks->state().boards)
            if (b.groups().size() >= groups)
                return b;
        return std::nullopt;
    }
};

} // namespace sovra::testing
