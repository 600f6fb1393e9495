// The one way QML views reach state holders: `AppState.watch("name")` (or
// `AppState.watchFamily("name", arg)`) gives a HolderHandle whose properties follow the
// holder; controllers are reached through `handle.controller`.
//
// A holder is made visible to QML by SOVRA_EXPOSE_HOLDER(provider) (or
// SOVRA_EXPOSE_FAMILY(family, ArgType)) in any source file of the client library.
#pragma once

#include "core/state/Container.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace sovra::state {

/// How a holder's value looks to QML.
struct HolderSnapshot {
    // Filled through toQml. It stays an invalid QVariant while the holder has no value.
    QVariant value;
    bool loading = false;
    bool hasValue = false;
    bool hasError = false;
    QVariant error; ///< an ApiError gadget
    // Not owned: snapshotOf takes it from the element's controller().get(). It is null for holders
    // without a controller.
    QObject *controller = nullptr;
};

// Holds a copy of one holder's snapshot and exposes its fields as QML properties. All six share
// the changed signal, so one change re-evaluates every binding on the handle.
class HolderHandle : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariant value READ value NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QObject *controller READ controller NOTIFY changed)
public:
    using Reader = std::function<HolderSnapshot()>;
    using Subscriber = std::function<Subscription(std::function<void()>)>;
    HolderHandle(Reader reader, Subscriber subscriber, std::function<void()> invalidate, QObject *parent = nullptr);

    QVariant value() const { return m_snapshot.value; }
    bool loading() const { return m_snapshot.loading; }
    bool hasValue() const { return m_snapshot.hasValue; }
    bool hasError() const { return m_snapshot.hasError; }
    QVariant error() const { return m_snapshot.error; }
    QObject *controller() const { return m_snapshot.controller; }

    /// Marks the holder stale so that it loads again.
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    void update();
    Reader m_reader;
    std::function<void()> m_invalidate;
    HolderSnapshot m_snapshot;
    // The result of the subscriber call made in the constructor, kept for the handle's lifetime.
    Subscription m_subscription;
};

/// Registry of holders visible to QML, filled by SOVRA_EXPOSE_HOLDER at start.
class HolderRegistry {
public:
    using Maker = std::function<HolderHandle *(Container &, const QVariant &arg, QObject *parent)>;
    // A function-local static, so it exists before the first static Registrar in any translation
    // unit uses it.
    static HolderRegistry &instance();
    // Adding under a name already present replaces the earlier maker.
    void add(const QString &name, Maker maker) { m_makers.insert(name, std::move(maker)); }
    const Maker *find(const QString &name) const
    {
        auto it = m_makers.constFind(name);
        // A pointer into the hash, valid only until the registry is next changed.
        return it == m_makers.cend() ? nullptr : &it.value();
    }
    QStringList names() const { return m_makers.keys(); }

private:
    QHash<QString, Maker> m_makers;
};

class StateBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
public:
    explicit StateBridge(Container *container, QObject *parent = nullptr);
    static StateBridge *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE sovra::state::HolderHandle *watch(const QString &name);
    Q_INVOKABLE sovra::state::HolderHandle *watchFamily(const QString &name, const QVariant &arg);
    Q_INVOKABLE QStringList exposedNames() const { return HolderRegistry::instance().names(); }

private:
    // Becomes null if the container is destroyed; watchFamily then warns and returns null.
    QPointer<Container> m_container;
    // Handles by name-and-argument key. Entries are only ever added here, and each handle is a
    // child of the bridge.
    QHash<QString, HolderHandle *> m_handles;
};

// --- Turning values into QML values --------------------------------------------

template<class T>
QVariant toQml(const T &value)
{
    // A QVariant passes through unchanged, and anything QVariant::fromValue accepts is wrapped.
    // Any other type compiles to an invalid QVariant rather than a build error.
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (requires { QVariant::fromValue(value); })
        return QVariant::fromValue(value);
    else
        return {};
}

// An empty optional gives an invalid QVariant. Otherwise the contained value goes through the
// matching overload.
template<class T>
QVariant toQml(const std::optional<T> &value)
{
    return value ? toQml(*value) : QVariant();
}

