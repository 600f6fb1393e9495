// The board both task benchmarks load: a thousand tasks of one board over four groups.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace sovra::taskbench {

constexpr int kTasks = 1000;
inline const QString kMe = QStringLiteral("nurlan@nurlan-tikinti.az");

/// A thousand tasks of one board over four groups, as GET "/todos" gives them: every
/// status and priority, due days over three weeks, one to three assignees (every fifth
/// task the user's), a short checklist on every third. Due days are counted from `day`.
inline QJsonArray boardTasks(const QDateTime &day)
{
    static const char *const people[] = {"rashad@nurlan-tikinti.az", "aysel@nurlan-tikinti.az",
                                          "elvin@nurlan-tikinti.az", "leyla@nurlan-tikinti.az"};
    static const char *const statuses[] = {"todo", "doing", "stuck", "done"};
    static const char *const priorities[] = {"low", "medium", "high", "urgent"};
    QJsonArray out;
    for (int i = 0; i < kTasks; ++i) {
        QJsonArray assignees;
        if (i % 5 == 0)
            assignees.append(QJsonObject{{"email", kMe}, {"name", "Nurlan Əliyev"}});
        for (int k = 0; k <= i % 3; ++k)
            assignees.append(QJsonObject{{"email", people[(i + k) % 4]}, {"name", QStringLiteral("Person %1").arg((i + k) % 4)}});
        QJsonObject task{{"id", 10000 + i},
                         {"title", QStringLiteral("Tapşırıq %1: beton qəbulu və akt").arg(i + 1)},
                         {"board_id", 1},
                         {"group_id", 11 + i % 4},
                         {"sort", i / 4 + 1},
                         {"status", statuses[i % 4]},
                         {"assigned_to_me", i % 5 == 0},
                         {"assignees", assignees},
                         {"assignee_email", assignees.first().toObject().value("email")},
                         {"assignee_name", assignees.first().toObject().value("name")},
                         {"author", QJsonObject{{"email", people[i % 4]}, {"name", "Author"}}},
                         {"updates_count", i % 7}};
        if (i % 5 != 4)
            task.insert("priority", priorities[i % 4]);
        if (i % 6 != 5)
            task.insert("due_at", day.addDays(i % 21 - 7).toString(Qt::ISODateWithMs));
        if (i % 4 == 3)
            task.insert("done_at", day.addDays(-(i % 10)).toString(Qt::ISODateWithMs));
        if (i % 3 == 0)
            task.insert("checklist", QJsonArray{QJsonObject{{"id", i * 10 + 1}, {"title", "Ölç"}, {"is_done", true}},
                                                QJsonObject{{"id", i * 10 + 2}, {"title", "Yoxla"}, {"is_done", false}}});
        out.append(task);
    }
    return out;
}

/// The board with its four groups, each in its colour, as GET "/todo-boards" gives it.
inline QJsonObject boardsAnswer(const char *const (&colours)[4])
{
    QJsonArray groups;
    for (int g = 0; g < 4; ++g)
        groups.append(QJsonObject{{"id", 11 + g}, {"board_id", 1}, {"name", QStringLiteral("Qrup %1").arg(g + 1)},
                                  {"color", colours[g]}, {"sort", g + 1}});
    return QJsonObject{
        {"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "Nərimanov obyekti"}, {"domain", "nurlan-tikinti.az"},
                                        {"open_count", 750}, {"can_manage", true}, {"groups", groups}}}},
        {"meta", QJsonObject{{"managed", QJsonArray{"nurlan-tikinti.az"}}, {"personal_open", 3}}}};
}

} // namespace sovra::taskbench
