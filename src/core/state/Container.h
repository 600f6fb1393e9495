// The application-wide container of named state holders.
//
// A holder (a "provider") is a static definition: a name and a function that builds
// its value. The container creates each holder's value on first use, records which
// holders it watches, rebuilds it when one of them changes (disposing the old build
// with its timers), and tells its listeners. See docs/architecture.md.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace sovra::state {

class Container;
class ElementBase;
class Ref;

/// Options of a holder.
struct ProviderOptions {
    /// Dispose the value once nothing watches or listens to it any more.
    bool autoDispose = false;
    /// The holder's value (a whole number) names whose session it is. A build that watches
    /// it, directly or through the holders it watches, holds its value for that identity.
    bool identity = false;
};

class ProviderBase {
public:
    ProviderBase(QString name, ProviderOptions options) : m_name(std::move(name)), m_options(options) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    const QString &name() const { return m_name; }
    bool autoDispose() const { return m_options.autoDispose; }
    bool isIdentity() const { return m_options.identity; }
    /// The identity this holder names now in `container` (an identity holder only).
    virtual std::optional<qint64> identityKey(Container &container) const
    {
        Q_UNUSED(container);
        return std::nullopt;
    }
    virtual std::unique_ptr<ElementBase> createElement(Container &container) const = 0;

private:
    QString m_name;
    ProviderOptions m_options;
};

/// Whose a value is: the identity holders its build watched (directly or through the
/// holders it watched), each with the identity it named then. Empty for a value that
/// belongs to no account.
class HeldIdentity {
public:
    void add(const ProviderBase *source, qint64 key);
    void merge(const HeldIdentity &other);
    bool empty() const { return m_keys.empty(); }
    /// The value follows what the identity holder `source` names.
    bool follows(const ProviderBase &source) const;
    /// Every identity holder still names what it named for this value.
    bool isCurrent(Container &container) const;
    bool operator==(const HeldIdentity &other) const = default;

private:
    std::vector<std::pair<const ProviderBase *, qint64>> m_keys;
};

/// What one build of a holder owns: disposers, a QObject that parents its timers,
/// the liveness flag that asynchronous completions check, and the identity it follows.
struct BuildScope {
    ElementBase *element = nullptr;
    bool alive = true;
    std::vector<std::function<void()>> disposers;
    std::unique_ptr<QObject> qobject;
    HeldIdentity identity;
};

/// The handle a holder's build function receives. Cheap to copy; coroutine builds
/// must take it by value. Once the build is disposed, `mounted()` is false and
/// watch/read must not be called any more.
class Ref {
public:
    explicit Ref(std::shared_ptr<BuildScope> scope, Container *container)
        : m_scope(std::move(scope)), m_container(container) {}

    template<class P> auto watch(const P &provider) const;
    /// Watches only a projection of the holder: this build is redone only when the
    /// projection changes.
    template<class P, class F> auto select(const P &provider, F projection) const;
    template<class P> auto read(const P &provider) const;
    template<class P> auto notifier(const P &provider) const;

    void onDispose(std::function<void()> fn) const;
    /// Marks this holder stale; it is rebuilt when next used or at once when watched.
    void invalidateSelf() const;
    bool mounted() const { return m_scope && m_scope->alive; }
    /// A QObject that lives exactly as long as this build: parent timers and
    /// connections to it.
    QObject *scope() const;
    /// A weak liveness token for asynchronous work that may outlive the build.
    std::weak_ptr<BuildScope> token() const { return m_scope; }
    Container &container() const { return *m_container; }
    /// The identity this build follows, as far as it has watched so far.
    const HeldIdentity &identity() const { return m_scope->identity; }

private:
    friend class Container;
    /// Records what watching `source` makes this build follow.
    void follows(const ProviderBase &provider, ElementBase &source, std::optional<qint64> key) const;
    std::shared_ptr<BuildScope> m_scope;
    Container *m_container;
};

// ---------------------------------------------------------------------------
// Elements: the live value of a holder inside one container.

class ElementBase {
public:
    ElementBase(Container &container, const ProviderBase &provider) : m_container(container), m_provider(provider) {}
    virtual ~ElementBase();

    const ProviderBase &provider() const { return m_provider; }
    Container &container() const { return m_container; }
    bool isBuilt() const { return m_built && !m_dirty; }

    void ensureBuilt();
    void markDirty();
    void dispose();
    /// Something watches the holder or listens to it (passive listeners aside).
    bool hasListeners() const;
    /// Passive listeners (`Container::observe`) are there.
    bool hasObservers() const;
    /// Drops whatever value is held, as a holder made afresh holds none (after `dispose`,
    /// which keeps what some holders show across rebuilds).
    virtual void forgetValue() {}

