// What the message screen shows of one message, and its actions: the message state of
// `messageProvider` turned into texts, address groups and list models, the flag changes,
// moves (through the list the reader was opened from, when there is one), the remote-image
// permission and link opening.
//
// The properties come in groups, each with its own signal, so that a view re-reads only
// what changed: a star toggle tells the flag bindings and leaves the body, the header and
// the lists alone.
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

class MessageReaderModel : public sovra::state::ViewModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// Which message, and the list it was opened from (its row is kept in step and moves go
    /// through it). Set by the view; the message without the list keys the message state.
    Q_PROPERTY(sovra::MessageRef ref READ ref WRITE setRef NOTIFY refChanged)

    // --- load: whether there is a message to show, and why not ---------------------------
    /// What the screen shows: the skeleton, the failure or the message.
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    Q_PROPERTY(bool present READ present NOTIFY loadChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY loadChanged)
    /// The failure to show above the message (hasError tells whether there is one).
    Q_PROPERTY(sovra::ApiError error READ error NOTIFY loadChanged)
    /// The failure of the error view: the state's, else "could not open the message".
    Q_PROPERTY(sovra::ApiError openError READ openError NOTIFY loadChanged)
    /// The identity the reader was opened under is no longer the active one: it shows
    /// nothing any more and its view closes.
    Q_PROPERTY(bool identityLeft READ identityLeft NOTIFY loadChanged)

    // --- the message: its texts, addresses and body --------------------------------------
    /// The message shown (a blank record when none is).
    Q_PROPERTY(sovra::MessageDetail message READ message NOTIFY contentChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY contentChanged)
    Q_PROPERTY(bool hasSender READ hasSender NOTIFY contentChanged)
    /// The sender (a blank address without one: see hasSender).
    Q_PROPERTY(sovra::MailAddress sender READ sender NOTIFY contentChanged)
    Q_PROPERTY(QString senderName READ senderName NOTIFY contentChanged)
    Q_PROPERTY(QString senderEmail READ senderEmail NOTIFY contentChanged)
    Q_PROPERTY(QString headerDate READ headerDate NOTIFY contentChanged)
    /// The full date and the size, joined by " · " (each only when known).
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY contentChanged)
    /// To, Cc and Bcc addresses that hold "@".
    Q_PROPERTY(int recipientCount READ recipientCount NOTIFY contentChanged)
    /// Lists of MailAddress.
    Q_PROPERTY(QVariantList toList READ toList NOTIFY contentChanged)
    Q_PROPERTY(QVariantList ccList READ ccList NOTIFY contentChanged)
    Q_PROPERTY(QVariantList bccList READ bccList NOTIFY contentChanged)
    /// The reply-to addresses, empty when each of them is the sender.
    Q_PROPERTY(QVariantList replyToList READ replyToList NOTIFY contentChanged)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY contentChanged)
    Q_PROPERTY(bool canReplyAll READ canReplyAll NOTIFY contentChanged)
    /// The HTML body as the service sent it, "" when blank (the plain text is shown then).
    Q_PROPERTY(QString bodyHtml READ bodyHtml NOTIFY contentChanged)
    Q_PROPERTY(bool needsLightBg READ needsLightBg NOTIFY contentChanged)
    /// The plain body, or the empty-message text.
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY contentChanged)
    /// Messages in the conversation, the shown one included; the section shows from 2.
    Q_PROPERTY(int threadCount READ threadCount NOTIFY contentChanged)

    // --- flags -----------------------------------------------------------------------------
    Q_PROPERTY(bool starred READ starred NOTIFY flagsChanged)
    Q_PROPERTY(bool unread READ unread NOTIFY flagsChanged)

    // --- remote images ---------------------------------------------------------------------
    /// The body has remote images that it was not fetched with.
    Q_PROPERTY(bool imagesBlocked READ imagesBlocked NOTIFY imagesChanged)
    /// The body shown was fetched with remote images.
    Q_PROPERTY(bool remoteImages READ remoteImages NOTIFY imagesChanged)
    /// The body's remote pictures fetched so far: their addresses to the local addresses of
    /// the copies (MailHtml.sanitize takes it).
    Q_PROPERTY(QVariantMap pictures READ pictures NOTIFY picturesChanged)

    // --- who reads -------------------------------------------------------------------------
    /// The signed-in mailbox's address, "" without one.
    Q_PROPERTY(QString ownAddress READ ownAddress NOTIFY identityChanged)
    Q_PROPERTY(bool managerView READ managerView NOTIFY identityChanged)

    // --- lists (their rows change on their own) --------------------------------------------
    /// Attachment rows (visible attachments, keyed by id).
    Q_PROPERTY(sovra::KeyedListModelBase *attachments READ attachments CONSTANT)
    /// Thread rows: the other messages of the conversation (keyed "folder:uid").
    Q_PROPERTY(sovra::KeyedListModelBase *thread READ thread CONSTANT)

