// The company side: domains, members and their mailboxes, staff entries, the staff's
// chats and tasks, and the mail analytics. Every call takes the company session's
// mail-service token; member administration also carries its hosting token.
#include "SovraApi.h"

#include "core/api/models/JsonRead.h"

namespace sovra {

namespace {
// Builds "/company/members/" plus the email passed through idSegment. removeMember, memberSignOut,
// memberPassword and openMemberMailbox all use it, and the last three append a suffix such as
// "/sign-out".
QString memberPath(const QString &email) { return QStringLiteral("/company/members/") + idSegment(email); }

// "data" that must be an object or absent.
QJsonObject objectOrAbsent(const QJsonValue &data) { return json::objectOrFail(data, "data"); }

// "sessions_closed" of a member call: a number truncated to a whole one, 0 when absent.
qint64 sessionsClosed(const QJsonValue &data)
{
    // The field is read through objectOrAbsent, so a "data" that is neither an object nor absent
    // fails before "sessions_closed" is looked at.
    const QJsonValue v = objectOrAbsent(data).value(QStringLiteral("sessions_closed"));
    if (json::isAbsent(v))
        return 0;
    // A string or boolean is not coerced. It is reported through json::fail under the field name,
    // with "a number" as the expected kind.
    if (!v.isDouble())
        json::fail("sessions_closed", "a number");
    // value_or(0) makes an empty optional from truncateReal count as 0, the same as an absent
    // field. A value of 2.7 comes back as 2.
    return json::truncateReal(v.toDouble()).value_or(0);
}
} // namespace

// With sync false the request carries no query at all. With sync true it carries sync=1. The
// domains are read from the "domains" list inside the data object.
QCoro::Task<QList<CompanyDomain>> SovraApi::companyDomains(bool sync)
{
    // Copying m_client into a local keeps a reference in the coroutine frame across the co_await.
    // Parameters are taken by value for the same reason: references could dangle while the
    // coroutine is suspended.
    const auto c = m_client;
    QueryParams query;
    if (sync)
        query.append({QStringLiteral("sync"), QStringLiteral("1")});
    auto request = c->get(QStringLiteral("/company"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    co_return json::list<CompanyDomain>(dataObject(r), "domains");
}

// The hosting header is added only for a non-empty token, so an empty token lists members without
// it. The parse gets both the raw data and the meta, not only the data object.
QCoro::Task<CompanyMembers> SovraApi::companyMembers(QString domain, QString corvanaToken)
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/company/members"),
        {.query = {{QStringLiteral("domain"), domain}},
            .headers = corvanaToken.isEmpty() ? ExtraHeaders() : corvanaHeader(corvanaToken)});
    const ApiResult r = co_await std::move(request);
    co_return CompanyMembers::parse(r.data, metaValue(r));
}

// Domain, local part and password are always sent. Quota is sent only when above 0, so 0 or a
// negative value leaves it out. Name and position are left out when empty. The response body is
// not read.
QCoro::Task<void> SovraApi::createMember(NewMember member, QString corvanaToken)
{
    const auto c = m_client;
    JsonBody body{{QStringLiteral("domain"), member.domain}, {QStringLiteral("local_part"), member.localPart},
        {QStringLiteral("password"), member.password}};
    if (member.quotaMb > 0)
        body.add(QStringLiteral("quota_mb"), member.quotaMb);
    if (!member.name.isEmpty())
        body.add(QStringLiteral("name"), member.name);
    if (!member.position.isEmpty())
        body.add(QStringLiteral("position"), member.position);
    auto request = c->post(QStringLiteral("/company/members"),
        {.headers = corvanaHeader(corvanaToken), .body = std::move(body)});
    co_await std::move(request);
}

// The hosting header is always built here, even from an empty token. The result is the
// "mailbox_deleted" flag of a "data" that must be an object or absent.
QCoro::Task<bool> SovraApi::removeMember(QString email, QString corvanaToken)
{
    const auto c = m_client;
    auto request = c->del(memberPath(email), {.headers = corvanaHeader(corvanaToken)});
    const ApiResult r = co_await std::move(request);
    co_return json::flag(objectOrAbsent(r.data), "mailbox_deleted");
}

// Carries neither a body nor the hosting header. It returns the number of sessions closed, or 0
// when the reply omits it.
QCoro::Task<qint64> SovraApi::memberSignOut(QString email)
{
    const auto c = m_client;
    auto request = c->post(memberPath(email) + QStringLiteral("/sign-out"));
    const ApiResult r = co_await std::move(request);
    co_return sessionsClosed(r.data);
}

// Unlike memberSignOut this call carries the hosting token. Its reply is read the same way, so an
// absent count gives 0.
QCoro::Task<qint64> SovraApi::memberPassword(QString email, QString password, QString corvanaToken)
{
    const auto c = m_client;
    auto request = c->post(memberPath(email) + QStringLiteral("/password"),
        {.headers = corvanaHeader(corvanaToken),
            .body = JsonBody{{QStringLiteral("password"), password}}});
    const ApiResult r = co_await std::move(request);
    co_return sessionsClosed(r.data);
}

// Returns the data object unparsed and leaves its fields to the caller.
QCoro::Task<QJsonObject> SovraApi::openMemberMailbox(QString email)
{
    const auto c = m_client;
    auto request = c->post(memberPath(email) + QStringLiteral("/open"));
    const ApiResult r = co_await std::move(request);
    co_return dataObject(r);
}

// All four fields are always sent, empty ones included. No hosting header is added.
QCoro::Task<StaffMember> SovraApi::upsertStaff(
    QString domain, QString email, QString name, QString position)
{
    const auto c = m_client;
    auto request = c->post(QStringLiteral("/staff"),
        {.body = JsonBody{{QStringLiteral("domain"), domain}, {QStringLiteral("email"), email},
             {QStringLiteral("name"), name}, {QStringLiteral("position"), position}}});
    const ApiResult r = co_await std::move(request);
    co_return StaffMember::parse(dataObject(r));
}

QCoro::Task<QList<ChatPair>> SovraApi::companyChats(QString domain)
{
    const auto c = m_client;
    auto request =
        c->get(QStringLiteral("/company/chats"), {.query = {{QStringLiteral("domain"), domain}}});
    const ApiResult r = co_await std::move(request);
    // Each element of the data list becomes one ChatPair record.
    co_return recordsOf<ChatPair>(dataList(r));
}

// Pages are fixed at 80 messages. Without before, the query has only domain, a, b and limit. With
// before = 1234 it also carries before=1234.
QCoro::Task<CompanyThreadPage> SovraApi::companyThread(
    QString a, QString b, std::optional<qint64> before, QString domain)
{
    const auto c = m_client;
    QueryParams query{{QStringLiteral("domain"), domain}, {QStringLiteral("a"), a}, {QStringLiteral("b"), b},
        {QStringLiteral("limit"), QStringLiteral("80")}};
    if (before)
        query.append({QStringLiteral("before"), QString::number(*before)});
    auto request = c->get(QStringLiteral("/company/chats/thread"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    CompanyThreadPage out;
    out.messages = recordsOf<ChatMessage>(dataList(r));
    // An absent meta gives hasMore false instead of failing.
    out.hasMore = r.meta && json::flag(*r.meta, "has_more");
    co_return out;
}

// The file is written to target and the download's result is passed straight back. The path holds
// only the message id.
QCoro::Task<SavedFile> SovraApi::companyChatFile(qint64 messageId, FileTarget target)
{
    const auto c = m_client;
    auto request = c->download(QStringLiteral("/company/chat-file/") + QString::number(messageId), std::move(target));
    co_return co_await std::move(request);
}

// Status is always sent, even when empty. Assignee is sent only when non-empty.
QCoro::Task<CompanyTaskOverview> SovraApi::companyTasks(QString assignee, QString domain, QString status)
{
    const auto c = m_client;
    QueryParams query{{QStringLiteral("domain"), domain}, {QStringLiteral("status"), status}};
    if (!assignee.isEmpty())
        query.append({QStringLiteral("assignee"), assignee});
    auto request = c->get(QStringLiteral("/company/tasks"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    CompanyTaskOverview out;
    out.todos = recordsOf<TodoItem>(dataList(r));
    if (r.meta) {
        out.boards = json::list<TaskBoard>(*r.meta, "boards");
        out.people = json::list<PersonLoad>(*r.meta, "people");
    }
    co_return out;
}

// days goes out as a decimal string, so 30 becomes days=30. fresh adds fresh=1 and is left out
// when false.
QCoro::Task<CompanyAnalytics> SovraApi::companyAnalytics(int days, QString domain, bool fresh)
{
    const auto c = m_client;
    QueryParams query{{QStringLiteral("domain"), domain}, {QStringLiteral("days"), QString::number(days)}};
    if (fresh)
        query.append({QStringLiteral("fresh"), QStringLiteral("1")});
    auto request = c->get(QStringLiteral("/company/analytics"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    co_return CompanyAnalytics::parse(dataObject(r));
}

} // namespace sovra
