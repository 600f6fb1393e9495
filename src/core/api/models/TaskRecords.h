#pragma once

// Records of tasks and shared task boards.

#include "core/api/models/JsonRead.h"
#include "core/api/models/QmlRecords.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace sovra {

// The state of a task, in the order of the board columns. On the wire a
// status is its value name.
enum class TaskStatus { todo, doing, stuck, done };
inline constexpr std::array<TaskStatus, 4> allTaskStatuses{TaskStatus::todo, TaskStatus::doing,
                                                           TaskStatus::stuck, TaskStatus::done};
// "todo", "doing", "stuck" or "done".
QString wireName(TaskStatus status);
// Exactly "doing", "stuck" or "done" gives that value (case matters); anything else todo.
TaskStatus parseTaskStatus(QStringView name);
// "TaskStatus.done" and the like.
QString toString(TaskStatus status);
QDebug operator<<(QDebug dbg, TaskStatus status);

// The priority of a task, lowest first. On the wire a priority is its value name.
enum class TaskPriority { low, medium, high, urgent };
inline constexpr std::array<TaskPriority, 4> allTaskPriorities{TaskPriority::low, TaskPriority::medium,
                                                               TaskPriority::high, TaskPriority::urgent};
QString wireName(TaskPriority priority);
// Exactly one of the four names gives that value; anything else none.
std::optional<TaskPriority> parseTaskPriority(QStringView name);
// "TaskPriority.high" and the like.
QString toString(TaskPriority priority);
QDebug operator<<(QDebug dbg, TaskPriority priority);

// A person on a task (assignee, author or writer of a note).
class TaskAssignee
{
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    TaskAssignee() = default;
    TaskAssignee(QString email, QString name) : m_email(std::move(email)), m_name(std::move(name)) {}
    // "name", else "email", as text.
    static TaskAssignee parse(const QJsonObject &json);

    const QString &email() const { return m_email; }
    const QString &name() const { return m_name; }

    bool operator==(const TaskAssignee &) const = default;

private:
    QString m_email;
    QString m_name;
};

// One checklist line of a task.
class ChecklistItem
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isDone READ isDone CONSTANT)
    Q_PROPERTY(qint64 sort READ sort CONSTANT)
public:
    ChecklistItem() = default;
    ChecklistItem(qint64 id, QString title, bool isDone, qint64 sort)
        : m_id(id), m_title(std::move(title)), m_isDone(isDone), m_sort(sort) {}
    static ChecklistItem parse(const QJsonObject &json);

    qint64 id() const { return m_id; }
    const QString &title() const { return m_title; }
    bool isDone() const { return m_isDone; }
    qint64 sort() const { return m_sort; }

    bool operator==(const ChecklistItem &) const = default;

private:
    qint64 m_id = 0;
    QString m_title;
    bool m_isDone = false;
    qint64 m_sort = 0;
};

// One file attached to a task.
class TaskAttachment
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant mime READ qmlMime CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString name;
        std::optional<QString> mime;
        qint64 size = 0;

        bool operator==(const Fields &) const = default;
    };

    TaskAttachment() = default;
    explicit TaskAttachment(Fields f) : m(std::move(f)) {}
    static TaskAttachment parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    const QString &name() const { return m.name; }
    const std::optional<QString> &mime() const { return m.mime; }
    qint64 size() const { return m.size; }
    const Fields &fields() const { return m; }

    bool operator==(const TaskAttachment &) const = default;

private:
    QVariant qmlMime() const { return toVariant(m.mime); }
    Fields m;
};

// One progress note on a task.
class TaskUpdate
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QVariant author READ qmlAuthor CONSTANT)
    Q_PROPERTY(bool mine READ mine CONSTANT)
    Q_PROPERTY(QVariant createdAt READ qmlCreatedAt CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString body;
        std::optional<TaskAssignee> author;
        bool mine = false;
        std::optional<QDateTime> createdAt;

        bool operator==(const Fields &) const = default;
    };

    TaskUpdate() = default;
    explicit TaskUpdate(Fields f) : m(std::move(f)) {}
    static TaskUpdate parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    const QString &body() const { return m.body; }
    const std::optional<TaskAssignee> &author() const { return m.author; }
    // The signed-in user wrote the note.
    bool mine() const { return m.mine; }
    const std::optional<QDateTime> &createdAt() const { return m.createdAt; }
    const Fields &fields() const { return m; }

    bool operator==(const TaskUpdate &) const = default;

private:
    QVariant qmlAuthor() const { return toVariant(m.author); }
    QVariant qmlCreatedAt() const { return toVariant(m.createdAt); }
    Fields m;
};

