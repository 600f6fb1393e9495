// The due date as the board's rows and cards show it, with the locale's form of each day
// kept once worked out: a board's first screen shows a few dozen tasks due on a handful of
// days, and asking the locale for the form of a date is far dearer than the rest of a row.
#pragma once

#include "L.h"
#include "features/tasks/state/TasksState.h"

#include <QDateTime>
#include <QString>

namespace sovra {

/// What formatTaskDate gives for `date` (today, tomorrow and yesterday in words, else the
/// day in the language's short form), the day's form kept for the next task due that day in
/// the same language and year.
QString taskBoardDate(const QDateTime &date, const L &l, const TasksClock &clock);

} // namespace sovra
