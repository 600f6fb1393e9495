// Full-text search over the signed-in mailbox: the query as the user types it, 400 ms of
// quiet before a request, pages of 30 results loaded as the list nears its end.
//
// Only the newest question counts: an answer for a query or scope that is no longer the
// current one is dropped, and so is a further page of a list that has been replaced. A new
// query that fails never leaves the previous query's results on screen as its answer.
//
// A controller belongs to one identity: a change of the session key rebuilds it in its
// initial state, and every answer checks that its identity is still current.
#pragma once

#include "SearchState.h"
#include "core/auth/IdentityBound.h"

#include "core/state/Container.h"

#include <QCoroTask>

#include <memory>

class QTimer;

namespace sovra {

class SovraApi;

class SearchController : public state::Notifier<SearchState>,
                         public IdentityBound,
                         public std::enable_shared_from_this<SearchController> {
    Q_OBJECT
public:
    /// Quiet after the last keystroke before the query is sent.
    static constexpr int debounceMs = 400;
    /// Results a page asks for (the service's page size of the search call).
    static constexpr int pageSize = 30;

    explicit SearchController(state::Ref ref);

    /// Every edit of the search field: a query long enough is sent after a pause in
    /// typing; a shorter one empties the results at once.
    void onQueryChanged(const QString &text);
    /// Searches now (page 1) when the query is long enough; the search key and a retry.
    QCoro::Task<void> run();
    /// Sets the query and the scope and searches now.
    QCoro::Task<void> start(QString query, SearchScope scope);
    /// A query long enough is searched again at once under the new scope.
    void setScope(SearchScope scope);
    /// Appends the next page, unless one is loading or the last page is shown.
    QCoro::Task<void> loadMore();
    /// Back to the initial state.
    void clear();

    /// A search is waiting for the pause in typing to end (tests).
    bool waiting() const;

private:
    void _reset(SearchState next);
    /// Whether an answer asked under `ticket` for `query` and `scope` still answers the
    /// current question.
    bool _current(quint64 ticket, const QString &query, SearchScope scope) const;
    ApiError _failure(std::exception_ptr error) const;
    void _update(const std::function<void(SearchState &)> &change);

    QTimer *m_debounce = nullptr;
    /// Counts first pages and resets: an answer under an older ticket is dropped.
    quint64 m_ticket = 0;
    /// Counts further pages: only the newest one's answer is applied.
    quint64 m_moreTicket = 0;
    /// The query and scope the results shown belong to; further pages continue them.
    QString m_listQuery;
    SearchScope m_listScope = SearchScope::all;
};

/// The search of the whole application (the inbox shell's), kept while the application
/// runs; an identity change resets it.
extern const state::NotifierProvider<SearchController> searchProvider;
/// A search of its own for one view (the person sheet's "from:<address>"), keyed by a
/// name the view picks; it ends, with its pending wait, when its last view goes.
extern const state::Family<state::NotifierProvider<SearchController>, QString> privateSearchProvider;

} // namespace sovra
