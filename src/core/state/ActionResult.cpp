#include "ActionResult.h"

#include "L.h"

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

} // namespace sovra
