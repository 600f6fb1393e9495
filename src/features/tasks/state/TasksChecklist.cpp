// The tasks controller's checklist and attachment edits. The checklist's show at once and
// are taken back when the service refuses them; an attachment shows with the service's answer.
#include "TasksController.h"

#include "L.h"
#include "core/networking/RequestBody.h"

namespace sovra {

QCoro::Task<void> TasksController::addChecklistItem(qint64 taskId, QString title)
{
    // The counter lives in the shared TasksLife and counts down on each use, so two pending
    // additions never share an id.
    const qint64 tempId = m_life->nextTempId--;
    const ChecklistItem temp(tempId, title, false, 0);
    // `_mutate` changes nothing when the task is in no list and not in `loose`; the request is
    // still sent.
    _mutate(taskId, [&temp](const TodoItem &t) {
        TodoItem::Changes c;
        c.checklist = t.checklist() + QList<ChecklistItem>{temp};
        return t.copyWith(c);
    });
    // On a refusal, only the entry with the temporary id is removed, so items added or changed
    // meanwhile stay.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, title] { return api->addChecklistItem(taskId, title); },
        [tempId](const TodoItem &t) {
            QList<ChecklistItem> list = t.checklist();
            list.removeIf([tempId](const ChecklistItem &i) { return i.id() == tempId; });
            TodoItem::Changes c;
            c.checklist = std::move(list);
            return t.copyWith(c);
        });
}

QCoro::Task<void> TasksController::toggleChecklistItem(qint64 taskId, ChecklistItem item)
{
    const qint64 itemId = item.id();
    // Every entry with the item's id has its done flag flipped from the shown copy; title and sort
    // stay.
    _mutate(taskId, [itemId](const TodoItem &t) {
        QList<ChecklistItem> list = t.checklist();
        for (ChecklistItem &entry : list)
            if (entry.id() == itemId)
                entry = ChecklistItem(entry.id(), entry.title(), !entry.isDone(), entry.sort());
        TodoItem::Changes c;
        c.checklist = std::move(list);
        return t.copyWith(c);
    });
    // The request asks for the opposite of the given item's flag, and the undo puts the given item
    // back whole. For example, given not done: shown done, asked done, refused, then not done
    // again.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, itemId, done = !item.isDone()] { return api->updateChecklistItem(taskId, itemId, done); },
        [item](const TodoItem &t) {
            QList<ChecklistItem> list = t.checklist();
            for (ChecklistItem &entry : list)
                if (entry.id() == item.id())
                    entry = item;
            TodoItem::Changes c;
            c.checklist = std::move(list);
            return t.copyWith(c);
        });
}

QCoro::Task<void> TasksController::removeChecklistItem(qint64 taskId, ChecklistItem item)
{
    const qint64 itemId = item.id();
    _mutate(taskId, [itemId](const TodoItem &t) {
        QList<ChecklistItem> list = t.checklist();
        list.removeIf([itemId](const ChecklistItem &i) { return i.id() == itemId; });
        TodoItem::Changes c;
        c.checklist = std::move(list);
        return t.copyWith(c);
    });
    // Back at the end of the checklist, unless it is there again by now.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, itemId] { return api->removeChecklistItem(taskId, itemId); },
        [item](const TodoItem &t) {
            for (const ChecklistItem &entry : t.checklist())
                if (entry.id() == item.id())
                    return t;
            TodoItem::Changes c;
            c.checklist = t.checklist() + QList<ChecklistItem>{item};
            return t.copyWith(c);
        });
}

// ---- attachments ---------------------------------------------------------------------------

QCoro::Task<void> TasksController::uploadAttachment(qint64 taskId, QString path, QString fileName)
{
    // The file is read into the form before anything is sent. A file that cannot be read fails
    // with the unreadable-attachment text and changes nothing.
    MultipartForm form;
    if (!form.addFileFromPath(QStringLiteral("file"), fileName, path))
        throw ApiError(ApiErrorKind::unknown, _texts()->taskAttachmentUnreadable());
    // No undo is given, because nothing was shown before the answer.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, form = std::move(form)] { return api->uploadTaskAttachment(taskId, form); }, {});
}

QCoro::Task<void> TasksController::removeAttachment(qint64 taskId, qint64 attachmentId)
{
    // The removal likewise waits for the service, with nothing to take back.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, attachmentId] { return api->removeAttachment(taskId, attachmentId); }, {});
}

} // namespace sovra
