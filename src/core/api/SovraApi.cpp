/*
 * Shared helpers of the SovraApi operations. They check the shape of the envelope's "data" and
 * throw FormatError when it is wrong, keep only the object elements of lists, read counts from
 * "meta", run picture uploads and build the hosting-token header.
 */
#include "SovraApi.h"

#include "core/api/models/FormatError.h"
#include "core/api/models/JsonRead.h"

#include <stdexcept>

namespace sovra {

SovraApi::SovraApi(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client))
{
}

QString taskTimeText(const QDateTime &time)
{
    // QDateTime keeps milliseconds only, so the microsecond digits never apply.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QJsonObject SovraApi::dataObject(const ApiResult &result)
{
    if (!result.data.isObject())
        json::fail("data", "an object");
    return result.data.toObject();
}

QJsonArray SovraApi::dataList(const ApiResult &result)
{
    if (!result.data.isArray())
        json::fail("data", "a list");
    return result.data.toArray();
}

QList<QJsonObject> SovraApi::objectsOf(const QJsonArray &list)
{
    QList<QJsonObject> out;
    out.reserve(list.size());
    for (const QJsonValue &e : list)
        if (e.isObject())
            out.append(e.toObject());
    return out;
}

QString idSegment(const QString &id)
{
    return pathSegment(id);
}

QJsonValue SovraApi::metaValue(const ApiResult &result)
{
    return result.meta ? QJsonValue(*result.meta) : QJsonValue();
}

qint64 SovraApi::metaCount(const ApiResult &result, const QString &key)
{
    if (!result.meta)
        return 0;
    const auto number = json::toReal(result.meta->value(key));
    // toReal gives none for a missing or non-number member. A meta value of 4.9 under `key` yields
    // 4, and when truncation gives none the result is 0.
    return number ? json::truncateReal(*number).value_or(0) : 0;
}

// The function is static and takes the client by value, so the coroutine frame owns a reference
// for the whole upload. uploadAvatar and uploadLogo return this task directly without being
// coroutines themselves.
QCoro::Task<std::optional<QString>> SovraApi::uploadPicture(
    std::shared_ptr<ApiClient> client, QString path, MultipartForm form, QLatin1StringView urlKey)
{
    auto request = client->post(path, {.body = std::move(form)});
    const ApiResult r = co_await std::move(request);
    co_return json::textOrNone(dataObject(r), json::Key(urlKey));
}

ExtraHeaders SovraApi::corvanaHeader(const QString &corvanaToken)
{
    // A non-null value even for an empty token: a null one would drop the header.
    QByteArray value = corvanaToken.toUtf8();
    if (value.isNull())
        value = QByteArray("");
    return {qMakePair(QByteArray("X-Corvana-Token"), value)};
}

} // namespace sovra
