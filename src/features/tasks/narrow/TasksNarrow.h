// What the tasks screen of narrow windows shows: the entry list (My work, the personal list,
// the boards with their open counts, New board for managers) with its load state
// (`TasksHomeModel`), and the personal list by effective status with each row's second line
// (`PersonalTasksModel`). Both are worked out in pure functions of the tasks state, the
// texts and the clock.
#pragma once

#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksModel.h"

#include "L.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class TasksEntry;

class TasksHomeModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shown shown READ shown NOTIFY shownChanged)
    /// The ApiError of the boards load while it is shown, else undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY shownChanged)
    Q_PROPERTY(sovra::KeyedListModelBase *entries READ entries CONSTANT)
    /// The user manages at least one domain.
    Q_PROPERTY(bool canManage READ canManage NOTIFY shownChanged)
public:
    /// Loading: the boards load with none known and no error; Failed: an error and no
    /// boards; List: otherwise (an error with boards known from before keeps the list).
    enum Shown { Loading, Failed, List };
    Q_ENUM(Shown)
    /// The kinds of entries.
    enum Entry { MyWork, Personal, BoardsHeader, Board, NewBoard };
    Q_ENUM(Entry)

    explicit TasksHomeModel(QObject *parent = nullptr);
    TasksHomeModel(state::Container *container, QObject *parent = nullptr);

    Shown shown() const { return m_shown; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    KeyedListModelBase *entries() const;
    bool canManage() const { return m_canManage; }

signals:
    void shownChanged();

private:
    void onState();

    state::Container *m_container = nullptr;
    Shown m_shown = Loading;
    std::optional<ApiError> m_error;
    bool m_canManage = false;
    KeyedListModel<TasksEntry> *m_entries = nullptr;
};

/// One entry of the narrow tasks home.
class TasksEntry {
    Q_GADGET
    QML_VALUE_TYPE(tasksEntry)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(sovra::TasksHomeModel::Entry kind READ kind CONSTANT)
    /// A board's name (empty for the fixed rows, whose titles are the view's texts).
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The open count as shown: "" for none or 0.
    Q_PROPERTY(QString count READ count CONSTANT)
    Q_PROPERTY(qint64 boardId READ boardId CONSTANT)
public:
    using Kind = TasksHomeModel::Entry;
    static constexpr Kind MyWork = TasksHomeModel::MyWork;
    static constexpr Kind Personal = TasksHomeModel::Personal;
    static constexpr Kind BoardsHeader = TasksHomeModel::BoardsHeader;
    static constexpr Kind Board = TasksHomeModel::Board;
    static constexpr Kind NewBoard = TasksHomeModel::NewBoard;

    TasksEntry() = default;
    TasksEntry(Kind kind, QString count = {}, qint64 boardId = 0, QString title = {});

    QString key() const;
    Kind kind() const { return m_kind; }
    QString title() const { return m_title; }
    QString count() const { return m_count; }
    qint64 boardId() const { return m_boardId; }
    bool operator==(const TasksEntry &) const = default;

private:
    Kind m_kind = MyWork;
    QString m_count;
    qint64 m_boardId = 0;
    QString m_title;
};

/// The entries in order: My work (only with boards) with the open tasks of My work (no done
/// time; none while it is not loaded), Personal with `personalOpen`, the boards' header and
/// one entry per board with its open count (only with boards), New board for a user who
/// manages a domain.
QList<TasksEntry> todosEntries(const TasksState &state);

/// A list page's board (QML `TaskListScreenModel`): the board of `boardId` while the state
/// lists it, and whether the user manages it.
class TaskListScreenModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// 0: no board.
    Q_PROPERTY(qint64 boardId READ boardId WRITE setBoardId NOTIFY boardChanged)
    /// The listed board (a TaskBoard), or undefined.
    Q_PROPERTY(QVariant board READ board NOTIFY boardChanged)
    Q_PROPERTY(bool listed READ listed NOTIFY boardChanged)
    Q_PROPERTY(bool manages READ manages NOTIFY boardChanged)
