#pragma once

// One page of a list answer and its paging block.

#include "core/api/models/JsonRead.h"
#include "core/api/models/QmlRecords.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <type_traits>

namespace sovra {

class PageMeta
{
    Q_GADGET
    Q_PROPERTY(qint64 page READ page CONSTANT)
    Q_PROPERTY(qint64 perPage READ perPage CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)
    Q_PROPERTY(qint64 lastPage READ lastPage CONSTANT)
    Q_PROPERTY(QVariant folder READ qmlFolder CONSTANT)
    Q_PROPERTY(QVariant folderId READ qmlFolderId CONSTANT)
    Q_PROPERTY(bool truncated READ truncated CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore CONSTANT)
public:
    struct Fields
    {
        qint64 page = 1;
        qint64 perPage = 50;
        qint64 total = 0;
        qint64 lastPage = 1;
        std::optional<QString> folder;
        std::optional<QString> folderId;
        bool truncated = false;
        // Whether "per_page" was in the answer; without it `perPage` is only a default.
        bool perPageReported = false;
    };

    PageMeta() = default;
    explicit PageMeta(Fields f) : m(std::move(f)) {}

    static PageMeta parse(const QJsonObject &json);
    // None when there is no meta map.
    static std::optional<PageMeta> parse(const std::optional<QJsonObject> &json);
    // The envelope's "meta" value: an object gives a PageMeta, anything else none.
    static std::optional<PageMeta> fromValue(const QJsonValue &meta);

    qint64 page() const { return m.page; }
    qint64 perPage() const { return m.perPage; }
    // The page size the server named, or none when the answer left it out.
    std::optional<qint64> reportedPerPage() const
    {
        return m.perPageReported ? std::optional<qint64>(m.perPage) : std::nullopt;
    }
    qint64 total() const { return m.total; }
    qint64 lastPage() const { return m.lastPage; }
    // The folder that the server actually listed.
    const std::optional<QString> &folder() const { return m.folder; }
    const std::optional<QString> &folderId() const { return m.folderId; }
    // The server cut the result list short.
    bool truncated() const { return m.truncated; }
    // More pages exist while page is below lastPage.
    bool hasMore() const { return m.page < m.lastPage; }
    const Fields &fields() const { return m; }
    // The paging block after a further page was answered: the answer's own, or without one
    // this block advanced to that page as the last (so no page is asked for again).
    PageMeta after(const std::optional<PageMeta> &answered) const
    {
        if (answered)
            return *answered;
        Fields f = m;
        f.page = f.lastPage = m.page + 1;
        return PageMeta(std::move(f));
    }

private:
    QVariant qmlFolder() const { return toVariant(m.folder); }
    QVariant qmlFolderId() const { return toVariant(m.folderId); }
    Fields m;
};

// Appends the rows of a further page whose key is not yet among `rows`, in the page's
// order: new rows shift later pages, so a page can repeat rows already shown.
template <typename T, typename KeyOf>
void appendUnseen(QList<T> &rows, const QList<T> &page, KeyOf keyOf)
{
    QSet<decltype(keyOf(page.value(0)))> shown;
    shown.reserve(rows.size() + page.size());
    for (const T &row : std::as_const(rows))
        shown.insert(keyOf(row));
    for (const T &row : page) {
        auto key = keyOf(row);
        if (!shown.contains(key)) {
            shown.insert(std::move(key));
            rows.append(row);
        }
    }
}

// One page of records (or raw maps, with T = QJsonObject) and its meta.
template <typename T>
class Paged
{
public:
    Paged() = default;
    Paged(QList<T> items, std::optional<PageMeta> meta) : m_items(std::move(items)), m_meta(std::move(meta)) {}

    const QList<T> &items() const { return m_items; }
    const std::optional<PageMeta> &meta() const { return m_meta; }
    // More pages exist only when a meta says so.
    bool hasMore() const { return m_meta && m_meta->hasMore(); }
    // The number of matches: the meta's total, else the number of items loaded.
    qint64 total() const { return m_meta ? m_meta->total() : qint64(m_items.size()); }

    // Builds a page from the envelope's "data" (which must be a list; its
    // object elements are parsed, others skipped) and "meta".
    template <typename Parse>
    static Paged fromEnvelope(const QJsonValue &data, const QJsonValue &meta, Parse &&parse)
    {
        if (!data.isArray())
            json::fail("data", "a list");
        QList<T> items = json::records(data, "data", std::forward<Parse>(parse));
        return Paged(std::move(items), PageMeta::fromValue(meta));
    }
    static Paged fromEnvelope(const QJsonValue &data, const QJsonValue &meta)
    {
        if constexpr (std::is_same_v<T, QJsonObject>)
            return fromEnvelope(data, meta, [](const QJsonObject &o) { return o; });
        else
            return fromEnvelope(data, meta, [](const QJsonObject &o) { return T::parse(o); });
    }

private:
    QList<T> m_items;
    std::optional<PageMeta> m_meta;
};

} // namespace sovra
