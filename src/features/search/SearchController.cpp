/*
 * Runs a mail search as a state notifier. Each edit restarts a single-shot debounce timer whose
 * timeout calls run; run and loadMore ask the API for a page and write the answer into SearchState
 * through _update. Two counters drop stale answers: m_ticket grows with each first page and reset,
 * and m_moreTicket with each further page, first page and reset. m_listQuery and m_listScope
 * record which query and scope the shown list answers, so further pages only extend that list.
 * Each coroutine holds shared_from_this, so the controller outlives its awaits.
 */
#include "SearchController.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"

#include <QSet>
#include <QTimer>

namespace sovra {

SearchController::SearchController(state::Ref ref) : Notifier(ref), IdentityBound(ref)
{
    // The timer belongs to this build: a rebuild or disposal deletes it with the scope.
    m_debounce = new QTimer(ref.scope());
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounceMs);
    // The timeout starts run and discards its task. With this as the connection's context, the
    // connection is removed if the controller is destroyed first.
    QObject::connect(m_debounce, &QTimer::timeout, this, [this]() { run(); });
}

// --- helpers ---------------------------------------------------------------------------

ApiError SearchController::_failure(std::exception_ptr error) const
{
    return toApiError(error, *ref().read(lProvider));
}

void SearchController::_update(const std::function<void(SearchState &)> &change)
{
    // State is replaced whole: copy, change, set.
    SearchState next = state();
    change(next);
    setState(std::move(next));
}

bool SearchController::_current(quint64 ticket, const QString &query, SearchScope scope) const
{
    // An answer counts only when the controller is still live, no newer first page or reset came,
    // and the trimmed query and scope are unchanged.
    return _live() && ticket == m_ticket && state().query() == query && state().scope == scope;
}

void SearchController::_reset(SearchState next)
{
    // Answers still on their way belong to a list that is gone.
    ++m_ticket;
    ++m_moreTicket;
    m_listQuery.clear();
    m_listScope = SearchScope::all;
    setState(std::move(next));
}

bool SearchController::waiting() const { return m_debounce && m_debounce->isActive(); }

// --- the query -------------------------------------------------------------------------

void SearchController::onQueryChanged(const QString &text)
{
    // Each keystroke restarts the 400 ms wait, so only a pause in typing sends.
    if (m_debounce)
        m_debounce->stop();
    SearchState next = state();
    next.q = text;
    // For example, " a " trims to one character and clears at once, while "ab" waits for the
    // pause.
    if (next.searchable()) {
        // The results of the previous query stay until the answer.
        setState(std::move(next));
        if (m_debounce)
            m_debounce->start();
        return;
    }
    // Too short: the prompt, at once.
    next.items.clear();
    next.meta.reset();
    next.error.reset();
    next.ran = false;
    next.loading = false;
    next.loadingMore = false;
    _reset(std::move(next));
}

QCoro::Task<void> SearchController::run()
{
    // Keeps the controller alive across the await.
    auto self = shared_from_this();
    if (m_debounce)
        m_debounce->stop(); // the search key answers the pause in typing too
    if (!_live() || !state().searchable())
        co_return;
    const QString query = state().query();
    const SearchScope scope = state().scope;
    const quint64 ticket = ++m_ticket;
    // A further page still pending now sees a changed ticket and leaves loadingMore to this run.
    ++m_moreTicket; // a further page on its way continues the list this one replaces
    _update([](SearchState &s) {
        s.loading = true;
        s.loadingMore = false;
        s.error.reset();
    });

    Paged<MessageSummary> page;
    std::exception_ptr failure;
    try {
        SearchParams params = searchParams(query, scope, 1);
        page = co_await _api()->search(std::move(params));
    } catch (...) {
        failure = std::current_exception();
    }
    // Dropped silently when a newer ticket, a query or scope edit, or a lost identity intervened.
    if (!_current(ticket, query, scope))
        co_return;
    if (failure) {
        const ApiError error = _failure(failure);
        // The previous query's results are no answer to this one.
        m_listQuery.clear();
        _update([&](SearchState &s) {
            s.items.clear();
            s.meta.reset();
            s.loading = false;
            s.ran = true;
            s.error = error;
        });
        co_return;
    }
    m_listQuery = query;
    m_listScope = scope;
    _update([&](SearchState &s) {
        s.items.clear();
        // Rows are deduplicated by message key.
        appendUnseen(s.items, page.items(), [](const MessageSummary &m) { return m.key(); });
        s.meta = page.meta();
        s.loading = false;
        s.ran = true;
        s.error.reset();
    });
}

