// Which messages a mail search is narrowed to, and what the search request sends for it.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace sovra {

struct SearchParams;

enum class SearchScope { all, unread, starred, attachments };

/// Every scope, in the order the scope strip shows them.
inline const QList<SearchScope> &allSearchScopes()
{
    static const QList<SearchScope> scopes{SearchScope::all, SearchScope::unread, SearchScope::starred,
                                           SearchScope::attachments};
    return scopes;
}

/// "all", "unread", "starred" or "attachments": how views name a scope.
QString searchScopeName(SearchScope scope);
/// The scope of a name, or none for an unknown name.
std::optional<SearchScope> searchScopeFromName(const QString &name);

/// The request for `page` of `query` under `scope`: the scope's one switch, the service's
/// scope "all" (every folder), no folder.
SearchParams searchParams(const QString &query, SearchScope scope, int page);

} // namespace sovra
