// Task records as the service writes them; shared by the task and company routes.
#pragma once

#include "DemoState.h"

#include <QJsonObject>
#include <QStringList>

namespace sovra::standin {

// The task requests by action, as the probes "tasks/fail" and "tasks/hold" name them:
// "boards" (GET /boards), "list" (GET /todos), "create", "edit", "delete" (a task),
// "checklist_add", "checklist_toggle", "checklist_remove", "attach", "download", "detach"
// (a task's files), "updates", "update_add", "update_remove" (a task's notes), "board_add",
// "board_rename", "board_delete", "group_add", "group_update", "group_delete".
const QStringList &taskActions();
// The key under which the server keeps a held answer of the action.
QString heldKey(const QString &action);

TaskBoard *findBoard(DemoState &state, int id);
QJsonObject assigneeJson(DemoState &state, const QString &email);
QJsonObject todoJson(DemoState &state, const Todo &todo, const QString &me);
QJsonObject groupJson(const TaskGroup &group);
QJsonObject boardJson(DemoState &state, const TaskBoard &board, bool canManage);
QList<Todo *> sortedTasks(QList<Todo *> list); // by group, then position

class Router;
// The task probes: scripted failures and holds, a colleague's change, a seeded board.
void registerTaskProbes(Router &router, DemoState &state);

} // namespace sovra::standin
