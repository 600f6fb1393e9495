/*
 * Turns the message state that `messageProvider` holds for one message into texts, address lists,
 * keyed row models and grouped change signals for a QML view, and runs that message's actions.
 * `componentComplete`, `open` and `setRef` all lead to `_attach`, which records the session key
 * and address, listens to the message state and calls `_sync`. `_sync` compares against the last
 * shown snapshot, refreshes the row models, restarts the remote-picture fetch and emits only the
 * signals whose group changed. Every accessor reads through `state()`, which returns an empty
 * state once `_onSessionKey` has seen the identity change. Moves go through the list's
 * MailboxController when it shows the row, otherwise to the service directly.
 */
#include "MessageReader.h"
#include "AddressCompare.h"

#include "FolderRef.h"
#include "MailHtml.h"
#include "MailProviders.h"
#include "MailboxController.h"
#include "RemoteImages.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/networking/ApiClient.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/UrlOpener.h"
#include "core/state/SettledValue.h"
#include "core/widgets/SnackHost.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QTimer>

namespace sovra {

namespace {

// Keeps, in input order, only the addresses whose email contains '@', wrapped as QVariants: [a@x,
// "undisclosed"] gives one entry. The lists and `recipientCount` both use it, so the count matches
// what the lists show.
QVariantList withAt(const QList<MailAddress> &addresses)
{
    QVariantList out;
    for (const MailAddress &a : addresses) {
        if (a.email().contains(u'@'))
            out.append(QVariant::fromValue(a));
    }
    return out;
}



/// Whether what the message's texts, addresses and body show is the same: flags, remote
/// images, attachments and the thread's rows are told apart, by their own groups and lists.
bool sameContent(const std::optional<MessageDetail> &a, const std::optional<MessageDetail> &b)
{
    // When either side is empty, the two count as the same only when both are empty.
    if (!a || !b)
        return !a && !b;
    const MessageDetail::Fields &x = a->fields();
    const MessageDetail::Fields &y = b->fields();
    // Only the thread's uids are compared, in order; a changed snippet or unread flag in a row is
    // left to `sameRows` and the row models.
    const auto sameThread = [&] {
        return x.thread.size() == y.thread.size()
            && std::equal(x.thread.begin(), x.thread.end(), y.thread.begin(),
                          [](const ThreadEntry &p, const ThreadEntry &q) { return p.uid() == q.uid(); });
    };
    return x.uid == y.uid && x.folderId == y.folderId && x.folder == y.folder && x.subject == y.subject
        && sameAddress(x.from, y.from) && sameAddresses(x.to, y.to) && sameAddresses(x.cc, y.cc)
        && sameAddresses(x.bcc, y.bcc) && sameAddresses(x.replyTo, y.replyTo) && x.date == y.date && x.size == y.size
        && x.bodyHtml == y.bodyHtml && x.bodyPlain == y.bodyPlain && x.needsLightBg == y.needsLightBg && sameThread();
}

/// Whether the attachment and conversation rows are the same.
bool sameRows(const MessageDetail &a, const MessageDetail &b)
{
    // The four-iterator `std::equal` below also makes lists of different lengths compare unequal.
    const auto sameAttachment = [](const Attachment &x, const Attachment &y) {
        const Attachment::Fields &p = x.fields();
        const Attachment::Fields &q = y.fields();
        return p.id == q.id && p.name == q.name && p.kind == q.kind && p.mime == q.mime && p.size == q.size
            && p.contentId == q.contentId;
    };
    const auto sameEntry = [](const ThreadEntry &x, const ThreadEntry &y) {
        const ThreadEntry::Fields &p = x.fields();
        const ThreadEntry::Fields &q = y.fields();
        return p.uid == q.uid && p.folderId == q.folderId && p.snippet == q.snippet && sameAddress(p.from, q.from)
            && p.date == q.date && p.isUnread == q.isUnread;
    };
    return std::equal(a.attachments().begin(), a.attachments().end(), b.attachments().begin(), b.attachments().end(),
                      sameAttachment)
        && std::equal(a.thread().begin(), a.thread().end(), b.thread().begin(), b.thread().end(), sameEntry);
}

// A value outside the three enumerators falls through the switch to "trash".
QString destinationFolder(MessageReader::Destination destination)
{
    switch (destination) {
    case MessageReader::Destination::Archive:
        return QStringLiteral("archive");
    case MessageReader::Destination::Trash:
        return QStringLiteral("trash");
    case MessageReader::Destination::Spam:
        return QStringLiteral("spam");
    }
    return QStringLiteral("trash");
}

} // namespace

// 512 gives "512 B"; 1536 is 1.5 KB and `qRound64` makes it "2 KB"; 1048575 rounds to "1024 KB",
// since MB starts only at 1048576; 1572864 gives "1.5 MB". Negative input lands in the byte
// branch.
QString formatAttachmentSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg(qRound64(double(bytes) / 1024.0));
}

