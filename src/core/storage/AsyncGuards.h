// Two small tools for asynchronous operations on the interface thread:
// SerialQueue runs operations one at a time in the order they were asked, and
// withTimeout gives up waiting for a task after a time limit.
#pragma once

#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace sovra {

/// Operations that `co_await queue.turn()` run one after another, first come first
/// served; the turn ends when the returned Turn goes out of scope.
class SerialQueue {
public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(SerialQueue *queue) : m_queue(queue) {}
        Turn(Turn &&o) noexcept : m_queue(std::exchange(o.m_queue, nullptr)) {}
        Turn &operator=(Turn &&o) noexcept
        {
            end();
            m_queue = std::exchange(o.m_queue, nullptr);
            return *this;
        }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { end(); }
        void end()
        {
            if (auto *q = std::exchange(m_queue, nullptr))
                q->handOver();
        }

    private:
        SerialQueue *m_queue = nullptr;
    };

    struct Awaiter {
        SerialQueue *queue;
        bool await_ready() noexcept
        {
            if (queue->m_busy)
                return false;
            queue->m_busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { queue->m_waiting.push_back(h); }
        Turn await_resume() noexcept { return Turn(queue); }
    };

    Awaiter turn() { return Awaiter{this}; }
    bool busy() const { return m_busy; }
    int waiting() const { return int(m_waiting.size()); }

private:
    void handOver()
    {
        if (m_waiting.empty()) {
            m_busy = false;
            return;
        }
        // The queue stays busy: the turn passes straight to the next waiter, resumed from
        // the event loop so that a long queue never nests resumptions.
        const std::coroutine_handle<> next = m_waiting.front();
        m_waiting.pop_front();
        QMetaObject::invokeMethod(&m_context, [next]() { next.resume(); }, Qt::QueuedConnection);
    }

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
    QObject m_context;
};

namespace detail {

struct Unit {};

template<class T>
struct Race {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    QTimer timer;

    void wake()
    {
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }
};

template<class T>
QCoro::Task<void> runRace(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        race->value.emplace(co_await std::move(task));
    } catch (...) {
        race->error = std::current_exception();
    }
    if (race->timedOut)
        co_return; // nobody waits any more
    race->done = true;
    race->timer.stop();
    race->wake();
}

inline QCoro::Task<Unit> asUnit(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return Unit{};
}

template<class T>
struct RaceAwaiter {
    Race<T> *race;
    bool await_ready() const noexcept { return race->done; }
    void await_suspend(std::coroutine_handle<> h) { race->waiter = h; }
    void await_resume() const noexcept {}
};

} // namespace detail

/// The task's result, or none when it has not finished within `limit`. A failure of
/// the task is rethrown. The task itself goes on after a time-out; its late result is
/// dropped.
template<class T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<detail::Race<T>>();
    detail::runRace<T>(std::move(task), race);
    if (!race->done) {
        race->timer.setSingleShot(true);
        QObject::connect(&race->timer, &QTimer::timeout, &race->timer, [r = race.get()]() {
            if (r->done)
                return;
            r->timedOut = true;
            r->wake();
        });
        race->timer.start(limit);
        co_await detail::RaceAwaiter<T>{race.get()};
    }
    if (race->timedOut)
        co_return std::nullopt;
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(race->value);
}

/// withTimeout for a task without a result: true when it finished in time.
inline QCoro::Task<bool> withTimeout(QCoro::Task<void> task, std::chrono::milliseconds limit)
{
    const std::optional<detail::Unit> done = co_await withTimeout<detail::Unit>(detail::asUnit(std::move(task)), limit);
    co_return done.has_value();
}

} // namespace sovra
