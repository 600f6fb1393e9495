// Reply helpers: the mail service's envelope ({"data","meta"} / {"message","error","errors","field"}),
// the hosting API's plain answers, and raw bytes.
#pragma once

#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sovra::standin::envelope {

// {"data": data} plus "meta" when given.
ScriptedReply ok(const QJsonValue &data, const QJsonObject &meta = {}, int status = 200);
// {"message": message} plus "error" (a code) and "field" when given.
ScriptedReply error(int status, const QString &message, const QString &code = {},
                    const QString &field = {});
// 422 with {"message", "errors": {field: [message]}, "field"}.
ScriptedReply validation(const QString &field, const QString &message, const QString &code = {});
ScriptedReply validation(const QJsonObject &errors, const QString &message);
// A plain JSON answer without the envelope (hosting API).
ScriptedReply plain(const QJsonValue &body, int status = 200);
// Raw bytes with a content type and optional extra headers.
ScriptedReply bytes(const QByteArray &data, const QByteArray &contentType,
                    const HeaderList &extra = {});
ScriptedReply noContent();

// Page meta for list answers.
QJsonObject pageMeta(int page, int perPage, int total);
// The items [*first, *end) of `total` that the request's "page"/"per_page" ask for, and the
// page's meta: for lists whose rows are costly to build, so only the page's rows are built.
QJsonObject pageBounds(qsizetype total, const ReceivedRequest &req, int defaultPerPage,
                       qsizetype *first, qsizetype *end);
// Applies "page"/"per_page" of the request to a list: the slice and its meta.
QJsonArray paginate(const QJsonArray &all, const ReceivedRequest &req, QJsonObject *meta,
                    int defaultPerPage = 25);

} // namespace sovra::standin::envelope