QString attachmentIconName(const QString &mimeType, const QString &fileName)
{
    const QString mime = mimeType.toLower();
    const QString name = fileName.toLower();
    if (mime.startsWith(QLatin1String("image/")))
        return QStringLiteral("image_outlined");
    if (mime.startsWith(QLatin1String("audio/")))
        return QStringLiteral("audio_file_outlined");
    if (mime.startsWith(QLatin1String("video/")))
        return QStringLiteral("video_file_outlined");
    if (mime.contains(QLatin1String("pdf")) || name.endsWith(QLatin1String(".pdf")))
        return QStringLiteral("picture_as_pdf_outlined");
    auto endsWithAny = [&](std::initializer_list<const char *> endings) {
        return std::any_of(endings.begin(), endings.end(), [&](const char *e) { return name.endsWith(QLatin1String(e)); });
    };
    if (endsWithAny({".zip", ".rar", ".7z"}))
        return QStringLiteral("folder_zip_outlined");
    if (endsWithAny({".doc", ".docx"}))
        return QStringLiteral("description_outlined");
    if (endsWithAny({".xls", ".xlsx", ".csv"}))
        return QStringLiteral("table_chart_outlined");
    return QStringLiteral("insert_drive_file_outlined");
}

// No date gives ""; otherwise the group label from `formatGroupLabel`, a comma, then the time from
// the "Hm" skeleton in the texts' locale.
QString formatHeaderDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now)
{
    if (!date)
        return {};
    return formatGroupLabel(date, l, now) + QStringLiteral(", ")
        + formatDateSkeleton(*date, QStringLiteral("Hm"), l.localeName());
}

QString formatFullDate(const std::optional<QDateTime> &date)
{
    return date ? date->toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm")) : QString();
}

// --- the view model ----------------------------------------------------------------------

