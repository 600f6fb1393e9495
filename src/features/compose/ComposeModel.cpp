// The compose window's view model: its build, the window's state as properties, the
// field and recipient edits, the address lookups and leaving. The window's flows (the
// signature, sending, scheduling, saving) are in ComposeFlows.cpp.
#include "ComposeModel.h"
#include "features/mail/AddressCompare.h"

#include "L.h"
#include "features/scheduled/SendTime.h"
#include "features/scheduled/UndoSend.h"
#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/SoundFx.h"
#include "core/storage/MailboxAddress.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"
#include "features/signature/SignatureHtml.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QJSValue>
#include <QQmlEngine>

#include <utility>

namespace sovra {

namespace {

bool sameText(const QString &a, const QString &b)
{
    // A body of hundreds of kilobytes is mostly the same shared text: no need to compare it.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

// Each field gets its own suggestion list, keyed by the lowercased email so that one address in
// two cases makes one row. C++ ownership keeps the QML engine from deleting these lists.
ComposeModel::ComposeModel(state::Container *container, QObject *parent)
    : ViewModel(container, parent), m_container(container)
{
    const auto keyOf = [](const ContactSuggestion &s) { return s.email.toLower(); };
    for (auto *rows : {&m_toSuggestions, &m_ccSuggestions, &m_bccSuggestions}) {
        *rows = new KeyedListModel<ContactSuggestion>(keyOf, this);
        QQmlEngine::setObjectOwnership(*rows, QQmlEngine::CppOwnership);
    }
}

ComposeModel::~ComposeModel()
{
    // release() returns at once if it has already run, so an explicit earlier release makes this
    // call a no-op.
    release();
}

namespace {
// The outbox of a container, when the container still exists.
ComposeOutbox *outboxOf(const QPointer<state::Container> &c)
{
    // Checked with exists first, so a container without an outbox yields null here rather than a
    // read.
    return c && c->exists(composeOutboxProvider) ? c->read(composeOutboxProvider).get() : nullptr;
}
} // namespace

// Runs once. It stops listening, lets the outbox forget the window, then drops the controller's
// holder. The holder is dropped only when no other view still listens to it.
void ComposeModel::release()
{
    if (m_released)
        return;
    m_released = true;
    m_following.reset();
    if (ComposeOutbox *outbox = outboxOf(m_container))
        outbox->forgetWindow(this);
    if (!m_key || !m_container)
        return;
    // The container drops an unwatched holder only on its next pass over the event loop;
    // until then a window opened with equal arguments would take over this one's state.
    const auto &holder = composeProvider(*m_key);
    if (m_container->exists(holder) && !m_container->element(holder).hasListeners())
        m_container->invalidate(holder);
}

void ComposeModel::componentComplete()
{
    // Attaching waits for both completion and the arguments, whichever arrives last.
    m_complete = true;
    _attach();
}

QVariant ComposeModel::request() const
{
    ComposeRequest r;
    r.args = m_args;
    r.identity = m_identity;
    return QVariant::fromValue(r);
}

void ComposeModel::setRequest(const QVariant &request)
{
    // A value that cannot convert is ignored, and the window keeps its earlier request.
    if (!request.canConvert<ComposeRequest>())
        return;
    const ComposeRequest r = request.value<ComposeRequest>();
    m_args = r.args;
    m_identity = r.identity;
    m_hasArgs = true;
    emit requestChanged();
    _attach();
}

void ComposeModel::open(const ComposeArgs &args)
{
    // Marks the window complete itself, so attaching does not wait for componentComplete. The
    // identity is left as it was.
    m_args = args;
    m_hasArgs = true;
    m_complete = true;
    emit requestChanged();
    _attach();
}

// Attaches at most once: after the controller is set, later calls return at once. The key takes
// the request's identity, else the one in use now. `m_told` is seeded with the current state so
// the first change diff is against real values. Every signal fires because each property leaves
// its empty default.
void ComposeModel::_attach()
{
    if (!m_complete || !m_hasArgs || m_controller || m_released || !m_container)
        return;
    // A window reopened after an undone send stays with the account that sent it.
    const ComposeKey key{m_args, m_identity.isEmpty() ? currentIdentity(*m_container) : m_identity};
    m_key = key;
    m_following = m_container->listen(composeProvider(key), [this] { _stateChanged(); });
    m_controller = m_container->notifier(composeProvider(key));
    m_told = m_controller->state();
    _readUndoDelay();
    m_container->read(composeOutboxProvider)->noteWindow(this);
    emit readyChanged();
    emit draftChanged();
    emit errorChanged();
    emit recipientsChanged();
    emit contentChanged();
    emit attachmentsChanged();
    emit busyChanged();
    emit formStatusChanged();
}

void ComposeModel::_stateChanged()
{
    const ComposeState &now = state();
    // `m_told` is updated first, so each group below compares against the state last reported.
    const ComposeState before = std::exchange(m_told, now);
    if (before.loadingDraft != now.loadingDraft || before.loadError != now.loadError
        || before.draftUid != now.draftUid || before.scheduleCancelled != now.scheduleCancelled)
        emit draftChanged();
    if (before.error != now.error)
        emit errorChanged();
    if (!sameAddresses(before.to, now.to) || !sameAddresses(before.cc, now.cc) || !sameAddresses(before.bcc, now.bcc)
        || before.pending != now.pending || before.showCc != now.showCc)
        emit recipientsChanged();
    if (!sameText(before.subject, now.subject) || !sameText(before.text, now.text)
        || !sameText(before.quoteText, now.quoteText))
        emit contentChanged();
    if (before.attachments != now.attachments)
        emit attachmentsChanged();
    if (before.sending != now.sending || before.scheduling != now.scheduling || before.savingDraft != now.savingDraft)
        emit busyChanged();
    // Also fires when canSend() flips because of a field that the groups above already reported.
    if (before.canSend() != now.canSend() || before.dirty != now.dirty)
        emit formStatusChanged();
}

void ComposeModel::_setWorking(bool working)
{
    // A call that does not change the flag emits nothing.
    if (m_working == working)
        return;
    m_working = working;
    emit busyChanged();
}

void ComposeModel::_readUndoDelay()
{
    // Read when the window opens, so that a send has it at once.
    m_delay = UndoDelayRead::start(*m_container, _identity().ownApiIn(*m_container));
}

const ComposeState &ComposeModel::state() const
{
    // Before attaching, the getters read this empty state instead of a controller.
    static const ComposeState none;
    return m_controller ? m_controller->state() : none;
}

// Looks up the token of the window's address among the stored accounts, where the last match wins,
// then in the company session. Whenever the controller has its own token, that token wins. While
// the identity is active, ownToken is none, so the stored account's token is used.
ComposeIdentity ComposeModel::_identity() const
{
    if (!m_controller)
        return {};
    std::optional<QString> own;
    const AuthState &auth = m_container->read(authControllerProvider);
    for (const StoredAccount &a : auth.accounts)
        if (sameMailbox(a.email(), m_controller->address()))
            own = a.token();
    if (!own && auth.company && sameMailbox(auth.company->email(), m_controller->address()))
        own = auth.company->token();
    // The controller's answer wins: the session's token, or the one of the window's start.
    const std::optional<QString> now = m_controller->ownToken();
    return ComposeIdentity{m_controller->address(), now ? now : own};
}

QString ComposeModel::title() const
{
    // Reply, reply-all and forward each have their own title. A fresh window shows the draft title
    // only when it was opened on a draft and is not restoring one.
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    switch (m_args.mode) {
    case ComposeMode::reply: return l->composeTitleReply();
    case ComposeMode::replyAll: return l->composeTitleReplyAll();
    case ComposeMode::forward: return l->composeTitleForward();
    case ComposeMode::fresh: break;
    }
    return m_args.draftUid && !m_args.restore ? l->composeTitleDraft() : l->composeTitleNew();
}

QString ComposeModel::mode() const
{
    return composeModeText(m_args.mode).mid(12);
}

QVariant ComposeModel::loadError() const
{
    // Null until the window is ready, even if the state holds an error.
    return ready() && state().loadError ? QVariant::fromValue(*state().loadError) : QVariant();
}

QVariant ComposeModel::error() const
{
    return ready() && state().error ? QVariant::fromValue(*state().error) : QVariant();
}

QString ComposeModel::errorText() const
{
    return ready() && state().error ? state().error->message() : QString();
}

QVariantList ComposeModel::_addresses(const QList<MailAddress> &list) const
{
    QVariantList out;
    for (const MailAddress &a : list)
        out.append(QVariant::fromValue(a));
    return out;
}

QVariantList ComposeModel::to() const { return _addresses(state().to); }
QVariantList ComposeModel::cc() const { return _addresses(state().cc); }
QVariantList ComposeModel::bcc() const { return _addresses(state().bcc); }

QVariantMap ComposeModel::pending() const
{
    QVariantMap out;
    // The map has the three keys "to", "cc" and "bcc", each holding that field's unfinished text.
    for (const QString &key : {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc")})
        out.insert(key, state().pendingOf(key));
    return out;
}

QVariantList ComposeModel::attachments() const
{
    QVariantList out;
    for (const ComposeAttachment &a : state().attachments)
        out.append(QVariantMap{{QStringLiteral("name"), a.name}, {QStringLiteral("sizeText"), composeBytes(a.size)}});
    return out;
}

QString ComposeModel::signatureTemplate() const
{
    // When there is no designed signature, the template name falls back to "classic".
    return m_signature ? nameOf(m_signature->templateId) : QStringLiteral("classic");
}
QVariant ComposeModel::signatureFields() const
{
    return m_signature ? QVariant::fromValue(m_signature->fields) : QVariant();
}
QVariant ComposeModel::signatureStyle() const
{
    return m_signature ? QVariant::fromValue(m_signature->style) : QVariant();
}
QVariant ComposeModel::signaturePhoto() const
{
    // Empty bytes give null, so the page can show no image.
    return m_photo.isEmpty() ? QVariant() : QVariant(m_photo);
}
QVariant ComposeModel::signatureLogo() const
{
    return m_logo.isEmpty() ? QVariant() : QVariant(m_logo);
}

void ComposeModel::setSubject(const QString &subject)
{
    if (m_controller)
        m_controller->setSubject(subject);
}

void ComposeModel::setText(const QString &text)
{
    if (m_controller)
        m_controller->setText(text);
}

void ComposeModel::setPending(const QString &key, const QString &text)
{
    if (m_controller)
        m_controller->setPending(key, text);
}

QString ComposeModel::pendingOf(const QString &key) const
{
    return state().pendingOf(key);
}

// Blank text is ignored. Otherwise the lookup ends first, so no late answer lands, and then the
// address is added and the field's text is cleared.
void ComposeModel::commit(const QString &key, const QString &text)
{
    if (!m_controller || text.trimmed().isEmpty())
        return;
    endLookup(key);
    m_controller->addRecipient(key, text);
    m_controller->setPending(key, QString());
}

void ComposeModel::commitField(const QString &key)
{
    if (!m_controller || state().pendingOf(key).trimmed().isEmpty())
        return;
    // With `onlyValid` set, text that is not an address stays pending. The lookup ends only when
    // the text was taken, so suggestions for unfinished text stay visible.
    m_controller->commitPending(key, true);
    if (state().pendingOf(key).isEmpty())
        endLookup(key);
}

void ComposeModel::removeRecipient(const QString &key, int index)
{
    if (m_controller)
        m_controller->removeRecipient(key, index);
}

void ComposeModel::toggleCc()
{
    if (m_controller)
        m_controller->toggleCc();
}

void ComposeModel::retryLoad()
{
    // The load's task is started and not awaited, so its result is not seen here.
    if (m_controller)
        m_controller->retryLoad();
}

QString ComposeModel::addAttachment(const QString &path, const QString &name, double size)
{
    if (!m_controller)
        return {};
    // QML passes the size as a number, which is truncated to qint64. An empty string means the
    // file was accepted.
    return m_controller->addAttachment(path, name, qint64(size)).value_or(QString());
}

QString ComposeModel::addFiles(const QStringList &paths)
{
    // Stops at the first refused file and returns its text. Files added before it stay attached.
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString refused = addAttachment(path, info.fileName(), double(info.size()));
        if (!refused.isEmpty())
            return refused;
    }
    return {};
}

void ComposeModel::removeAttachment(int index)
{
    if (m_controller)
        m_controller->removeAttachment(index);
}

KeyedListModel<ContactSuggestion> *ComposeModel::_suggestions(const QString &key) const
{
    if (key == u"to")
        return m_toSuggestions;
    if (key == u"cc")
        return m_ccSuggestions;
    if (key == u"bcc")
        return m_bccSuggestions;
    // An unknown field name gives null, and callers then do nothing.
    return nullptr;
}

KeyedListModelBase *ComposeModel::suggestionsOf(const QString &key) const
{
    return _suggestions(key);
}

void ComposeModel::_setSuggestions(const QString &key, const QList<ContactSuggestion> &list)
{
    if (KeyedListModel<ContactSuggestion> *rows = _suggestions(key))
        rows->setItems(list.mid(0, kShownSuggestions));
}

void ComposeModel::endLookup(const QString &key)
{
    // Bumping the counter makes any answer still in flight for this field stale.
    ++m_lookups[key];
    _setSuggestions(key, {});
}

void ComposeModel::lookup(const QString &key, const QString &text)
{
    // Each call numbers itself. A query under 2 characters clears the list and makes no request,
    // so "a " trims to "a" and only clears.
    const quint64 mine = ++m_lookups[key];
    const QString query = text.trimmed();
    if (!m_controller || query.size() < 2) {
        _setSuggestions(key, {});
        return;
    }
    QPointer<ComposeModel> self(this);
    // Started without being awaited. The controller is held by shared pointer, and the window by a
    // guarded pointer.
    [](QPointer<ComposeModel> self, std::shared_ptr<ComposeController> controller, QString key, QString query,
       quint64 mine) -> QCoro::Task<void> {
        QList<MailAddress> found;
        bool failed = false;
        try {
            auto request = controller->api()->autocomplete(query);
            found = co_await std::move(request);
        } catch (...) {
            failed = true;
        }
        // Only the newest lookup of the field answers, and only while its text is the one
        // asked about: a chip made meanwhile, or more typing, leaves this answer behind.
        if (!self || self->m_released || self->m_lookups.value(key) != mine
            || self->state().pendingOf(key).trimmed() != query)
            co_return;
        QList<ContactSuggestion> out;
        // A failed request clears the list. Addresses already present as chips are left out,
        // compared without letter case.
        if (!failed) {
            QSet<QString> taken;
            for (const MailAddress &a : self->state().listOf(key))
                taken.insert(a.email().toLower());
            for (const MailAddress &a : found) {
                if (taken.contains(a.email().toLower()))
                    continue;
                out.append({a.name().value_or(QString()), a.email(), a.display()});
            }
        }
        self->_setSuggestions(key, out);
    }(self, m_controller, key, query, mine);
}

bool ComposeModel::askLeaveForClose()
{
    // Returns true when closing is held back and leaveAsked has been emitted. A released window,
    // or one whose rule is Close, closes without asking.
    if (m_released || leaveRule() == LeaveRule::Close)
        return false;
    emit leaveAsked();
    return true;
}

void ComposeModel::stayed()
{
    // Does nothing once the container or its outbox is gone.
    if (ComposeOutbox *outbox = outboxOf(m_container))
        outbox->leaveDeclined(this);
}

QVariant ComposeRequests::make(const QString &mode, const QVariant &message, const QString &recipient,
                               const QString &ownAddress, double draftUid, bool scheduled) const
{
    // A source message is kept only for reply, reply-all and forward. A blank recipient is
    // ignored. The draft uid arrives as a QML number, and only values above 0 are taken.
    ComposeRequest r;
    r.args.mode = composeModeByName(mode);
    if (message.canConvert<MessageDetail>() && r.args.mode != ComposeMode::fresh)
        r.args.sourceMessage = message.value<MessageDetail>();
    if (!ownAddress.isEmpty())
        r.args.myEmail = ownAddress;
    if (!recipient.trimmed().isEmpty())
        r.args.initialTo = recipient;
    if (draftUid > 0)
        r.args.draftUid = qint64(draftUid);
    r.args.scheduled = scheduled;
    return QVariant::fromValue(r);
}

QObject *ComposeRequests::outbox() const
{
    // Returns null without an app container. The outbox is given C++ ownership so the QML engine
    // does not delete it.
    state::Container *c = state::Container::app();
    if (!c)
        return nullptr;
    QObject *o = c->read(composeOutboxProvider).get();
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    return o;
}

} // namespace sovra