// Each element is converted on its own. A QList<std::optional<int>> thus becomes a QVariantList
// with invalid entries where the optionals were empty.
template<class T>
QVariant toQml(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const auto &v : values)
        list.append(toQml(v));
    return list;
}

// A QObject-derived pointee goes out as a raw QObject pointer (null when empty) with no ownership
// passed. Other pointees are converted by value, and an empty pointer gives an invalid QVariant.
template<class T>
QVariant toQml(const std::shared_ptr<T> &value)
{
    if constexpr (std::is_base_of_v<QObject, T>)
        return QVariant::fromValue(static_cast<QObject *>(value.get()));
    else
        return value ? toQml(*value) : QVariant();
}

QVariant errorToQml(std::exception_ptr error);

namespace detail {
// Two shapes are handled. A value with isLoading and error maps field by field, with value and
// error set only when present. Any other value counts as present and is converted whole, with
// loading and hasError left false.
template<class P>
HolderSnapshot snapshotOf(Container &c, const P &provider)
{
    HolderSnapshot s;
    // Assumes c.element returns exactly the provider's Element type for this provider; the
    // static_cast does not check it.
    auto &element = static_cast<typename P::Element &>(c.element(provider));
    const auto &v = element.get();
    if constexpr (requires { v.isLoading; v.error; }) {
        s.loading = v.isLoading;
        s.hasValue = v.hasValue();
        s.hasError = v.hasError();
        if (v.value)
            s.value = toQml(*v.value);
        if (v.error)
            s.error = errorToQml(v.error);
    } else {
        s.hasValue = true;
        s.value = toQml(v);
    }
    // Only elements that offer controller() fill it; for all others it stays null.
    if constexpr (requires { element.controller(); })
        s.controller = element.controller().get();
    return s;
}

// All three callbacks reach the container through a QPointer. Once the container is gone, reads
// give an empty snapshot, subscribing gives an empty Subscription and refresh does nothing. The
// provider is captured by reference, so it must outlive the handle.
template<class P>
HolderHandle *makeHandle(Container &c, const P &provider, QObject *parent)
{
    QPointer<Container> cp(&c);
    return new HolderHandle(
        [cp, &provider]() { return cp ? snapshotOf(*cp, provider) : HolderSnapshot{}; },
        [cp, &provider](std::function<void()> fn) { return cp ? cp->listen(provider, std::move(fn)) : Subscription{}; },
        [cp, &provider]() {
            if (cp)
                cp->invalidate(provider);
        },
        parent);
}

// Constructing one registers the maker. The exposure macros declare one static instance per use.
struct Registrar {
    Registrar(const QString &name, HolderRegistry::Maker maker) { HolderRegistry::instance().add(name, std::move(maker)); }
};
} // namespace detail

} // namespace sovra::state

// Two levels so that __LINE__ is expanded before pasting, giving names such as sovraExpose_42.
#define SOVRA_STATE_CONCAT2(a, b) a##b
#define SOVRA_STATE_CONCAT(a, b) SOVRA_STATE_CONCAT2(a, b)

/// Makes a holder reachable from QML as AppState.watch("<provider name>").
#define SOVRA_EXPOSE_HOLDER(provider)                                                                                \
    static const ::sovra::state::detail::Registrar SOVRA_STATE_CONCAT(sovraExpose_, __LINE__)(                          \
        (provider).name(), [](::sovra::state::Container &c, const QVariant &, QObject *parent) {                       \
            return ::sovra::state::detail::makeHandle(c, (provider), parent);                                          \
        })

/// Makes a family reachable from QML as AppState.watchFamily("<family name>", arg).
#define SOVRA_EXPOSE_FAMILY(family, ArgType)                                                                         \
    static const ::sovra::state::detail::Registrar SOVRA_STATE_CONCAT(sovraExpose_, __LINE__)(                          \
        (family).name(), [](::sovra::state::Container &c, const QVariant &arg, QObject *parent) {                      \
            return ::sovra::state::detail::makeHandle(c, (family)(arg.value<ArgType>()), parent);                      \
        })
