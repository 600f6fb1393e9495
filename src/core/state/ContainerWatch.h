// The container's template definitions: what a build takes of what it watches (watch,
// select, the identity it follows), how each holder kind builds its value, and how a
// reader takes an asynchronous value (`currentValue`). Included at the end of Container.h;
// users include Container.h.
#pragma once

#include "core/state/Container.h"

namespace sovra::state {

namespace detail {
/// What a build may take of a watched value: an asynchronous value only as far as it is
/// held for the current identity (see `currentValue`); any other value as it is.
template<class V>
V currentFor(Container &, V value)
{
    return value;
}
template<class T>
AsyncValue<T> currentFor(Container &container, AsyncValue<T> value)
{
    if (!value.heldFor.isCurrent(container))
        return AsyncValue<T>::loading();
    return value;
}

template<class V>
std::optional<qint64> identityKeyOf(const V &value)
{
    if constexpr (std::is_integral_v<V>)
        return static_cast<qint64>(value);
    else
        return std::nullopt;
}
} // namespace detail

template<class P>
auto Ref::watch(const P &provider) const
{
    ElementBase &source = m_container->element(provider);
    auto &typed = static_cast<typename P::Element &>(source);
    auto value = typed.get(); // copy: the holder may change later
    m_scope->element->addDependency(&source, {});
    follows(provider, source, detail::identityKeyOf(value));
    return detail::currentFor(*m_container, std::move(value));
}

template<class P, class F>
auto Ref::select(const P &provider, F projection) const
{
    ElementBase &source = m_container->element(provider);
    auto &typed = static_cast<typename P::Element &>(source);
    using R = std::decay_t<decltype(projection(typed.get()))>;
    auto last = std::make_shared<R>(projection(typed.get()));
    m_scope->element->addDependency(&source, [&typed, projection, last]() {
        if (!typed.hasValue())
            return true;
        R now = projection(typed.get());
        if (now == *last)
            return false;
        *last = std::move(now);
        return true;
    });
    follows(provider, source, detail::identityKeyOf(typed.get()));
    return *last;
}

template<class P>
auto Ref::read(const P &provider) const
{
    return m_container->read(provider);
}

template<class P>
auto Ref::notifier(const P &provider) const
{
    return m_container->notifier(provider);
}

template<class T>
std::optional<qint64> Provider<T>::identityKey(Container &container) const
{
    if (!this->isIdentity())
        return std::nullopt;
    return detail::identityKeyOf(container.read(*this));
}

template<class T>
void Provider<T>::Element::build(const Ref &ref)
{
    const auto *ov = this->container().template overrideFor<Build>(m_p);
    this->setValue((ov ? *ov : m_p.buildFunction())(ref));
}

namespace detail {
template<class T, class E>
QCoro::Task<void> completeFuture(QCoro::Task<T> task, std::weak_ptr<BuildScope> token, E *element)
{
    std::optional<T> result;
    std::exception_ptr error;
    try {
        result = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    auto scope = token.lock();
    if (!scope || !scope->alive)
        co_return; // the build this answer belongs to is gone
    // The identity of this build; the held data (kept by a failure) is of the same one.
    AsyncValue<T> next = result ? AsyncValue<T>::data(std::move(*result))
                                // a task that fails before its first wait ends here while its build still runs: read what is held, build nothing
                                : AsyncValue<T>::failure(error, element->held() ? element->held()->value : std::nullopt);
    next.heldFor = scope->identity;
    element->setValue(std::move(next));
}
} // namespace detail

template<class T>
void FutureProvider<T>::Element::build(const Ref &ref)
{
    std::optional<AsyncValue<T>> before = std::move(this->m_value);
    // Held while the build runs up to its first wait (a cycle back to this holder reads it).
    this->m_value = AsyncValue<T>::loading(before ? before->value : std::nullopt);
    if (before)
        this->m_value->heldFor = before->heldFor;
    const auto *ov = this->container().template overrideFor<Build>(m_p);
    QCoro::Task<T> task = (ov ? *ov : m_p.buildFunction())(ref);
    // The build has watched what it follows: a build for another identity holds nothing of
    // the previous one, and its readers hear of that now rather than at its answer.
    const HeldIdentity &identity = ref.identity();
    const bool otherIdentity = before && before->heldFor != identity;
    if (otherIdentity)
        this->m_value->value.reset();
    this->m_value->heldFor = identity;
    if (otherIdentity)
        this->notifyChanged();
    detail::completeFuture<T>(std::move(task), ref.token(), this);
}

/// How a reader takes an asynchronous holder's value.
enum class Reading {
    /// Builds the holder when it is not built or is stale (as `Container::read`).
    build,
    /// Takes only what is held now, built and not stale; builds nothing.
    heldOnly,
};

namespace detail {
template<class P>
auto currentOf(Container &container, const P &provider, Reading how)
{
    using V = std::decay_t<decltype(container.read(provider))>;
    if (how == Reading::heldOnly) {
        if (!container.exists(provider))
            return V::loading();
        auto &e = static_cast<typename P::Element &>(container.element(provider));
        if (!e.isBuilt() || !e.held())
            return V::loading();
    }
    return currentFor(container, container.read(provider));
}
} // namespace detail

/// What a reader may take of an asynchronous holder now: its value and failure only when
/// they are held for the identity that is current; while the held value belongs to
/// another identity (its rebuild not yet run), or nothing is held, loading without data.
/// Every reader of a held value goes through this.
template<class T>
AsyncValue<T> currentValue(Container &container, const FutureProvider<T> &provider, Reading how = Reading::build)
{
    return detail::currentOf(container, provider, how);
}
/// The same for a controller holder whose state is an `AsyncValue`.
template<class C>
    requires AsyncState<typename C::State>
typename C::State currentValue(Container &container, const NotifierProvider<C> &provider, Reading how = Reading::build)
{
    return detail::currentOf(container, provider, how);
}

template<class C>
void NotifierProvider<C>::Element::build(const Ref &ref)
{
    const auto *ov = this->container().template overrideFor<Build>(m_p);
    auto controller = (ov ? *ov : m_p.buildFunction())(ref);
    m_controller = controller;
    C *raw = controller.get();
    // An asynchronous state carries the identity of the build it belongs to.
    const auto stamped = [token = ref.token()](State s) {
        if constexpr (AsyncState<State>) {
            if (const auto scope = token.lock())
                s.heldFor = scope->identity;
        }
        return s;
    };
    controller->setOnChange([this, raw, stamped](const State &s) {
        if (m_controller.get() == raw)
            this->setValue(stamped(s));
    });
    // The controller lives exactly as long as this build.
    ref.onDispose([this, raw]() {
        raw->setOnChange({});
        if (m_controller.get() == raw)
            m_controller.reset();
    });
    this->setValue(stamped(controller->state()));
}

} // namespace sovra::state
