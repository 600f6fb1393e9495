// The typed client of the Sovra mail service: one operation per endpoint, each one
// request through ApiClient, turning the envelope's "data" (and "meta" where needed)
// into records or plain values.
//
// Conventions of every operation:
// - Failures of the request reach the caller as the ApiError of the HTTP layer. An
//   operation that needs "data" to be an object (or a list) and gets something else
//   throws FormatError instead; in a list, elements that are not objects are skipped.
// - A client belongs to one identity: its ApiClient gives every request that identity's
//   token (see `identityApiProvider`), and whether a 401 ends a session is the ApiClient's
//   concern, never a parameter of an operation.
// - Only the sign-ins and the two-step answer go out without a token. Every other
//   operation needs one: without a token it fails with `unauthorized` and is never sent.
// - Text ids in paths (folders, addresses, session and attachment ids) are encoded so
//   that they stay one path segment; integer ids are written in decimal. An id that
//   cannot stay one segment (empty, "." or "..") fails with std::invalid_argument
//   instead of reaching another address.
// - Files that can be large (attachments, chat recordings) are streamed into a file the
//   caller names (FileTarget) instead of being held in memory; small pictures (avatars,
//   logos) come back as bytes.
// - The client keeps no state between calls; `apiProvider` and `identityApiProvider` make it.
// - The option records below (SearchParams, NewTodo, TodoChanges, NewMember) have a
//   declared constructor on purpose: GCC 12 destroys an aggregate temporary twice when
//   it is an argument inside a co_await expression, so `co_await api.f({.x = 1})` would
//   free its members twice. Fill a named value instead: `TodoChanges ch; ch.status = s;`.
//   (The same holds for ApiClient's RequestOptions: start a request in its own
//   statement, then await it.)
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/api/models/CompanyRecords.h"
#include "core/api/models/MailRecords.h"
#include "core/api/models/Paging.h"
#include "core/api/models/PeopleRecords.h"
#include "core/api/models/TaskRecords.h"
#include "core/networking/ApiClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

/// The arguments of a mail search. `query` is sent unchanged (not trimmed).
struct SearchParams {
    SearchParams() = default;
    QString query;
    std::optional<QString> folder;
    std::optional<QString> scope;
    bool attachments = false;
    bool unread = false;
    bool starred = false;
    int page = 1;
};

/// The chat partners with the unread total of the list.
struct ChatPeerList {
    QList<ChatPeer> peers;
    qint64 unreadTotal = 0;
};

/// One chat thread and the user's own address as the service names it ("" when none).
struct ChatThread {
    QList<ChatMessage> messages;
    QString me;
};

/// The boards with the domains the user manages and the number of open personal tasks.
struct BoardsOverview {
    QList<TaskBoard> boards;
    QStringList managed;
    qint64 personalOpen = 0;
};

/// A new task. Title and status are always sent; the rest only when given (the
/// assignees only when the list is not empty).
struct NewTodo {
    NewTodo() = default;
    explicit NewTodo(QString t) : title(std::move(t)) {}
    QString title;
    TaskStatus status = TaskStatus::todo;
    std::optional<QString> note;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> dueAt;
    std::optional<qint64> boardId;
    std::optional<qint64> groupId;
    QStringList assigneeEmails;
    std::optional<TaskPriority> priority;
};

/// The changes of `updateTodo`: only the given fields are sent; a clear switch sends
/// null for its key whatever value is given with it; an empty assignee list is sent
/// (it clears the assignees).
struct TodoChanges {
    TodoChanges() = default;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<TaskStatus> status;
    std::optional<TaskPriority> priority;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> dueAt;
    std::optional<qint64> groupId;
    std::optional<QStringList> assigneeEmails;
    bool clearPriority = false;
    bool clearStart = false;
    bool clearDue = false;
};

/// A new company mailbox. "quota_mb" is sent only above 0, name and position only
/// when not empty.
struct NewMember {
    NewMember() = default;
    QString domain;
    QString localPart;
    QString password;
    QString name;
    QString position;
    qint64 quotaMb = 0;
};

/// One page of a read-only company chat, oldest first, and whether older messages exist.
struct CompanyThreadPage {
    QList<ChatMessage> messages;
    bool hasMore = false;
};

/// The staff's tasks with the boards and the people that the overview shows.
struct CompanyTaskOverview {
    QList<TodoItem> todos;
    QList<TaskBoard> boards;
    QList<PersonLoad> people;
};

/// A time as the task endpoints take it: UTC, ISO 8601 with milliseconds and "Z".
QString taskTimeText(const QDateTime &time);

/// A text id as one path segment. An empty id, "." and ".." cannot be sent as one
/// segment (the HTTP stack resolves dot segments even when they are percent-encoded),
/// so they throw std::invalid_argument and no request goes out.
QString idSegment(const QString &id);

class SovraApi {
public:
    explicit SovraApi(std::shared_ptr<ApiClient> client);

    ApiClient &client() const { return *m_client; }

