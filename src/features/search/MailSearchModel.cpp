/*
 * Adapts one SearchController's state for the search screen. attach picks the application's search
 * or a private one keyed by m_instance, then follows that search and the language provider; each
 * change runs sync, which rebuilds the result rows and the header and emits changed. Until attach
 * has run, state returns a static default SearchState and controller returns null. Every getter
 * then reads defaults, and every action does nothing. Actions go to the controller, and scope
 * names travel as strings that are turned into SearchScope here.
 */
#include "MailSearchModel.h"

#include "SearchController.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"

namespace sovra {

// On the QML path nothing attaches here; componentComplete attaches after QML has set instance.
MailSearchModel::MailSearchModel(QObject *parent) : MailSearchModel(state::Container::app(), parent) {}

MailSearchModel::MailSearchModel(state::Container &container, const QString &instance, QObject *parent)
    : MailSearchModel(&container, parent)
{
    // The instance is set before attach because attach reads m_instance to choose which provider
    // to follow.
    m_instance = instance;
    attach();
}

// Rows are keyed by SearchHit::key, so setItems can match old and new rows by message.
MailSearchModel::MailSearchModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent),
      m_results(new KeyedListModel<SearchHit>([](const SearchHit &h) { return h.key(); }, this))
{
}

MailSearchModel::~MailSearchModel() = default;

void MailSearchModel::setInstance(const QString &instance)
{
    // An equal name changes nothing and emits no signal.
    if (instance == m_instance)
        return;
    // The follows were bound when attach ran, but state and controller pick the provider from
    // m_instance on every call. Refusing the change keeps reads, actions and notifications on the
    // same search.
    if (m_attached) {
        qWarning("[sovra-search] the search instance is chosen once, when the view is made");
        return;
    }
    m_instance = instance;
    emit instanceChanged();
}

void MailSearchModel::componentComplete() { attach(); }

void MailSearchModel::attach()
{
    // Runs at most once, and only when the ViewModel base reports it attached.
    if (m_attached || !attached())
        return;
    m_attached = true;
    // An empty instance means the application's search.
    if (m_instance.isEmpty())
        follow(searchProvider, [this] { sync(); });
    else
        follow(privateSearchProvider(m_instance), [this] { sync(); });
    // Dates and the header are words of the interface language.
    follow(lProvider, [this] { sync(); });
    // The first sync fills rows and header before any change arrives.
    sync();
}

const SearchState &MailSearchModel::state() const
{
    // Default state: no items, not loading, not ran, so view gives Prompt.
    static const SearchState detached;
    if (!m_attached)
        return detached;
    return m_instance.isEmpty() ? read(searchProvider) : read(privateSearchProvider(m_instance));
}

std::shared_ptr<SearchController> MailSearchModel::controller() const
{
    if (!m_attached)
        return nullptr;
    return m_instance.isEmpty() ? notifier(searchProvider) : notifier(privateSearchProvider(m_instance));
}

void MailSearchModel::sync()
{
    const SearchState &s = state();
    const std::shared_ptr<const L> l = read(lProvider);
    // Dates are worded in the current language, so a language change rebuilds every row's
    // dateText.
    m_results->setItems(searchHits(s.items, *l));
    // Suppose 30 rows are loaded and the service cut the list: the header is
    // searchResultsMore(30), a space, then the truncation note. Otherwise it is the service's
    // total, or the loaded count without meta.
    if (s.meta && s.meta->truncated())
        m_header = l->searchResultsMore(s.items.size()) + QLatin1Char(' ') + l->searchTruncated();
    else
        m_header = l->searchResults(s.total());
    emit changed();
}

QStringList MailSearchModel::scopes() const
{
    QStringList out;
    for (SearchScope scope : allSearchScopes())
        out << searchScopeName(scope);
    return out;
}

QVariant MailSearchModel::error() const
{
    return state().error ? QVariant::fromValue(*state().error) : QVariant();
}

MailSearchModel::View MailSearchModel::view() const
{
    const SearchState &s = state();
    const bool none = s.items.isEmpty();
    // Loading or an error only takes the area while no rows exist. A failed further page with 30
    // rows shown still gives Results.
    if (s.loading && none)
        return View::Loading;
    if (s.error && none)
        return View::Error;
    if (s.ran)
        return none ? View::Empty : View::Results;
    return View::Prompt;
}

void MailSearchModel::setQuery(const QString &text)
{
    if (auto c = controller())
        c->onQueryChanged(text);
}

void MailSearchModel::run()
{
    if (auto c = controller())
        c->run();
}

void MailSearchModel::start(const QString &query, const QString &scope)
{
    // An unknown scope name searches under all.
    if (auto c = controller())
        c->start(query, searchScopeFromName(scope).value_or(SearchScope::all));
}

void MailSearchModel::setScope(const QString &scope)
{
    // An unknown scope name is ignored and the scope stays as it was.
    if (auto c = controller(); c && searchScopeFromName(scope))
        c->setScope(*searchScopeFromName(scope));
}

void MailSearchModel::loadMore()
{
    if (auto c = controller())
        c->loadMore();
}

void MailSearchModel::clear()
{
    if (auto c = controller())
        c->clear();
}

} // namespace sovra
