#include "SearchScope.h"

#include "core/api/SovraApi.h"

namespace sovra {

// Maps scopes to names and back, and builds the request params where a scope becomes one boolean
// switch.
QString searchScopeName(SearchScope scope)
{
    switch (scope) {
    case SearchScope::unread:
        return QStringLiteral("unread");
    case SearchScope::starred:
        return QStringLiteral("starred");
    case SearchScope::attachments:
        return QStringLiteral("attachments");
    case SearchScope::all:
        // Both all and any value outside the enum's cases fall through to "all".
        break;
    }
    return QStringLiteral("all");
}

std::optional<SearchScope> searchScopeFromName(const QString &name)
{
    // Exact, case-sensitive match against the four names; "Unread" is unknown.
    for (SearchScope scope : allSearchScopes())
        if (searchScopeName(scope) == name)
            return scope;
    return std::nullopt;
}

SearchParams searchParams(const QString &query, SearchScope scope, int page)
{
    SearchParams p;
    p.query = query;
    // At most one switch is set; all sets none.
    p.attachments = scope == SearchScope::attachments;
    p.unread = scope == SearchScope::unread;
    p.starred = scope == SearchScope::starred;
    // The scope switches above narrow the hits; "all" asks for every folder.
    p.scope = QStringLiteral("all");
    p.page = page;
    return p;
}

} // namespace sovra
