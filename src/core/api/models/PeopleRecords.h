#pragma once

// Records of people and team chat.

#include "core/api/models/JsonRead.h"
#include "core/api/models/QmlRecords.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace sovra {

// One entry of the user's address book. Its optional texts ("role", "phone") take a number
// as its decimal text and pass over any other kind; "group_name" and "dept" are not read.
class Contact
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant role READ qmlRole CONSTANT)
    Q_PROPERTY(QVariant phone READ qmlPhone CONSTANT)
    Q_PROPERTY(bool isShared READ isShared CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString name;
        QString email;
        std::optional<QString> role;
        std::optional<QString> phone;
        bool isShared = false;
    };

    Contact() = default;
    explicit Contact(Fields f) : m(std::move(f)) {}
    static Contact parse(const QJsonObject &json);

    qint64 id() const { return m.id; }
    const QString &name() const { return m.name; }
    const QString &email() const { return m.email; }
    const std::optional<QString> &role() const { return m.role; }
    const std::optional<QString> &phone() const { return m.phone; }
    // A contact that the company shares with all its staff.
    bool isShared() const { return m.isShared; }
    const Fields &fields() const { return m; }

private:
    QVariant qmlRole() const { return toVariant(m.role); }
    QVariant qmlPhone() const { return toVariant(m.phone); }
    Fields m;
};

// One person of the company's staff directory.
class StaffMember
{
    Q_GADGET
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant position READ qmlPosition CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    struct Fields
    {
        QString domain;
        QString email;
        std::optional<QString> name;
        std::optional<QString> position;
    };

    StaffMember() = default;
    explicit StaffMember(Fields f) : m(std::move(f)) {}
    static StaffMember parse(const QJsonObject &json);

    const QString &domain() const { return m.domain; }
    const QString &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &position() const { return m.position; }
    // The trimmed name when it is not blank, else the address.
    QString label() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlName() const { return toVariant(m.name); }
    QVariant qmlPosition() const { return toVariant(m.position); }
    Fields m;
};

// One partner in the user's chat list.
class ChatPeer
{
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant position READ qmlPosition CONSTANT)
    Q_PROPERTY(bool isManager READ isManager CONSTANT)
    Q_PROPERTY(qint64 unread READ unread CONSTANT)
    Q_PROPERTY(QVariant lastMessage READ qmlLastMessage CONSTANT)
    Q_PROPERTY(QVariant lastAt READ qmlLastAt CONSTANT)
    Q_PROPERTY(bool lastFromMe READ lastFromMe CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    struct Fields
    {
        QString email;
        std::optional<QString> name;
        std::optional<QString> position;
        bool isManager = false;
        qint64 unread = 0;
        std::optional<QString> lastMessage;
        std::optional<QDateTime> lastAt;
        bool lastFromMe = false;
    };

    ChatPeer() = default;
    explicit ChatPeer(Fields f) : m(std::move(f)) {}
    static ChatPeer parse(const QJsonObject &json);

    const QString &email() const { return m.email; }
    const std::optional<QString> &name() const { return m.name; }
    const std::optional<QString> &position() const { return m.position; }
    // A company manager.
    bool isManager() const { return m.isManager; }
    // The partner's messages that the user has not read.
    qint64 unread() const { return m.unread; }
    const std::optional<QString> &lastMessage() const { return m.lastMessage; }
    const std::optional<QDateTime> &lastAt() const { return m.lastAt; }
    bool lastFromMe() const { return m.lastFromMe; }
    // The trimmed name when it is not blank, else the address.
    QString label() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlName() const { return toVariant(m.name); }
    QVariant qmlPosition() const { return toVariant(m.position); }
    QVariant qmlLastMessage() const { return toVariant(m.lastMessage); }
    QVariant qmlLastAt() const { return toVariant(m.lastAt); }
    Fields m;
};

// The delivery state of a chat message on this client; the service never sees it.
enum class ChatSendState { sending, sent, failed };

// "sending", "sent" or "failed".
QString wireName(ChatSendState state);
// "ChatSendState.failed" and the like.
QString toString(ChatSendState state);
QDebug operator<<(QDebug dbg, ChatSendState state);

