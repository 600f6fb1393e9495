/*
 * Reads a paging block from a JSON object, using page 1, 50 per page, total 0 and last page 1 for
 * missing keys. The optional and value overloads give none when there is no object.
 */
#include "core/api/models/Paging.h"

namespace sovra {

PageMeta PageMeta::parse(const QJsonObject &json)
{
    using namespace json;
    Fields f;
    f.page = integer(json, "page", 1);
    const std::optional<qint64> perPage = integer(json, "per_page");
    f.perPage = perPage.value_or(50);
    // Records whether the 50 came from the server or is only the default.
    f.perPageReported = perPage.has_value();
    f.total = integer(json, "total", 0);
    f.lastPage = integer(json, "last_page", 1);
    f.folder = textOrNone(json, "folder");
    f.folderId = textOrNone(json, "folder_id");
    f.truncated = flag(json, "truncated");
    return PageMeta(std::move(f));
}

std::optional<PageMeta> PageMeta::parse(const std::optional<QJsonObject> &json)
{
    if (!json)
        return std::nullopt;
    return parse(*json);
}

std::optional<PageMeta> PageMeta::fromValue(const QJsonValue &meta)
{
    if (!meta.isObject())
        return std::nullopt;
    return parse(meta.toObject());
}

} // namespace sovra