public:
    enum class View { Loading, Failed, Shown };
    Q_ENUM(View)
    /// Where a message can be moved from the reader.
    enum class Destination { Archive, Trash, Spam };
    Q_ENUM(Destination)

    explicit MessageReaderModel(QObject *parent = nullptr) : MessageReaderModel(state::Container::app(), parent) {}
    explicit MessageReaderModel(state::Container &container, QObject *parent = nullptr) : MessageReaderModel(&container, parent) {}
    ~MessageReaderModel() override;

    void classBegin() override {}
    void componentComplete() override;

    MessageRef ref() const { return m_ref; }
    void setRef(const MessageRef &ref);
    /// Shows the message (what setting `ref` does once the view is complete).
    void open(const MessageRef &ref);

    const MessageState &state() const;
    View view() const;
    bool present() const { return state().detail.has_value(); }
    bool loading() const { return state().loading; }
    bool hasError() const { return state().error.has_value(); }
    ApiError error() const;
    ApiError openError() const;
    MessageDetail message() const;
    bool starred() const { return present() && state().detail->isStarred(); }
    bool unread() const { return present() && state().detail->isUnread(); }
    bool imagesBlocked() const { return present() && state().detail->hasRemoteImages() && !state().remoteImages; }
    bool remoteImages() const { return state().remoteImages; }
    QVariantMap pictures() const { return m_pictures; }
    bool identityLeft() const { return m_left; }
    QString subject() const;
    bool hasSender() const { return present() && state().detail->from().has_value(); }
    MailAddress sender() const;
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

    // Each resolves to an ActionResult; an answer that comes after the reader is gone is
    // dropped, so its view's callback never runs.
    Q_INVOKABLE QCoro::QmlTask reload();
    Q_INVOKABLE QCoro::QmlTask allowRemoteImages();
    Q_INVOKABLE QCoro::QmlTask toggleStar();
    Q_INVOKABLE QCoro::QmlTask markUnread();
    /// ok when the move went through (the reader closes); otherwise the error is the text to
    /// show, none when there is nothing to say (a refusal shows in the list). A list that
    /// has no row for the message (it lies beyond the loaded pages) is passed by: the
    /// message is moved directly.
    Q_INVOKABLE QCoro::QmlTask move(sovra::MessageReaderModel::Destination destination);
    /// A link of the body: http, https and tel go to the system, mailto asks for a compose
    /// page (mailtoRequested); true when the link was handled.
    Q_INVOKABLE bool openUrl(const QString &url);

    Q_INVOKABLE QString listDate(const QVariant &date) const;
    Q_INVOKABLE QString sizeText(const QVariant &bytes) const;
    Q_INVOKABLE QString iconFor(const QVariant &mime, const QString &name) const;
    /// The reference a thread row's reader gets: with this reader's list when the entry
    /// lies in it.
    Q_INVOKABLE sovra::MessageRef refFor(const sovra::ThreadEntry &entry) const;

    /// The move in C++.
    QCoro::Task<ActionResult> moveTo(Destination destination);

signals:
    void refChanged();
    void loadChanged();
    void contentChanged();
    void flagsChanged();
    void imagesChanged();
    void picturesChanged();
    void identityChanged();
    /// The active identity changed: the view closes the reader.
    void identityGone();
    /// A mailto link: a fresh compose page to `recipient` ("" for none).
    void mailtoRequested(const QString &recipient);

private:
    MessageReaderModel(state::Container *container, QObject *parent);
    void _attach();
    /// Attached, and the identity it was opened under is still the active one.
    bool _current() const;
    /// Brings the lists in line with the state and tells the groups that changed.
    void _sync();
    /// The texts changed language: every group that holds a text.
    void _retell();
    std::shared_ptr<MessageController> _controller() const;
    std::shared_ptr<const L> _texts() const;
    QCoro::QmlTask _run(QCoro::Task<void> task);
    /// Leaves the message for good once the identity it was opened under is gone.
    void _onSessionKey();
    /// Fetches the remote pictures of a body shown with remote images.
    void _fetchPictures();
    void _dropPictures();
    /// The direct move of the service, for a message no list shows.
    QCoro::Task<ActionResult> _moveDirectly(MessageDetail shown, QString target);

    /// What the view was last told, to tell it only of the groups that changed.
    struct Shown {
        bool present = false;
        bool loading = true;
        std::optional<ApiError> error;
        bool left = false;
        std::optional<MessageDetail> detail;
        bool starred = false;
        bool unread = false;
        bool imagesBlocked = false;
        bool remoteImages = false;
    };

    QPointer<state::Container> m_container;
    MessageRef m_ref;
    bool m_complete = false;
    std::optional<MessageRef> m_attached;
    /// The session key the message was opened under, and that identity's address.
    std::optional<qint64> m_sessionKey;
    QString m_address;
    bool m_left = false;
    Shown m_shown;
    QVariantMap m_pictures;
    /// The body whose pictures were asked for, and a count that drops late answers.
    QString m_picturesFor;
    quint64 m_pictureTicket = 0;
    state::Subscription m_following;
    KeyedListModel<Attachment> *m_attachments;
    KeyedListModel<ThreadEntry> *m_thread;
};

/// Message references for views that hold only a message's parts (a record's uid and
/// folder): `MessageRefs.of(uid, folderId, listKey)`.
class MessageRefs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE sovra::MessageRef of(qint64 uid, const QString &folderId, const QString &listKey = {}) const
    {
        return MessageRef{uid, folderId, listKey};
    }
};

} // namespace sovra
