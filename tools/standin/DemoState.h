// The stand-in's state: demo data loaded at start (JSON files of data/, compiled in as resources),
// then changed by the requests it serves. Everything lives in memory; a restart starts afresh.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace sovra::standin {

struct ReceivedRequest;

// --- people and company ----------------------------------------------------------------------

struct Domain {
    QString domain;
    QString plan;
    bool entitled = true;
    QDateTime entitledUntil;
    QString corvanaStatus;   // "active", "pending", "waiting"
    int serviceId = 0;       // 0: no hosting service yet
    int emailLimit = 0;      // 0: unlimited
    int activationSyncs = -1; // >= 0 while a paid order waits for its service: syncs still to go
};

struct Company {
    int id = 0;
    QString name;
    int hostingUserId = 0;
    QList<Domain> domains;
};

// One person of a company domain (the staff directory); with or without a mailbox.
struct Person {
    int id = 0;
    int companyId = 0;
    QString email;
    QString domain;
    QString name;
    QString position;
    QString phone;
    bool hasMailbox = false;
    bool manager = false; // the company's owner (the hosting account holder)
    bool coManager = false;
    QString statsStatus = QStringLiteral("ok");
    QDateTime lastSeen;
};

// --- mail ------------------------------------------------------------------------------------

struct Address {
    QString name;
    QString email;
};

struct MailAttachment {
    QString id;
    QString name;
    QString mime;
    QByteArray data;
    QString contentId; // non-empty: an inline part shown inside the HTML body
};

struct MailFolder {
    QString id;
    QString name;
    QString slug;        // role word of a system folder, empty for the user's own
    QString displayName; // only for the user's own folders
    QString parent;
    bool system = false;
};

struct MailMessage {
    int uid = 0;
    QString folderId;
    QString subject;
    Address from;
    QList<Address> to, cc, bcc, replyTo;
    QDateTime date;
    bool unread = false;
    bool starred = false;
    bool answered = false;
    QString bodyHtml;  // empty: plain only
    QString bodyPlain;
    bool hasRemoteImages = false;
    bool needsLightBg = false;
    QList<MailAttachment> attachments;
    QString messageId;
    QString inReplyTo;
    QStringList references;
    QString threadId;
};

struct Signature {
    int id = 0;
    QString body;
    QString lang = QStringLiteral("az");
};

struct Contact {
    int id = 0;
    QString name;
    QString email;
    QString phone;
    QString role;
    QString group;
    bool shared = false;
    // Served exactly as given (the probe "contacts/raw"), in place of the fields above.
    QJsonObject raw;
};

struct ScheduledEntry {
    int id = 0;
    int draftUid = 0;
    QDateTime sendAt;
    QString status; // "pending", "sending", "sent", "failed", "cancelled"
    QString lastError;
    bool undo = false;
    int attempts = 0;
    QDateTime sentAt;
};

struct Mailbox {
    QString email;
    QString password;
    bool signedInEver = true;
    double quotaMb = 1024;
    // two-step verification
    bool twoFactorEnabled = false;
    bool twoFactorPending = false;
    QString totpSecret;
    QString pendingSecret;
    QStringList recoveryCodes;
    QDateTime twoFactorConfirmedAt;
    // content
    QList<MailFolder> folders;
    QList<MailMessage> messages;
    int nextUid = 1000; // the last uid given; every new message gets the next one
    QJsonObject settings;
    QList<Signature> signatures;
    QList<Contact> contacts;
    QList<ScheduledEntry> scheduled;
    QByteArray avatar;
    int avatarVersion = 0;
    QByteArray logo;
    int logoVersion = 0;
};

// --- chat and tasks --------------------------------------------------------------------------

struct ChatMessage {
    int id = 0;
    QString from;
    QString to;
    QString body;
    QString kind = QStringLiteral("text");
    QDateTime createdAt;
    bool read = false;
    QByteArray audio;
    QByteArray audioMime;
    int durationMs = 0;
};

struct TaskGroup {
    int id = 0;
    int boardId = 0;
    QString name;
    QString color;
    int sort = 0;
};

struct TaskBoard {
    int id = 0;
    QString name;
    QString domain;
    QString color;
    int sort = 0;
    QString owner;
    QList<TaskGroup> groups;
};

struct ChecklistItem {
    int id = 0;
    QString title;
    bool done = false;
    int sort = 0;
};

struct TaskAttachment {
    int id = 0;
    QString name;
    QString mime;
    QByteArray data;
};

struct TaskUpdate {
    int id = 0;
    QString body;
    QString author;
    QDateTime createdAt;
};

