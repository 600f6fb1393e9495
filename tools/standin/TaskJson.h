// Task records as the service writes them; shared by the task and company routes.
#pragma once

#include "DemoState.h"

#include <QJsonObject>

namespace sovra::standin {

TaskBoard *findBoard(DemoState &state, int id);
QJsonObject assigneeJson(DemoState &state, const QString &email);
QJsonObject todoJson(DemoState &state, const Todo &todo, const QString &me);
QJsonObject groupJson(const TaskGroup &group);
QJsonObject boardJson(DemoState &state, const TaskBoard &board, bool canManage);
QList<Todo *> sortedTasks(QList<Todo *> list); // by group, then position

} // namespace sovra::standin
