#include "AccountSwitcherModel.h"

#include "L.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "features/mail/MailProviders.h"
#include "core/auth/ProfileProviders.h"

#include <algorithm>

namespace sovra {

QString switcherBadgeText(qint64 unread)
{
    if (unread <= 0)
        return {};
    return unread > 99 ? QStringLiteral("99+") : QString::number(unread);
}

QList<SwitcherDot> switcherDots(const QList<StoredAccount> &accounts, const std::optional<QString> &activeEmail,
                                const AccountUnread &unread, const AccountPhotos &photos,
                                const std::optional<QByteArray> &activePhoto, const L &l)
{
    QList<StoredAccount> ordered = accounts;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const StoredAccount &a, const StoredAccount &b) {
        const bool aActive = activeEmail && a.email() == *activeEmail;
        const bool bActive = activeEmail && b.email() == *activeEmail;
        if (aActive != bActive)
            return aActive;
        return a.email() < b.email();
    });
    QList<SwitcherDot> dots;
    for (const StoredAccount &a : ordered) {
        SwitcherDot d;
        d.email = a.email();
        d.label = a.label();
        d.active = activeEmail && a.email() == *activeEmail;
        d.size = d.active ? 64 : 56;
        d.opacity = d.active ? 1.0 : 0.72;
        d.unread = unread.value(a.email(), 0);
        d.badgeText = switcherBadgeText(d.unread);
        if (d.active)
            d.photo = activePhoto.value_or(QByteArray());
        else
            d.photo = photos.value(a.email());
        d.accessibleName = d.label;
        if (d.active)
            d.accessibleName += QStringLiteral(", ") + l.switcherActive();
        if (d.unread >= 1)
            d.accessibleName += QStringLiteral(", ") + l.switcherUnread(int(d.unread));
        dots.append(d);
    }
    return dots;
}

AccountSwitcherModel::AccountSwitcherModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_dots(new KeyedListModel<SwitcherDot>([](const SwitcherDot &d) { return d.email; }, this))
{
    follow(authControllerProvider, [this] { sync(); });
    follow(accountUnreadProvider, [this] { sync(); });
    follow(accountAvatarsProvider, [this] { sync(); });
    follow(foldersProvider, [this] { sync(); });
    follow(myAvatarProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    sync();
}

void AccountSwitcherModel::sync()
{
    if (!m_container)
        return;
    const AuthState &auth = m_container->read(authControllerProvider);
    const auto &unread = state::currentValue(*m_container, accountUnreadProvider);
    const auto &photos = state::currentValue(*m_container, accountAvatarsProvider);
    const auto &mine = state::currentValue(*m_container, myAvatarProvider);
    std::optional<QByteArray> activePhoto;
    if (mine.value && *mine.value)
        activePhoto = **mine.value;
    AccountUnread counts = unread.value.value_or(AccountUnread{});
    // A settled folder list gives the active mailbox's live count, which stays with that
    // mailbox while its list loads again.
    const state::AsyncValue<QList<Folder>> &folders = state::currentValue(*m_container, foldersProvider);
    if (!folders.isLoading && folders.hasValue() && auth.activeEmail) {
        if (const std::optional<qint64> n = inboxUnread(*folders.value))
            m_liveInbox = std::pair{*auth.activeEmail, *n};
    }
    if (m_liveInbox && auth.activeEmail && m_liveInbox->first == *auth.activeEmail)
        counts.insert(m_liveInbox->first, m_liveInbox->second);
    const QList<SwitcherDot> dots = switcherDots(auth.accounts, auth.activeEmail, counts,
                                                 photos.value.value_or(AccountPhotos{}), activePhoto,
                                                 *m_container->read(lProvider));
    m_dots->setItems(dots);
    // The current mailbox: the active one, else the first in the order.
    const SwitcherDot *current = dots.isEmpty() ? nullptr : &dots.first();
    m_title = current ? current->label : QStringLiteral("Sovra");
    m_subtitle = current && current->label != current->email ? current->email : QString();
    m_canRemove = auth.accounts.size() >= 2;
    m_activeEmail = auth.activeEmailOrEmpty();
    emit changed();
}

QCoro::Task<ActionResult> AccountSwitcherModel::switchTask(QString email)
{
    QPointer<state::Container> container = m_container;
    if (!container || email.isEmpty() || email == m_activeEmail)
        co_return ActionResult::success();
    const std::shared_ptr<AuthController> auth = container->notifier(authControllerProvider);
    // The session controller shows its own failures; the view only learns that it ended.
    co_return co_await settle(auth->switchTo(email), container->read(lProvider));
}

QCoro::Task<ActionResult> AccountSwitcherModel::removeTask(QString email)
{
    QPointer<state::Container> container = m_container;
    if (!container || !m_canRemove)
        co_return ActionResult::success();
    const std::shared_ptr<AuthController> auth = container->notifier(authControllerProvider);
    const std::shared_ptr<const L> texts = container->read(lProvider);
    if (email == auth->state().activeEmailOrEmpty())
        co_return co_await settle(auth->logout(), texts);
    co_return co_await settle(auth->removeAccount(email), texts);
}

QCoro::QmlTask AccountSwitcherModel::switchTo(const QString &email) { return toQmlTask(switchTask(email)); }
QCoro::QmlTask AccountSwitcherModel::remove(const QString &email) { return toQmlTask(removeTask(email)); }

void AccountSwitcherModel::add()
{
    if (m_container)
        m_container->notifier(authControllerProvider)->beginAddAccount();
}

} // namespace sovra