public:
    explicit TaskListScreenModel(QObject *parent = nullptr);
    TaskListScreenModel(state::Container *container, QObject *parent = nullptr);

    qint64 boardId() const { return m_boardId; }
    void setBoardId(qint64 id);
    QVariant board() const { return m_board ? QVariant::fromValue(*m_board) : QVariant(); }
    bool listed() const { return m_board.has_value(); }
    bool manages() const { return m_manages; }

signals:
    void boardChanged();

private:
    void onState(bool force = false);

    state::Container *m_container = nullptr;
    qint64 m_boardId = 0;
    std::optional<TaskBoard> m_board;
    bool m_manages = false;
};

/// What the second line of a task row says: the due date (after "Overdue · " when overdue)
/// and the trimmed note, joined by " · ".
struct TaskRowMeta {
    QString text;
    bool overdue = false;
    /// The row has a second line: a meta text, checklist entries, files or a priority.
    bool secondLine = false;
};
TaskRowMeta taskRowMeta(const TodoItem &task, const L &l, const TasksClock &clock);

/// One entry of the personal list: a status's header or a task.
class PersonalEntry {
    Q_GADGET
    QML_VALUE_TYPE(personalEntry)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(bool header READ header CONSTANT)
    /// The header's status, or the task's effective status.
    Q_PROPERTY(sovra::TasksModel::Status status READ status CONSTANT)
    /// The header's text: the status's label, " · " and the count.
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(sovra::TodoItem task READ task CONSTANT)
    Q_PROPERTY(QString meta READ meta CONSTANT)
    Q_PROPERTY(bool overdue READ overdue CONSTANT)
    Q_PROPERTY(bool secondLine READ secondLine CONSTANT)
    Q_PROPERTY(sovra::TasksModel::Priority priority READ priority CONSTANT)
public:
    PersonalEntry() = default;
    static PersonalEntry heading(TasksModel::Status status, QString text);
    static PersonalEntry row(const TodoItem &task, TasksModel::Status status, TaskRowMeta meta);

    QString key() const { return m_key; }
    bool header() const { return m_header; }
    TasksModel::Status status() const { return m_status; }
    QString text() const { return m_text; }
    TodoItem task() const { return m_task; }
    QString meta() const { return m_meta.text; }
    bool overdue() const { return m_meta.overdue; }
    bool secondLine() const { return m_meta.secondLine; }
    TasksModel::Priority priority() const { return TasksModel::priorityOf(m_task); }
    bool operator==(const PersonalEntry &o) const;

private:
    QString m_key;
    bool m_header = false;
    TasksModel::Status m_status = TasksModel::Todo;
    QString m_text;
    TodoItem m_task;
    TaskRowMeta m_meta;
};

/// For each status in the order todo, doing, stuck, done that a task of the list has, its
/// header and then its tasks in list order.
QList<PersonalEntry> personalEntries(const TaskRows &tasks, const L &l, const TasksClock &clock);

class PersonalTasksModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shown shown READ shown NOTIFY shownChanged)
    /// The ApiError of the failed load while it is shown, else undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY shownChanged)
    Q_PROPERTY(sovra::KeyedListModelBase *entries READ entries CONSTANT)
public:
    /// Loading: no list yet and no error, or an error while a load runs; Failed: no list, an
    /// error, no load; Empty: a list without tasks; List: otherwise.
    enum Shown { Loading, Failed, Empty, List };
    Q_ENUM(Shown)

    explicit PersonalTasksModel(QObject *parent = nullptr);
    PersonalTasksModel(state::Container *container, QObject *parent = nullptr);

    Shown shown() const { return m_shown; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    KeyedListModel<PersonalEntry> *entries() const { return m_entries; }

signals:
    void shownChanged();

private:
    void onState();

    state::Container *m_container = nullptr;
    Shown m_shown = Loading;
    std::optional<ApiError> m_error;
    TaskRows m_list;
    std::shared_ptr<const L> m_texts;
    KeyedListModel<PersonalEntry> *m_entries = nullptr;
};

} // namespace sovra
