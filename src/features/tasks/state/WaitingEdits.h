// The single-field task edits that wait for the service's answer, field by field in the order
// they were shown: what a refusal takes back and what an answer may show.
//
// Two edits of one field may overlap (medium to urgent, then urgent to low before the first
// answer). A refused edit takes its field back only while it is the field's last edit still
// waiting; an earlier refusal changes what a later edit of the field goes back to instead. An
// answer shows its edit's fields unless a later edit of the field is shown meanwhile, and
// never takes back a field that another edit still waits on; an answer older than one shown
// for the task already brings nothing of the fields edited one by one except its own.
#pragma once

#include "core/api/models/TaskRecords.h"

#include <QHash>
#include <QList>

namespace sovra {

/// A field of a local change or of a PATCH body: the value when one is given, else the flag
/// that clears it.
template <typename T>
void setOrClear(const std::optional<T> &value, std::optional<T> &field, bool &clear)
{
    if (value)
        field = value;
    else
        clear = true;
}

class WaitingEdits {
public:
    /// The fields that single-field edits change, as bits.
    enum Field : quint8 {
        status = 1 << 0, // with the done time
        priority = 1 << 1,
        due = 1 << 2,
        start = 1 << 3,
        group = 1 << 4,
        assignees = 1 << 5,
    };
    using Fields = quint8;
    static constexpr Fields kAll = status | priority | due | start | group | assignees;

    /// The fields a local change sets.
    static Fields fieldsOf(const TodoItem::Changes &change);
    /// The fields in which two copies of a task differ.
    static Fields differing(const TodoItem &a, const TodoItem &b);
    /// `task` with its `fields` taken from `from`.
    static TodoItem withFields(const TodoItem &task, const TodoItem &from, Fields fields);

    /// An edit of `fields` of the task, shown as `before` until then, is shown now; its
    /// ticket. An edit of no field (the checklist, a file, the form) takes a ticket too, for
    /// the order of the answers.
    quint64 begin(qint64 taskId, Fields fields, const TodoItem &before = TodoItem());
    /// What the task shows once the edit was refused, from what it shows now.
    TodoItem refused(quint64 ticket, const TodoItem &shown);
    /// What the task shows with the edit's answer, from what it shows now.
    TodoItem answered(quint64 ticket, const TodoItem &shown, const TodoItem &answer);
private:
    struct Step {
        quint64 ticket = 0;
        /// What the field goes back to when this edit is refused while it is the last.
        TodoItem before;
    };
    struct Edit {
        qint64 taskId = 0;
        Fields fields = 0;
    };
    /// The edits of one field of one task that wait, in the order they were shown.
    QList<Step> &chain(qint64 taskId, Field field) { return m_chains[taskId][field]; }
    static qsizetype indexOf(const QList<Step> &steps, quint64 ticket);
    void tidy(qint64 taskId);

    QHash<qint64, QHash<quint8, QList<Step>>> m_chains;
    QHash<quint64, Edit> m_edits;
    /// Per task, the ticket of the newest answer shown.
    QHash<qint64, quint64> m_newestAnswer;
    quint64 m_next = 0;
};

} // namespace sovra