    /// Called by subclasses after their value changed.
    void notifyChanged();

    // Dependency edges (this element watches `source`).
    void addDependency(ElementBase *source, std::function<bool()> changedFilter);
    void clearDependencies();

    /// A passive listener hears of changes but keeps nothing built: a stale value is not
    /// rebuilt for it, nor is the holder kept from disposal.
    int addListener(std::function<void()> fn, bool passive = false);
    void removeListener(int id);

    /// The identity the current build follows (see `HeldIdentity`); none while stale.
    const HeldIdentity &identity() const;

protected:
    virtual void build(const Ref &ref) = 0;
    virtual void clearValue() = 0;
    std::shared_ptr<BuildScope> m_scope;

private:
    friend class Container;
    struct DependentEdge {
        ElementBase *dependent;
        std::function<bool()> changedFilter; // empty: any change
    };
    void removeDependent(ElementBase *dependent);
    void disposeScope();

    Container &m_container;
    const ProviderBase &m_provider;
    bool m_built = false;
    bool m_dirty = false;
    bool m_building = false;
    std::vector<ElementBase *> m_sources;
    std::vector<DependentEdge> m_dependents;
    struct Listener {
        int id;
        std::function<void()> fn;
        bool passive;
    };
    std::vector<Listener> m_listeners;
    int m_nextListener = 1;
};

template<class T>
class ValueElement : public ElementBase {
public:
    using ElementBase::ElementBase;
    const T &get()
    {
        ensureBuilt();
        return *m_value;
    }
    bool hasValue() const { return m_value.has_value(); }
    /// The value held now, without building it (none before the first build).
    const std::optional<T> &held() const { return m_value; }
    /// Replaces the value; listeners hear of it when it differs.
    void setValue(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_value && *m_value == value)
                return;
        }
        const bool had = m_value.has_value();
        m_value = std::move(value);
        if (had)
            notifyChanged();
    }

    void forgetValue() override { m_value.reset(); }

protected:
    void clearValue() override { m_value.reset(); }
    std::optional<T> m_value;
};

// ---------------------------------------------------------------------------
// Holder kinds.

/// A plain or derived value: `T build(Ref)`.
template<class T>
class Provider : public ProviderBase {
public:
    using Value = T;
    using Build = std::function<T(Ref)>;
    Provider(QString name, Build build, ProviderOptions options = {})
        : ProviderBase(std::move(name), options), m_build(std::move(build)) {}

    class Element : public ValueElement<T> {
    public:
        Element(Container &c, const Provider &p) : ValueElement<T>(c, p), m_p(p) {}
    protected:
        void build(const Ref &ref) override;
    private:
        const Provider &m_p;
    };
    std::unique_ptr<ElementBase> createElement(Container &c) const override { return std::make_unique<Element>(c, *this); }
    const Build &buildFunction() const { return m_build; }
    std::optional<qint64> identityKey(Container &container) const override;

private:
    Build m_build;
};

/// A value that code outside the holder may set (a preference, a selection).
template<class T>
class StateProvider : public Provider<T> {
public:
    using Provider<T>::Provider;
};

/// The state of an asynchronous holder: loading, data or failure, held for the identity
/// `heldFor`. While it reloads for the same identity it keeps the previous data
/// (`isLoading` and `value` together); a build for another identity starts without data.
/// Readers take it through `currentValue`, which offers nothing of another identity.
template<class T>
struct AsyncValue {
    bool isLoading = true;
    std::optional<T> value;
    std::exception_ptr error;
    HeldIdentity heldFor;

    bool hasValue() const { return value.has_value(); }
    bool hasError() const { return static_cast<bool>(error); }
    static AsyncValue loading(std::optional<T> previous = std::nullopt) { return {true, std::move(previous), nullptr, {}}; }
    static AsyncValue data(T v) { return {false, std::move(v), nullptr, {}}; }
    static AsyncValue failure(std::exception_ptr e, std::optional<T> previous = std::nullopt) { return {false, std::move(previous), std::move(e), {}}; }
    bool operator==(const AsyncValue &o) const
    {
        if constexpr (std::equality_comparable<T>)
            return isLoading == o.isLoading && value == o.value && error == o.error && heldFor == o.heldFor;
        else
            return false;
    }
};

namespace detail {
void registerAsync(const ProviderBase *provider, bool add);

template<class S>
struct IsAsyncValue : std::false_type {};
template<class T>
struct IsAsyncValue<AsyncValue<T>> : std::true_type {};
} // namespace detail

/// A state that is an `AsyncValue`: a controller holder with such a state is an asynchronous
/// holder like a `FutureProvider`, stamped with the identity of its build and read through
/// `currentValue`.
template<class S>
concept AsyncState = detail::IsAsyncValue<S>::value;

