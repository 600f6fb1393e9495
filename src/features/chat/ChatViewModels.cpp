#include "ChatViewModels.h"

#include "ChatProviders.h"

#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/MailboxAddress.h"

namespace sovra {

PeopleListViewModel::PeopleListViewModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
}

void PeopleListViewModel::take(bool loading, std::exception_ptr failure, bool hasValue, int count)
{
    QString view;
    QVariant error;
    if (hasValue && !(loading && count == 0)) {
        // A failed or running reload keeps what was loaded on screen.
        view = count == 0 ? QStringLiteral("empty") : QStringLiteral("list");
    } else if (loading) {
        view = QStringLiteral("loading");
    } else if (failure) {
        view = QStringLiteral("error");
        if (m_container)
            error = QVariant::fromValue(toApiError(failure, *m_container->read(lProvider)));
    } else {
        view = QStringLiteral("empty");
    }
    m_view = view;
    m_error = error;
    emit changed();
}

ChatPeersViewModel::ChatPeersViewModel(state::Container *container, QObject *parent)
    : PeopleListViewModel(container, parent),
      m_rows(new KeyedListModel<ChatPeer>([](const ChatPeer &p) { return mailboxKey(p.email()); }, this))
{
    follow(chatPeersProvider, [this] { sync(); });
    sync();
}

void ChatPeersViewModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<ChatPeerList> &peers = m_container->read(chatPeersProvider);
    m_rows->setItems(peers.value ? peers.value->peers : QList<ChatPeer>{});
    take(peers.isLoading, peers.error, peers.hasValue(), m_rows->count());
}

void ChatPeersViewModel::reload()
{
    if (m_container)
        m_container->invalidate(chatPeersProvider);
}

StaffDirectoryViewModel::StaffDirectoryViewModel(state::Container *container, QObject *parent)
    : PeopleListViewModel(container, parent),
      m_rows(new KeyedListModel<StaffMember>([](const StaffMember &p) { return mailboxKey(p.email()); }, this))
{
    follow(staffProvider, [this] { sync(); });
    sync();
}

void StaffDirectoryViewModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<StaffMember>> &staff = m_container->read(staffProvider);
    m_rows->setItems(staff.value ? *staff.value : QList<StaffMember>{});
    take(staff.isLoading, staff.error, staff.hasValue(), m_rows->count());
}

void StaffDirectoryViewModel::reload()
{
    if (m_container)
        m_container->invalidate(staffProvider);
}

} // namespace sovra