// One group (column) of a board.
class TaskGroup
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(qint64 boardId READ boardId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant color READ qmlColor CONSTANT)
    Q_PROPERTY(qint64 sort READ sort CONSTANT)
public:
    TaskGroup() = default;
    TaskGroup(qint64 id, qint64 boardId, QString name, std::optional<QString> color, qint64 sort)
        : m_id(id), m_boardId(boardId), m_name(std::move(name)), m_color(std::move(color)), m_sort(sort) {}
    static TaskGroup parse(const QJsonObject &json);

    qint64 id() const { return m_id; }
    qint64 boardId() const { return m_boardId; }
    const QString &name() const { return m_name; }
    // A colour text such as "#7F77DD", as the service keeps it.
    const std::optional<QString> &color() const { return m_color; }
    qint64 sort() const { return m_sort; }

    bool operator==(const TaskGroup &) const = default;

private:
    QVariant qmlColor() const { return toVariant(m_color); }
    qint64 m_id = 0;
    qint64 m_boardId = 0;
    QString m_name;
    std::optional<QString> m_color;
    qint64 m_sort = 0;
};

// One shared task board.
class TaskBoard
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QVariant color READ qmlColor CONSTANT)
    Q_PROPERTY(qint64 sort READ sort CONSTANT)
    Q_PROPERTY(QVariant openCount READ qmlOpenCount CONSTANT)
    Q_PROPERTY(QVariant doneCount READ qmlDoneCount CONSTANT)
    Q_PROPERTY(bool canManage READ canManage CONSTANT)
    Q_PROPERTY(QVariantList groups READ qmlGroups CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString name;
        QString domain;
        std::optional<QString> color;
        qint64 sort = 0;
        std::optional<qint64> openCount;
        std::optional<qint64> doneCount;
        bool canManage = false;
        QList<TaskGroup> groups;

        bool operator==(const Fields &) const = default;
    };
    struct Changes
    {
        std::optional<QList<TaskGroup>> groups;
    };

    TaskBoard() = default;
    explicit TaskBoard(Fields f) : m(std::move(f)) {}
    static TaskBoard parse(const QJsonObject &json);
    TaskBoard copyWith(const Changes &c) const;

    qint64 id() const { return m.id; }
    const QString &name() const { return m.name; }
    // The company domain that owns the board.
    const QString &domain() const { return m.domain; }
    const std::optional<QString> &color() const { return m.color; }
    qint64 sort() const { return m.sort; }
    const std::optional<qint64> &openCount() const { return m.openCount; }
    const std::optional<qint64> &doneCount() const { return m.doneCount; }
    bool canManage() const { return m.canManage; }
    const QList<TaskGroup> &groups() const { return m.groups; }
    const Fields &fields() const { return m; }

    bool operator==(const TaskBoard &) const = default;

private:
    QVariant qmlColor() const { return toVariant(m.color); }
    QVariant qmlOpenCount() const { return toVariant(m.openCount); }
    QVariant qmlDoneCount() const { return toVariant(m.doneCount); }
    QVariantList qmlGroups() const { return toVariantList(m.groups); }
    Fields m;
};

