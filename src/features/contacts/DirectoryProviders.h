// The company's staff directory (GET "/staff"): who asks for it, the grouping of the members
// by their domain, and which member is the user.
//
// With an active mailbox the list is asked with that mailbox's token; with only a company
// session, with the company session's mail-service token on a client that never ends a
// session; with neither the list is empty and nothing is asked. The holder follows the
// session key and only the parts of the session state that decide the request or the
// user's own row (`DirectoryAccess`), so busy flags and notices do not ask again.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QList>
#include <QString>

namespace sovra {

class AuthState;

/// What of the session decides the directory's request and the user's own row.
struct DirectoryAccess {
    /// The active mailbox; "" without one.
    QString activeEmail;
    /// The company session's address and mail-service token; "" without a company session.
    QString companyEmail;
    QString companyToken;
    /// The user's address in lower case, "" when no row is the user's: the account's
    /// profile, else (with no active mailbox) the company session's address.
    QString ownAddress;

    bool operator==(const DirectoryAccess &other) const = default;
};

DirectoryAccess directoryAccessOf(const AuthState &state);

/// True when `member` is the user: its address in lower case equals `ownAddress` (already
/// lower case; an empty one matches nobody).
bool isMe(const StaffMember &member, const QString &ownAddress);

/// The members of one domain, in the order of the list.
struct StaffGroup {
    QString domain;
    QList<StaffMember> members;

    bool operator==(const StaffGroup &other) const;
};

/// The members grouped by domain: groups in the order in which each domain first occurs,
/// members in their list order within a group.
QList<StaffGroup> groupStaffByDomain(const QList<StaffMember> &staff);

/// The conversation partner a member's chat button opens: the member's address, name and
/// position; no manager, nothing unread, no last message.
ChatPeer chatPeerOf(const StaffMember &member);

/// The staff of the user's company in the service's order; empty without a mailbox and
/// without a company session.
extern const state::FutureProvider<QList<StaffMember>> directoryProvider;

} // namespace sovra
