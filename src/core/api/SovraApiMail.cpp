// Folders, message lists and bodies, flags and moves, sending, drafts, scheduled
// sending, attachment downloads and search.
#include "SovraApi.h"

#include "core/api/models/JsonRead.h"

namespace sovra {

namespace {
QString num(qint64 n) { return QString::number(n); }
// Keeps the caller's order and any duplicates. An empty list gives an empty array.
QJsonArray uidList(const QList<qint64> &uids)
{
    QJsonArray out;
    for (qint64 uid : uids)
        out.append(uid);
    return out;
}

// Sending, saving a draft and storing one all hand over the composed message as a form
// and read back the same write result.
QCoro::Task<MailWriteResult> postMail(std::shared_ptr<ApiClient> client, QString path, MultipartForm form)
{
    // Send, saveDraft and storeDraft differ only in path. Each posts the form as the body with no
    // query, and the write result is parsed from both data and meta.
    auto request = client->post(path, {.body = std::move(form)});
    const ApiResult r = co_await std::move(request);
    co_return MailWriteResult::parse(r.data, r.meta);
}

// An action on a list of messages in one folder; `key` names the action's argument.
QCoro::Task<std::optional<QJsonObject>> postUidAction(std::shared_ptr<ApiClient> client, QString path, QString folder,
                                                      QList<qint64> uids, QString key, QString value)
{
    // The body always holds folder, the uid array and one more pair under key. For move that pair
    // is target; for bulk it is action.
    auto request = client->post(path,
        {.body = JsonBody{{QStringLiteral("folder"), folder}, {QStringLiteral("uids"), uidList(uids)}, {key, value}}});
    const ApiResult r = co_await std::move(request);
    // The reply data is turned into an optional object by json::toObject, so this result carries
    // no typed parse.
    co_return json::toObject(r.data);
}
} // namespace

// Hits the same endpoint as folders() but returns the JSON objects as they arrive instead of
// Folder records.
QCoro::Task<QList<QJsonObject>> SovraApi::foldersRaw()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/folders"));
    const ApiResult r = co_await std::move(request);
    co_return objectsOf(dataList(r));
}

QCoro::Task<QList<Folder>> SovraApi::folders()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/folders"));
    const ApiResult r = co_await std::move(request);
    co_return recordsOf<Folder>(dataList(r));
}

// The limit is always sent, even when it is 0 or negative.
QCoro::Task<QList<QJsonObject>> SovraApi::folderUids(QString folderId, int limit)
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/folders/") + idSegment(folderId) + QStringLiteral("/uids"),
        {.query = {{QStringLiteral("limit"), num(limit)}}});
    const ApiResult r = co_await std::move(request);
    co_return objectsOf(dataList(r));
}

// A POST with no body. The reply is awaited only so that a failure surfaces to the caller.
QCoro::Task<void> SovraApi::clearFolder(QString folderId)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/folders/") + idSegment(folderId) + QStringLiteral("/clear"));
    co_await std::move(request);
}

// The filter is left out when empty. The page and per_page values are sent as given. Paging
// details are built from the data together with the meta.
QCoro::Task<Paged<QJsonObject>> SovraApi::messagesRaw(QString filter, QString folder, int page, int perPage)
{
    const auto c = m_client;
    QueryParams query{{QStringLiteral("folder"), folder}, {QStringLiteral("page"), num(page)},
        {QStringLiteral("per_page"), num(perPage)}};
    if (!filter.isEmpty())
        query.append({QStringLiteral("filter"), filter});
    auto request = c->get(QStringLiteral("/messages"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    co_return Paged<QJsonObject>::fromEnvelope(r.data, metaValue(r));
}

// Always asks for inbox page 1 with 10 per page. Only the records are returned and the paging meta
// is dropped.
QCoro::Task<QList<MessageSummary>> SovraApi::inboxHead()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/messages"),
        {.query = {{QStringLiteral("folder"), QStringLiteral("inbox")}, {QStringLiteral("page"), QStringLiteral("1")},
             {QStringLiteral("per_page"), QStringLiteral("10")}}});
    const ApiResult r = co_await std::move(request);
    co_return recordsOf<MessageSummary>(dataList(r));
}

