/*
 * Works out what of the session decides the directory, groups the staff by domain, and defines
 * `directoryProvider`. The holder watches the session key and selects only `DirectoryAccess`, so
 * changes to other auth fields do not rebuild it. It asks through the active mailbox's identity
 * client first, otherwise through a client holding the company session's token, and otherwise
 * returns an empty list without any request.
 */
#include "DirectoryProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"

namespace sovra {

DirectoryAccess directoryAccessOf(const AuthState &state)
{
    DirectoryAccess access;
    // The company fields stay empty without a company session, and that is what the holder tests
    // before it uses the token.
    access.activeEmail = state.activeEmailOrEmpty();
    if (state.company) {
        access.companyEmail = state.company->email();
        access.companyToken = state.company->token();
    }
    // An account's address wins; the company address stands in only when there is neither an
    // account nor an active mailbox.
    if (state.account)
        access.ownAddress = state.account->email().toLower();
    else if (!state.hasActiveMailbox() && state.company)
        // The manager without a mailbox is in the list too; no chat with themselves.
        access.ownAddress = state.company->email().toLower();
    return access;
}

bool isMe(const StaffMember &member, const QString &ownAddress)
{
    // The empty check keeps an empty own address from matching a member whose address is also
    // empty.
    return !ownAddress.isEmpty() && member.email().toLower() == ownAddress;
}

bool StaffGroup::operator==(const StaffGroup &other) const
{
    // Members are compared field by field in order, so the same staff in a different order counts
    // as a change.
    if (domain != other.domain || members.size() != other.members.size())
        return false;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const StaffMember::Fields &a = members[i].fields();
        const StaffMember::Fields &b = other.members[i].fields();
        if (a.domain != b.domain || a.email != b.email || a.name != b.name || a.position != b.position)
            return false;
    }
    return true;
}

QList<StaffGroup> groupStaffByDomain(const QList<StaffMember> &staff)
{
    QList<StaffGroup> groups;
    // `at` maps each domain to its index in `groups`; for domains a, b, a the third member joins
    // group 0.
    QHash<QString, qsizetype> at;
    for (const StaffMember &member : staff) {
        auto it = at.constFind(member.domain());
        if (it == at.constEnd()) {
            it = at.insert(member.domain(), groups.size());
            groups.append(StaffGroup{member.domain(), {}});
        }
        groups[*it].members.append(member);
    }
    return groups;
}

ChatPeer chatPeerOf(const StaffMember &member)
{
    ChatPeer::Fields f;
    f.email = member.email();
    f.name = member.name();
    f.position = member.position();
    return ChatPeer(std::move(f));
}

const state::FutureProvider<QList<StaffMember>> directoryProvider(
    QStringLiteral("directoryProvider"), [](state::Ref ref) -> QCoro::Task<QList<StaffMember>> {
        // The key also names the identity whose client is watched.
        const qint64 key = ref.watch(sessionKeyProvider);
        const DirectoryAccess access = ref.select(authControllerProvider, directoryAccessOf);
        std::shared_ptr<SovraApi> api;
        if (!access.activeEmail.isEmpty())
            api = ref.watch(identityApiProvider(SessionIdentity{access.activeEmail, key}));
        else if (!access.companyEmail.isEmpty())
            // A refused company token is this list's failure, not the end of the session.
            api = apiWithToken(ref.container(), access.companyToken);
        // Without a mailbox and without a company session there is no client, so no request goes
        // out.
        if (!api)
            co_return QList<StaffMember>{};
        co_return co_await api->staff();
    });

} // namespace sovra
