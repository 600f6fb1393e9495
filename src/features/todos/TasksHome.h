// What the tasks home views show besides the lists' own view models: the number of open
// tasks in My work, and the list chosen in the wide workspace (kept in
// `taskWorkspaceViewProvider`, so a change of identity clears it).
#pragma once

#include "TasksModel.h"

#include "core/state/ViewModel.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class TasksHome : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The open tasks of My work (no done time, status not done); undefined until My work
    /// has loaded.
    Q_PROPERTY(QVariant myWorkOpen READ myWorkOpen NOTIFY countsChanged)
    /// The list chosen in the workspace: false until one is chosen.
    Q_PROPERTY(bool hasChoice READ hasChoice NOTIFY choiceChanged)
    Q_PROPERTY(sovra::TasksModel::Kind chosenKind READ chosenKind NOTIFY choiceChanged)
    Q_PROPERTY(qint64 chosenBoardId READ chosenBoardId NOTIFY choiceChanged)
    /// The chosen board's name; empty when no board is chosen or the board is gone.
    Q_PROPERTY(QString chosenBoardName READ chosenBoardName NOTIFY choiceChanged)
public:
    explicit TasksHome(QObject *parent = nullptr);
    TasksHome(state::Container *container, QObject *parent = nullptr);

    QVariant myWorkOpen() const { return m_myWorkOpen ? QVariant(*m_myWorkOpen) : QVariant(); }
    bool hasChoice() const { return m_choice.has_value(); }
    TasksModel::Kind chosenKind() const;
    qint64 chosenBoardId() const { return m_choice && m_choice->boardId ? *m_choice->boardId : 0; }
    QString chosenBoardName() const { return m_chosenBoardName; }

    /// Chooses the list the workspace shows.
    Q_INVOKABLE void choose(sovra::TasksModel::Kind kind, qint64 boardId = 0);

signals:
    void countsChanged();
    void choiceChanged();

private:
    void onTasks();
    void onChoice();

    state::Container *m_container = nullptr;
    std::optional<qint64> m_myWorkOpen;
    std::optional<TasksView> m_choice;
    QString m_chosenBoardName;
};

/// The tasks of the list that are open: no done time and a status other than done.
qint64 openTaskCount(const QList<TodoItem> &tasks);

} // namespace sovra
