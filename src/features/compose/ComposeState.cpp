/*
 * Converts compose modes to and from text, gives ComposeArgs an equality and a hash that agree
 * field for field, and builds ComposeState values by copying: copyWith applies optional changes,
 * restoredAs resets a taken-over state, fromDraft fills one from a stored draft. A draft with a
 * blank plain body gets its text from htmlToPlain, which runs dropScripts, breaksToNewlines and
 * dropTags in that order before decoding entities.
 */
#include "ComposeState.h"

#include <QJsonValue>

namespace sovra {

QString composeModeText(ComposeMode mode)
{
    switch (mode) {
    case ComposeMode::fresh: return QStringLiteral("ComposeMode.fresh");
    case ComposeMode::reply: return QStringLiteral("ComposeMode.reply");
    case ComposeMode::replyAll: return QStringLiteral("ComposeMode.replyAll");
    case ComposeMode::forward: return QStringLiteral("ComposeMode.forward");
    }
    return {};
}

ComposeMode composeModeByName(const QString &name)
{
    if (name == u"reply")
        return ComposeMode::reply;
    if (name == u"replyAll")
        return ComposeMode::replyAll;
    if (name == u"forward")
        return ComposeMode::forward;
    // Matching is case-sensitive, so "Reply", an empty name and "fresh" itself all give fresh.
    return ComposeMode::fresh;
}

std::optional<QString> ComposeArgs::sourceKey() const
{
    if (!sourceMessage)
        return std::nullopt;
    // A message in folder "INBOX" with uid 42 gives "INBOX:42"; equality and hashing compare this
    // key rather than the whole message.
    return sourceMessage->folderId() + u':' + QString::number(sourceMessage->uid());
}

bool ComposeArgs::operator==(const ComposeArgs &o) const
{
    // Every field compared here is also fed to qHash below, so equal arguments hash alike; restore
    // counts only as a pointer.
    return mode == o.mode && sourceKey() == o.sourceKey() && initialTo == o.initialTo && draftUid == o.draftUid
        && scheduled == o.scheduled && restore.get() == o.restore.get();
}

size_t qHash(const ComposeArgs &a, size_t seed)
{
    const std::optional<QString> key = a.sourceKey();
    // has_value is hashed beside value_or so a missing key and an empty one differ; a missing
    // draft uid hashes like -1, which equality still tells apart.
    return qHashMulti(seed, int(a.mode), key.value_or(QString()), key.has_value(), a.initialTo.value_or(QString()),
                      a.draftUid.value_or(-1), a.scheduled, quintptr(a.restore.get()));
}

ComposeState ComposeState::copyWith(const Changes &c) const
{
    ComposeState s = *this;
    if (c.to) s.to = *c.to;
    if (c.cc) s.cc = *c.cc;
    if (c.bcc) s.bcc = *c.bcc;
    if (c.pending) s.pending = *c.pending;
    if (c.subject) s.subject = *c.subject;
    if (c.text) s.text = *c.text;
    if (c.signatureHtml) s.signatureHtml = *c.signatureHtml;
    if (c.signatureText) s.signatureText = *c.signatureText;
    if (c.inlineImages) s.inlineImages = *c.inlineImages;
    if (c.attachments) s.attachments = *c.attachments;
    if (c.showCc) s.showCc = *c.showCc;
    if (c.sending) s.sending = *c.sending;
    if (c.savingDraft) s.savingDraft = *c.savingDraft;
    if (c.loadingDraft) s.loadingDraft = *c.loadingDraft;
    if (c.scheduling) s.scheduling = *c.scheduling;
    if (c.dirty) s.dirty = *c.dirty;
    if (c.scheduleCancelled) s.scheduleCancelled = *c.scheduleCancelled;
    if (c.draftUid) s.draftUid = *c.draftUid;
    if (c.error) s.error = *c.error;
    if (c.loadError) s.loadError = *c.loadError;
    // The clear flags run after the assignments above, so a clear given together with an error
    // value leaves the field empty.
    if (c.clearError) s.error.reset();
    if (c.clearLoadError) s.loadError.reset();
    return s;
}

ComposeState ComposeState::restoredAs(qint64 uid) const
{
    ComposeState s = *this;
    s.draftUid = uid;
    s.sending = s.scheduling = s.savingDraft = s.loadingDraft = s.dirty = s.scheduleCancelled = false;
    s.error.reset();
    s.loadError.reset();
    return s;
}

ComposeState ComposeState::fromDraft(const DraftDetail &d)
{
    ComposeState s;
    // A whitespace-only plain body falls back to the HTML: body "  " with HTML "<p>Hi</p>" gives
    // text "Hi".
    s.text = d.bodyText().trimmed().isEmpty() ? htmlToPlain(d.bodyHtml()) : d.bodyText();
    s.to = d.to();
    s.cc = d.cc();
    s.bcc = d.bcc();
    s.showCc = !s.cc.isEmpty() || !s.bcc.isEmpty();
    s.subject = d.subject();
    s.inReplyTo = d.inReplyTo();
    // References are taken only with an In-Reply-To, so a draft without one starts with none.
    if (s.inReplyTo)
        s.references = d.references();
    for (const Attachment &a : d.attachments()) {
        // Parts marked inline or carrying a non-empty content id belong to the HTML body and are
        // skipped; the rest keep their server id, so isServer holds, with size 0 when unknown.
        if (a.kind() == QStringLiteral("inline") || (a.contentId() && !a.contentId()->isEmpty()))
            continue;
        s.attachments.append(ComposeAttachment{a.name(), QString(), a.size().value_or(0), a.id()});
    }
    s.draftUid = d.uid();
    s.draftFolder = d.folderId();
    s.draftText = s.text;
    if (d.hasHtml() && !d.bodyHtml().trimmed().isEmpty())
        s.draftHtml = d.bodyHtml();
    return s;
}

bool ComposeState::isEmpty() const
{
    if (hasRecipients() || !attachments.isEmpty())
        return false;
    // Typed text not yet accepted as an address counts as content too; the signature and inline
    // images do not.
    for (const auto &[key, typed] : pending)
        if (!typed.trimmed().isEmpty())
            return false;
    return subject.trimmed().isEmpty() && text.trimmed().isEmpty();
}

bool ComposeState::canSend() const
{
    if (hasRecipients())
        return true;
    for (const auto &[key, typed] : pending)
        if (pendingAddress(typed))
            return true;
    return false;
}

qint64 ComposeState::attachmentBytes() const
{
    qint64 total = 0;
    for (const ComposeAttachment &a : attachments)
        total += a.size;
    return total;
}

QString ComposeState::pendingOf(const FieldKey &key) const
{
    // The first entry with the key wins; an unknown key gives an empty string.
    for (const auto &[k, typed] : pending)
        if (k == key)
            return typed;
    return {};
}

const QList<MailAddress> &ComposeState::listOf(const FieldKey &key) const
{
    if (key == u"cc")
        return cc;
    if (key == u"bcc")
        return bcc;
    // Every key other than "cc" and "bcc", including an empty or unknown one, maps to the To list.
    return to;
}

std::optional<MailAddress> pendingAddress(const QString &text)
{
    std::optional<MailAddress> a = MailAddress::parse(QJsonValue(text.trimmed()));
    if (a && isMail(a->email()))
        return a;
    return std::nullopt;
}

QString escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += ch;
        }
    }
    return out;
}