// One message of a chat thread. Messages being sent are built by the chat
// thread from Fields (temporary negative id, sendState sending, and for a
// voice message the local recording).
class ChatMessage
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString from READ from CONSTANT)
    Q_PROPERTY(QString to READ to CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QVariant createdAt READ qmlCreatedAt CONSTANT)
    Q_PROPERTY(bool isRead READ isRead CONSTANT)
    Q_PROPERTY(QVariant audioUrl READ qmlAudioUrl CONSTANT)
    Q_PROPERTY(QVariant durationMs READ qmlDurationMs CONSTANT)
    Q_PROPERTY(QString sendState READ qmlSendState CONSTANT)
    Q_PROPERTY(QVariant localPath READ qmlLocalPath CONSTANT)
    Q_PROPERTY(bool isVoice READ isVoice CONSTANT)
public:
    struct Fields
    {
        qint64 id = 0;
        QString from;
        QString to;
        QString body;
        QString kind = QStringLiteral("text");
        std::optional<QDateTime> createdAt;
        bool isRead = false;
        std::optional<QString> audioUrl;
        std::optional<qint64> durationMs;
        ChatSendState sendState = ChatSendState::sent;
        std::optional<QString> localPath;
    };
    struct Changes
    {
        std::optional<ChatSendState> sendState;
    };

    ChatMessage() = default;
    explicit ChatMessage(Fields f) : m(std::move(f)) {}
    // A stored message: sendState sent, no local path.
    static ChatMessage parse(const QJsonObject &json);
    // Only the send state can change; everything else (the local path too) is kept.
    ChatMessage copyWith(const Changes &c) const;

    qint64 id() const { return m.id; }
    const QString &from() const { return m.from; }
    const QString &to() const { return m.to; }
    const QString &body() const { return m.body; }
    // "text" or "voice".
    const QString &kind() const { return m.kind; }
    const std::optional<QDateTime> &createdAt() const { return m.createdAt; }
    bool isRead() const { return m.isRead; }
    const std::optional<QString> &audioUrl() const { return m.audioUrl; }
    const std::optional<qint64> &durationMs() const { return m.durationMs; }
    ChatSendState sendState() const { return m.sendState; }
    const std::optional<QString> &localPath() const { return m.localPath; }
    // A voice message with a recording (stored or local); otherwise shown as text.
    bool isVoice() const;
    // The voice length, zero when unknown.
    std::chrono::milliseconds duration() const { return std::chrono::milliseconds(m.durationMs.value_or(0)); }
    const Fields &fields() const { return m; }

private:
    QVariant qmlCreatedAt() const { return toVariant(m.createdAt); }
    QVariant qmlAudioUrl() const { return toVariant(m.audioUrl); }
    QVariant qmlDurationMs() const { return toVariant(m.durationMs); }
    QString qmlSendState() const { return wireName(m.sendState); }
    QVariant qmlLocalPath() const { return toVariant(m.localPath); }
    Fields m;
};

// One pair of colleagues in the company chat overview.
class ChatPair
{
    Q_GADGET
    Q_PROPERTY(QString aEmail READ aEmail CONSTANT)
    Q_PROPERTY(QString bEmail READ bEmail CONSTANT)
    Q_PROPERTY(QVariant aName READ qmlAName CONSTANT)
    Q_PROPERTY(QVariant bName READ qmlBName CONSTANT)
    Q_PROPERTY(qint64 messages READ messages CONSTANT)
    Q_PROPERTY(QVariant lastAt READ qmlLastAt CONSTANT)
    Q_PROPERTY(QString aLabel READ aLabel CONSTANT)
    Q_PROPERTY(QString bLabel READ bLabel CONSTANT)
public:
    struct Fields
    {
        QString aEmail;
        QString bEmail;
        std::optional<QString> aName;
        std::optional<QString> bName;
        qint64 messages = 0;
        std::optional<QDateTime> lastAt;
    };

    ChatPair() = default;
    explicit ChatPair(Fields f) : m(std::move(f)) {}
    static ChatPair parse(const QJsonObject &json);

    const QString &aEmail() const { return m.aEmail; }
    const QString &bEmail() const { return m.bEmail; }
    const std::optional<QString> &aName() const { return m.aName; }
    const std::optional<QString> &bName() const { return m.bName; }
    qint64 messages() const { return m.messages; }
    const std::optional<QDateTime> &lastAt() const { return m.lastAt; }
    // The trimmed name when not blank, else the address before its first at sign.
    QString aLabel() const;
    QString bLabel() const;
    const Fields &fields() const { return m; }

private:
    QVariant qmlAName() const { return toVariant(m.aName); }
    QVariant qmlBName() const { return toVariant(m.bName); }
    QVariant qmlLastAt() const { return toVariant(m.lastAt); }
    Fields m;
};

} // namespace sovra