/// Every asynchronous holder of the program (the future holders and the controller holders
/// whose state is an `AsyncValue`), in the order they were made: for a test that must cover
/// each one.
std::vector<const ProviderBase *> asyncProviders();

/// An asynchronous value: `QCoro::Task<T> build(Ref)`. A completion that arrives after
/// its build was disposed or redone is dropped.
template<class T>
class FutureProvider : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Build = std::function<QCoro::Task<T>(Ref)>;
    FutureProvider(QString name, Build build, ProviderOptions options = {})
        : ProviderBase(std::move(name), options), m_build(std::move(build))
    {
        detail::registerAsync(this, true);
    }
    ~FutureProvider() override { detail::registerAsync(this, false); }

    class Element : public ValueElement<AsyncValue<T>> {
    public:
        Element(Container &c, const FutureProvider &p) : ValueElement<AsyncValue<T>>(c, p), m_p(p) {}
    protected:
        void build(const Ref &ref) override;
        void clearValue() override { /* keep the previous data across rebuilds */ }
    private:
        const FutureProvider &m_p;
    };
    std::unique_ptr<ElementBase> createElement(Container &c) const override { return std::make_unique<Element>(c, *this); }
    const Build &buildFunction() const { return m_build; }

private:
    Build m_build;
};

/// Base of every controller: a QObject (so that it can own timers and be reached
/// from QML) that owns an immutable state record and replaces it whole.
class NotifierBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant state READ stateVariant NOTIFY stateChanged)
public:
    using QObject::QObject;
    virtual QVariant stateVariant() const = 0;
signals:
    void stateChanged();
};

template<class S>
class Notifier : public NotifierBase {
public:
    using State = S;
    explicit Notifier(Ref ref, S initial = S{}) : m_ref(std::move(ref)), m_state(std::move(initial)) {}
    const S &state() const { return m_state; }
    QVariant stateVariant() const override
    {
        if constexpr (std::is_constructible_v<QVariant, S> || QMetaTypeId2<S>::Defined)
            return QVariant::fromValue(m_state);
        else
            return {};
    }
    void setOnChange(std::function<void(const S &)> fn) { m_onChange = std::move(fn); }

protected:
    /// Replaces the state whole and tells every watcher.
    void setState(S state)
    {
        m_state = std::move(state);
        if (m_onChange)
            m_onChange(m_state);
        emit stateChanged();
    }
    const Ref &ref() const { return m_ref; }

private:
    Ref m_ref;
    S m_state;
    std::function<void(const S &)> m_onChange;
};

/// A controller holder: `std::shared_ptr<C> build(Ref)`; watching it gives the state,
/// `notifier()` gives the controller.
template<class C>
class NotifierProvider : public ProviderBase {
public:
    using State = typename C::State;
    using Value = State;
    using Build = std::function<std::shared_ptr<C>(Ref)>;
    NotifierProvider(QString name, Build build, ProviderOptions options = {})
        : ProviderBase(std::move(name), options), m_build(std::move(build))
    {
        if constexpr (AsyncState<State>)
            detail::registerAsync(this, true);
    }
    ~NotifierProvider() override
    {
        if constexpr (AsyncState<State>)
            detail::registerAsync(this, false);
    }

    class Element : public ValueElement<State> {
    public:
        Element(Container &c, const NotifierProvider &p) : ValueElement<State>(c, p), m_p(p) {}
        std::shared_ptr<C> controller()
        {
            this->ensureBuilt();
            return m_controller;
        }
    protected:
        void build(const Ref &ref) override;
    private:
        const NotifierProvider &m_p;
        std::shared_ptr<C> m_controller;
    };
    std::unique_ptr<ElementBase> createElement(Container &c) const override { return std::make_unique<Element>(c, *this); }
    const Build &buildFunction() const { return m_build; }

private:
    Build m_build;
};

/// A family of holders keyed by an argument compared by value (operator==).
template<class P, class Arg>
class Family {
public:
    using Factory = std::function<std::unique_ptr<P>(const QString &name, const Arg &arg)>;
    Family(QString name, Factory factory) : m_name(std::move(name)), m_factory(std::move(factory)) {}
    const P &operator()(const Arg &arg) const
    {
        for (const auto &[a, p] : m_members)
            if (a == arg)
                return *p;
        m_members.emplace_back(arg, m_factory(m_name, arg));
        return *m_members.back().second;
    }
    const QString &name() const { return m_name; }

private:
    QString m_name;
    Factory m_factory;
    mutable std::vector<std::pair<Arg, std::unique_ptr<P>>> m_members;
};

// ---------------------------------------------------------------------------

