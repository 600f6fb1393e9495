// What one compose window is opened with and what it holds: the arguments (also the key
// of its controller), its attachments and inline images, and the immutable state record
// that the controller replaces whole. Plus the small text rules the state uses: the
// address test, the typed address, HTML escaping and HTML to plain text.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/errors/ApiError.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace sovra {

enum class ComposeMode { fresh, reply, replyAll, forward };
/// "ComposeMode.fresh" and so on.
QString composeModeText(ComposeMode mode);
/// "fresh", "reply", "replyAll", "forward"; anything else is fresh.
ComposeMode composeModeByName(const QString &name);

/// What a send form is built for.
enum class ComposeTarget { send, draft, schedule };

class ComposeState;

/// How a compose window was opened. Two arguments are equal when their mode, the key of
/// their source message (folder id and uid), initial address, draft uid and scheduled flag
/// are equal and their `restore` is the very same object; `myEmail` takes no part.
struct ComposeArgs {
    ComposeMode mode = ComposeMode::fresh;
    std::optional<MessageDetail> sourceMessage;
    std::optional<QString> myEmail;
    std::optional<QString> initialTo;
    std::optional<qint64> draftUid;
    bool scheduled = false;
    std::shared_ptr<const ComposeState> restore;

    /// "<folder id>:<uid>" of the source message, none without one.
    std::optional<QString> sourceKey() const;
    bool operator==(const ComposeArgs &o) const;
};

size_t qHash(const ComposeArgs &args, size_t seed = 0);

struct ComposeAttachment {
    QString name;
    QString path;                   ///< empty for one that stays on the server
    qint64 size = 0;
    std::optional<QString> serverId; ///< set: kept with the stored draft on the server

    bool isServer() const { return serverId.has_value(); }
    bool operator==(const ComposeAttachment &) const = default;
};

struct ComposeInlineImage {
    QString contentId; ///< "sig-photo" or "sig-logo"
    QByteArray bytes;  ///< PNG
    bool operator==(const ComposeInlineImage &) const = default;
};

/// A recipient field's key: "to", "cc" or "bcc".
using FieldKey = QString;

class ComposeState {
public:
    std::optional<qint64> draftUid;
    std::optional<QString> draftFolder;
    bool loadingDraft = false;
    std::optional<ApiError> loadError;
    bool scheduling = false;
    bool dirty = false;
    std::optional<QString> draftText;
    std::optional<QString> draftHtml;
    /// The signature images of a loaded draft that its stored HTML refers to; they travel
    /// only while that stored HTML is re-sent.
    QList<ComposeInlineImage> draftImages;
    bool scheduleCancelled = false;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QList<MailAddress> bcc;
    /// Typed texts by field key, in the order the fields were first typed in.
    QList<std::pair<FieldKey, QString>> pending;
    QString subject;
    std::optional<QString> inReplyTo;
    QStringList references;
    QString text;
    QString quoteHtml;
    QString quoteText;
    QString signatureHtml;
    QString signatureText;
    QList<ComposeInlineImage> inlineImages;
    QList<ComposeAttachment> attachments;
    bool showCc = false;
    bool sending = false;
    bool savingDraft = false;
    std::optional<ApiError> error;

    /// The fields a copy may change; a clear flag wins over a value given with it.
    struct Changes {
        std::optional<QList<MailAddress>> to, cc, bcc;
        std::optional<QList<std::pair<FieldKey, QString>>> pending;
        std::optional<QString> subject, text, signatureHtml, signatureText;
        std::optional<QList<ComposeInlineImage>> inlineImages;
        std::optional<QList<ComposeAttachment>> attachments;
        std::optional<bool> showCc, sending, savingDraft, loadingDraft, scheduling, dirty, scheduleCancelled;
        std::optional<ApiError> error, loadError;
        std::optional<qint64> draftUid;
        bool clearError = false;
        bool clearLoadError = false;
    };
    /// The fields that only building a state sets (draft folder, text and HTML, the
    /// reply headers and the quote) are always kept.
    ComposeState copyWith(const Changes &c) const;
    /// The state a window takes over: the given draft uid, no busy flag, not dirty, no
    /// errors, no schedule cancelled; the message itself stays.
    ComposeState restoredAs(qint64 draftUid) const;
    static ComposeState fromDraft(const DraftDetail &draft);

    bool hasRecipients() const { return !to.isEmpty() || !cc.isEmpty() || !bcc.isEmpty(); }
    bool isEmpty() const;
    bool canSend() const;
    qint64 attachmentBytes() const;
    /// Any of the four busy flags.
    bool busy() const { return sending || scheduling || savingDraft || loadingDraft; }

    QString pendingOf(const FieldKey &key) const;
    const QList<MailAddress> &listOf(const FieldKey &key) const;
};

/// The typed text as an address when it is a valid one, else none.
std::optional<MailAddress> pendingAddress(const QString &text);
/// &, <, >, " escaped (in that order); the apostrophe stays.
QString escapeHtml(const QString &text);
/// Scripts and styles go with their content, line breaks and paragraph ends become
/// newlines, other tags go, four entities are decoded, and the result is trimmed. One
/// pass over the text: no pattern backtracks over the whole body, so an unclosed
/// <script> costs no more than the text it swallows.
QString htmlToPlain(const QString &html);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ComposeState)
