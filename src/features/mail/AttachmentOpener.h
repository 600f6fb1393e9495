// Opening a mail attachment: the mail side of the attachment opener in core
// (AttachmentFiles), which saves the file in the account's private folder, refuses programs
// and scripts, and hands the file to its default application. One attempt per attachment
// at a time: the busy set names the attachments being opened, so views show a spinner and
// ignore a second tap.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/platform/AttachmentFiles.h"
#include "core/state/Container.h"
#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

#include "MailRowRules.h" // attachmentKey

namespace sovra {

/// The key of an attachment being opened: the mailbox's and the attachment's key.
QString openingKey(const QString &account, const QString &key);

/// The keys (openingKey) of the attachments being opened now, of every mailbox.
class OpeningAttachments : public state::Notifier<QSet<QString>> {
    Q_OBJECT
public:
    using Notifier::Notifier;
    /// False when the key is already being opened; otherwise adds it.
    bool start(const QString &key);
    void done(const QString &key);
};

/// Lives while the application runs, across identities.
extern const state::NotifierProvider<OpeningAttachments> openingAttachmentsProvider;

/// Downloads the attachment of the active mailbox's message into that mailbox's folder and
/// opens it. Gives the text to show the user when something went wrong (a program or
/// script refused, the service's failure, no application for the file, a failed download),
/// or none when it was opened or was already being opened.
QCoro::Task<std::optional<QString>> openMailAttachment(state::Container &container, Attachment attachment,
                                                       QString folderId, qint64 uid);

/// The busy set and the opening as views use them.
class AttachmentOpenerModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(AttachmentOpener)
    /// Keys (attachmentKey) of the active mailbox's attachments being opened.
    Q_PROPERTY(QStringList busyKeys READ busyKeys NOTIFY busyKeysChanged)
public:
    explicit AttachmentOpenerModel(QObject *parent = nullptr) : AttachmentOpenerModel(state::Container::app(), parent) {}
    explicit AttachmentOpenerModel(state::Container &container, QObject *parent = nullptr)
        : AttachmentOpenerModel(&container, parent) {}

    QStringList busyKeys() const;
    Q_INVOKABLE QString keyOf(const QString &folderId, qint64 uid, const QString &attachmentId) const
    {
        return attachmentKey(folderId, uid, attachmentId);
    }
    /// Resolves to an ActionResult: ok when the file was opened or is being opened already,
    /// else the error's message is the text to show. An answer that comes after this view
    /// model is gone is dropped (the file still opens).
    Q_INVOKABLE QCoro::QmlTask open(const QVariant &attachment, const QString &folderId, qint64 uid);

signals:
    void busyKeysChanged();

private:
    AttachmentOpenerModel(state::Container *container, QObject *parent);
    QPointer<state::Container> m_container;
};

} // namespace sovra
