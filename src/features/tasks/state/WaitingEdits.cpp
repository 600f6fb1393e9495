#include "WaitingEdits.h"

namespace sovra {

namespace {

// The order in which begin, refused and answered visit the bits; each bit appears once, so each
// field is handled once per call.
constexpr WaitingEdits::Field kFields[] = {WaitingEdits::status, WaitingEdits::priority, WaitingEdits::due,
                                           WaitingEdits::start, WaitingEdits::group, WaitingEdits::assignees};

} // namespace

WaitingEdits::Fields WaitingEdits::fieldsOf(const TodoItem::Changes &c)
{
    Fields out = 0;
    // The status bit covers status and done time together, so a change that only clears the done
    // time still counts as a status edit.
    if (c.status || c.doneAt || c.clearDone)
        out |= status;
    if (c.priority || c.clearPriority)
        out |= priority;
    if (c.dueAt || c.clearDue)
        out |= due;
    if (c.startAt || c.clearStart)
        out |= start;
    // Group has no clear flag: only a set group id marks the field.
    if (c.groupId)
        out |= group;
    if (c.assignees)
        out |= assignees;
    return out;
}

WaitingEdits::Fields WaitingEdits::differing(const TodoItem &a, const TodoItem &b)
{
    Fields out = 0;
    // Mirrors fieldsOf: a differing done time alone marks the status bit.
    if (a.status() != b.status() || a.doneAt() != b.doneAt())
        out |= status;
    if (a.priority() != b.priority())
        out |= priority;
    if (a.dueAt() != b.dueAt())
        out |= due;
    if (a.startAt() != b.startAt())
        out |= start;
    if (a.groupId() != b.groupId())
        out |= group;
    if (a.assignees() != b.assignees())
        out |= assignees;
    return out;
}

TodoItem WaitingEdits::withFields(const TodoItem &task, const TodoItem &from, Fields fields)
{
    // No fields: the task as it is, without building an empty change.
    if (!fields)
        return task;
    TodoItem::Changes c;
    if (fields & status) {
        c.status = from.status();
        // When `from` has no done time, clearDone is set, so the result loses its done time rather
        // than keeping the one `task` had.
        setOrClear(from.doneAt(), c.doneAt, c.clearDone);
    }
    if (fields & priority)
        setOrClear(from.priority(), c.priority, c.clearPriority);
    if (fields & due)
        setOrClear(from.dueAt(), c.dueAt, c.clearDue);
    if (fields & start)
        setOrClear(from.startAt(), c.startAt, c.clearStart);
    if (fields & group)
        c.groupId = from.groupId(); // a task leaves its group only for another
    if (fields & assignees)
        c.assignees = from.assignees();
    return task.copyWith(c);
}

quint64 WaitingEdits::begin(qint64 taskId, Fields fields, const TodoItem &before)
{
    // Tickets start at 1 and only grow, so a larger ticket always means a later begin; answered
    // relies on this to rank answers.
    const quint64 ticket = ++m_next;
    m_edits.insert(ticket, Edit{taskId, fields});
    // An edit of no field is stored in m_edits but joins no chain.
    for (const Field f : kFields)
        if (fields & f)
            chain(taskId, f).append(Step{ticket, before});
    return ticket;
}

TodoItem WaitingEdits::refused(quint64 ticket, const TodoItem &shown)
{
    const Edit edit = m_edits.take(ticket);
    TodoItem out = shown;
    for (const Field f : kFields) {
        if (!(edit.fields & f))
            continue;
        QList<Step> &steps = chain(edit.taskId, f);
        const qsizetype at = indexOf(steps, ticket);
        if (at < 0)
            continue; // a later edit's answer decided the field
        // Example: ticket 1 sets priority medium to urgent, ticket 2 urgent to low; the chain is
        // [1 before medium, 2 before urgent]. Refusing 2, the last, shows urgent again. Refusing 1
        // first hands medium to step 2, so a later refusal of 2 shows medium.
        if (at == steps.size() - 1)
            out = withFields(out, steps[at].before, f);
        else
            steps[at + 1].before = steps[at].before; // the later edit goes back to what this one would have
        steps.removeAt(at);
    }
    tidy(edit.taskId);
    return out;
}

TodoItem WaitingEdits::answered(quint64 ticket, const TodoItem &shown, const TodoItem &answer)
{
    const Edit edit = m_edits.take(ticket);
    const qint64 id = answer.id();
    const auto newest = m_newestAnswer.constFind(id);
    // The answer is newest when none was recorded for the task or its ticket is larger; answers
    // for tickets 5 then 3 make 3 not newest.
    const bool isNewest = newest == m_newestAnswer.cend() || *newest < ticket;
    if (isNewest)
        m_newestAnswer.insert(id, ticket);
    // Fields in keep are copied from what is shown onto the answer; every other field comes from
    // the answer.
    Fields keep = 0;
    for (const Field f : kFields) {
        QList<Step> &steps = chain(id, f);
        if (!(edit.fields & f)) {
            // Another edit waits on the field, or a newer answer showed it already.
            if (!steps.isEmpty() || !isNewest)
                keep |= f;
            continue;
        }
        const qsizetype at = indexOf(steps, ticket);
        if (at < 0) {
            keep |= f; // a later edit's answer decided the field
            continue;
        }
        if (at < steps.size() - 1) {
            keep |= f; // a later edit of the field is shown; refused, it comes back to this answer
            // The answer, not the value before this edit, is now what the later edit's refusal
            // restores.
            steps[at + 1].before = answer;
        }
        // The earlier edits of the field that still wait no longer decide it.
        steps.erase(steps.begin(), steps.begin() + at + 1);
    }
    // chain() inserts a list for every field visited above, empty ones included; tidy erases them
    // and the task's entry once nothing waits.
    tidy(id);
    // Example: edits 1 and 2 both change priority; answer 1 keeps the shown priority of edit 2 and
    // takes its other fields from the answer.
    return withFields(answer, shown, keep);
}

qsizetype WaitingEdits::indexOf(const QList<Step> &steps, quint64 ticket)
{
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (steps[i].ticket == ticket)
            return i;
    return -1;
}

void WaitingEdits::tidy(qint64 taskId)
{
    const auto task = m_chains.find(taskId);
    if (task == m_chains.end())
        return;
    // Erasing through the returned iterator keeps the loop valid while removing entries.
    for (auto it = task->begin(); it != task->end();) {
        if (it->isEmpty())
            it = task->erase(it);
        else
            ++it;
    }
    if (task->isEmpty())
        m_chains.erase(task);
}

} // namespace sovra
