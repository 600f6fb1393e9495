// What a shared board's body shows and what its controls do: the state of `TaskBoardView`
// (skeleton, content, a failed load, a vanished board) worked out from the tasks state, the
// board mode as a view model, the colour a new group takes, and the board and group actions
// of the board menu, the group menus and the add field.
#pragma once

#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksModel.h"

#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The colour a new group of `board` takes: the first palette colour (in palette order) that
/// none of the board's groups uses, compared without letter case; with all eight taken, the
/// palette entry at (number of groups) modulo 8.
QString newTaskGroupColor(const TaskBoard &board);

/// What the body of one board shows.
enum class TaskBoardShown {
    /// Boards loading, the list being fetched, or no answer yet.
    loading,
    /// The board and its loaded list.
    content,
    /// The list's first load failed (the list's error).
    listFailed,
    /// The boards failed to load and none are known (the boards' error).
    boardsFailed,
    /// The boards are loaded and this one is not among them.
    vanished,
};
TaskBoardShown taskBoardShown(const TasksState &state, qint64 boardId);

/// The board mode (QML `TaskBoardModeModel`): the global table/kanban choice, kept in the
/// preferences.
class TaskBoardModeModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
public:
    enum Mode { Table, Kanban };
    Q_ENUM(Mode)

    explicit TaskBoardModeModel(QObject *parent = nullptr);
    TaskBoardModeModel(state::Container *container, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    /// Shows the mode at once for every board and stores it.
    void setMode(Mode mode);

signals:
    void modeChanged();

private:
    void onMode();
    state::Container *m_container = nullptr;
    Mode m_mode = Table;
};

/// The body of one board (QML `TaskBoardModel`): which state shows, the board, whether the
/// user manages it, and the board mode. Once made by QML, and after every change of
/// `boardId`, it loads the board's list in the next turn of the event loop.
class TaskBoardModel : public sovra::state::ViewModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(qint64 boardId READ boardId WRITE setBoardId NOTIFY boardIdChanged)
    Q_PROPERTY(Shown shown READ shown NOTIFY shownChanged)
    /// The ApiError shown by ListFailed and BoardsFailed, else undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY shownChanged)
    /// The TaskBoard, or undefined when it is not among the loaded boards.
    Q_PROPERTY(QVariant board READ board NOTIFY boardChanged)
    Q_PROPERTY(bool manage READ manage NOTIFY boardChanged)
    Q_PROPERTY(sovra::TaskBoardModeModel::Mode mode READ mode NOTIFY modeChanged)
public:
    enum Shown { Loading, Content, ListFailed, BoardsFailed, Vanished };
    Q_ENUM(Shown)

    explicit TaskBoardModel(QObject *parent = nullptr);
    TaskBoardModel(state::Container *container, QObject *parent = nullptr);

    qint64 boardId() const { return m_boardId; }
    void setBoardId(qint64 id);
    Shown shown() const { return m_shown; }
    QVariant error() const;
    QVariant board() const;
    bool manage() const { return m_manage; }
    TaskBoardModeModel::Mode mode() const { return m_mode; }

    /// Loads (or reloads) the board's list; resolves when it has ended, whatever its result.
    Q_INVOKABLE QCoro::QmlTask load();
    /// The retry of the failed state: the list, or the boards.
    Q_INVOKABLE QCoro::QmlTask retry();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void boardIdChanged();
    void shownChanged();
    void boardChanged();
    void modeChanged();

private:
    void onState();
    void scheduleLoad();
    QCoro::QmlTask run(std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op);

    state::Container *m_container = nullptr;
    bool m_complete = false;
    qint64 m_boardId = 0;
    Shown m_shown = Loading;
    std::optional<ApiError> m_error;
    std::optional<TaskBoard> m_board;
    bool m_manage = false;
    TaskBoardModeModel::Mode m_mode = TaskBoardModeModel::Table;
};

/// The board and group actions of the board controls (QML `TaskBoardActionsModel`), each an
/// action resolving to an ActionResult, and the add field's creation with its busy flag.
class TaskBoardActionsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// A task of `addTask` is being created.
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)
public:
    explicit TaskBoardActionsModel(QObject *parent = nullptr);
    TaskBoardActionsModel(state::Container *container, QObject *parent = nullptr);

    bool adding() const { return m_adding; }

    /// The title as it is created: without white space at either end.
    Q_INVOKABLE static QString titleOf(const QString &text) { return text.trimmed(); }
    /// Creates a task of `text` (trimmed) on the board, in `groupId` (undefined: none), with
    /// `status`. A blank title, or an add already under way, creates nothing and resolves at
    /// once as not ok without error. Value: the created task.
    Q_INVOKABLE QCoro::QmlTask addTask(const QString &text, qint64 boardId, const QVariant &groupId,
                                       sovra::TasksModel::Status status);
    Q_INVOKABLE QCoro::QmlTask renameBoard(const sovra::TaskBoard &board, const QString &name);
    Q_INVOKABLE QCoro::QmlTask deleteBoard(const sovra::TaskBoard &board);
    /// Adds a group named `name` in the colour `newTaskGroupColor` gives for the board as it
    /// is loaded now (the board given when it is not loaded). Value: the created group.
    Q_INVOKABLE QCoro::QmlTask addGroup(const sovra::TaskBoard &board, const QString &name);
    Q_INVOKABLE QCoro::QmlTask renameGroup(const sovra::TaskGroup &group, const QString &name);
    Q_INVOKABLE QCoro::QmlTask recolorGroup(const sovra::TaskGroup &group, const QString &color);
    Q_INVOKABLE QCoro::QmlTask deleteGroup(const sovra::TaskGroup &group);

signals:
    void addingChanged();

private:
    QCoro::QmlTask run(std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op);

    state::Container *m_container = nullptr;
    bool m_adding = false;
};

} // namespace sovra