MessageReader::MessageReader(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_attachments(new KeyedListModel<Attachment>([](const Attachment &a) { return a.id(); }, this)),
      m_thread(new KeyedListModel<ThreadEntry>(
          [](const ThreadEntry &e) { return e.folderId() + u':' + QString::number(e.uid()); }, this))
{
    // When `attached()` is false nothing is followed, so no language or session change ever
    // reaches this reader.
    if (!attached())
        return;
    // Texts follow the language, the own address and the manager view follow the session.
    follow(lProvider, [this] { _retell(); });
    // The key check runs before the identity signal, so a reader that has just left is already
    // marked when the view rereads.
    follow(authControllerProvider, [this] {
        // The session's change is heard here before the key's own listeners hear of it.
        _onSessionKey();
        emit identityChanged();
    });
    // Listened to before the message is: a change of identity reaches the reader before the
    // message's holder could be built again for the new identity.
    follow(sessionKeyProvider, [this] { _onSessionKey(); });
}

MessageReader::~MessageReader()
{
    // Gives the picture copies this reader holds back to the shared MailPictures store.
    _dropPictures();
    // When the container is already gone (the QPointer is null), the subscription is let go
    // through `release()` instead of being torn down against it.
    if (!m_container)
        m_following.release();
}

void MessageReader::componentComplete()
{
    // `_attach` does nothing until this flag is set, so property writes made while QML builds the
    // object only take effect here.
    m_complete = true;
    if (QQmlEngine *engine = qmlEngine(this))
        MailPictures::installInto(engine);
    _attach();
}

void MessageReader::_onSessionKey()
{
    // Acts only after a message has been attached under a key, and only once.
    if (m_left || !m_sessionKey || !m_container)
        return;
    // Reading the key may announce its change, and bring this call back first.
    const qint64 key = m_container->read(sessionKeyProvider);
    // `m_left` is checked again because the read above may already have re-entered and left.
    if (m_left || key == *m_sessionKey)
        return;
    // The message belongs to the identity that was active when it was opened: it is never
    // loaded, marked or moved under another one. Without a listener its holder is not built
    // again for the new identity.
    m_left = true;
    // This order matters: dropping the subscription and `m_attached` makes `_current()` false, so
    // `state()` turns empty. The ticket bump discards any picture fetch still running, and `_sync`
    // then shows the empty state with left set.
    m_following.reset();
    m_attached.reset();
    ++m_pictureTicket;
    _dropPictures();
    _sync();
    // From the event loop: the view closes (and may destroy this) outside the container's
    // notification.
    QMetaObject::invokeMethod(this, [this] { emit identityGone(); }, Qt::QueuedConnection);
}

void MessageReader::setRef(const MessageRef &ref)
{
    // An equal ref changes nothing and emits nothing.
    if (m_ref == ref)
        return;
    m_ref = ref;
    emit refChanged();
    _attach();
}

void MessageReader::open(const MessageRef &ref)
{
    // Lets C++ callers skip the QML lifecycle. The extra `_attach` covers a ref equal to the
    // current one, where `setRef` returns early.
    m_complete = true;
    setRef(ref);
    _attach();
}

void MessageReader::_attach()
{
    const MessageRef message = m_ref.message();
    // Repeating the same message does not listen twice; an invalid ref or a reader that has left
    // attaches nothing.
    if (!m_complete || !m_container || m_left || !message.valid() || m_attached == message)
        return;
    const qint64 key = m_container->read(sessionKeyProvider);
    // Once a key is recorded, the reader stays bound to it: a message under a different key is
    // refused.
    if (m_sessionKey && *m_sessionKey != key)
        return; // another message under another identity: this reader has left
    if (!m_sessionKey)
        m_address = read(authControllerProvider).activeAddress();
    m_sessionKey = key;
    m_attached = message;
    // Assigning replaces the previous subscription, so a reader switched to another message stops
    // following the old one.
    m_following = m_container->listen(messageProvider(message), [this] { _sync(); });
    // The list shows the row read at once; the service hears of it after the load.
    if (!m_ref.listKey.isEmpty() && !managerView()) {
        const QString list = m_ref.listKey;
        const qint64 uid = m_ref.uid;
        QPointer<state::Container> container = m_container;
        QTimer::singleShot(0, this, [container, list, uid, key] {
            if (container && container->read(sessionKeyProvider) == key && container->exists(mailboxProvider(list)))
                container->notifier(mailboxProvider(list))->markReadLocally(uid);
        });
    }
    _sync();
}

bool MessageReader::_current() const
{
    // Checked at every read, not only when the key's change is heard: a view that reads the
    // reader while the change is still being announced must not build the message's holder
    // again for the new identity.
    return m_container && m_attached && m_sessionKey && m_container->read(sessionKeyProvider) == *m_sessionKey;
}

const MessageState &MessageReader::state() const
{
    // A shared empty state stands in while not current, so every accessor shows nothing without
    // null checks.
    static const MessageState none;
    if (!_current())
        return none;
    return m_container->read(messageProvider(*m_attached));
}

std::shared_ptr<MessageController> MessageReader::_controller() const
{
    // Null whenever `state()` would be empty, which turns every action into a no-op.
    if (!_current())
        return nullptr;
    return m_container->notifier(messageProvider(*m_attached));
}

std::shared_ptr<const L> MessageReader::_texts() const
{
    return read(lProvider);
}

void MessageReader::_sync()
{
    const MessageState &s = state();
    // The records have no equality of their own: rows are set again only when they changed,
    // so a flag change leaves the attachment and conversation rows alone.
    const bool rowsChanged = !s.detail || !m_shown.detail || !sameRows(*s.detail, *m_shown.detail);
    if (rowsChanged) {
        QList<Attachment> attachments;
        QList<ThreadEntry> others;
        if (s.detail) {
            attachments = s.detail->visibleAttachments();
            for (const ThreadEntry &e : s.detail->thread()) {
                if (e.uid() != s.detail->uid())
                    others.append(e);
            }
        }
        m_attachments->setItems(attachments);
        m_thread->setItems(others);
    }
    Shown next;
    next.present = s.detail.has_value();
    next.loading = s.loading;
    next.error = s.error;
    next.left = m_left;
    next.detail = s.detail;
    next.starred = starred();
    next.unread = unread();
    next.imagesBlocked = imagesBlocked();
    next.remoteImages = remoteImages();
    // Each signal group is decided from the old snapshot before it is replaced.
    const bool load = next.present != m_shown.present || next.loading != m_shown.loading || next.error != m_shown.error
        || next.left != m_shown.left;
    const bool content = !sameContent(next.detail, m_shown.detail);
    const bool flags = next.starred != m_shown.starred || next.unread != m_shown.unread;
    const bool images = next.imagesBlocked != m_shown.imagesBlocked || next.remoteImages != m_shown.remoteImages;
    // The snapshot is stored before any signal, so a handler that re-enters `_sync` compares
    // against the new values.
    m_shown = std::move(next);
    _fetchPictures();
    if (load)
        emit loadChanged();
    if (content)
        emit contentChanged();
    if (flags)
        emit flagsChanged();
    if (images)
        emit imagesChanged();
}

void MessageReader::_retell()
{
    // The failure of the error view and the message's own texts (no subject, unknown
    // sender, dates, the folder's name, the empty body) are worded in the language.
    emit loadChanged();
    // The flag and image signals carry no worded text, so a language change leaves them out.
    emit contentChanged();
}

void MessageReader::_fetchPictures()
{
    const MessageState &s = state();
    // Pictures are fetched only while the state allows remote images; otherwise the wanted body is
    // "", which drops any held pictures once.
    const QString html = s.remoteImages ? bodyHtml() : QString();
    if (html == m_picturesFor)
        return;
    m_picturesFor = html;
    // The ticket is bumped before anything else, so a fetch still running for the previous body is
    // discarded when it answers.
    const quint64 ticket = ++m_pictureTicket;
    _dropPictures();
    // Told at once, so the view stops using the old copies before the new fetch ends.
    emit picturesChanged();
    if (html.isEmpty())
        return;
    MailHtmlOptions options;
    options.remoteImages = true;
    const QStringList urls = sanitizeMailHtml(html, options).remotePictures;
    if (urls.isEmpty())
        return;
    // Everything is passed as a coroutine parameter rather than captured: the lambda itself is a
    // temporary, and only parameters live in the coroutine frame. `self` is a QPointer because the
    // reader may be destroyed while waiting.
    [](QPointer<MessageReader> self, QNetworkAccessManager *nam, QStringList urls, quint64 ticket) -> QCoro::Task<void> {
        const QHash<QString, RemotePicture> fetched = co_await fetchRemotePictures(nam, urls);
        // A late answer (another body, another identity, the reader gone) is dropped.
        if (!self || self->m_pictureTicket != ticket || self->m_left)
            co_return;
        QVariantMap pictures;
        for (auto it = fetched.constBegin(); it != fetched.constEnd(); ++it)
            pictures.insert(it.key(), MailPictures::instance().put(it.value()));
        self->m_pictures = pictures;
        emit self->picturesChanged();
    }(this, sharedPictureAccess(), urls, ticket);
}

void MessageReader::_dropPictures()
{
    // The map's values are the local addresses, and they are what the store releases.
    QStringList addresses;
    for (const QVariant &v : std::as_const(m_pictures))
        addresses << v.toString();
    MailPictures::instance().release(addresses);
    m_pictures.clear();
}

// --- what is shown -----------------------------------------------------------------------

MessageReader::View MessageReader::view() const
{
    // Without a detail and without a load running, a reader that has left or was never attached
    // also shows Failed.
    if (present())
        return View::Shown;
    return loading() ? View::Loading : View::Failed;
}

ApiError MessageReader::error() const
{
    // An ApiError built by default stands for "no error".
    return state().error.value_or(ApiError());
}

ApiError MessageReader::openError() const
{
    // The state's own error comes first; without one, a reader that is not attached shows none,
    // and any other shows the generic open failure.
    if (state().error)
        return *state().error;
    if (!attached())
        return {};
    return ApiError(ApiErrorKind::unknown, _texts()->msgOpenFailed());
}

MessageDetail MessageReader::message() const
{
    return present() ? *state().detail : MessageDetail();
}

QString MessageReader::subject() const
{
    // A blank subject becomes the no-subject text, but only when attached, since the texts come
    // from a provider.
    const QString s = present() ? state().detail->subject().trimmed() : QString();
    return s.isEmpty() && attached() ? _texts()->notifyNoSubject() : s;
}

MailAddress MessageReader::sender() const
{
    return hasSender() ? *state().detail->from() : MailAddress();
}

QString MessageReader::senderName() const
{
    if (hasSender())
        return state().detail->from()->display();
    // With no sender, an attached reader shows the unknown-sender text and a detached one "".
    return attached() ? _texts()->mailUnknownSender() : QString();
}

QString MessageReader::senderEmail() const
{
    return hasSender() ? state().detail->from()->email() : QString();
}

QString MessageReader::headerDate() const
{
    return present() && attached() ? formatHeaderDate(state().detail->date(), *_texts()) : QString();
}

QString MessageReader::metaLine() const
{
    // With a date and a size of 2048, this gives the full date, " · " and "2 KB"; with neither it
    // gives "".
    if (!present())
        return {};
    QStringList parts;
    if (const QString full = formatFullDate(state().detail->date()); !full.isEmpty())
        parts << full;
    if (const std::optional<qint64> size = state().detail->size())
        parts << formatAttachmentSize(*size);
    return parts.join(QStringLiteral(" · "));
}

int MessageReader::recipientCount() const
{
    if (!present())
        return 0;
    const MessageDetail &d = *state().detail;
    // With To [a@x] and Cc [b@y, "group"], the count is 2, because entries without '@' are dropped
    // as in the lists.
    return int(withAt(d.to()).size() + withAt(d.cc()).size() + withAt(d.bcc()).size());
}

QVariantList MessageReader::toList() const
{
    return present() ? withAt(state().detail->to()) : QVariantList();
}

QVariantList MessageReader::ccList() const
{
    return present() ? withAt(state().detail->cc()) : QVariantList();
}

QVariantList MessageReader::bccList() const
{
    return present() ? withAt(state().detail->bcc()) : QVariantList();
}

QVariantList MessageReader::replyToList() const
{
    if (!present())
        return {};
    const MessageDetail &d = *state().detail;
    // The comparison ignores letter case. Without a sender it compares with "", so only addresses
    // with an empty email would match.
    const QString sender = d.from() ? d.from()->email().toLower() : QString();
    // From A@x with Reply-To [a@x] gives an empty list; [a@x, b@y] gives both. An empty Reply-To
    // passes `all_of` and also gives empty.
    const bool allSender = std::all_of(d.replyTo().begin(), d.replyTo().end(),
                                       [&](const MailAddress &a) { return a.email().toLower() == sender; });
    QVariantList out;
    if (!allSender) {
        for (const MailAddress &a : d.replyTo())
            out.append(QVariant::fromValue(a));
    }
    return out;
}

QString MessageReader::folderTitle() const
{
    if (!present() || !attached())
        return {};
    const std::shared_ptr<const L> l = _texts();
    // The loaded folders, when the folder list has been asked for already.
    QList<Folder> folders;
    // Folder names are used only when the folder list's holder already exists, so reading the
    // title never starts a folder load.
    if (m_container && m_container->exists(foldersProvider))
        folders = state::currentValue(*m_container, foldersProvider).value.value_or(QList<Folder>());
    return sovra::folderTitle(state().detail->folderId(), folders, *l);
}

bool MessageReader::canReplyAll() const
{
    // Counts the raw To and Cc entries, including those without '@', unlike `recipientCount`: one
    // To plus one Cc is enough.
    return present() && state().detail->to().size() + state().detail->cc().size() > 1;
}

QString MessageReader::bodyHtml() const
{
    if (!present() || !state().detail->bodyHtml())
        return {};
    const QString &html = *state().detail->bodyHtml();
    // A body of only whitespace counts as none, so the view falls back to the plain text.
    return html.trimmed().isEmpty() ? QString() : html;
}

QString MessageReader::bodyText() const
{
    if (present() && state().detail->bodyPlain() && !state().detail->bodyPlain()->trimmed().isEmpty())
        return *state().detail->bodyPlain();
    return attached() ? _texts()->msgEmpty() : QString();
}

int MessageReader::threadCount() const
{
    // An empty thread counts as just the shown message: 1 when present, 0 otherwise.
    if (!present() || state().detail->thread().isEmpty())
        return present() ? 1 : 0;
    // Services list the conversation with or without the shown message: count it once.
    const MessageDetail &d = *state().detail;
    const bool listed = std::any_of(d.thread().begin(), d.thread().end(),
                                    [&](const ThreadEntry &e) { return e.uid() == d.uid(); });
    // Thread [1,2,3] with uid 2 gives 3; thread [1,3] with uid 2 also gives 3.
    return int(d.thread().size()) + (listed ? 0 : 1);
}

QString MessageReader::ownAddress() const
{
    if (!attached())
        return {};
    const AuthState &s = read(authControllerProvider);
    // The account's own email comes first; without one, the active email or "".
    if (s.account && !s.account->email().isEmpty())
        return s.account->email();
    return s.activeEmailOrEmpty();
}

bool MessageReader::managerView() const
{
    return attached() && read(authControllerProvider).isManagerView();
}

QString MessageReader::listDate(const QVariant &date) const
{
    // A null value or one that does not convert to a date gives "".
    if (!attached() || !date.canConvert<QDateTime>() || date.isNull())
        return {};
    return formatListDate(date.toDateTime(), *_texts());
}

QString MessageReader::sizeText(const QVariant &bytes) const
{
    return bytes.isValid() && !bytes.isNull() ? formatAttachmentSize(bytes.toLongLong()) : QString();
}

QString MessageReader::iconFor(const QVariant &mime, const QString &name) const
{
    // A null MIME type becomes "", so only the name decides the icon.
    return attachmentIconName(mime.isNull() ? QString() : mime.toString(), name);
}

MessageRef MessageReader::refFor(const ThreadEntry &entry) const
{
    // The list key is passed on only when that list's folder holds the entry, so a thread message
    // from another folder is not marked or moved through this list.
    const QString list =
        !m_ref.listKey.isEmpty() && FolderRef::named(m_ref.listKey, {}).holds(entry.folderId()) ? m_ref.listKey : QString();
    return MessageRef{entry.uid(), entry.folderId(), list};
}

// --- actions -----------------------------------------------------------------------------

QCoro::QmlTask MessageReader::_run(QCoro::Task<void> task)
{
    // The task is settled with the current texts and tied to this object's lifetime for QML.
    return toQmlTask(settle(std::move(task), _texts()), this);
}

QCoro::QmlTask MessageReader::reload()
{
    // Without a controller (not current), the action resolves at once and does nothing.
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    // The controller is a parameter, so the coroutine frame keeps it alive until the load ends.
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> { co_await c->load(); }(controller));
}