struct Todo {
    int id = 0;
    QString title;
    QString note;
    bool hasNote = false;
    QDateTime dueAt, startAt, doneAt;
    int sort = 0;
    int boardId = 0; // 0: a personal task
    int groupId = 0;
    QString status = QStringLiteral("todo");
    QString priority; // empty: none
    QStringList assignees;
    QString author;
    QList<ChecklistItem> checklist;
    QList<TaskAttachment> attachments;
    QList<TaskUpdate> updates;
    QDateTime createdAt;
};

// --- hosting ---------------------------------------------------------------------------------

struct HostingUser {
    int id = 0;
    QString email;
    QString password;
    QString name;
    QString surname;
    QString phone;
    QString companyName;
    double balance = 0;
    bool hasBillingProfile = false;
    QJsonArray billingProfiles;
};

struct Invoice {
    int id = 0;
    int userId = 0;
    QString number;
    QString status; // "paid", "unpaid", "cancelled"
    QDateTime date, dueDate, paidDate;
    QString domain;
    QString summary;
    QString paymentMethod;
    QJsonArray items;
    QJsonValue subtotal, tax, total;
    QJsonValue rawPaidDate; // as the provider sends it when it is odd
    int orderId = 0;
};

struct Payment {
    QString orderId;
    int invoiceId = 0;
    int userId = 0;
    double amount = 0;
    int polls = 0;
    QString status = QStringLiteral("pending");
};

struct HostingService {
    int id = 0;
    int userId = 0;
    QString domain;
    int diskLimitMb = 0;
    int diskUsedMb = 0;
    int bandwidthUsedMb = 0;
    bool suspended = false;
    QString userName;
};

// --- sessions --------------------------------------------------------------------------------

// A session of the mail service: of a mailbox (also opened in a manager's view) or of a company
// (exchanged for a hosting token).
struct Session {
    enum class Kind { Mailbox, Company };
    QString id;
    QString token;
    Kind kind = Kind::Mailbox;
    QString email;       // the mailbox, or the hosting account's address
    int companyId = 0;   // company sessions
    int hostingUserId = 0;
    QString device;
    QString ip = QStringLiteral("127.0.0.1");
    QDateTime createdAt;
    QDateTime lastUsedAt;
    bool managerView = false;
};

struct Challenge {
    QString token;
    QString email;
    QString device;
    QDateTime expiresAt;
    int failures = 0;
};

struct HostingToken {
    QString jwt;
    int userId = 0;
};

// --- the state -------------------------------------------------------------------------------

class DemoState
{
public:
    DemoState();

    // --- look-ups
    Person *person(const QString &email);
    Mailbox *mailbox(const QString &email);
    Company *company(int id);
    Company *companyOfDomain(const QString &domain);
    Company *companyOfPerson(const QString &email);
    Domain *domain(const QString &name);
    HostingUser *hostingUser(int id);
    HostingUser *hostingUserByEmail(const QString &email);
    Company *companyOfHostingUser(int userId);
    QList<Person *> peopleOfCompany(int companyId);
    QList<Person *> peopleOfDomain(const QString &domain);
    QString displayName(const QString &email) const; // the person's name, else empty

    // --- sessions (mail service)
    Session &openSession(Session::Kind kind, const QString &email, const QString &device);
    Session *sessionByToken(const QString &token);
    Session *sessionById(const QString &id);
    QList<Session *> sessionsOf(const QString &email, Session::Kind kind = Session::Kind::Mailbox);
    int endSessionsOf(const QString &email, const QString &keepToken = {});
    void endSession(const QString &token);
    Session *authenticate(const ReceivedRequest &request); // bearer token, nullptr when unknown or ended

    // two-step challenges
    Challenge &openChallenge(const QString &email, const QString &device);
    Challenge *challenge(const QString &token);
    void dropChallenge(const QString &token);
    void expireChallenges();

    // --- hosting tokens
    QString issueHostingToken(int userId);
    HostingUser *hostingUserByToken(const QString &jwt);

    // --- what outlives a restart of the program: the sessions and hosting tokens
    // Only what identifies them (the last use is left out, so that it does not change with
    // every request).
    QJsonObject sessionsJson() const;
    // Puts the sessions and hosting tokens of `sessionsJson` in place of the current ones;
    // false (nothing changed) when the document is not one.
    bool restoreSessions(const QJsonObject &doc);

    // --- test hooks
    void expireToken(const QString &token);
    void expireAllTokens();

