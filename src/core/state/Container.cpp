/*
 * Runs the lifetime of each holder's live value: creating it on first use, building it under a
 * fresh scope, dropping and rebuilding it when a watched holder changes, and disposing of it once
 * unwatched. Container::element makes an element; ensureBuilt runs its build, during which watches
 * record dependency edges; a change calls notifyChanged, which marks dependents dirty, and
 * markDirty queues a rebuild only when something listens. Rebuilds and disposal checks wait in
 * pending lists until flush runs from the event loop. The pending lists hold raw element pointers,
 * and flush looks each disposal candidate up in m_elements before acting on it.
 */
#include "Container.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace sovra::state {

namespace {
// The application's container; the destructor clears it only when it is that container.
Container *g_app = nullptr;

std::vector<const ProviderBase *> &asyncRegistry()
{
    // Made on first use and never destroyed: holders are statics, made and ended in any order.
    static auto *registry = new std::vector<const ProviderBase *>;
    return *registry;
}
} // namespace

void detail::registerAsync(const ProviderBase *provider, bool add)
{
    auto &registry = asyncRegistry();
    // Adding does not check for duplicates; removing erases every entry with that pointer.
    if (add)
        registry.push_back(provider);
    else
        registry.erase(std::remove(registry.begin(), registry.end(), provider), registry.end());
}

// Returns a copy, so a caller can iterate while holders are made or destroyed.
std::vector<const ProviderBase *> asyncProviders()
{
    return asyncRegistry();
}

// --- HeldIdentity ------------------------------------------------------------

void HeldIdentity::add(const ProviderBase *source, qint64 key)
{
    // Kept in one order, so that equal identities compare equal.
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), source,
                               [](const auto &entry, const ProviderBase *s) { return std::less<>()(entry.first, s); });
    // The same source again replaces its key rather than adding a pair: [(A,1)] then add(A,2)
    // gives [(A,2)].
    if (it != m_keys.end() && it->first == source)
        it->second = key;
    else
        m_keys.insert(it, {source, key});
}

void HeldIdentity::merge(const HeldIdentity &other)
{
    // A key from `other` overwrites this one's key for the same source.
    for (const auto &[source, key] : other.m_keys)
        add(source, key);
}

bool HeldIdentity::follows(const ProviderBase &source) const
{
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const auto &entry) { return entry.first == &source; });
}

// An empty identity is always current, since all_of over no entries is true; an entry fails when
// its holder now names another key or none.
bool HeldIdentity::isCurrent(Container &container) const
{
    return std::all_of(m_keys.begin(), m_keys.end(),
                       [&](const auto &entry) { return entry.first->identityKey(container) == entry.second; });
}

// --- Ref -------------------------------------------------------------------

void Ref::follows(const ProviderBase &provider, ElementBase &source, std::optional<qint64> key) const
{
    // The build takes on everything the source's current build follows; an identity holder adds
    // itself only when a key was given.
    m_scope->identity.merge(source.identity());
    if (provider.isIdentity() && key)
        m_scope->identity.add(&provider, *key);
}

void Ref::onDispose(std::function<void()> fn) const
{
    // After disposal the function is dropped and never runs.
    if (m_scope && m_scope->alive)
        m_scope->disposers.push_back(std::move(fn));
}

void Ref::invalidateSelf() const
{
    // Ignored once the build is disposed, so a late completion cannot mark a newer build stale.
    if (m_scope && m_scope->alive && m_scope->element)
        m_scope->element->markDirty();
}

QObject *Ref::scope() const
{
    // Made on first call; destroyed in disposeScope after the disposers have run.
    if (!m_scope->qobject)
        m_scope->qobject = std::make_unique<QObject>();
    return m_scope->qobject.get();
}

// --- ElementBase -------------------------------------------------------------

ElementBase::~ElementBase() = default;

bool ElementBase::hasListeners() const
{
    // Dependents count as listeners; passive listeners do not.
    return !m_dependents.empty() || std::any_of(m_listeners.begin(), m_listeners.end(), [](const Listener &l) { return !l.passive; });
}

bool ElementBase::hasObservers() const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(), [](const Listener &l) { return l.passive; });
}

const HeldIdentity &ElementBase::identity() const
{
    static const HeldIdentity none;
    // While stale or disposed there is no scope, so this returns the shared empty identity.
    return m_scope ? m_scope->identity : none;
}

