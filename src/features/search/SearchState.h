// What a mail search shows: the query as typed, the scope, the results loaded so far with
// the paging block of the last page, the loading marks and the last failure. Replaced whole
// by the search controller.
#pragma once

#include "SearchScope.h"

#include "core/api/models/MailRecords.h"
#include "core/api/models/Paging.h"
#include "core/errors/ApiError.h"

#include <QList>
#include <QString>

#include <optional>

namespace sovra {

struct SearchState {
    /// Shortest query (after trimming, in characters) that is sent.
    static constexpr int minLength = 2;

    /// The query as typed, blanks included.
    QString q;
    SearchScope scope = SearchScope::all;
    /// The results loaded so far, in the service's order, no message twice.
    QList<MessageSummary> items;
    /// The paging block of the last page received.
    std::optional<PageMeta> meta;
    /// The first page is on its way.
    bool loading = false;
    /// A further page is on its way.
    bool loadingMore = false;
    /// A first page was answered (results or a failure) since the query last became too short.
    bool ran = false;
    /// The last failure.
    std::optional<ApiError> error;

    /// The query as it is sent.
    QString query() const { return q.trimmed(); }
    /// Whether the query is long enough to be sent.
    bool searchable() const
    {
        // Characters, not UTF-16 units: one emoji is one character.
        return query().toUcs4().size() >= minLength;
    }
    bool hasMore() const { return meta && meta->page() < meta->lastPage(); }
    /// The number of matches: the service's total, else the results loaded.
    qint64 total() const { return meta ? meta->total() : qint64(items.size()); }
};

} // namespace sovra