QCoro::QmlTask MessageReader::allowRemoteImages()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    // As in `reload`, the controller is handed over by parameter to live as long as the task.
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> {
        co_await c->allowRemoteImages();
    }(controller));
}

QCoro::QmlTask MessageReader::toggleStar()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    // Same pattern; what toggling does is up to the controller.
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> { co_await c->toggleStar(); }(controller));
}

QCoro::QmlTask MessageReader::markUnread()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    // Same pattern, asking the controller to set the message unread.
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> { co_await c->setUnread(); }(controller));
}

QCoro::QmlTask MessageReader::move(Destination destination)
{
    // The move's coroutine is wrapped for QML and tied to this object.
    return toQmlTask(moveTo(destination), this);
}

QCoro::Task<ActionResult> MessageReader::moveTo(Destination destination)
{
    // Nothing to say: the reader stays, and a refusal already shows where it belongs.
    const ActionResult stay{false, std::nullopt};
    // With nothing shown, or no container, the move resolves at once as not moved and with no
    // text.
    if (!present() || !m_container)
        return [](ActionResult r) -> QCoro::Task<ActionResult> { co_return r; }(stay);
    // The detail is copied, so later state changes cannot alter which message is moved.
    const MessageDetail shown = *state().detail;
    const QString target = destinationFolder(destination);
    const QString list = m_ref.listKey;
    QPointer<state::Container> container = m_container;
    // Through the list when it shows the message: its row goes at once and comes back when
    // the service refuses, and the refusal shows in the list.
    const bool listed = !list.isEmpty() && container->exists(mailboxProvider(list)) && [&] {
        const QList<MessageSummary> &rows = container->read(mailboxProvider(list)).items;
        return std::any_of(rows.begin(), rows.end(), [&](const MessageSummary &r) { return r.uid() == shown.uid(); });
    }();
    if (!listed)
        return _moveDirectly(shown, target);
    return [](std::shared_ptr<MailboxController> box, qint64 uid, QString target, ActionResult stay)
               -> QCoro::Task<ActionResult> {
        std::optional<QList<MessageSummary>> moved;
        // Any exception counts as a refusal that says nothing, since the list's own state shows
        // the failure.
        try {
            moved = co_await box->moveMany({uid}, target);
        } catch (...) {
            moved.reset(); // the list keeps every failure it can tell in its state
        }
        co_return moved ? ActionResult::success() : stay;
    }(container->notifier(mailboxProvider(list)), shown.uid(), target, stay);
}