void ElementBase::ensureBuilt()
{
    if (m_built && !m_dirty)
        return;
    // Re-entry while this element is building is a cycle; it returns without building, leaving the
    // current value as it is.
    if (m_building) {
        qWarning() << "[sovra-state] dependency cycle through" << m_provider.name();
        return;
    }
    // The old scope and edges go first, so the edges left afterwards are only what this build
    // watches.
    disposeScope();
    clearDependencies();
    m_scope = std::make_shared<BuildScope>();
    m_scope->element = this;
    m_building = true;
    m_dirty = false;
    m_container.pushBuilding(this);
    Ref ref(m_scope, &m_container);
    // A failed build is logged and swallowed; the element still counts as built, so it is not
    // retried until marked dirty again.
    try {
        build(ref);
    } catch (const std::exception &e) {
        qWarning() << "[sovra-state] building" << m_provider.name() << "failed:" << e.what();
    } catch (...) {
        qWarning() << "[sovra-state] building" << m_provider.name() << "failed";
    }
    m_container.popBuilding();
    m_building = false;
    m_built = true;
}

void ElementBase::markDirty()
{
    // Ignored before the first build and while already stale, so a burst of changes queues one
    // rebuild.
    if (!m_built || m_dirty)
        return;
    disposeScope();
    clearDependencies();
    m_dirty = true;
    // Without listeners the element stays stale until ensureBuilt runs on the next read.
    if (hasListeners())
        m_container.scheduleRebuild(this);
}

void ElementBase::disposeScope()
{
    if (!m_scope)
        return;
    // Moving the scope out makes identity() empty at once; alive=false tells tokens and
    // Ref::mounted that the build is over.
    auto scope = std::move(m_scope);
    scope->alive = false;
    auto disposers = std::move(scope->disposers);
    // Disposers run newest first, each one's exception swallowed so the rest still run.
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
        }
    }
    scope->qobject.reset();
}

void ElementBase::dispose()
{
    disposeScope();
    clearDependencies();
    // Tell whoever still watches that the value is gone.
    auto dependents = m_dependents;
    for (auto &d : dependents)
        d.dependent->markDirty();
    // The element stays in the container with m_built false, so the next read builds it again.
    clearValue();
    m_built = false;
    m_dirty = false;
}

void ElementBase::notifyChanged()
{
    // Copies are needed: a dependent's markDirty removes its own edges from this list, and
    // listeners may remove themselves.
    auto dependents = m_dependents; // markDirty edits the lists
    for (auto &edge : dependents) {
        // The edge's filter, when set, decides whether this change counts for that dependent.
        if (!edge.changedFilter || edge.changedFilter())
            edge.dependent->markDirty();
    }
    auto listeners = m_listeners;
    for (auto &listener : listeners) {
        const bool stillThere = std::any_of(m_listeners.begin(), m_listeners.end(), [id = listener.id](auto &l) { return l.id == id; });
        // A listener removed by an earlier one's call is skipped; one added during the loop is not
        // called this round.
        if (stillThere)
            listener.fn();
    }
}

void ElementBase::addDependency(ElementBase *source, std::function<bool()> changedFilter)
{
    if (source == this)
        return;
    // m_sources stays unique, but each call adds an edge; removeDependent erases all of them at
    // once.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
    source->m_dependents.push_back({this, std::move(changedFilter)});
}

void ElementBase::removeDependent(ElementBase *dependent)
{
    m_dependents.erase(std::remove_if(m_dependents.begin(), m_dependents.end(),
                                      [dependent](const DependentEdge &e) { return e.dependent == dependent; }),
                       m_dependents.end());
    // The disposal check is queued, not done here, so a holder watched again before flush
    // survives.
    if (!hasListeners() && m_provider.autoDispose())
        m_container.scheduleDisposeCheck(this);
}

void ElementBase::clearDependencies()
{
    auto sources = std::move(m_sources);
    m_sources.clear();
    for (ElementBase *s : sources)
        s->removeDependent(this);
}

int ElementBase::addListener(std::function<void()> fn, bool passive)
{
    // Ids start at 1; Subscription uses 0 for no registration.
    const int id = m_nextListener++;
    m_listeners.push_back({id, std::move(fn), passive});
    return id;
}

void ElementBase::removeListener(int id)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(), [id](auto &l) { return l.id == id; }),
                      m_listeners.end());
    if (!hasListeners() && m_provider.autoDispose())
        m_container.scheduleDisposeCheck(this);
}

