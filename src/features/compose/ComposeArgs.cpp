/*
 * Converts compose modes to and from their names, builds and compares ComposeArgs, and picks the
 * compose page's title. ComposeArgsFactory wraps these helpers for QML, taking and returning
 * QVariants. It falls back to defaults where QML passes something else: an unknown mode becomes
 * fresh, and a value that is not a MessageDetail leaves the message empty.
 */
#include "ComposeArgs.h"

#include "L.h"
#include "LObject.h"

namespace sovra {

QString composeModeName(ComposeMode mode)
{
    switch (mode) {
    case ComposeMode::reply: return QStringLiteral("reply");
    case ComposeMode::replyAll: return QStringLiteral("replyAll");
    case ComposeMode::forward: return QStringLiteral("forward");
    // fresh falls out of the switch to the shared return below, which also answers for any value
    // outside the four enumerators.
    case ComposeMode::fresh: break;
    }
    return QStringLiteral("fresh");
}

std::optional<ComposeMode> composeModeFromName(const QString &name)
{
    // Matching is exact and case-sensitive, so "Reply" or "reply " gives none.
    for (ComposeMode mode : {ComposeMode::fresh, ComposeMode::reply, ComposeMode::replyAll, ComposeMode::forward})
        if (composeModeName(mode) == name)
            return mode;
    return std::nullopt;
}

ComposeArgs ComposeArgs::fresh(std::optional<QString> recipient)
{
    ComposeArgs args;
    // An empty recipient counts as none, so fresh("") equals fresh().
    if (recipient && !recipient->isEmpty())
        args.initialRecipient = std::move(recipient);
    return args;
}

bool ComposeArgs::operator==(const ComposeArgs &other) const
{
    // Messages count as equal by folder id and uid only, not by their content.
    const auto messageKey = [](const std::optional<MessageDetail> &m) {
        return m ? std::optional<std::pair<QString, qint64>>(std::pair(m->folderId(), m->uid())) : std::nullopt;
    };
    // restored is a shared_ptr, so == compares pointer identity: two copies of the same state
    // differ.
    return mode == other.mode && messageKey(message) == messageKey(other.message)
        && initialRecipient == other.initialRecipient && draftUid == other.draftUid
        && scheduledDraft == other.scheduledDraft && restored == other.restored;
}

QVariant ComposeArgs::qmlMessage() const
{
    return message ? QVariant::fromValue(*message) : QVariant();
}

QString composeTitle(const ComposeArgs &args, const L &l)
{
    switch (args.mode) {
    case ComposeMode::reply: return l.composeTitleReply();
    case ComposeMode::replyAll: return l.composeTitleReplyAll();
    case ComposeMode::forward: return l.composeTitleForward();
    case ComposeMode::fresh: break;
    }
    // Only a fresh page can carry the draft title; a reply with a draftUid still shows the reply
    // title.
    return args.draftUid ? l.composeTitleDraft() : l.composeTitleNew();
}

QVariant ComposeArgsFactory::fresh(const QString &recipient) const
{
    return QVariant::fromValue(ComposeArgs::fresh(recipient));
}

QVariant ComposeArgsFactory::make(const QString &mode, const QVariant &message, const QString &ownAddress,
                                  const QString &recipient) const
{
    ComposeArgs args = ComposeArgs::fresh(recipient);
    args.mode = composeModeFromName(mode).value_or(ComposeMode::fresh);
    // Undefined or any non-MessageDetail value leaves message empty, which makes a reply without a
    // source.
    if (message.canConvert<MessageDetail>())
        args.message = message.value<MessageDetail>();
    if (!ownAddress.isEmpty())
        args.ownAddress = ownAddress;
    return QVariant::fromValue(args);
}

bool ComposeArgsFactory::same(const QVariant &a, const QVariant &b) const
{
    // Returns false when either side is not a ComposeArgs, even when neither is.
    return a.canConvert<ComposeArgs>() && b.canConvert<ComposeArgs>() && a.value<ComposeArgs>() == b.value<ComposeArgs>();
}

QString ComposeArgsFactory::title(const QVariant &args, LObject *texts) const
{
    if (!texts)
        return {};
    // A null texts object gives an empty title; args that are not a ComposeArgs fall back to the
    // default, titled as a new message.
    return composeTitle(args.canConvert<ComposeArgs>() ? args.value<ComposeArgs>() : ComposeArgs(), texts->l());
}

} // namespace sovra
