// How every task view shows a task's dates, status, priority, colours and people: the short
// task date, the age of a progress note, the status and priority labels and colours, the
// colour of a colour text, the geometry of an assignee stack and the counts of a status bar.
// Pure functions of their inputs; `TaskTextsModel` is their QML face.
#pragma once

#include "features/tasks/state/TasksModel.h"
#include "features/tasks/state/TasksState.h"

#include "L.h"
#include "LObject.h"
#include "core/api/models/TaskRecords.h"
#include "core/state/ViewModel.h"
#include "core/theme/AppColors.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// l.taskUiToday(), l.taskUiTomorrow() or l.taskUiYesterday() when the date's calendar day
/// in the clock's zone is that of now, the next or the previous one; else the date as
/// "MMMd" in now's year and "yMMMd" in any other. The time of day does not count.
QString formatTaskDate(const QDateTime &date, const L &l, const TasksClock &clock);

/// How long ago: "" without a time; under a minute (any time in the future too) "just now";
/// then minutes up to 59, hours up to 23, days up to 6, each rounded down; from 7 days on,
/// formatTaskDate.
QString formatTaskAgo(const std::optional<QDateTime> &time, const L &l, const TasksClock &clock);

QString taskStatusLabel(const L &l, TaskStatus status);
/// The priority's label; an em dash for none, in every language.
QString taskPriorityLabel(const L &l, std::optional<TaskPriority> priority);

/// A status's colour: todo muted text, doing warning, stuck danger, done success.
QColor taskStatusColor(const AppColors &colors, TaskStatus status);
/// The colour of a status pill's text: the status colour, but the secondary text colour for
/// todo.
QColor taskStatusTextColor(const AppColors &colors, TaskStatus status);
/// None and low muted text, medium secondary text, high warning, urgent danger.
QColor taskPriorityColor(const AppColors &colors, std::optional<TaskPriority> priority);

/// The opaque colour of a colour text: six hexadecimal digits after trimming and removing
/// the first "#"; none for anything else.
std::optional<QColor> taskHexColor(const std::optional<QString> &text);
/// The group's colour, or the muted text colour when there is no group or its colour text
/// does not read.
QColor taskGroupColor(const std::optional<TaskGroup> &group, const AppColors &colors);

/// Where an assignee stack draws its avatars and its "+n" bubble.
struct AssigneeStackGeometry {
    Q_GADGET
    QML_VALUE_TYPE(assigneeStackGeometry)
    Q_PROPERTY(QVariantList offsets READ qmlOffsets CONSTANT)
    Q_PROPERTY(int shown READ shownCount CONSTANT)
    Q_PROPERTY(int extra MEMBER extra CONSTANT)
    Q_PROPERTY(double bubbleX MEMBER bubbleX CONSTANT)
    Q_PROPERTY(double bubbleY MEMBER bubbleY CONSTANT)
    Q_PROPERTY(double bubbleSize MEMBER bubbleSize CONSTANT)
    Q_PROPERTY(double width MEMBER width CONSTANT)
    Q_PROPERTY(double height MEMBER height CONSTANT)
public:
    /// The left edge of each avatar drawn, in list order.
    QList<double> offsets;
    /// Assignees left out; the bubble shows only when above 0.
    int extra = 0;
    double bubbleX = 0;
    double bubbleY = 0;
    double bubbleSize = 0;
    double width = 0;
    double height = 0;

    int shownCount() const { return int(offsets.size()); }
    QVariantList qmlOffsets() const;
};

/// The first `max` of `count` avatars of diameter `size`, each 0.7 × size right of the
/// previous, and a bubble of 0.86 × size for the rest; nothing at all for no assignees.
AssigneeStackGeometry assigneeStackGeometry(int count, double size, int max);
/// Every assignee's name (the address when the name is empty), joined with ", ".
QString assigneesText(const QList<TaskAssignee> &assignees);

/// How many tasks have each effective status, in the order todo, doing, stuck, done.
std::array<int, 4> taskStatusCounts(const QList<TodoItem> &tasks);
/// "Working on it: 3 · Done: 1": each status with tasks, in that order; "" for none.
QString taskStatusCountsText(const std::array<int, 4> &counts, const L &l);

/// The QML singleton `TaskTextsModel`. `texts` is I18n.l and `dark` AppColors.isDark, passed so
/// that bindings follow the language and the palette. Dates are judged by
/// `tasksClockProvider` of the application's container; `zone` is the zone they are shown
/// in, passed to `date` and `ago` so that a shown date is redrawn when the zone changes.
class TaskTextsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskTextsModel)
    QML_SINGLETON
    /// The id of the tasks clock's zone now.
    Q_PROPERTY(QString zone READ zone NOTIFY zoneChanged)
public:
    explicit TaskTextsModel(QObject *parent = nullptr);
    TaskTextsModel(state::Container *container, QObject *parent = nullptr);
    static TaskTextsModel *create(QQmlEngine *, QJSEngine *) { return new TaskTextsModel(); }

    QString zone() const { return m_zone; }

    /// `date`: a date-time, or undefined (""). `zone`: TaskTextsModel.zone (the dates are judged
    /// by the clock; the argument makes the binding follow it).
    Q_INVOKABLE static QString date(const QVariant &date, sovra::LObject *texts, const QString &zone);
    Q_INVOKABLE static QString ago(const QVariant &time, sovra::LObject *texts, const QString &zone);
    Q_INVOKABLE static QString statusLabel(sovra::TasksModel::Status status, sovra::LObject *texts);
    Q_INVOKABLE static QString priorityLabel(sovra::TasksModel::Priority priority, sovra::LObject *texts);
    Q_INVOKABLE static QColor statusColor(sovra::TasksModel::Status status, bool dark);
    Q_INVOKABLE static QColor statusTextColor(sovra::TasksModel::Status status, bool dark);
    Q_INVOKABLE static QColor priorityColor(sovra::TasksModel::Priority priority, bool dark);
    /// A colour, or undefined.
    Q_INVOKABLE static QVariant hexColor(const QVariant &text);
    /// `group`: a TaskGroup, or undefined.
    Q_INVOKABLE static QColor groupColor(const QVariant &group, bool dark);
    Q_INVOKABLE static sovra::AssigneeStackGeometry stack(int count, double size, int max);
    /// `assignees`: TaskAssignee values.
    Q_INVOKABLE static QString assigneesText(const QVariantList &assignees);
    /// `tasks`: TodoItem values. The counts in the order todo, doing, stuck, done.
    Q_INVOKABLE static QVariantList statusCounts(const QVariantList &tasks);
    /// `counts`: as statusCounts gives them.
    Q_INVOKABLE static QString statusCountsText(const QVariantList &counts, sovra::LObject *texts);

signals:
    void zoneChanged();

private:
    void updateZone();

    QString m_zone;
};

} // namespace sovra