// One task. In QML, status is its wire name and priority its wire name or undefined.
class TodoItem
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant note READ qmlNote CONSTANT)
    Q_PROPERTY(QVariant dueAt READ qmlDueAt CONSTANT)
    Q_PROPERTY(QVariant startAt READ qmlStartAt CONSTANT)
    Q_PROPERTY(QVariant doneAt READ qmlDoneAt CONSTANT)
    Q_PROPERTY(qint64 sort READ sort CONSTANT)
    Q_PROPERTY(QVariant boardId READ qmlBoardId CONSTANT)
    Q_PROPERTY(QVariant groupId READ qmlGroupId CONSTANT)
    Q_PROPERTY(QString status READ qmlStatus CONSTANT)
    Q_PROPERTY(QVariant priority READ qmlPriority CONSTANT)
    Q_PROPERTY(QVariant assigneeEmail READ qmlAssigneeEmail CONSTANT)
    Q_PROPERTY(QVariant assigneeName READ qmlAssigneeName CONSTANT)
    Q_PROPERTY(bool assignedToMe READ assignedToMe CONSTANT)
    Q_PROPERTY(QVariantList assignees READ qmlAssignees CONSTANT)
    Q_PROPERTY(QVariant author READ qmlAuthor CONSTANT)
    Q_PROPERTY(qint64 updatesCount READ updatesCount CONSTANT)
    Q_PROPERTY(QVariantList checklist READ qmlChecklist CONSTANT)
    Q_PROPERTY(QVariantList attachments READ qmlAttachments CONSTANT)
    Q_PROPERTY(qint64 checklistDone READ checklistDone CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString title;
        std::optional<QString> note;
        std::optional<QDateTime> dueAt;
        std::optional<QDateTime> startAt;
        std::optional<QDateTime> doneAt;
        qint64 sort = 0;
        std::optional<qint64> boardId;
        std::optional<qint64> groupId;
        TaskStatus status = TaskStatus::todo;
        std::optional<TaskPriority> priority;
        std::optional<QString> assigneeEmail;
        std::optional<QString> assigneeName;
        bool assignedToMe = false;
        QList<TaskAssignee> assignees;
        std::optional<TaskAssignee> author;
        qint64 updatesCount = 0;
        QList<ChecklistItem> checklist;
        QList<TaskAttachment> attachments;

        bool operator==(const Fields &) const = default;
    };
    // copyWith (members in alphabetical order, as designated initialisers need):
    // a given value replaces its field; a clear flag empties its field and wins
    // over a value; given assignees also set assigneeEmail/assigneeName from
    // the first entry (none for an empty list).
    struct Changes
    {
        std::optional<QList<TaskAssignee>> assignees;
        std::optional<QList<ChecklistItem>> checklist;
        bool clearDone = false;
        bool clearDue = false;
        bool clearPriority = false;
        bool clearStart = false;
        std::optional<QDateTime> doneAt;
        std::optional<QDateTime> dueAt;
        std::optional<qint64> groupId;
        std::optional<TaskPriority> priority;
        std::optional<QDateTime> startAt;
        std::optional<TaskStatus> status;
        std::optional<qint64> updatesCount;
    };

    TodoItem();
    explicit TodoItem(Fields f) : m(std::make_shared<const Fields>(std::move(f))) {}
    static TodoItem parse(const QJsonObject &json);
    TodoItem copyWith(const Changes &c) const;

    qint64 id() const { return m->id; }
    const QString &title() const { return m->title; }
    const std::optional<QString> &note() const { return m->note; }
    const std::optional<QDateTime> &dueAt() const { return m->dueAt; }
    const std::optional<QDateTime> &startAt() const { return m->startAt; }
    // A set done time marks a finished task.
    const std::optional<QDateTime> &doneAt() const { return m->doneAt; }
    // Position within its group.
    qint64 sort() const { return m->sort; }
    // None for a personal task.
    const std::optional<qint64> &boardId() const { return m->boardId; }
    const std::optional<qint64> &groupId() const { return m->groupId; }
    TaskStatus status() const { return m->status; }
    const std::optional<TaskPriority> &priority() const { return m->priority; }
    // The first assignee, as the server summarises it.
    const std::optional<QString> &assigneeEmail() const { return m->assigneeEmail; }
    const std::optional<QString> &assigneeName() const { return m->assigneeName; }
    bool assignedToMe() const { return m->assignedToMe; }
    const QList<TaskAssignee> &assignees() const { return m->assignees; }
    // Who created the task.
    const std::optional<TaskAssignee> &author() const { return m->author; }
    qint64 updatesCount() const { return m->updatesCount; }
    const QList<ChecklistItem> &checklist() const { return m->checklist; }
    const QList<TaskAttachment> &attachments() const { return m->attachments; }
    // The number of checklist lines that are done.
    qint64 checklistDone() const;
    const Fields &fields() const { return *m; }

    /// Every field equal. Copies share their fields, so a copy compares equal at once.
    bool operator==(const TodoItem &other) const { return m == other.m || *m == *other.m; }

private:
    QVariant qmlNote() const { return toVariant(m->note); }
    QVariant qmlDueAt() const { return toVariant(m->dueAt); }
    QVariant qmlStartAt() const { return toVariant(m->startAt); }
    QVariant qmlDoneAt() const { return toVariant(m->doneAt); }
    QVariant qmlBoardId() const { return toVariant(m->boardId); }
    QVariant qmlGroupId() const { return toVariant(m->groupId); }
    QString qmlStatus() const { return wireName(m->status); }
    QVariant qmlPriority() const { return m->priority ? QVariant(wireName(*m->priority)) : QVariant(); }
    QVariant qmlAssigneeEmail() const { return toVariant(m->assigneeEmail); }
    QVariant qmlAssigneeName() const { return toVariant(m->assigneeName); }
    QVariantList qmlAssignees() const { return toVariantList(m->assignees); }
    QVariant qmlAuthor() const { return toVariant(m->author); }
    QVariantList qmlChecklist() const { return toVariantList(m->checklist); }
    QVariantList qmlAttachments() const { return toVariantList(m->attachments); }
    // Shared between copies: a task is copied into every list that shows it and into each
    // new list an edit publishes, and is compared whole whenever a list is shown again.
    std::shared_ptr<const Fields> m;
};

} // namespace sovra