// --- Subscription ------------------------------------------------------------

Subscription &Subscription::operator=(Subscription &&o) noexcept
{
    if (this != &o) {
        // The registration already held is removed before the other one is taken over.
        reset();
        m_container = std::exchange(o.m_container, nullptr);
        m_element = std::exchange(o.m_element, nullptr);
        m_id = std::exchange(o.m_id, 0);
    }
    return *this;
}

void Subscription::reset()
{
    // The element may already have been erased by flush; it is then left alone.
    if (m_container && m_element && m_container->owns(m_element))
        m_element->removeListener(m_id);
    m_container = nullptr;
    m_element = nullptr;
    m_id = 0;
}

// --- Container ---------------------------------------------------------------

Container::Container(QObject *parent) : QObject(parent) {}

Container::~Container()
{
    // Set first so that disposals below queue no flush on a dying object.
    m_destroying = true;
    if (g_app == this)
        g_app = nullptr;
    // Dispose in reverse order of creation: dependents were created after their sources.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        it->second->dispose();
    m_elements.clear();
}

Container *Container::app() { return g_app; }
void Container::setApp(Container *container) { g_app = container; }

ElementBase &Container::element(const ProviderBase &provider)
{
    for (auto &[p, e] : m_elements)
        if (p == &provider)
            return *e;
    // Appending keeps m_elements in creation order, which the destructor's reverse walk relies on.
    m_elements.emplace_back(&provider, provider.createElement(*this));
    return *m_elements.back().second;
}

bool Container::exists(const ProviderBase &provider) const
{
    return std::any_of(m_elements.begin(), m_elements.end(), [&](auto &pe) { return pe.first == &provider; });
}

bool Container::owns(const ElementBase *element) const
{
    return std::any_of(m_elements.begin(), m_elements.end(), [&](auto &pe) { return pe.second.get() == element; });
}

void Container::invalidate(const ProviderBase &provider)
{
    for (auto &[p, e] : m_elements)
        if (p == &provider) {
            // Only an existing element is marked; an unknown holder is not created.
            e->markDirty();
            return;
        }
}

void Container::scheduleRebuild(ElementBase *e)
{
    if (m_destroying)
        return;
    if (std::find(m_pendingRebuild.begin(), m_pendingRebuild.end(), e) == m_pendingRebuild.end())
        m_pendingRebuild.push_back(e);
    scheduleFlush();
}

void Container::scheduleDisposeCheck(ElementBase *e)
{
    if (m_destroying)
        return;
    if (std::find(m_pendingDispose.begin(), m_pendingDispose.end(), e) == m_pendingDispose.end())
        m_pendingDispose.push_back(e);
    scheduleFlush();
}

void Container::scheduleFlush()
{
    // One queued flush at a time; flush clears the flag first, so work scheduled during it queues
    // another.
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QMetaObject::invokeMethod(this, [this]() { flush(); }, Qt::QueuedConnection);
}

void Container::flush()
{
    m_flushScheduled = false;
    // Rebuilds may schedule further rebuilds; run until quiet (bounded against cycles).
    for (int round = 0; round < 100 && !m_pendingRebuild.empty(); ++round) {
        // Taken out whole because rebuilds can queue more; anything still pending after 100 rounds
        // waits for a later flush.
        auto pending = std::move(m_pendingRebuild);
        m_pendingRebuild.clear();
        for (ElementBase *e : pending)
            if (e->hasListeners())
                e->ensureBuilt();
    }
    auto disposals = std::move(m_pendingDispose);
    m_pendingDispose.clear();
    for (ElementBase *e : disposals) {
        // A holder that gained a listener since the check was queued is kept.
        if (e->hasListeners())
            continue;
        auto it = std::find_if(m_elements.begin(), m_elements.end(), [e](auto &pe) { return pe.second.get() == e; });
        if (it == m_elements.end())
            continue;
        // Observers keep the holder's place: the next load is heard by them.
        if (e->hasObservers()) {
            // forgetValue follows dispose because a future holder's clearValue keeps its data.
            e->dispose();
            e->forgetValue();
            continue;
        }
        // Taken out of the list before dispose, so element() for this holder makes a fresh one
        // afterwards.
        auto owned = std::move(it->second);
        m_elements.erase(it);
        owned->dispose();
    }
}

} // namespace sovra::state
