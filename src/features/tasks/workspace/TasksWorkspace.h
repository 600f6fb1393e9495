// The wide tasks workspace's view model (QML `TasksWorkspaceModel`): which list is shown
// (the stored choice resolved against the tasks state), the rows of the navigation column,
// and what the shown list's header offers. The workspace keeps no state of its own: the
// choice lives in `taskWorkspaceViewProvider`, everything else in `todosProvider`.
#pragma once

#include "features/tasks/state/TasksModel.h"

#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

/// One row of the navigation column. `kind` is a `TasksWorkspaceModel::NavKind`.
class TaskNavRow {
    Q_GADGET
    QML_VALUE_TYPE(taskNavRow)
    Q_PROPERTY(int kind MEMBER kind)
    /// The board's name (board rows), or the failure's message (the error row).
    Q_PROPERTY(QString title MEMBER title)
    /// The count shown at the row's end; empty for none.
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(qint64 boardId MEMBER boardId)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    int kind = 0;
    QString title;
    QString count;
    qint64 boardId = 0;
    bool selected = false;

    bool operator==(const TaskNavRow &) const = default;
};

class TasksWorkspaceModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// A list can be shown; false while the first boards load runs and nothing is chosen.
    Q_PROPERTY(bool hasView READ hasView NOTIFY viewChanged)
    Q_PROPERTY(sovra::TasksModel::Kind kind READ kind NOTIFY viewChanged)
    Q_PROPERTY(qint64 boardId READ boardId NOTIFY viewChanged)
    /// Names the shown list ("mine", "personal", "board:<id>"; "" for none): the body is
    /// made anew whenever it changes.
    Q_PROPERTY(QString viewKey READ viewKey NOTIFY viewChanged)
    /// The navigation column's rows, keyed by what they stand for.
    Q_PROPERTY(sovra::KeyedListModelBase *navRows READ navRows CONSTANT)
    /// The shown board (a TaskBoard), or undefined when the list is not an existing board.
    Q_PROPERTY(QVariant board READ board NOTIFY headerChanged)
    /// The shown board's name; empty unless an existing board is shown.
    Q_PROPERTY(QString boardName READ boardName NOTIFY headerChanged)
    /// The header offers the board menu: an existing board the user may manage.
    Q_PROPERTY(bool managesBoard READ managesBoard NOTIFY headerChanged)

public:
    enum NavKind { MyWork, Personal, Caption, Board, NewBoard, Error };
    Q_ENUM(NavKind)

    explicit TasksWorkspaceModel(QObject *parent = nullptr);
    TasksWorkspaceModel(state::Container *container, QObject *parent = nullptr);

    /// The list shown for the stored choice:
    /// 1. My work or the personal list when chosen, whatever the state;
    /// 2. a chosen board while the state knows it;
    /// 3. none while the boards load and none is known;
    /// 4. else My work when there are boards, else the personal list.
    static std::optional<TasksView> resolve(const std::optional<TasksView> &selection, const TasksState &state);
    /// The rows of the navigation column for the state and the shown list.
    static QList<TaskNavRow> navRowsOf(const TasksState &state, const std::optional<TasksView> &shown);
    /// "mine", "personal", "board:<id>", or "" for none.
    static QString keyOf(const std::optional<TasksView> &view);

    bool hasView() const { return m_view.has_value(); }
    TasksModel::Kind kind() const;
    qint64 boardId() const { return m_view && m_view->boardId ? *m_view->boardId : 0; }
    QString viewKey() const { return keyOf(m_view); }
    KeyedListModel<TaskNavRow> *navRows() const { return m_navRows; }
    QVariant board() const { return m_board ? QVariant::fromValue(*m_board) : QVariant(); }
    QString boardName() const { return m_board ? m_board->name() : QString(); }
    bool managesBoard() const { return m_managesBoard; }

    /// Chooses the list to show (a nav row's tap).
    Q_INVOKABLE void select(sovra::TasksModel::Kind kind, qint64 boardId = 0);
    /// Forgets the choice, so that the default list shows (after the shown board was deleted).
    Q_INVOKABLE void clearSelection();
    /// Reloads the shown list and the boards side by side, waiting for neither.
    Q_INVOKABLE void refresh();

signals:
    void viewChanged();
    void headerChanged();

private:
    void update();

    state::Container *m_container = nullptr;
    KeyedListModel<TaskNavRow> *m_navRows = nullptr;
    std::optional<TasksView> m_view;
    std::optional<TaskBoard> m_board;
    bool m_managesBoard = false;
    /// The session the shown list belongs to: a boards reload of the same session keeps
    /// the personal list on show instead of the skeleton.
    qint64 m_sessionKey = -1;
};

} // namespace sovra
