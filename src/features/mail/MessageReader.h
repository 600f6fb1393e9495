// What the message screen shows of one message, and its actions: the message state of
// `messageProvider` turned into texts, address groups and list models, the flag changes,
// moves (through the list the reader was opened from, when there is one), the remote-image
// permission and link opening.
#pragma once

#include "MessageController.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QPointer>
#include <QVariantMap>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

class QNetworkAccessManager;

namespace sovra {

class L;

/// "{n} B" below 1 KB, "{x} MB" with one decimal from 1 MB, else whole "{n} KB".
QString formatAttachmentSize(qint64 bytes);
/// The icon of a kind of file, from its MIME type and then its name (any letter case).
QString attachmentIconName(const QString &mime, const QString &name);
/// The reader's header date: today or yesterday by name, else the day with its month
/// name (and the year when it is not this one), then the time.
QString formatHeaderDate(const std::optional<QDateTime> &date, const L &l,
                         const QDateTime &now = QDateTime::currentDateTime());
/// "05.03.2025, 09:07" in local time.
QString formatFullDate(const std::optional<QDateTime> &date);

class MessageReader : public sovra::state::ViewModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Which message: set by the view, the pair keys the message state.
    Q_PROPERTY(qint64 uid READ uid WRITE setUid NOTIFY refChanged)
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY refChanged)
    /// The folder of the list the reader was opened from, "" for none; given only when the
    /// message lies in that folder.
    Q_PROPERTY(QString listRef READ listRef WRITE setListRef NOTIFY refChanged)

    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    /// The ApiError to show, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// The failure of the error view: the state's, else "could not open the message".
    Q_PROPERTY(QVariant openError READ openError NOTIFY changed)
    /// The MessageDetail shown, or undefined.
    Q_PROPERTY(QVariant message READ message NOTIFY changed)
    Q_PROPERTY(bool starred READ starred NOTIFY changed)
    Q_PROPERTY(bool unread READ unread NOTIFY changed)
    /// The body has remote images that it was not fetched with.
    Q_PROPERTY(bool imagesBlocked READ imagesBlocked NOTIFY changed)
    /// The body shown was fetched with remote images.
    Q_PROPERTY(bool remoteImages READ remoteImages NOTIFY changed)
    /// The body's remote pictures fetched so far: their addresses to the local addresses of
    /// the copies (MailHtml.sanitize takes it).
    Q_PROPERTY(QVariantMap pictures READ pictures NOTIFY picturesChanged)
    /// The identity the reader was opened under is no longer the active one: it shows
    /// nothing any more and its view closes.
    Q_PROPERTY(bool identityLeft READ identityLeft NOTIFY changed)

    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(bool hasSender READ hasSender NOTIFY changed)
    /// The sender's MailAddress, or undefined.
    Q_PROPERTY(QVariant sender READ sender NOTIFY changed)
    Q_PROPERTY(QString senderName READ senderName NOTIFY changed)
    Q_PROPERTY(QString senderEmail READ senderEmail NOTIFY changed)
    Q_PROPERTY(QString headerDate READ headerDate NOTIFY changed)
    /// The full date and the size, joined by " · " (each only when known).
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
    /// To, Cc and Bcc addresses that hold "@".
    Q_PROPERTY(int recipientCount READ recipientCount NOTIFY changed)
    Q_PROPERTY(QVariantList toList READ toList NOTIFY changed)
    Q_PROPERTY(QVariantList ccList READ ccList NOTIFY changed)
    Q_PROPERTY(QVariantList bccList READ bccList NOTIFY changed)
    /// The reply-to addresses, empty when each of them is the sender.
    Q_PROPERTY(QVariantList replyToList READ replyToList NOTIFY changed)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY changed)
    Q_PROPERTY(bool canReplyAll READ canReplyAll NOTIFY changed)

    /// The HTML body as the service sent it, "" when blank (the plain text is shown then).
    Q_PROPERTY(QString bodyHtml READ bodyHtml NOTIFY changed)
    Q_PROPERTY(bool needsLightBg READ needsLightBg NOTIFY changed)
    /// The plain body, or the empty-message text.
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY changed)

    /// Attachment rows (visible attachments, keyed by id).
    Q_PROPERTY(sovra::KeyedListModelBase *attachments READ attachments CONSTANT)
    /// Thread rows: the other messages of the conversation (keyed "folder:uid").
    Q_PROPERTY(sovra::KeyedListModelBase *thread READ thread CONSTANT)
    /// Messages in the conversation, the shown one included; the section shows from 2.
    Q_PROPERTY(int threadCount READ threadCount NOTIFY changed)
    /// The signed-in mailbox's address, "" without one.
    Q_PROPERTY(QString ownAddress READ ownAddress NOTIFY changed)
    Q_PROPERTY(bool managerView READ managerView NOTIFY changed)

