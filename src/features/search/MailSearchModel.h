// What the search screen sees of a mail search: the query, the scope, which of its states
// the results area shows, the header line, and the results as a list model that changes
// row by row. It drives the application's search, or a private one named by `instance`.
#pragma once

#include "SearchResults.h"
#include "SearchState.h"

#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sovra {

class SearchController;

class MailSearchModel : public sovra::state::ViewModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    /// What the results area shows.
    enum class View {
        /// The query is too short, or nothing was asked yet.
        Prompt,
        /// The first page is on its way.
        Loading,
        /// The first page failed.
        Error,
        /// The search found nothing.
        Empty,
        Results,
    };
    Q_ENUM(View)

private:
    /// "" for the application's search; any other name gives a search of its own that
    /// lives as long as some view shows it. Set once, when the view model is made.
    Q_PROPERTY(QString instance READ instance WRITE setInstance NOTIFY instanceChanged)
    /// The query as typed.
    Q_PROPERTY(QString query READ query NOTIFY changed)
    /// The query as it is sent (trimmed).
    Q_PROPERTY(QString trimmedQuery READ trimmedQuery NOTIFY changed)
    /// The query is long enough to be sent (the scope strip shows).
    Q_PROPERTY(bool searchable READ searchable NOTIFY changed)
    /// "all", "unread", "starred" or "attachments".
    Q_PROPERTY(QString scope READ scope NOTIFY changed)
    /// Every scope name, in the strip's order.
    Q_PROPERTY(QStringList scopes READ scopes CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool ran READ ran NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    /// The last failure (ApiError), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// What the results area shows.
    Q_PROPERTY(View view READ view NOTIFY changed)
    /// The line above the results: their number, or the loaded number with a plus and the
    /// cut-off note when the service cut the list short.
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(bool truncated READ truncated NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    /// The results (SearchHit rows: message, dateText, outgoing, ref), keyed "folderId:uid".
    Q_PROPERTY(sovra::KeyedListModelBase *results READ results CONSTANT)
public:
    explicit MailSearchModel(QObject *parent = nullptr);
    /// On a container of one's own (tests), attached at once.
    MailSearchModel(state::Container &container, const QString &instance, QObject *parent = nullptr);
    ~MailSearchModel() override;

    QString instance() const { return m_instance; }
    void setInstance(const QString &instance);

    const SearchState &state() const;
    QString query() const { return state().q; }
    QString trimmedQuery() const { return state().query(); }
    bool searchable() const { return state().searchable(); }
    QString scope() const { return searchScopeName(state().scope); }
    QStringList scopes() const;
    bool loading() const { return state().loading; }
    bool loadingMore() const { return state().loadingMore; }
    bool ran() const { return state().ran; }
    bool hasError() const { return state().error.has_value(); }
    QVariant error() const;
    View view() const;
    QString headerText() const { return m_header; }
    bool truncated() const { return state().meta && state().meta->truncated(); }
    bool hasMore() const { return state().hasMore(); }
    KeyedListModelBase *results() const { return m_results; }
    const QList<SearchHit> &hits() const { return m_results->items(); }

    /// Every edit of the field.
    Q_INVOKABLE void setQuery(const QString &text);
    /// Searches now: the search key, and the error state's retry.
    Q_INVOKABLE void run();
    /// Sets the query and the scope (a name; an unknown one means "all") and searches now.
    Q_INVOKABLE void start(const QString &query, const QString &scope = QStringLiteral("all"));
    Q_INVOKABLE void setScope(const QString &scope);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void clear();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void instanceChanged();

private:
    MailSearchModel(state::Container *container, QObject *parent);
    void attach();
    void sync();
    std::shared_ptr<SearchController> controller() const;

    QString m_instance;
    bool m_attached = false;
    QString m_header;
    KeyedListModel<SearchHit> *m_results;
};

} // namespace sovra
