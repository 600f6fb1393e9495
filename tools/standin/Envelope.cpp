#include "Envelope.h"

#include <QJsonDocument>

namespace sovra::standin::envelope {

// "meta" is left out entirely when it is empty, so the caller gets a bare {"data": …}.
ScriptedReply ok(const QJsonValue &data, const QJsonObject &meta, int status)
{
    QJsonObject o{{QStringLiteral("data"), data}};
    if (!meta.isEmpty())
        o.insert(QStringLiteral("meta"), meta);
    return plain(o, status);
}

// "error" and "field" are added only when non-empty, so the defaults give just {"message"}.
ScriptedReply error(int status, const QString &message, const QString &code, const QString &field)
{
    QJsonObject o{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        o.insert(QStringLiteral("error"), code);
    if (!field.isEmpty())
        o.insert(QStringLiteral("field"), field);
    return plain(o, status);
}

// The message appears twice: as the top-level "message" and as the only entry in the field's list
// under "errors".
ScriptedReply validation(const QString &field, const QString &message, const QString &code)
{
    QJsonObject o{{QStringLiteral("message"), message},
                  {QStringLiteral("errors"), QJsonObject{{field, QJsonArray{message}}}},
                  {QStringLiteral("field"), field}};
    if (!code.isEmpty())
        o.insert(QStringLiteral("error"), code);
    return plain(o, 422);
}

// QJsonObject keeps its keys sorted, so "field" names the alphabetically first key of errors. With
// empty errors, "field" is left out.
ScriptedReply validation(const QJsonObject &errors, const QString &message)
{
    QJsonObject o{{QStringLiteral("message"), message}, {QStringLiteral("errors"), errors}};
    if (!errors.isEmpty())
        o.insert(QStringLiteral("field"), errors.begin().key());
    return plain(o, 422);
}

// Sets only the status and the serialised body. Headers keep ScriptedReply's defaults.
ScriptedReply plain(const QJsonValue &body, int status)
{
    ScriptedReply r;
    r.status = status;
    r.body = jsonBytes(body);
    return r;
}

// Content-Type goes first, then extra in the given order. The status is not set here, so callers
// that need another one assign it afterwards.
ScriptedReply bytes(const QByteArray &data, const QByteArray &contentType, const HeaderList &extra)
{
    ScriptedReply r;
    r.body = data;
    r.headers << qMakePair(QByteArray("Content-Type"), contentType);
    r.headers << extra;
    return r;
}

// 204 with no body and no headers set.
ScriptedReply noContent()
{
    ScriptedReply r;
    r.status = 204;
    return r;
}

QJsonObject pageMeta(int page, int perPage, int total)
{
    // last_page rounds up and is at least 1, e.g. total 25, perPage 10 gives (25+9)/10 = 3. Total
    // 0 gives 1, and perPage 0 or less also gives 1.
    const int last = perPage > 0 ? qMax(1, (total + perPage - 1) / perPage) : 1;
    return QJsonObject{{QStringLiteral("page"), page},
                       {QStringLiteral("per_page"), perPage},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("last_page"), last}};
}

QJsonObject pageBounds(qsizetype total, const ReceivedRequest &req, int defaultPerPage,
                       qsizetype *first, qsizetype *end)
{
    // A missing or non-numeric value reads as 0, so it falls back below.
    int page = req.queryValue(QStringLiteral("page")).toInt();
    int perPage = req.queryValue(QStringLiteral("per_page")).toInt();
    if (page < 1)
        page = 1;
    if (perPage < 1)
        perPage = defaultPerPage;
    // The cap of 200 applies after the default, so a large defaultPerPage is cut too.
    perPage = qMin(perPage, 200);
    // Both bounds are clamped to total. Page 3 of 10 over 25 items gives [20, 25), and page 5
    // gives [25, 25), which is an empty slice with meta still describing page 5.
    const qsizetype start = qsizetype(page - 1) * perPage;
    *first = qMin(start, total);
    *end = qMin(start + perPage, total);
    return pageMeta(page, perPage, int(total));
}

// meta may be null when the caller only needs the slice.
QJsonArray paginate(const QJsonArray &all, const ReceivedRequest &req, QJsonObject *meta,
                    int defaultPerPage)
{
    qsizetype first = 0, end = 0;
    const QJsonObject pageMetaOfAll = pageBounds(all.size(), req, defaultPerPage, &first, &end);
    QJsonArray out;
    for (qsizetype i = first; i < end; ++i)
        out.append(all.at(i));
    if (meta)
        *meta = pageMetaOfAll;
    return out;
}

} // namespace sovra::standin::envelope