QCoro::Task<void> SearchController::start(QString query, SearchScope scope)
{
    auto self = shared_from_this();
    if (m_debounce)
        m_debounce->stop();
    SearchState next = state();
    next.q = query;
    next.scope = scope;
    // A too-short query resets just as typing one would.
    if (!next.searchable()) {
        next.items.clear();
        next.meta.reset();
        next.error.reset();
        next.ran = false;
        next.loading = false;
        next.loadingMore = false;
        _reset(std::move(next));
        co_return;
    }
    setState(std::move(next));
    // Awaiting run makes start's task end only once the first page is applied or dropped.
    co_await run();
}

void SearchController::setScope(SearchScope scope)
{
    if (scope == state().scope)
        return;
    _update([&](SearchState &s) { s.scope = scope; });
    // A too-short query only stores the scope; run's task is not awaited.
    if (state().searchable())
        run();
}

void SearchController::clear()
{
    if (m_debounce)
        m_debounce->stop();
    _reset(SearchState{});
}

// --- further pages ---------------------------------------------------------------------

QCoro::Task<void> SearchController::loadMore()
{
    auto self = shared_from_this();
    const SearchState &s = state();
    if (!_live() || s.loading || s.loadingMore || !s.hasMore())
        co_return;
    // A new query or scope waiting for its answer: the list shown is about to go.
    if (m_listQuery.isEmpty() || s.query() != m_listQuery || s.scope != m_listScope)
        co_return;
    const QString query = m_listQuery;
    const SearchScope scope = m_listScope;
    const PageMeta meta = *s.meta;
    // Remembers the first page this list came from; a newer run raises m_ticket and voids this
    // page.
    const quint64 firstPage = m_ticket;
    const quint64 ticket = ++m_moreTicket;
    _update([](SearchState &next) { next.loadingMore = true; });

    Paged<MessageSummary> page;
    std::exception_ptr failure;
    try {
        // After page 1, this asks for page 2 of the same query and scope.
        SearchParams params = searchParams(query, scope, int(meta.page() + 1));
        page = co_await _api()->search(std::move(params));
    } catch (...) {
        failure = std::current_exception();
    }
    // A moved ticket means a newer owner set the loading marks, so this answer leaves them alone.
    if (!_live() || ticket != m_moreTicket)
        co_return; // a newer first page or reset has taken over the loading marks
    if (!_current(firstPage, query, scope)) {
        // The query or scope changed while the page was on its way.
        _update([](SearchState &next) { next.loadingMore = false; });
        co_return;
    }
    if (failure) {
        const ApiError error = _failure(failure);
        _update([&](SearchState &next) {
            next.loadingMore = false;
            // A failed further page keeps the loaded rows; only the error is set and loading ends.
            next.error = error;
        });
        co_return;
    }
    _update([&](SearchState &next) {
        appendUnseen(next.items, page.items(), [](const MessageSummary &m) { return m.key(); });
        next.meta = meta.after(page.meta());
        next.loadingMore = false;
    });
}

// --- holders ---------------------------------------------------------------------------

const state::NotifierProvider<SearchController> searchProvider(
    QStringLiteral("searchProvider"), [](state::Ref ref) { return std::make_shared<SearchController>(ref); });

// Each id yields a provider named "privateSearchProvider(id)", disposed automatically.
const state::Family<state::NotifierProvider<SearchController>, QString> privateSearchProvider(
    QStringLiteral("privateSearchProvider"), [](const QString &name, const QString &id) {
        return std::make_unique<state::NotifierProvider<SearchController>>(
            name + QLatin1Char('(') + id + QLatin1Char(')'),
            [](state::Ref ref) { return std::make_shared<SearchController>(ref); },
            state::ProviderOptions{.autoDispose = true});
    });

} // namespace sovra
