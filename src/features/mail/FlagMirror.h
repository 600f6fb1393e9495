// The flags the list and the reader change on the service (unread, starred), followed into
// the mail cache under the members the cache stores them as, so that the next start shows
// them before the service answers.
#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

class MailStore;

/// A change of a message's flags; a flag left out stays as it is.
struct FlagChange {
    std::optional<bool> unread;
    std::optional<bool> starred;
};

/// The change as the cache's members: "is_unread", "is_starred".
QJsonObject flagMembers(const FlagChange &change);

/// Where a flag change is written: the cached row only, or its cached body too.
enum class MirrorBody { no, yes };

/// Writes the change into the cached row of `uid` in `folder` and, with MirrorBody::yes,
/// into its cached body. `live` is asked before every write: once it says no (the
/// identity changed), nothing more is written. Never throws; the cache only follows.
QCoro::Task<void> mirrorFlags(std::shared_ptr<MailStore> store, QString account, QString folder, qint64 uid,
                              FlagChange change, MirrorBody body, std::function<bool()> live);

} // namespace sovra