QCoro::Task<ActionResult> MessageReader::_moveDirectly(MessageDetail shown, QString target)
{
    // Everything needed afterwards is copied before the first suspension, because the reader may
    // be destroyed while the request runs.
    QPointer<MessageReader> self(this);
    QPointer<state::Container> container = m_container;
    const std::shared_ptr<const L> texts = _texts();
    const std::optional<qint64> key = m_sessionKey;
    const QString address = m_address;
    std::optional<ApiError> failure;
    try {
        // As the identity the message was opened under, whatever is active when it goes out.
        co_await container->read(identityApiProvider(SessionIdentity{address, key.value_or(0)}))
            ->move(shown.folderId(), {shown.uid()}, target);
    } catch (const ApiError &error) {
        failure = error;
    } catch (...) {
        failure = ApiError(ApiErrorKind::unknown, texts->errUnexpected());
    }
    if (failure) {
        // Another message opened meanwhile took this reader away, and its view with it:
        // the refusal is said all the same, while the identity stays.
        if (!self && container && key && container->read(sessionKeyProvider) == *key) {
            SnackRequest snack;
            snack.text = failure->message();
            container->read(snackHostProvider)->show(std::move(snack));
        }
        co_return ActionResult::failure(*failure);
    }
    // The cache and the folder counts change only while the same identity is still active.
    if (container && key && container->read(sessionKeyProvider) == *key) {
        // The cache and the folders' counts follow, as they do for a move from a list.
        container->invalidate(foldersProvider);
        if (const std::optional<QString> account = container->read(cacheAccountProvider)) {
            // Runs on its own without being awaited; a missing container or store skips it, and
            // errors are swallowed.
            [](QPointer<state::Container> c, QString account, QString folder, qint64 uid) -> QCoro::Task<void> {
                try {
                    if (!c)
                        co_return;
                    const std::shared_ptr<MailStore> store = co_await state::settledValue(*c, mailStoreProvider);
                    if (store)
                        co_await store->removeMessages(account, folder, {uid});
                } catch (...) {
                    // The cache catches up at the folder's next check.
                }
            }(container, *account, shown.folderId(), shown.uid());
        }
    }
    co_return ActionResult::success();
}

bool MessageReader::openUrl(const QString &url)
{
    // Anything `safeLinkTarget` refuses, or any link while not attached, is not handled.
    const std::optional<QUrl> target = safeLinkTarget(url);
    if (!target || !attached())
        return false;
    if (target->scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        // Only the path is emitted, so "mailto:a@x?subject=Hi" yields "a@x".
        emit mailtoRequested(target->path(QUrl::FullyDecoded).trimmed());
        return true;
    }
    // A missing opener, a refusal or an exception all report the link as not handled.
    try {
        const std::shared_ptr<UrlOpener> opener = read(urlOpenerProvider);
        return opener && opener->open(*target);
    } catch (...) {
        return false;
    }
}

} // namespace sovra