    // ---- account, security, profile, settings, signatures ----------------------
    // The sign-ins go out without any "Authorization" header, so that one account's
    // token never travels with another sign-in and a refused one never ends the session.
    QCoro::Task<QJsonObject> login(QString deviceName, QString email, QString password);
    QCoro::Task<QJsonObject> corvanaLogin(QString deviceName, QString corvanaToken);
    QCoro::Task<QJsonObject> twoFactorChallenge(QString challengeToken, QString code, QString recoveryCode);
    QCoro::Task<AccountInfo> me();
    QCoro::Task<void> logout();
    QCoro::Task<void> changePassword(JsonBody body);
    QCoro::Task<TwoFactorStatus> twoFactor();
    QCoro::Task<TwoFactorEnrollment> enroll2fa();
    QCoro::Task<void> confirm2fa(QString code);
    QCoro::Task<void> disable2fa(QString password);
    QCoro::Task<QList<QJsonObject>> sessions();
    QCoro::Task<void> revokeSession(QString sessionId);
    QCoro::Task<void> revokeOtherSessions();
    /// True when the deleted account was also a hosting account.
    QCoro::Task<bool> deleteAccount();
    QCoro::Task<QByteArray> avatarBytes();
    QCoro::Task<std::optional<QString>> uploadAvatar(MultipartForm form);
    QCoro::Task<void> deleteAvatar();
    QCoro::Task<QByteArray> logoBytes();
    QCoro::Task<std::optional<QString>> uploadLogo(MultipartForm form);
    QCoro::Task<void> deleteLogo();
    /// The settings document: the data's "payload" object, else the data object, else empty.
    QCoro::Task<QJsonObject> settings();
    QCoro::Task<void> saveSettings(QJsonObject document);
    QCoro::Task<QJsonObject> stats();
    QCoro::Task<QList<Signature>> signatures();
    QCoro::Task<Signature> saveSignature(QString body, std::optional<qint64> id = {});
    QCoro::Task<void> deleteSignature(qint64 id);

