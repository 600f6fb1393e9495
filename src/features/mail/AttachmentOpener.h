// Opening a mail attachment: streamed from the service into the download folder (the
// system's temporary directory), marked as downloaded where the platform keeps such a mark,
// and handed to its default application. One attempt per attachment at a time: the busy
// set names the attachments being opened, so views show a spinner and ignore a second tap.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/state/Container.h"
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

/// The file name of a downloaded attachment: "{uid}_{name}", where the sender's name loses
/// everything that could leave the folder or disguise the file: path separators and the
/// other characters Windows forbids, control and direction-override characters, and
/// trailing dots and blanks. The uid prefix keeps the result clear of "..", of dot-only
/// names and of reserved device names (CON, NUL, COM1 ...). Long names are shortened,
/// keeping a short extension.
QString attachmentFileName(qint64 uid, const QString &name);

/// The keys of the attachments being opened now.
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

/// Where attachments are saved: the system's temporary directory (tests point it elsewhere).
extern const state::Provider<QString> attachmentFolderProvider;

/// Downloads the attachment and opens it. Gives the text to show the user when something
/// went wrong (the service's failure, no application for the file, a failed download), or
/// none when it was opened or was already being opened.
QCoro::Task<std::optional<QString>> openMailAttachment(state::Container &container, Attachment attachment,
                                                       QString folderId, qint64 uid);

/// The busy set and the opening as views use them.
class AttachmentOpenerModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(AttachmentOpener)
    /// Keys (attachmentKey) of the attachments being opened.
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
    /// Resolves to the text to show in a snack bar, "" when there is none. Take the snack
    /// bar before calling: the view may be gone when the attempt ends.
    Q_INVOKABLE QCoro::QmlTask open(const QVariant &attachment, const QString &folderId, qint64 uid);

signals:
    void busyKeysChanged();

private:
    AttachmentOpenerModel(state::Container *container, QObject *parent);
    QPointer<state::Container> m_container;
};

} // namespace sovra
