#include "ActionResult.h"

#include "L.h"

#include <QPointer>

namespace sovra {

QCoro::Task<ActionResult> settle(QCoro::Task<void> task, std::shared_ptr<const L> texts)
{
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return error ? ActionResult::failure(toApiError(error, *texts)) : ActionResult::success();
}

QCoro::QmlTask toQmlTask(QCoro::Task<ActionResult> task)
{
    return QCoro::QmlTask(std::move(task));
}

namespace {

/// Ends a QML answer without calling its callback (the task's follow-up only calls it with a
/// value; this failure goes nowhere).
struct OwnerGone : std::exception {};

} // namespace

QCoro::QmlTask toQmlTask(QCoro::Task<ActionResult> task, const QObject *owner)
{
    return QCoro::QmlTask([](QCoro::Task<ActionResult> task, QPointer<const QObject> owner) -> QCoro::Task<QVariant> {
        ActionResult result = co_await std::move(task);
        if (!owner)
            throw OwnerGone();
        co_return QVariant::fromValue(std::move(result));
    }(std::move(task), owner));
}

} // namespace sovra
