// The message reader: following the message state of the reference opened, the session
// and the remote pictures, and the actions (flags, moves, remote images, links). What it
// shows (texts, address groups, dates, sizes) is in MessageReaderTexts.cpp.
#include "MessageReaderModel.h"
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
#include "core/widgets/states/SnackHost.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QTimer>

namespace sovra {

namespace {

/// Whether what the message's texts, addresses and body show is the same: flags, remote
/// images, attachments and the thread's rows are told apart, by their own groups and lists.
bool sameContent(const std::optional<MessageDetail> &a, const std::optional<MessageDetail> &b)
{
    if (!a || !b)
        return !a && !b;
    const MessageDetail::Fields &x = a->fields();
    const MessageDetail::Fields &y = b->fields();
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

QString destinationFolder(MessageReaderModel::Destination destination)
{
    switch (destination) {
    case MessageReaderModel::Destination::Archive:
        return QStringLiteral("archive");
    case MessageReaderModel::Destination::Trash:
        return QStringLiteral("trash");
    case MessageReaderModel::Destination::Spam:
        return QStringLiteral("spam");
    }
    return QStringLiteral("trash");
}

} // namespace

// --- the view model ----------------------------------------------------------------------

MessageReaderModel::MessageReaderModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_attachments(new KeyedListModel<Attachment>([](const Attachment &a) { return a.id(); }, this)),
      m_thread(new KeyedListModel<ThreadEntry>(
          [](const ThreadEntry &e) { return e.folderId() + u':' + QString::number(e.uid()); }, this))
{
    if (!attached())
        return;
    // Texts follow the language, the own address and the manager view follow the session.
    follow(lProvider, [this] { _retell(); });
    follow(authControllerProvider, [this] {
        // The session's change is heard here before the key's own listeners hear of it.
        _onSessionKey();
        emit identityChanged();
    });
    // Listened to before the message is: a change of identity reaches the reader before the
    // message's holder could be built again for the new identity.
    follow(sessionKeyProvider, [this] { _onSessionKey(); });
}

MessageReaderModel::~MessageReaderModel()
{
    _dropPictures();
    if (!m_container)
        m_following.release();
}

void MessageReaderModel::componentComplete()
{
    m_complete = true;
    if (QQmlEngine *engine = qmlEngine(this))
        MailPictures::installInto(engine);
    _attach();
}

void MessageReaderModel::_onSessionKey()
{
    if (m_left || !m_sessionKey || !m_container)
        return;
    // Reading the key may announce its change, and bring this call back first.
    const qint64 key = m_container->read(sessionKeyProvider);
    if (m_left || key == *m_sessionKey)
        return;
    // The message belongs to the identity that was active when it was opened: it is never
    // loaded, marked or moved under another one. Without a listener its holder is not built
    // again for the new identity.
    m_left = true;
    m_following.reset();
    m_attached.reset();
    ++m_pictureTicket;
    _dropPictures();
    _sync();
    // From the event loop: the view closes (and may destroy this) outside the container's
    // notification.
    QMetaObject::invokeMethod(this, [this] { emit identityGone(); }, Qt::QueuedConnection);
}

void MessageReaderModel::setRef(const MessageRef &ref)
{
    if (m_ref == ref)
        return;
    m_ref = ref;
    emit refChanged();
    _attach();
}

void MessageReaderModel::open(const MessageRef &ref)
{
    m_complete = true;
    setRef(ref);
    _attach();
}

void MessageReaderModel::_attach()
{
    const MessageRef message = m_ref.message();
    if (!m_complete || !m_container || m_left || !message.valid() || m_attached == message)
        return;
    const qint64 key = m_container->read(sessionKeyProvider);
    if (m_sessionKey && *m_sessionKey != key)
        return; // another message under another identity: this reader has left
    if (!m_sessionKey)
        m_address = read(authControllerProvider).activeAddress();
    m_sessionKey = key;
    m_attached = message;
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

bool MessageReaderModel::_current() const
{
    // Checked at every read, not only when the key's change is heard: a view that reads the
    // reader while the change is still being announced must not build the message's holder
    // again for the new identity.
    return m_container && m_attached && m_sessionKey && m_container->read(sessionKeyProvider) == *m_sessionKey;
}

const MessageState &MessageReaderModel::state() const
{
    static const MessageState none;
    if (!_current())
        return none;
    return m_container->read(messageProvider(*m_attached));
}

std::shared_ptr<MessageController> MessageReaderModel::_controller() const
{
    if (!_current())
        return nullptr;
    return m_container->notifier(messageProvider(*m_attached));
}

std::shared_ptr<const L> MessageReaderModel::_texts() const
{
    return read(lProvider);
}

void MessageReaderModel::_sync()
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
    const bool load = next.present != m_shown.present || next.loading != m_shown.loading || next.error != m_shown.error
        || next.left != m_shown.left;
    const bool content = !sameContent(next.detail, m_shown.detail);
    const bool flags = next.starred != m_shown.starred || next.unread != m_shown.unread;
    const bool images = next.imagesBlocked != m_shown.imagesBlocked || next.remoteImages != m_shown.remoteImages;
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

void MessageReaderModel::_retell()
{
    // The failure of the error view and the message's own texts (no subject, unknown
    // sender, dates, the folder's name, the empty body) are worded in the language.
    emit loadChanged();
    emit contentChanged();
}

void MessageReaderModel::_fetchPictures()
{
    const MessageState &s = state();
    const QString html = s.remoteImages ? bodyHtml() : QString();
    if (html == m_picturesFor)
        return;
    m_picturesFor = html;
    const quint64 ticket = ++m_pictureTicket;
    _dropPictures();
    emit picturesChanged();
    if (html.isEmpty())
        return;
    MailHtmlOptions options;
    options.remoteImages = true;
    const QStringList urls = sanitizeMailHtml(html, options).remotePictures;
    if (urls.isEmpty())
        return;
    [](QPointer<MessageReaderModel> self, QNetworkAccessManager *nam, QStringList urls, quint64 ticket) -> QCoro::Task<void> {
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

void MessageReaderModel::_dropPictures()
{
    QStringList addresses;
    for (const QVariant &v : std::as_const(m_pictures))
        addresses << v.toString();
    MailPictures::instance().release(addresses);
    m_pictures.clear();
}

// --- actions -----------------------------------------------------------------------------

QCoro::QmlTask MessageReaderModel::_run(QCoro::Task<void> task)
{
    return toQmlTask(settle(std::move(task), _texts()), this);
}

QCoro::QmlTask MessageReaderModel::reload()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> { co_await c->load(); }(controller));
}

QCoro::QmlTask MessageReaderModel::allowRemoteImages()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> {
        co_await c->allowRemoteImages();
    }(controller));
}

QCoro::QmlTask MessageReaderModel::toggleStar()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> { co_await c->toggleStar(); }(controller));
}

