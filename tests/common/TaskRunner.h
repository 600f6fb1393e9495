// Runs asynchronous client work to completion inside a test, on the event loop.
#pragma once

#include "core/errors/ApiError.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>

namespace sovra::testing {

/// The task's result, or its failure rethrown; fails after 20 s.
template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    runner();
    if (!done) {
        // A loop of its own (tests only) wakes as soon as the task ends.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("task did not finish");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> task)
{
    await([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

/// The ApiError the task fails with; throws when it succeeds or fails otherwise.
template<class T>
ApiError failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const ApiError &e) {
        return e;
    }
    throw std::runtime_error("expected an ApiError");
}

} // namespace sovra::testing
