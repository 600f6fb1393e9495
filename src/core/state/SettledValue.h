// Waiting for an asynchronous holder from a coroutine: its data once it has settled, or
// its failure rethrown.
#pragma once

#include "core/state/Container.h"

#include <QPointer>

#include <coroutine>
#include <memory>

namespace sovra::state {

namespace detail {

/// Suspends until the holder's value changes next; resumed from the event loop, so that
/// the coroutine never runs inside the container's notification.
template<class T>
struct NextChange {
    Container &container;
    const FutureProvider<T> &provider;
    Subscription subscription;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        QPointer<Container> guard(&container);
        auto fired = std::make_shared<bool>(false);
        subscription = container.listen(provider, [guard, h, fired]() {
            if (*fired || !guard)
                return;
            *fired = true;
            QMetaObject::invokeMethod(guard, [h]() { h.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() { subscription.reset(); }
};

} // namespace detail

/// The holder's data once it is not loading any more; its failure is rethrown. A holder
/// that is rebuilt meanwhile is waited for again.
template<class T>
QCoro::Task<T> settledValue(Container &container, const FutureProvider<T> &provider)
{
    for (;;) {
        // Rebuilds that a change of a watched holder scheduled run first, so that a value
        // of the previous identity is not taken for the current one.
        container.flush();
        const AsyncValue<T> value = currentValue(container, provider);
        if (!value.isLoading) {
            if (value.hasError())
                std::rethrow_exception(value.error);
            if (value.hasValue())
                co_return *value.value;
        }
        co_await detail::NextChange<T>{container, provider, {}};
    }
}

} // namespace sovra::state