/// An RAII listener registration.
class Subscription {
public:
    Subscription() = default;
    Subscription(Container *c, ElementBase *e, int id) : m_container(c), m_element(e), m_id(id) {}
    Subscription(Subscription &&o) noexcept { *this = std::move(o); }
    Subscription &operator=(Subscription &&o) noexcept;
    ~Subscription() { reset(); }
    void reset();
    /// Forgets the registration without touching the container (which is gone).
    void release()
    {
        m_container = nullptr;
        m_element = nullptr;
        m_id = 0;
    }

private:
    Container *m_container = nullptr;
    ElementBase *m_element = nullptr;
    int m_id = 0;
};

class Container : public QObject {
    Q_OBJECT
public:
    explicit Container(QObject *parent = nullptr);
    ~Container() override;

    /// The application's container (set once by start-up; tests make their own).
    static Container *app();
    static void setApp(Container *container);

    template<class P> auto read(const P &provider) -> decltype(auto)
    {
        return static_cast<typename P::Element &>(element(provider)).get();
    }
    template<class P> auto notifier(const P &provider)
    {
        return static_cast<typename P::Element &>(element(provider)).controller();
    }
    /// Sets the value of a StateProvider (or any plain holder) from outside.
    template<class T> void set(const Provider<T> &provider, T value)
    {
        auto &e = static_cast<typename Provider<T>::Element &>(element(provider));
        e.ensureBuilt();
        e.setValue(std::move(value));
    }
    /// Calls `fn` after every change of the holder's value, until the subscription ends.
    template<class P> Subscription listen(const P &provider, std::function<void()> fn)
    {
        ElementBase &e = element(provider);
        e.ensureBuilt();
        return Subscription(this, &e, e.addListener(std::move(fn)));
    }
    /// Calls `fn` after every change of a holder, without building it, keeping it built or
    /// keeping it from disposal: for a reader that shows what others loaded. A holder not
    /// made yet is made empty, so that its first load later on is heard too; disposed of
    /// while observed, it loses its value and keeps its place (and its observers).
    Subscription observe(const ProviderBase &provider, std::function<void()> fn)
    {
        ElementBase &e = element(provider);
        return Subscription(this, &e, e.addListener(std::move(fn), true));
    }
    /// Marks the holder stale: rebuilt at once when watched, else on next use.
    void invalidate(const ProviderBase &provider);
    bool exists(const ProviderBase &provider) const;
    bool owns(const ElementBase *element) const;

    /// Test overrides: the holder is built by `build` instead of its own function.
    template<class T> void overrideWith(const Provider<T> &p, typename Provider<T>::Build build)
    {
        m_overrides[&p] = std::make_shared<typename Provider<T>::Build>(std::move(build));
    }
    template<class T> void overrideWith(const FutureProvider<T> &p, typename FutureProvider<T>::Build build)
    {
        m_overrides[&p] = std::make_shared<typename FutureProvider<T>::Build>(std::move(build));
    }
    template<class C> void overrideWith(const NotifierProvider<C> &p, typename NotifierProvider<C>::Build build)
    {
        m_overrides[&p] = std::make_shared<typename NotifierProvider<C>::Build>(std::move(build));
    }
    template<class T> void overrideWithValue(const Provider<T> &p, T value)
    {
        overrideWith(p, [value](Ref) { return value; });
    }
    template<class B> const B *overrideFor(const ProviderBase &p) const
    {
        auto it = m_overrides.find(&p);
        return it == m_overrides.end() ? nullptr : static_cast<const B *>(it->second.get());
    }

    ElementBase &element(const ProviderBase &provider);
    /// Runs pending rebuilds and disposals now (they also run from the event loop).
    void flush();

    // internal
    void scheduleRebuild(ElementBase *e);
    void scheduleDisposeCheck(ElementBase *e);
    ElementBase *currentlyBuilding() const { return m_buildStack.empty() ? nullptr : m_buildStack.back(); }
    void pushBuilding(ElementBase *e) { m_buildStack.push_back(e); }
    void popBuilding() { m_buildStack.pop_back(); }

private:
    void scheduleFlush();
    std::vector<std::pair<const ProviderBase *, std::unique_ptr<ElementBase>>> m_elements;
    std::map<const ProviderBase *, std::shared_ptr<void>> m_overrides;
    std::vector<ElementBase *> m_pendingRebuild;
    std::vector<ElementBase *> m_pendingDispose;
    std::vector<ElementBase *> m_buildStack;
    bool m_flushScheduled = false;
    bool m_destroying = false;
};

} // namespace sovra::state

// The template definitions: what a build takes of what it watches and how each holder kind
// builds its value.
#include "core/state/ContainerWatch.h"