    // ---- mail, folders, drafts, scheduled sending, attachments, search ----------
    QCoro::Task<QList<QJsonObject>> foldersRaw();
    QCoro::Task<QList<Folder>> folders();
    QCoro::Task<QList<QJsonObject>> folderUids(QString folderId, int limit = 1000);
    QCoro::Task<void> clearFolder(QString folderId);
    QCoro::Task<Paged<QJsonObject>> messagesRaw(QString filter, QString folder, int page, int perPage);
    QCoro::Task<QList<MessageSummary>> inboxHead();
    QCoro::Task<QJsonObject> messageRaw(qint64 uid, QString folder, bool inlineParts, bool isolated,
                                        bool remoteImages);
    /// Sends only the flags that are given.
    QCoro::Task<void> setFlags(qint64 uid, QString folder, std::optional<bool> unread,
                               std::optional<bool> starred = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> move(QString folder, QList<qint64> uids, QString target);
    QCoro::Task<std::optional<QJsonObject>> bulk(QString folder, QList<qint64> uids, QString action);
    QCoro::Task<MailWriteResult> send(MultipartForm form);
    QCoro::Task<MailWriteResult> saveDraft(MultipartForm form);
    QCoro::Task<MailWriteResult> storeDraft(MultipartForm form);
    QCoro::Task<DraftDetail> draft(qint64 uid);
    QCoro::Task<void> deleteDraft(qint64 uid);
    QCoro::Task<ScheduledMessage> scheduleMessage(MultipartForm form);
    QCoro::Task<QList<ScheduledMessage>> scheduled();
    QCoro::Task<ScheduledMessage> reschedule(qint64 id, QString sendAt);
    QCoro::Task<ScheduledMessage> cancelScheduled(qint64 id);
    QCoro::Task<ScheduledMessage> sendScheduledNow(qint64 id);
    /// Downloads an attachment into `target` (see ApiClient::download).
    QCoro::Task<SavedFile> attachment(qint64 uid, QString attachmentId, QString folder, FileTarget target);
    QCoro::Task<Paged<MessageSummary>> search(SearchParams params);

    // ---- contacts, people, staff, chat ---------------------------------------------
    QCoro::Task<QList<Contact>> contacts();
    QCoro::Task<void> createContact(JsonBody body);
    QCoro::Task<void> updateContact(qint64 id, JsonBody body);
    QCoro::Task<void> deleteContact(qint64 id);
    /// A blank query yields an empty list without a request.
    QCoro::Task<QList<MailAddress>> autocomplete(QString query);
    /// Lower-cased address to photo version.
    QCoro::Task<QHash<QString, QString>> peopleAvatars(QStringList emails);
    QCoro::Task<QByteArray> personAvatar(QString email, QString version);
    QCoro::Task<QList<StaffMember>> staff();
    QCoro::Task<ChatPeerList> chatPeers();
    QCoro::Task<ChatThread> chat(QString email);
    QCoro::Task<ChatMessage> sendChat(QString email, QString text);
    QCoro::Task<ChatMessage> sendVoice(QString email, MultipartForm form);
    /// Downloads the file (a voice message's recording) of a chat message, by its id.
    QCoro::Task<SavedFile> chatFile(qint64 messageId, FileTarget target);

    // ---- tasks and boards ------------------------------------------------------------
    /// `scope` "assigned": the tasks assigned to the user.
    QCoro::Task<QList<TodoItem>> todos(std::optional<qint64> board = std::nullopt,
                                       std::optional<QString> scope = std::nullopt);
    QCoro::Task<BoardsOverview> boards();
    QCoro::Task<TodoItem> createTodo(NewTodo todo);
    QCoro::Task<TodoItem> updateTodo(qint64 id, TodoChanges changes);
    QCoro::Task<void> deleteTodo(qint64 id);
    QCoro::Task<TodoItem> addChecklistItem(qint64 taskId, QString title);
    QCoro::Task<TodoItem> updateChecklistItem(qint64 taskId, qint64 itemId, bool done);
    QCoro::Task<TodoItem> removeChecklistItem(qint64 taskId, qint64 itemId);
    QCoro::Task<TodoItem> uploadTaskAttachment(qint64 taskId, MultipartForm form);
    /// Downloads a task's attachment.
    QCoro::Task<SavedFile> taskAttachment(qint64 taskId, qint64 attachmentId, FileTarget target);
    QCoro::Task<TodoItem> removeAttachment(qint64 taskId, qint64 attachmentId);
    QCoro::Task<QList<TaskUpdate>> taskUpdates(qint64 taskId);
    QCoro::Task<TaskUpdate> addTaskUpdate(qint64 taskId, QString text);
    QCoro::Task<void> deleteTaskUpdate(qint64 taskId, qint64 updateId);
    QCoro::Task<TaskBoard> createBoard(QString name, std::optional<QString> domain = {});
    QCoro::Task<TaskBoard> updateBoard(qint64 id, QString name);
    QCoro::Task<void> deleteBoard(qint64 id);
    QCoro::Task<TaskGroup> createGroup(qint64 boardId, QString name, QString color);
    QCoro::Task<TaskGroup> updateGroup(qint64 id, std::optional<QString> name, std::optional<QString> color);
    QCoro::Task<void> deleteGroup(qint64 id);

    // ---- company views and member administration -----------------------------------
    // Made through the company session's client; `corvanaToken` is its hosting token,
    // sent as "X-Corvana-Token".
    QCoro::Task<QList<CompanyDomain>> companyDomains(bool sync);
    /// Sends "X-Corvana-Token" only when the hosting token is not empty.
    QCoro::Task<CompanyMembers> companyMembers(QString domain, QString corvanaToken);
    QCoro::Task<void> createMember(NewMember member, QString corvanaToken);
    /// True when the mailbox itself was deleted (not only the staff entry).
    QCoro::Task<bool> removeMember(QString email, QString corvanaToken);
    /// The number of closed sessions.
    QCoro::Task<qint64> memberSignOut(QString email);
    /// The number of closed sessions.
    QCoro::Task<qint64> memberPassword(QString email, QString password, QString corvanaToken);
    QCoro::Task<QJsonObject> openMemberMailbox(QString email);
    QCoro::Task<StaffMember> upsertStaff(QString domain, QString email, QString name, QString position);
    QCoro::Task<QList<ChatPair>> companyChats(QString domain);
    QCoro::Task<CompanyThreadPage> companyThread(QString a, QString b, std::optional<qint64> before, QString domain);
    /// Downloads the file of a message in a company chat.
    QCoro::Task<SavedFile> companyChatFile(qint64 messageId, FileTarget target);
    /// `status` is the overview filter's name ("open", "overdue", "done", "all").
    QCoro::Task<CompanyTaskOverview> companyTasks(QString assignee, QString domain, QString status);
    QCoro::Task<CompanyAnalytics> companyAnalytics(int days, QString domain, bool fresh);

private:
    // "data" as an object or a list, else FormatError.
    static QJsonObject dataObject(const ApiResult &result);
    static QJsonArray dataList(const ApiResult &result);
    // The object elements of a list, in order.
    static QList<QJsonObject> objectsOf(const QJsonArray &list);
    template<class T>
    static QList<T> recordsOf(const QJsonArray &list)
    {
        QList<T> out;
        out.reserve(list.size());
        for (const QJsonValue &e : list)
            if (e.isObject())
                out.append(T::parse(e.toObject()));
        return out;
    }
    static QJsonValue metaValue(const ApiResult &result);
    // A number in "meta", truncated to a whole one; 0 when "meta" or the member is absent
    // or not a number.
    static qint64 metaCount(const ApiResult &result, const QString &key);
    // Uploads a picture form and reads back the member that holds its address.
    static QCoro::Task<std::optional<QString>> uploadPicture(
        std::shared_ptr<ApiClient> client, QString path, MultipartForm form, QLatin1StringView urlKey);
    // The extra header that carries the company session's hosting token.
    static ExtraHeaders corvanaHeader(const QString &corvanaToken);

    // Each operation keeps its own reference to the client for the length of its request.
    std::shared_ptr<ApiClient> m_client;
};

} // namespace sovra
