// What a folder's message list shows: its rows, paging, filter, loading marks, the last
// failure and the selection. Replaced whole by the mailbox controller.
#pragma once

#include "MailFilter.h"

#include "core/api/models/MailRecords.h"
#include "core/api/models/Paging.h"
#include "core/errors/ApiError.h"

#include <QList>
#include <QSet>

#include <optional>

namespace sovra {

struct MailboxState {
    /// Newest first, as the service or the cache ordered them.
    QList<MessageSummary> items;
    /// The paging block of the last page loaded; none until a page arrives.
    std::optional<PageMeta> meta;
    /// The filter of the rows shown.
    MailFilter filter = MailFilter::All;
    /// The first page is loading and nothing (of this filter) is shown yet.
    bool loading = true;
    bool loadingMore = false;
    /// The last failure of a load or an action.
    std::optional<ApiError> error;
    /// The rows come from the cache; no page of the service has arrived yet.
    bool fromCache = false;
    /// Uids of the rows chosen for a bulk action.
    QSet<qint64> selected;

    /// The service's count of the list, else the rows loaded.
    qint64 total() const { return meta ? meta->total() : qint64(items.size()); }
    bool hasMore() const { return meta && meta->page() < meta->lastPage(); }
    bool selecting() const { return !selected.isEmpty(); }
};

} // namespace sovra