QCoro::Task<QJsonObject> SovraApi::messageRaw(
    qint64 uid, QString folder, bool inlineParts, bool isolated, bool remoteImages)
{
    const auto c = m_client;
    QueryParams query{{QStringLiteral("folder"), folder}};
    if (remoteImages)
        query.append({QStringLiteral("remote_images"), QStringLiteral("1")});
    // isolated takes precedence over inlineParts. With both true only isolated=1 is sent.
    // remote_images is added independently of either.
    if (isolated)
        query.append({QStringLiteral("isolated"), QStringLiteral("1")});
    else if (inlineParts)
        query.append({QStringLiteral("inline"), QStringLiteral("1")});
    auto request = c->get(QStringLiteral("/messages/") + num(uid), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    co_return dataObject(r);
}

QCoro::Task<void> SovraApi::setFlags(
    qint64 uid, QString folder, std::optional<bool> unread, std::optional<bool> starred)
{
    const auto c = m_client;
    // An unset optional leaves its flag out of the body. With unread = false and no starred, the
    // body is folder plus is_unread:false. With both unset, only folder is sent.
    JsonBody body{{QStringLiteral("folder"), folder}};
    if (unread)
        body.add(QStringLiteral("is_unread"), *unread);
    if (starred)
        body.add(QStringLiteral("is_starred"), *starred);
    auto request = c->patch(QStringLiteral("/messages/") + num(uid), {.body = std::move(body)});
    co_await std::move(request);
}

// Not a coroutine itself: it hands m_client by value to postUidAction, whose frame then holds the
// client reference.
QCoro::Task<std::optional<QJsonObject>> SovraApi::move(QString folder, QList<qint64> uids, QString target)
{
    return postUidAction(m_client, QStringLiteral("/messages/move"), std::move(folder), std::move(uids),
                         QStringLiteral("target"), std::move(target));
}

QCoro::Task<std::optional<QJsonObject>> SovraApi::bulk(QString folder, QList<qint64> uids, QString action)
{
    return postUidAction(m_client, QStringLiteral("/messages/bulk"), std::move(folder), std::move(uids),
                         QStringLiteral("action"), std::move(action));
}

// Posts to "/messages". The two draft calls below use "/messages/draft" and "/drafts".
QCoro::Task<MailWriteResult> SovraApi::send(MultipartForm form)
{
    return postMail(m_client, QStringLiteral("/messages"), std::move(form));
}

QCoro::Task<MailWriteResult> SovraApi::saveDraft(MultipartForm form)
{
    return postMail(m_client, QStringLiteral("/messages/draft"), std::move(form));
}

QCoro::Task<MailWriteResult> SovraApi::storeDraft(MultipartForm form)
{
    return postMail(m_client, QStringLiteral("/drafts"), std::move(form));
}

QCoro::Task<DraftDetail> SovraApi::draft(qint64 uid)
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/drafts/") + num(uid));
    const ApiResult r = co_await std::move(request);
    co_return DraftDetail::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::deleteDraft(qint64 uid)
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/drafts/") + num(uid));
    co_await std::move(request);
}

// Posts the form to the scheduling path and parses the data object as the new ScheduledMessage.
QCoro::Task<ScheduledMessage> SovraApi::scheduleMessage(MultipartForm form)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/messages/schedule"), {.body = std::move(form)});
    const ApiResult r = co_await std::move(request);
    co_return ScheduledMessage::parse(dataObject(r));
}

QCoro::Task<QList<ScheduledMessage>> SovraApi::scheduled()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/scheduled"));
    const ApiResult r = co_await std::move(request);
    // An absent "data" returns an empty list before dataList is consulted.
    if (json::isAbsent(r.data))
        co_return QList<ScheduledMessage>();
    co_return recordsOf<ScheduledMessage>(dataList(r));
}

// sendAt goes out as the text the caller supplies. The updated record is parsed from the reply.
QCoro::Task<ScheduledMessage> SovraApi::reschedule(qint64 id, QString sendAt)
{
    const auto c = m_client;
    auto request =
        c->patch(QStringLiteral("/scheduled/") + num(id), {.body = JsonBody{{QStringLiteral("send_at"), sendAt}}});
    const ApiResult r = co_await std::move(request);
    co_return ScheduledMessage::parse(dataObject(r));
}

// A DELETE that still returns the parsed record from the reply. sendScheduledNow does the same.
QCoro::Task<ScheduledMessage> SovraApi::cancelScheduled(qint64 id)
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/scheduled/") + num(id));
    const ApiResult r = co_await std::move(request);
    co_return ScheduledMessage::parse(dataObject(r));
}

QCoro::Task<ScheduledMessage> SovraApi::sendScheduledNow(qint64 id)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/scheduled/") + num(id) + QStringLiteral("/send"));
    const ApiResult r = co_await std::move(request);
    co_return ScheduledMessage::parse(dataObject(r));
}

// The path joins the numeric uid and the attachment id passed through idSegment. The folder is
// sent as a query on the download.
QCoro::Task<SavedFile> SovraApi::attachment(qint64 uid, QString attachmentId, QString folder, FileTarget target)
{
    const auto c = m_client;
    auto request = c->download(QStringLiteral("/attachments/") + num(uid) + QLatin1Char('/') + idSegment(attachmentId),
        std::move(target), {.query = {{QStringLiteral("folder"), folder}}});
    co_return co_await std::move(request);
}

QCoro::Task<Paged<MessageSummary>> SovraApi::search(SearchParams params)
{
    const auto c = m_client;
    const QString one = QStringLiteral("1");
    QueryParams query;
    // Each filter is added only when set. The folder and scope optionals must also be non-empty,
    // and the boolean filters go out as "1" only when true.
    if (!params.query.isEmpty())
        query.append({QStringLiteral("q"), params.query});
    if (params.folder && !params.folder->isEmpty())
        query.append({QStringLiteral("folder"), *params.folder});
    if (params.attachments)
        query.append({QStringLiteral("attachments"), one});
    if (params.unread)
        query.append({QStringLiteral("unread"), one});
    if (params.starred)
        query.append({QStringLiteral("starred"), one});
    if (params.scope && !params.scope->isEmpty())
        query.append({QStringLiteral("scope"), *params.scope});
    // Page is always sent and per_page is fixed at 30. For query "x" on page 2 with only unread
    // set, the query is q=x, unread=1, page=2, per_page=30.
    query.append({QStringLiteral("page"), num(params.page)});
    query.append({QStringLiteral("per_page"), QStringLiteral("30")});
    auto request = c->get(QStringLiteral("/search"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    co_return Paged<MessageSummary>::fromEnvelope(r.data, metaValue(r));
}

} // namespace sovra