QCoro::QmlTask MessageReaderModel::markUnread()
{
    auto controller = _controller();
    if (!controller)
        return _run([]() -> QCoro::Task<void> { co_return; }());
    return _run([](std::shared_ptr<MessageController> c) -> QCoro::Task<void> { co_await c->setUnread(); }(controller));
}

QCoro::QmlTask MessageReaderModel::move(Destination destination)
{
    return toQmlTask(moveTo(destination), this);
}

QCoro::Task<ActionResult> MessageReaderModel::moveTo(Destination destination)
{
    // Nothing to say: the reader stays, and a refusal already shows where it belongs.
    const ActionResult stay{false, std::nullopt};
    if (!present() || !m_container)
        return [](ActionResult r) -> QCoro::Task<ActionResult> { co_return r; }(stay);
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
        try {
            moved = co_await box->moveMany({uid}, target);
        } catch (...) {
            moved.reset(); // the list keeps every failure it can tell in its state
        }
        co_return moved ? ActionResult::success() : stay;
    }(container->notifier(mailboxProvider(list)), shown.uid(), target, stay);
}

QCoro::Task<ActionResult> MessageReaderModel::_moveDirectly(MessageDetail shown, QString target)
{
    QPointer<MessageReaderModel> self(this);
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
    if (container && key && container->read(sessionKeyProvider) == *key) {
        // The cache and the folders' counts follow, as they do for a move from a list.
        container->invalidate(foldersProvider);
        if (const std::optional<QString> account = container->read(cacheAccountProvider)) {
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

bool MessageReaderModel::openUrl(const QString &url)
{
    const std::optional<QUrl> target = safeLinkTarget(url);
    if (!target || !attached())
        return false;
    if (target->scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        emit mailtoRequested(target->path(QUrl::FullyDecoded).trimmed());
        return true;
    }
    try {
        const std::shared_ptr<UrlOpener> opener = read(urlOpenerProvider);
        return opener && opener->open(*target);
    } catch (...) {
        return false;
    }
}

} // namespace sovra
