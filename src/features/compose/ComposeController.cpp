// The compose controller: the window's identity and services, the recipients and texts,
// the body and the form, and the writes (send, send with undo, schedule, save). Building
// the state of a new window (replies, forwards, continued drafts) is in ComposeBuild.cpp.
#include "ComposeController.h"

#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/SendTime.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/MailboxAddress.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUuid>

namespace sovra {

namespace {

// Sums over local and server attachments, e.g. 20 MiB already attached plus a 6 MiB file exceeds
// this limit and is refused.
constexpr qint64 kMaxAttachmentBytes = 26'214'400; // 25 MiB

// Thrown while a form is built when a picked file can no longer be read.
struct UnreadableFile {};

QList<MailAddress> &_listOf(ComposeState &s, const FieldKey &key)
{
    // Any key other than "cc" or "bcc" addresses the To list.
    if (key == u"cc")
        return s.cc;
    if (key == u"bcc")
        return s.bcc;
    return s.to;
}

// The token that belongs to an address in the session: a stored mailbox's, else the
// company session's.
std::optional<QString> tokenOf(const AuthState &auth, const QString &address)
{
    // Stored mailboxes are checked before the company session, so a stored mailbox's token wins
    // when both match.
    for (const StoredAccount &a : auth.accounts)
        if (sameMailbox(a.email(), address))
            return a.token();
    if (auth.company && sameMailbox(auth.company->email(), address))
        return auth.company->token();
    return std::nullopt;
}

} // namespace

bool ComposeKey::operator==(const ComposeKey &o) const
{
    // Args must match and the addresses must name the same mailbox by sameMailbox.
    return args == o.args && sameMailbox(address, o.address);
}

size_t qHash(const ComposeKey &key, size_t seed)
{
    // The address is hashed through mailboxKey while equality uses sameMailbox; keys that compare
    // equal must hash alike for lookups in the family to find them.
    return qHashMulti(seed, key.args, mailboxKey(key.address));
}

QString currentIdentity(const state::Container &container)
{
    // read is not const, hence the cast; the active email wins, then the company email, else an
    // empty string.
    auto &c = const_cast<state::Container &>(container);
    const AuthState &auth = c.read(authControllerProvider);
    if (auth.activeEmail)
        return *auth.activeEmail;
    if (auth.company)
        return auth.company->email();
    return {};
}

ComposeController::ComposeController(state::Ref ref, ComposeKey key)
    : Notifier(ref), m_key(std::move(key)), m_container(&ref.container())
{
    // The token the session held for this window's address when it opened, kept for when the
    // identity later leaves the session.
    m_token = tokenOf(m_container->read(authControllerProvider), m_key.address);
    setState(build());
    // Restored windows already carry their content, so only a plain continued draft is loaded.
    if (!m_key.args.restore && m_key.args.draftUid) {
        // The load runs right after the holder has handed out its first state.
        QMetaObject::invokeMethod(
            this, [this]() { _loadDraft(); }, Qt::QueuedConnection);
    }
}

// --- identity and services -------------------------------------------------------------

std::optional<QString> ComposeController::ownToken() const
{
    // Without a container this returns the stored token or an empty string, never none.
    if (!m_container)
        return m_token.value_or(QString());
    if (sameMailbox(currentIdentity(*m_container), m_key.address))
        return std::nullopt;
    // The token the session holds for the address now: its mailbox may have signed in
    // again since the window opened. A window whose identity is gone from the session
    // keeps the token it was opened with; without one it sends none rather than another
    // account's.
    if (const std::optional<QString> now = tokenOf(m_container->read(authControllerProvider), m_key.address))
        return now;
    return m_token.value_or(QString());
}

std::shared_ptr<SovraApi> ComposeController::api() const
{
    // A send may outlive the container (the client quits meanwhile): it asks nothing more.
    if (!m_container)
        throw unexpectedError(*texts());
    const std::optional<QString> own = ownToken();
    // The current identity uses the container's default client.
    if (!own)
        return m_container->read(apiProvider);
    // The identity's own client reads its token at each request, as the session holds it.
    if (tokenOf(m_container->read(authControllerProvider), m_key.address))
        return quietApi(*m_container, m_key.address);
    // A window whose address has left the session sends with the token from opening, which may be
    // empty.
    return apiWithToken(*m_container, *own);
}

std::shared_ptr<const L> ComposeController::texts() const
{
    // Without a container the default texts are used.
    return orDefaultL(m_container ? m_container->read(lProvider) : nullptr);
}

ApiError ComposeController::unreadable() const
{
    return ApiError(ApiErrorKind::unknown, texts()->composeAttachmentUnreadable());
}

void ComposeController::syncAfterChange() const
{
    // Does nothing once the container is gone.
    if (m_container)
        syncScheduledAfterChange(*m_container);
}

void ComposeController::_fail(ComposeState::Changes c, std::exception_ptr error)
{
    try {
        // Rethrowing the stored exception lets the catch clauses tell an unreadable picked file
        // apart from any other failure.
        std::rethrow_exception(error);
    } catch (const UnreadableFile &) {
        c.error = unreadable();
    } catch (...) {
        c.error = toApiError(std::current_exception(), *texts());
    }
    _update(c);
}

// --- recipients and texts --------------------------------------------------------------

void ComposeController::commitPending(std::optional<FieldKey> field, bool onlyValid)
{
    // Copied first, because addRecipient below replaces the state while the loop runs.
    const QList<std::pair<FieldKey, QString>> entries = state().pending;
    QList<std::pair<FieldKey, QString>> kept;
    for (const auto &[key, typed] : entries) {
        const QString trimmed = typed.trimmed();
        // Blank entries are dropped, not kept.
        if (trimmed.isEmpty())
            continue;
        // Entries of other fields, and with onlyValid those that are no address, stay pending; the
        // rest are added, and addRecipient silently drops text that does not parse.
        if (field && *field != key)
            kept.append({key, typed});
        else if (onlyValid && !pendingAddress(trimmed))
            kept.append({key, typed});
        else
            addRecipient(key, trimmed);
    }
    // Runs after the adds, so the pending list ends as exactly the kept entries.
    _update({.pending = kept});
}

void ComposeController::addRecipient(const FieldKey &key, const QString &text)
{
    // Text that does not parse as an address adds nothing and leaves the state untouched.
    const std::optional<MailAddress> address = MailAddress::parse(QJsonValue(text.trimmed()));
    if (!address)
        return;
    ComposeState s = state();
    QList<MailAddress> &list = _listOf(s, key);
    // Duplicates are found without letter case, so adding "A@x" after "a@x" does nothing.
    for (const MailAddress &a : list)
        if (a.email().toLower() == address->email().toLower())
            return;
    list.append(*address);
    s.dirty = true;
    setState(std::move(s));
}

void ComposeController::removeRecipient(const FieldKey &key, int index)
{
    ComposeState s = state();
    QList<MailAddress> &list = _listOf(s, key);
    // An out-of-range index is ignored.
    if (index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    s.dirty = true;
    setState(std::move(s));
}

void ComposeController::setPending(const FieldKey &key, const QString &text)
{
    ComposeState s = state();
    bool found = false;
    // Every entry with this key is updated; a new key is appended at the end.
    for (auto &entry : s.pending) {
        if (entry.first == key) {
            entry.second = text;
            found = true;
        }
    }
    if (!found)
        s.pending.append({key, text});
    // Typing only spaces does not mark the message dirty, but a dirty message stays dirty.
    s.dirty = s.dirty || !text.trimmed().isEmpty();
    setState(std::move(s));
}

void ComposeController::setText(const QString &text)
{
    _update({.text = text, .dirty = true});
}

void ComposeController::setSubject(const QString &subject)
{
    _update({.subject = subject, .dirty = true});
}

void ComposeController::toggleCc()
{
    _update({.showCc = !state().showCc});
}

bool ComposeController::validateForSend()
{
    // Typed but uncommitted text is committed first, so it counts as a recipient.
    commitPending();
    const ComposeState &s = state();
    const std::shared_ptr<const L> l = texts();
    // The first problem found is reported: no recipients at all, then the first bad address across
    // To, Cc and Bcc in that order.
    if (!s.hasRecipients()) {
        _update({.error = ApiError(ApiErrorKind::validation, l->composeNeedRecipient())});
        return false;
    }
    for (const MailAddress &a : s.to + s.cc + s.bcc) {
        if (!isMail(a.email())) {
            _update({.error = ApiError(ApiErrorKind::validation, l->composeBadAddress(a.email()))});
            return false;
        }
    }
    return true;
}

// --- the body and the form -------------------------------------------------------------

QString ComposeController::html() const
{
    const ComposeState &s = state();
    // Escaped text with newlines as <br>: "hi\nyou" becomes "<p>hi<br>you</p>", and blank text
    // becomes an empty paragraph.
    QString b = escapeHtml(s.text);
    b.replace(u'\n', QStringLiteral("<br>"));
    QString h = b.trimmed().isEmpty() ? QStringLiteral("<p></p>") : QStringLiteral("<p>") + b + QStringLiteral("</p>");
    // Order is text, then the signature in a div, then the quote.
    if (!s.signatureHtml.isEmpty())
        h += QStringLiteral("<div>") + s.signatureHtml + QStringLiteral("</div>");
    if (!s.quoteHtml.isEmpty())
        h += s.quoteHtml;
    return h;
}

QString ComposeController::plainText() const
{
    const ComposeState &s = state();
    // The same order as the HTML, with blank lines between the parts that are present.
    QString t = s.text;
    if (!s.signatureText.isEmpty())
        t += QStringLiteral("\n\n") + s.signatureText;
    if (!s.quoteText.isEmpty())
        t += QStringLiteral("\n\n") + s.quoteText;
    return t;
}

QCoro::Task<MultipartForm> ComposeController::form(ComposeTarget target)
{
    auto self = shared_from_this();
    // The state as it was asked for: typing during a download does not change this form.
    const ComposeState s = state();
    MultipartForm f;
    for (const MailAddress &a : s.to)
        f.addField(QStringLiteral("to[]"), a.email());
    for (const MailAddress &a : s.cc)
        f.addField(QStringLiteral("cc[]"), a.email());
    for (const MailAddress &a : s.bcc)
        f.addField(QStringLiteral("bcc[]"), a.email());
    f.addField(QStringLiteral("subject"), s.subject.trimmed());
    // A reopened draft whose text is unchanged sends its stored HTML, text and images unchanged
    // instead of rebuilding them from the plain text.
    const bool storedBody = s.draftHtml && s.draftText && s.text == *s.draftText;
    f.addField(QStringLiteral("body_html"), storedBody ? *s.draftHtml : html());
    f.addField(QStringLiteral("body_text"), storedBody ? *s.draftText : plainText());
    // Only a server draft uid above zero is sent; for saves and schedules the server attachments
    // to keep are named by id.
    if (s.draftUid && *s.draftUid > 0) {
        f.addField(QStringLiteral("draft_uid"), QString::number(*s.draftUid));
        if (target != ComposeTarget::send)
            for (const ComposeAttachment &a : s.attachments)
                if (a.serverId)
                    f.addField(QStringLiteral("keep_attachments[]"), *a.serverId);
    }
    if (s.inReplyTo && !s.inReplyTo->isEmpty()) {
        f.addField(QStringLiteral("in_reply_to"), *s.inReplyTo);
        for (const QString &r : s.references)
            f.addField(QStringLiteral("references[]"), r);
    }
    for (const ComposeAttachment &a : s.attachments) {
        if (!a.serverId) {
            // A local file that can no longer be read throws UnreadableFile, which the callers
            // report as the unreadable message.
            if (!f.addFileFromPath(QStringLiteral("attachments[]"), a.name, a.path))
                throw UnreadableFile{};
        } else if (target == ComposeTarget::send) {
            const QByteArray bytes = co_await _download(s.draftUid.value_or(0), *a.serverId,
                                                        s.draftFolder.value_or(QStringLiteral("drafts")));
            f.addFile(QStringLiteral("attachments[]"), a.name, bytes);
        }
    }
    for (const ComposeInlineImage &image : storedBody ? s.draftImages : s.inlineImages)
        f.addFile(QStringLiteral("inline_images[]"), image.contentId + QStringLiteral(".png"), image.bytes);
    co_return f;
}

// --- writes ----------------------------------------------------------------------------

QCoro::Task<bool> ComposeController::send()
{
    auto self = shared_from_this();
    // Validation failure returns false with the error already set in the state.
    if (!validateForSend())
        co_return false;
    _update({.sending = true, .clearError = true});
    try {
        MultipartForm f = co_await form(ComposeTarget::send);
        auto request = api()->send(std::move(f));
        const MailWriteResult result = co_await std::move(request);
        // scheduleCancelled from the server result is passed on into the state.
        _update({.sending = false, .scheduleCancelled = result.scheduleCancelled()});
    } catch (...) {
        _fail({.sending = false}, std::current_exception());
        co_return false;
    }
    // The continued draft is gone with the send; one that cannot be deleted stays.
    if (const std::optional<qint64> uid = state().draftUid; uid && *uid > 0) {
        try {
            auto request = api()->deleteDraft(*uid);
            co_await std::move(request);
        } catch (...) {
        }
    }
    co_return true;
}

QCoro::Task<std::optional<ScheduledMessage>> ComposeController::sendWithUndo(int seconds)
{
    auto self = shared_from_this();
    if (!validateForSend())
        co_return std::nullopt;
    _update({.sending = true, .clearError = true});
    try {
        MultipartForm f = co_await form(ComposeTarget::schedule);
        // The server holds the message for this many seconds, so the send can still be undone.
        f.addField(QStringLiteral("undo_seconds"), QString::number(seconds));
        auto request = api()->scheduleMessage(std::move(f));
        const ScheduledMessage entry = co_await std::move(request);
        // Keeps the draft uid the server made, so a later save or send refers to it.
        _update({.sending = false, .draftUid = entry.draftUid()});
        co_return entry;
    } catch (const ApiError &e) {
        // A 404 or 405 sets undoUnsupported and clears the error, so the caller can tell this none
        // apart from a failure.
        if (e.status() == 404 || e.status() == 405) {
            undoUnsupported = true;
            _update({.sending = false, .clearError = true});
            co_return std::nullopt;
        }
        _update({.sending = false, .error = e});
    } catch (...) {
        _fail({.sending = false}, std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<ScheduledMessage> ComposeController::schedule(QDateTime time)
{
    auto self = shared_from_this();
    const std::shared_ptr<const L> l = texts();
    // Unlike send, this throws: a bad time comes first as a validation error on the send_at field.
    if (const std::optional<QString> problem =
            sendTimeProblemText(sendTimeProblem(time, QDateTime::currentDateTime()), *l)) {
        throw ApiError(ApiErrorKind::validation, *problem, std::nullopt, std::nullopt,
                       ApiError::FieldErrors{{QStringLiteral("send_at"), {*problem}}});
    }
    if (!validateForSend())
        throw *state().error;
    _update({.scheduling = true, .clearError = true});
    std::optional<ApiError> failure;
    try {
        MultipartForm f = co_await form(ComposeTarget::schedule);
        f.addField(QStringLiteral("send_at"), isoWithOffset(time));
        auto request = api()->scheduleMessage(std::move(f));
        const ScheduledMessage entry = co_await std::move(request);
        _update({.scheduling = false, .draftUid = entry.draftUid()});
        co_return entry;
    } catch (const UnreadableFile &) {
        failure = unreadable();
    } catch (...) {
        failure = toApiError(std::current_exception(), *l);
    }
    // The scheduling flag is cleared before the failure is rethrown to the caller.
    _update({.scheduling = false});
    throw *failure;
}

QCoro::Task<bool> ComposeController::saveDraft()
{
    auto self = shared_from_this();
    // Only typed text that parses as an address is committed; the rest stays in its field.
    commitPending(std::nullopt, true);
    if (state().isEmpty())
        co_return false;
    // Typed text that is no address is not stored: when it is all there is, nothing is
    // saved, and the text stays in its field with the reason in the banner.
    ComposeState stored = state();
    stored.pending.clear();
    if (stored.isEmpty()) {
        QString typed;
        // Takes the first non-blank typed text for the banner.
        for (const auto &[key, text] : state().pending)
            if (typed.isEmpty())
                typed = text.trimmed();
        _update({.error = ApiError(ApiErrorKind::validation, texts()->composeBadAddress(typed))});
        co_return false;
    }
    _update({.savingDraft = true, .clearError = true});
    try {
        bool server = false;
        // Any attachment already on the server selects storeDraft; otherwise saveDraft is used.
        for (const ComposeAttachment &a : state().attachments)
            server = server || a.isServer();
        MultipartForm f = co_await form(ComposeTarget::draft);
        auto request = server ? api()->storeDraft(std::move(f)) : api()->saveDraft(std::move(f));
        const MailWriteResult result = co_await std::move(request);
        _update({.savingDraft = false, .scheduleCancelled = result.scheduleCancelled()});
        co_return true;
    } catch (...) {
        _fail({.savingDraft = false}, std::current_exception());
    }
    co_return false;
}

void ComposeController::setSignature(const QString &html, const QList<ComposeInlineImage> &images, const QString &text)
{
    _update({.signatureHtml = html, .signatureText = text, .inlineImages = images});
}

std::optional<QString> ComposeController::addAttachment(const QString &path, const QString &name, qint64 size)
{
    // Returns the too-large text when the new total would exceed the limit, else none after adding
    // it.
    if (state().attachmentBytes() + size > kMaxAttachmentBytes)
        return texts()->composeTooLarge();
    QList<ComposeAttachment> list = state().attachments;
    list.append({name, path, size, std::nullopt});
    _update({.attachments = list, .dirty = true});
    return std::nullopt;
}

void ComposeController::removeAttachment(int index)
{
    QList<ComposeAttachment> list = state().attachments;
    // An out-of-range index is ignored.
    if (index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    _update({.attachments = list, .dirty = true});
}

QString composeBytes(qint64 bytes)
{
    // 1023 gives "1023 B"; 1536 gives "2 KB" (1.5 rounded); 2,621,440 gives "2.5 MB" with one
    // decimal.
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= 1'048'576)
        return QString::number(double(bytes) / 1'048'576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(qRound64(double(bytes) / 1024.0)) + QStringLiteral(" KB");
}

const state::Family<state::NotifierProvider<ComposeController>, ComposeKey> composeProvider(
    QStringLiteral("composeProvider"), [](const QString &name, const ComposeKey &key) {
        return std::make_unique<state::NotifierProvider<ComposeController>>(
            name + QStringLiteral("(%1,%2)").arg(composeModeText(key.args.mode), key.address),
            [key](state::Ref ref) { return std::make_shared<ComposeController>(ref, key); },
            state::ProviderOptions{.autoDispose = true});
    });

} // namespace sovra