public:
    explicit MessageReader(QObject *parent = nullptr) : MessageReader(state::Container::app(), parent) {}
    explicit MessageReader(state::Container &container, QObject *parent = nullptr) : MessageReader(&container, parent) {}
    ~MessageReader() override;

    void classBegin() override {}
    void componentComplete() override;

    qint64 uid() const { return m_ref.uid; }
    void setUid(qint64 uid);
    QString folderId() const { return m_ref.folderId; }
    void setFolderId(const QString &folderId);
    QString listRef() const { return m_listRef; }
    void setListRef(const QString &listRef);
    /// Shows the message (what the view's properties do once the view is complete).
    void open(MessageRef ref, const QString &listRef = {});

    const MessageState &state() const;
    bool present() const { return state().detail.has_value(); }
    bool loading() const { return state().loading; }
    bool hasError() const { return state().error.has_value(); }
    QVariant error() const;
    QVariant openError() const;
    QVariant message() const;
    bool starred() const { return present() && state().detail->isStarred(); }
    bool unread() const { return present() && state().detail->isUnread(); }
    bool imagesBlocked() const { return present() && state().detail->hasRemoteImages() && !state().remoteImages; }
    bool remoteImages() const { return state().remoteImages; }
    QVariantMap pictures() const { return m_pictures; }
    bool identityLeft() const { return m_left; }
    QString subject() const;
    bool hasSender() const { return present() && state().detail->from().has_value(); }
    QVariant sender() const;
    QString senderName() const;
    QString senderEmail() const;
    QString headerDate() const;
    QString metaLine() const;
    int recipientCount() const;
    QVariantList toList() const;
    QVariantList ccList() const;
    QVariantList bccList() const;
    QVariantList replyToList() const;
    QString folderTitle() const;
    bool canReplyAll() const;
    QString bodyHtml() const;
    bool needsLightBg() const { return present() && state().detail->needsLightBg(); }
    QString bodyText() const;
    KeyedListModelBase *attachments() const { return m_attachments; }
    KeyedListModelBase *thread() const { return m_thread; }
    int threadCount() const;
    QString ownAddress() const;
    bool managerView() const;

    // Each resolves to an ActionResult.
    Q_INVOKABLE QCoro::QmlTask reload();
    Q_INVOKABLE QCoro::QmlTask allowRemoteImages();
    Q_INVOKABLE QCoro::QmlTask toggleStar();
    Q_INVOKABLE QCoro::QmlTask markUnread();
    /// Moves the message to "archive", "trash" or "spam". Resolves to {moved, message}:
    /// moved true when the move went through (the reader closes); otherwise message is the
    /// text to show, "" when there is nothing to say (a refusal shows in the list). A list
    /// that has no row for the message (it lies beyond the loaded pages) is passed by: the
    /// message is moved directly.
    Q_INVOKABLE QCoro::QmlTask move(const QString &target);
    /// A link of the body: http, https and tel go to the system, mailto asks for a compose
    /// page (mailtoRequested); true when the link was handled.
    Q_INVOKABLE bool openUrl(const QString &url);

    Q_INVOKABLE QString listDate(const QVariant &date) const;
    Q_INVOKABLE QString sizeText(const QVariant &bytes) const;
    Q_INVOKABLE QString iconFor(const QVariant &mime, const QString &name) const;
    /// The list reference a thread row's reader gets: this one's, when the entry lies in it.
    Q_INVOKABLE QString listRefFor(const QString &entryFolderId) const;

    /// Moves in C++: the moved flag and the text to show.
    QCoro::Task<QVariantMap> moveTo(QString target);

signals:
    void refChanged();
    void changed();
    void picturesChanged();
    /// The active identity changed: the view closes the reader.
    void identityGone();
    /// A mailto link: a fresh compose page to `recipient` ("" for none).
    void mailtoRequested(const QString &recipient);

private:
    MessageReader(state::Container *container, QObject *parent);
    void _attach();
    /// Attached, and the identity it was opened under is still the active one.
    bool _current() const;
    void _sync();
    std::shared_ptr<MessageController> _controller() const;
    std::shared_ptr<const L> _texts() const;
    QCoro::QmlTask _run(QCoro::Task<void> task);
    /// Leaves the message for good once the identity it was opened under is gone.
    void _onSessionKey();
    /// Fetches the remote pictures of a body shown with remote images.
    void _fetchPictures();
    void _dropPictures();
    /// The direct move of the service, for a message no list shows.
    QCoro::Task<QVariantMap> _moveDirectly(MessageDetail shown, QString target);

    QPointer<state::Container> m_container;
    MessageRef m_ref;
    QString m_listRef;
    bool m_complete = false;
    std::optional<MessageRef> m_attached;
    /// The session key the message was opened under, and that identity's address.
    std::optional<qint64> m_sessionKey;
    QString m_address;
    bool m_left = false;
    QVariantMap m_pictures;
    /// The body whose pictures were asked for, and a count that drops late answers.
    QString m_picturesFor;
    quint64 m_pictureTicket = 0;
    QNetworkAccessManager *m_pictureAccess = nullptr;
    state::Subscription m_following;
    KeyedListModel<Attachment> *m_attachments;
    KeyedListModel<ThreadEntry> *m_thread;
};

} // namespace sovra
