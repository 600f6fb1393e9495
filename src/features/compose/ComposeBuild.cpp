// The compose controller's building: the state of a new window (a fresh message, a reply
// or reply to all with the quote, a forward, a restored send) and the load of a continued
// draft with its stored signature images.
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

// Strips one leading run of reply or forward prefixes, e.g. "  Re: Fwd: Re:Plan " becomes "Plan";
// a prefix later in the subject stays.
QString _bareSubject(const QString &subject)
{
    static const QRegularExpression prefixes(
        QStringLiteral("^\\s*((re|rE|Re|RE|fwd|FWD|Fwd|fw|FW|Fw|cavab|ct)\\s*:\\s*)+"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = subject.trimmed();
    const QRegularExpressionMatch m = prefixes.match(s);
    if (m.hasMatch())
        s.remove(m.capturedStart(), m.capturedLength());
    return s.trimmed();
}

// The first Reply-To address wins over From; with neither, the reply gets no To at all.
QList<MailAddress> _replyTo(const MessageDetail &m)
{
    if (!m.replyTo().isEmpty())
        return {m.replyTo().first()};
    if (m.from())
        return {*m.from()};
    return {};
}

// Everyone else of the message: its To and Cc without the own address, the reply
// target and repeats (compared without letter case; the first form is kept).
QList<MailAddress> _replyCc(const MessageDetail &m, const std::optional<QString> &myEmail)
{
    // Exclusions are lowercased, so for a message from x with To me and y and Cc Y, only y is
    // kept.
    QSet<QString> excluded;
    if (myEmail)
        excluded.insert(myEmail->toLower());
    for (const MailAddress &a : _replyTo(m))
        excluded.insert(a.email().toLower());
    QList<MailAddress> out;
    QSet<QString> taken;
    // To is walked before Cc, so an address in both keeps its To form and position; addresses with
    // an empty email are dropped.
    for (const MailAddress &a : m.to() + m.cc()) {
        const QString key = a.email().toLower();
        if (key.isEmpty() || excluded.contains(key) || taken.contains(key))
            continue;
        taken.insert(key);
        out.append(a);
    }
    return out;
}

QString _plainOf(const MessageDetail &m)
{
    // The plain body is used when it has any non-space text; otherwise the HTML body is converted.
    const QString plain = m.bodyPlain().value_or(QString()).trimmed();
    if (!plain.isEmpty())
        return plain;
    return htmlToPlain(m.bodyHtml().value_or(QString()));
}

QString _quoteHead(const MessageDetail &m, const L &l)
{
    // The sender shows as "display <email>", or the generic sender text when From is missing; the
    // date, when present, is local time in "dd.MM.yyyy, HH:mm" followed by ", ".
    const QString who = m.from() ? m.from()->display() + QStringLiteral(" <") + m.from()->email() + u'>'
                                 : l.composeQuoteSender();
    QString when;
    if (m.date())
        when = m.date()->toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm")) + QStringLiteral(", ");
    return l.composeQuoteHead(when, who);
}

// Both quotes take the message's plain text made once: for an HTML-only message that is
// the one pass over a body that may run to megabytes.
QString _quoteText(const MessageDetail &m, const QString &plain, const L &l)
{
    const QString head = _quoteHead(m, l);
    QString out;
    // Reserves room for the head, its newline, the body and two characters of "> " per line, where
    // lines = newlines + 1.
    out.reserve(head.size() + 1 + plain.size() + 2 * (plain.count(u'\n') + 1));
    out += head;
    out += u'\n';
    qsizetype from = 0;
    // Prefixes every line, including an empty last one: "a\nb" becomes "> a\n> b", and "a\n"
    // becomes "> a\n> ".
    for (;;) {
        out += QLatin1StringView("> ");
        const qsizetype end = plain.indexOf(u'\n', from);
        if (end < 0)
            break;
        out += QStringView(plain).mid(from, end + 1 - from);
        from = end + 1;
    }
    out += QStringView(plain).mid(from);
    return out;
}

QString _quoteHtml(const MessageDetail &m, const QString &plain, const L &l)
{
    // Escapes first and then swaps newlines, so the inserted <br> tags are not escaped themselves.
    QString body = escapeHtml(plain);
    body.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<p>") + escapeHtml(_quoteHead(m, l)) + QStringLiteral("</p><blockquote>") + body
        + QStringLiteral("</blockquote>");
}

} // namespace

// --- building --------------------------------------------------------------------------

ComposeState ComposeController::build()
{
    const ComposeArgs &a = m_key.args;
    // A restored state keeps the args' draft uid, else its own, else 0.
    if (a.restore)
        return a.restore->restoredAs(a.draftUid.value_or(a.restore->draftUid.value_or(0)));
    ComposeState s;
    // A continued draft starts empty and loading; its content comes from _loadDraft.
    if (a.draftUid) {
        s.draftUid = a.draftUid;
        s.loadingDraft = true;
        return s;
    }
    if (!a.sourceMessage) {
        // An initial recipient that does not parse as an address leaves To empty.
        if (a.initialTo)
            if (std::optional<MailAddress> to = MailAddress::parse(QJsonValue(*a.initialTo)))
                s.to = {*to};
        return s;
    }
    const MessageDetail &m = *a.sourceMessage;
    const std::shared_ptr<const L> l = texts();
    const QString bare = _bareSubject(m.subject());
    // The plain text is made once and shared by both quotes.
    const QString plain = _plainOf(m);
    s.quoteText = _quoteText(m, plain, *l);
    s.quoteHtml = _quoteHtml(m, plain, *l);
    // A forward gets only the subject and quotes: no recipients and no threading headers.
    if (a.mode == ComposeMode::forward) {
        s.subject = QStringLiteral("Fwd: ") + bare;
        return s;
    }
    s.to = _replyTo(m);
    s.subject = QStringLiteral("Re: ") + bare;
    // In-Reply-To and References keep the reply in the original's thread.
    s.inReplyTo = m.messageId();
    s.references = m.references();
    if (a.mode == ComposeMode::replyAll) {
        s.cc = _replyCc(m, a.myEmail);
        // The Cc row opens only when reply-all found someone else.
        s.showCc = !s.cc.isEmpty();
    }
    return s;
}

QCoro::Task<void> ComposeController::retryLoad()
{
    return _loadDraft();
}

QCoro::Task<void> ComposeController::_loadDraft()
{
    // Holding self keeps the controller alive across the awaits below.
    auto self = shared_from_this();
    if (!m_key.args.draftUid)
        co_return;
    // Clears any earlier load error, so a retry shows the loading state again.
    _update({.loadingDraft = true, .clearLoadError = true});
    try {
        auto request = api()->draft(*m_key.args.draftUid);
        const DraftDetail draft = co_await std::move(request);
        // The images are fetched before the state is replaced, so the draft and its images arrive
        // in one setState.
        QList<ComposeInlineImage> images = co_await _draftImages(draft);
        ComposeState s = ComposeState::fromDraft(draft);
        s.draftImages = std::move(images);
        setState(std::move(s));
    } catch (...) {
        // Any failure ends loading and shows the error; retryLoad runs the same load again.
        _update({.loadingDraft = false, .loadError = toApiError(std::current_exception(), *texts())});
    }
}

QCoro::Task<QByteArray> ComposeController::_download(qint64 uid, QString id, QString folder)
{
    // Each download gets its own temporary file named by a fresh UUID; the file is read and
    // removed, and one that cannot be opened yields empty bytes.
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("sovra-compose-") + QUuid::createUuid().toString(QUuid::Id128));
    auto request = api()->attachment(uid, id, folder, FileTarget(path));
    co_await std::move(request);
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.remove();
    co_return bytes;
}

// The stored signature's photo and logo that the stored HTML shows; one that cannot be
// fetched is left out.
QCoro::Task<QList<ComposeInlineImage>> ComposeController::_draftImages(DraftDetail draft)
{
    QList<ComposeInlineImage> out;
    if (!draft.hasHtml())
        co_return out;
    for (const Attachment &a : draft.attachments()) {
        const QString cid = a.contentId().value_or(QString());
        // Only sig-photo and sig-logo attachments that the HTML references as "cid:<id>" are
        // fetched.
        if ((cid != u"sig-photo" && cid != u"sig-logo") || !draft.bodyHtml().contains(QStringLiteral("cid:") + cid))
            continue;
        try {
            // A draft without a folder id is read from "drafts".
            QByteArray bytes = co_await _download(draft.uid(), a.id(), draft.folderId().value_or(QStringLiteral("drafts")));
            // An empty download is skipped and a failed one is swallowed, so a missing image never
            // fails the draft load.
            if (!bytes.isEmpty())
                out.append({cid, bytes});
        } catch (...) {
        }
    }
    co_return out;
}

} // namespace sovra
