// The arguments of one compose page and the QML entry that builds them. Every caller
// (the inbox shell, the reader, a mailto link, later the contacts and the scheduled list)
// describes the page it wants with a ComposeArgs and pushes it with `openCompose`.
#pragma once

#include "LObject.h"
#include "core/api/models/MailRecords.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class L;

enum class ComposeMode { fresh, reply, replyAll, forward };

/// "fresh", "reply", "replyAll" or "forward".
QString composeModeName(ComposeMode mode);
/// The mode of a name; none for any other text.
std::optional<ComposeMode> composeModeFromName(const QString &name);

class ComposeArgs {
    Q_GADGET
    Q_PROPERTY(QString mode READ modeName CONSTANT)
    /// The MessageDetail replied to or forwarded, or undefined.
    Q_PROPERTY(QVariant message READ qmlMessage CONSTANT)
    Q_PROPERTY(QString ownAddress READ qmlOwnAddress CONSTANT)
    Q_PROPERTY(QString initialRecipient READ qmlInitialRecipient CONSTANT)
    /// The uid of the draft reopened, or undefined.
    Q_PROPERTY(QVariant draftUid READ qmlDraftUid CONSTANT)
    Q_PROPERTY(bool scheduledDraft MEMBER scheduledDraft CONSTANT)
public:
    ComposeMode mode = ComposeMode::fresh;
    std::optional<MessageDetail> message;
    /// Left out of the Cc of a reply to all.
    std::optional<QString> ownAddress;
    std::optional<QString> initialRecipient;
    std::optional<qint64> draftUid;
    bool scheduledDraft = false;
    /// A compose state to restore (the undo bar's), compared by identity.
    std::shared_ptr<const void> restored;

    /// A new message with nothing filled in: what the inbox shell's button opens.
    static ComposeArgs fresh(std::optional<QString> recipient = std::nullopt);

    /// Two pages are the same when they would open the same message: mode, the message's
    /// folder and uid, the recipient, the draft, the flag and the restored state; the own
    /// address does not count.
    bool operator==(const ComposeArgs &other) const;

    QString modeName() const { return composeModeName(mode); }

private:
    QVariant qmlMessage() const;
    QString qmlOwnAddress() const { return ownAddress.value_or(QString()); }
    QString qmlInitialRecipient() const { return initialRecipient.value_or(QString()); }
    QVariant qmlDraftUid() const { return draftUid ? QVariant(*draftUid) : QVariant(); }
};

/// The page's title: "New message", "Reply", "Reply all", "Forward", or "Draft" for a
/// reopened draft.
QString composeTitle(const ComposeArgs &args, const L &l);

/// The QML singleton `Compose`: builds arguments for the views.
class ComposeArgsFactory : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Compose)
    QML_SINGLETON
public:
    explicit ComposeArgsFactory(QObject *parent = nullptr) : QObject(parent) {}
    static ComposeArgsFactory *create(QQmlEngine *, QJSEngine *) { return new ComposeArgsFactory(); }

    /// A fresh message, addressed to `recipient` when it is not empty.
    Q_INVOKABLE QVariant fresh(const QString &recipient = {}) const;
    /// `mode`: a ComposeMode name (anything else counts as "fresh"); `message`: the
    /// MessageDetail replied to or forwarded, or undefined.
    Q_INVOKABLE QVariant make(const QString &mode, const QVariant &message, const QString &ownAddress,
                              const QString &recipient) const;
    Q_INVOKABLE bool same(const QVariant &a, const QVariant &b) const;
    /// `texts`: I18n.l.
    Q_INVOKABLE QString title(const QVariant &args, sovra::LObject *texts) const;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ComposeArgs)
