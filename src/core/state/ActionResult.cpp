#include "ActionResult.h"

#include "L.h"

namespace sovra {

namespace {
ActionResult failureOf(std::exception_ptr error, const std::shared_ptr<const L> &texts)
{
    if (texts)
        return ActionResult::failure(toApiError(error, *texts));
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return ActionResult::failure(e);
    } catch (...) {
        return ActionResult::failure(ApiError(ApiErrorKind::unknown, QString()));
    }
}
} // namespace

QCoro::Task<ActionResult> settle(QCoro::Task<void> task, std::shared_ptr<const L> texts)
{
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return error ? failureOf(error, texts) : ActionResult::success();
}

QCoro::Task<ActionResult> settleValue(QCoro::Task<QVariant> task, std::shared_ptr<const L> texts)
{
    std::exception_ptr error;
    QVariant value;
    try {
        value = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return error ? failureOf(error, texts) : ActionResult::success(std::move(value));
}

QCoro::QmlTask toQmlTask(QCoro::Task<ActionResult> task)
{
    return QCoro::QmlTask(std::move(task));
}

} // namespace sovra