    // Mail changed "elsewhere" (the server's delivery, another device), as a client sees it on its
    // next poll. deliverMail puts a message into a folder (id or role word) as newly arrived:
    // unread, not starred or answered, dated now unless it carries a date, addressed to the
    // mailbox unless it names recipients, with a uid above every other of the mailbox. Returns
    // the uid, 0 when the mailbox or the folder does not exist.
    int deliverMail(const QString &email, const QString &folderId, MailMessage message);
    // Sets the flags that are given; false when the mailbox or the message does not exist.
    bool setMailFlags(const QString &email, int uid, std::optional<bool> unread, std::optional<bool> starred);
    // Deletes a message outright (no trip to the trash); false when there was none.
    bool removeMail(const QString &email, int uid);

    // --- mail helpers
    MailFolder *folder(Mailbox &box, const QString &idOrSlug);
    QString folderIdBySlug(const Mailbox &box, const QString &slug) const;
    // Renames every mailbox's inbox (and the inbox of mailboxes made later), as a service may
    // name it "INBOX" while its slug stays "inbox".
    void nameInbox(const QString &id);
    MailMessage *message(Mailbox &box, int uid);
    QList<MailMessage *> messagesIn(Mailbox &box, const QString &folderId); // newest first
    MailMessage &addMessage(Mailbox &box, MailMessage message);            // assigns the uid
    // Puts a copy of a sent message into the inbox of every local recipient.
    void deliverLocally(const MailMessage &sent);
    // Carries out the scheduled sends that are due. An undo-delayed send waits for its
    // commit (or cancel); it goes by itself only ten minutes after its time.
    void runDueSends(const QDateTime &now = QDateTime::currentDateTimeUtc());
    void sendDraftNow(Mailbox &box, ScheduledEntry &entry);
    QList<MailFolder> defaultFolders() const;
    // A demo recording: the committed AAC-in-MP4 file nearest in length to `durationMs`
    // (data/voice/voice-<length in ms>.m4a), with its own length.
    struct DemoVoice {
        QByteArray audio;
        QByteArray mime;
        int durationMs = 0;
    };
    DemoVoice demoVoice(int durationMs) const;

    // --- ids
    int nextId(const char *kind);
    QString randomToken(int bytes = 24) const;

    // --- data
    QList<Company> companies;
    QList<Person> people;
    QHash<QString, Mailbox> mailboxes; // by lower-case address
    QList<Contact> sharedContacts;     // per company 1 (the demo's only shared address book)
    QList<ChatMessage> chat;
    QList<TaskBoard> boards;
    QList<Todo> todos;
    QList<HostingUser> hostingUsers;
    QList<Invoice> invoices;
    QList<Payment> payments;
    QList<HostingService> services;
    QJsonArray products;
    QJsonObject updateManifest;
    // The manifest offers its build only after the probe "update/offer" asked for it; until
    // then it names the build a client already has, so that a start offers nothing.
    bool updateOffered = false;
    QByteArray installer;
    QList<Session> sessions;
    QList<Challenge> challenges;
    QList<HostingToken> hostingTokens;
    QHash<QString, int> failedLogins; // per lower-case address, reset by a success
    // Scripted failures of scheduled sending, by action ("schedule", "list", "cancel",
    // "send", "reschedule"): the status the next calls answer (404, 405 or 409) and how
    // many calls it lasts (-1: until cleared). Set by a probe, for tests and by hand.
    struct ScheduledFailure {
        int status = 0;
        int times = -1;
    };
    QHash<QString, ScheduledFailure> scheduledFailures;
    // The scripted failure of the action, if one is set (and uses up one of its calls).
    std::optional<int> takeScheduledFailure(const QString &action);
    // Scripted failures of chat requests, by kind ("send", "voice", "load" of a thread,
    // "file" of a recording), set by a probe in the same form as those of scheduled sending.
    QHash<QString, ScheduledFailure> chatFailures;
    std::optional<int> takeChatFailure(const QString &kind);
    // Scripted failures of task requests, by action (see `taskActions`), in the same form,
    // and the actions whose next answer is held until released (probes "tasks/fail",
    // "tasks/hold", "tasks/release").
    QHash<QString, ScheduledFailure> taskFailures;
    QSet<QString> taskHolds;
    QDateTime startedAt;

private:
    void load();
    void loadAccounts(const QJsonObject &doc);
    // Each mailbox that has been used gets 3 or 4 sessions of earlier devices.
    void addEarlierSessions();
    void loadMail(const QJsonObject &doc);
    void loadPeople(const QJsonObject &doc);
    void loadTasks(const QJsonObject &doc);
    void loadHosting(const QJsonObject &doc);
    void renumberByDate(Mailbox &box);
    QHash<QByteArray, int> m_ids;
    QString m_inboxId = QStringLiteral("inbox");
};

// Reads one of the demo data files (resource ":/standin/data/<name>").
QJsonObject readDemoFile(const QString &name);

} // namespace sovra::standin