namespace {

bool startsAt(const QString &s, qsizetype at, QLatin1StringView word)
{
    // The bounds test runs first so mid never reads past the end; "<SCRIPT" matches "script".
    return at + word.size() <= s.size() && QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The first '>' at or after `from`, remembered so that a run of openers without one does
// not search the rest of the text again for each of them.
struct NextGt {
    const QString &s;
    // -2 means not yet searched. A cached position is reused while it is not before `at`, which
    // holds because callers ask with growing positions, so -1 stays final.
    qsizetype cached = -2;
    qsizetype from(qsizetype at)
    {
        if (cached == -1)
            return -1;
        if (cached < at)
            cached = s.indexOf(u'>', at);
        return cached;
    }
};

// Removes every <script …>…</script> and <style …>…</style>, the closing tag being the
// first one after the opener's '>', in any letter case.
QString dropScripts(const QString &s)
{
    static const QLatin1StringView names[2] = {QLatin1StringView("script"), QLatin1StringView("style")};
    static const QLatin1StringView closers[2] = {QLatin1StringView("</script>"), QLatin1StringView("</style>")};
    // An opener with no closer of its kind after its '>' is left as text; this test also ensures
    // the search below finds a closer.
    const qsizetype lastClose[2] = {s.lastIndexOf(closers[0], -1, Qt::CaseInsensitive),
                                    s.lastIndexOf(closers[1], -1, Qt::CaseInsensitive)};
    NextGt gt{s};
    QString out;
    out.reserve(s.size());
    qsizetype copied = 0;
    qsizetype p = s.indexOf(u'<');
    while (p >= 0 && p < s.size()) {
        qsizetype next = p + 1;
        for (int k = 0; k < 2; ++k) {
            if (!startsAt(s, p + 1, names[k]))
                continue;
            const qsizetype end = gt.from(p + 1 + names[k].size());
            // break rather than continue: the two names cannot both match, and next stays p + 1 so
            // dropTags later treats this '<' like any other.
            if (end < 0 || lastClose[k] < end + 1)
                break;
            const qsizetype close = s.indexOf(closers[k], end + 1, Qt::CaseInsensitive);
            out += QStringView(s).mid(copied, p - copied);
            // For "a<style x>b</style>c" the opener is at 1, its '>' at 9, the closer at 11, and
            // copying resumes at 19, leaving "ac".
            copied = close + closers[k].size();
            next = copied;
            break;
        }
        p = s.indexOf(u'<', next);
    }
    out += QStringView(s).mid(copied);
    return out;
}

// <br>, <br/>, <BR  /> and the like become "\n"; "</p>" becomes "\n\n".
QString breaksToNewlines(const QString &s)
{
    QString out;
    out.reserve(s.size());
    qsizetype copied = 0;
    qsizetype p = s.indexOf(u'<');
    while (p >= 0) {
        qsizetype end = -1;
        QLatin1StringView with;
        if (startsAt(s, p + 1, QLatin1StringView("br"))) {
            // p + 3 is just past "<br"; blanks and one '/' may follow, then '>' is required, so
            // "<br  />" matches and "<bra>" does not.
            qsizetype q = p + 3;
            while (q < s.size() && s.at(q).isSpace())
                ++q;
            if (q < s.size() && s.at(q) == u'/')
                ++q;
            if (q < s.size() && s.at(q) == u'>') {
                end = q + 1;
                with = QLatin1StringView("\n");
            }
        }
        if (end < 0 && startsAt(s, p, QLatin1StringView("</p>"))) {
            end = p + 4;
            with = QLatin1StringView("\n\n");
        }
        if (end > 0) {
            out += QStringView(s).mid(copied, p - copied);
            out += with;
            copied = end;
        }
        // Scanning resumes after a replaced tag, else just after this '<'.
        p = s.indexOf(u'<', end > 0 ? end : p + 1);
    }
    out += QStringView(s).mid(copied);
    return out;
}

// Removes every "<" … ">" with at least one character between.
QString dropTags(const QString &s)
{
    NextGt gt{s};
    QString out;
    out.reserve(s.size());
    qsizetype copied = 0;
    qsizetype p = s.indexOf(u'<');
    while (p >= 0) {
        const qsizetype end = gt.from(p + 1);
        if (end < 0)
            break;
        // "<>" is kept as text; "a<b<c>d" drops "<b<c>" and gives "ad", the first '>' closing from
        // the outer '<'.
        if (end > p + 1) {
            out += QStringView(s).mid(copied, p - copied);
            copied = end + 1;
            p = s.indexOf(u'<', end + 1);
        } else {
            p = s.indexOf(u'<', p + 1);
        }
    }
    out += QStringView(s).mid(copied);
    return out;
}

} // namespace

QString htmlToPlain(const QString &html)
{
    // Scripts and styles go first so their content goes with them, and breaks become newlines
    // before dropTags would remove them.
    QString s = dropTags(breaksToNewlines(dropScripts(html)));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return s.trimmed();
}

} // namespace sovra
