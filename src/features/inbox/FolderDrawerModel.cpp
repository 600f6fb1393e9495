#include "FolderDrawerModel.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/SettledValue.h"
#include "core/storage/PreferencesStore.h"
#include "features/mail/FolderKeys.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"

#include <QDebug>

namespace sovra {

namespace {

std::optional<MailFilter> filterNamed(const QString &name)
{
    for (MailFilter f : allMailFilters())
        if (mailFilterQuery(f) == name || (f == MailFilter::all && name == u"all"))
            return f;
    return std::nullopt;
}

/// Every key the folder's rows may be cached under: its id, its slug, and the ids the
/// lists of either were last paired with.
QCoro::Task<QStringList> cacheKeysOf(state::Container &container, Folder folder, QString account)
{
    QStringList keys{folder.id()};
    if (folder.slug() && !folder.slug()->isEmpty())
        keys << *folder.slug();
    const std::shared_ptr<PreferencesStore> prefs = container.read(preferencesStoreProvider);
    const QStringList listKeys = keys;
    for (const QString &listKey : listKeys) {
        try {
            keys << co_await storedFolderKey(prefs, account, listKey);
        } catch (...) {
            // The pairing could not be read: the plain keys still go.
        }
    }
    keys.removeDuplicates();
    co_return keys;
}

} // namespace

QCoro::Task<QString> emptyMailFolder(state::Container &container, Folder folder)
{
    QPointer<state::Container> guard(&container);
    const std::shared_ptr<const L> texts = container.read(lProvider);
    const QString label = folderLabel(folder, *texts);
    const qint64 key = container.read(sessionKeyProvider);
    const std::optional<QString> account = container.read(cacheAccountProvider);
    const std::shared_ptr<SovraApi> api = container.read(apiProvider);
    try {
        co_await api->clearFolder(folder.id());
    } catch (const ApiError &e) {
        co_return e.message();
    } catch (...) {
        // Not a failure of the service: shown the same way rather than lost.
        if (!guard)
            co_return QString();
        co_return toApiError(std::current_exception(), *texts).message();
    }
    if (!guard || guard->read(sessionKeyProvider) != key)
        co_return texts->drawerEmptied(label);
    if (account) {
        try {
            const std::shared_ptr<MailStore> store = co_await state::settledValue(container, mailStoreProvider);
            if (store && guard && guard->read(sessionKeyProvider) == key) {
                for (const QString &cacheKey : co_await cacheKeysOf(container, folder, *account))
                    // An empty server list empties the folder: rows and bodies.
                    co_await store->reconcile(*account, cacheKey, {});
            }
        } catch (...) {
            qDebug().noquote() << "[sovra-drawer] the emptied folder's cache rows could not be cleared";
        }
    }
    if (!guard || guard->read(sessionKeyProvider) != key)
        co_return texts->drawerEmptied(label);
    guard->invalidate(foldersProvider);
    guard->invalidate(mailboxProvider(folder.id()));
    if (folder.slug() && !folder.slug()->isEmpty())
        guard->invalidate(mailboxProvider(*folder.slug()));
    co_return texts->drawerEmptied(label);
}

FolderDrawerModel::FolderDrawerModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<DrawerRow>([](const DrawerRow &r) { return r.key; }, this))
{
    follow(foldersProvider, [this] { sync(); });
    follow(scheduledBadgeProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    sync();
}

void FolderDrawerModel::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    emit inputsChanged();
    sync();
}

void FolderDrawerModel::setFilter(const QString &filter)
{
    const MailFilter f = filterNamed(filter).value_or(MailFilter::all);
    if (f == m_filter && filter == m_filterName)
        return;
    m_filter = f;
    m_filterName = filter;
    emit inputsChanged();
    sync();
}

void FolderDrawerModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit inputsChanged();
    sync();
}

void FolderDrawerModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<Folder>> &folders = m_container->read(foldersProvider);
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    // The holder keeps its last list while it loads again and after a failure, also when
    // that list belongs to the mailbox the user left: only a list that arrived under the
    // current identity is shown.
    const qint64 key = m_container->read(sessionKeyProvider);
    if (!folders.isLoading && !folders.hasError() && folders.hasValue())
        m_listKey = key;
    QVariant error;
    if (folders.hasValue() && m_listKey == key) {
        m_view = QStringLiteral("list");
        m_rows->setItems(drawerRows(*folders.value, m_folder, m_filter, m_expanded,
                                    m_container->read(scheduledBadgeProvider), *l));
    } else if (folders.isLoading) {
        m_view = QStringLiteral("loading");
        m_rows->setItems({});
    } else {
        m_view = QStringLiteral("error");
        // A failure of something other than the service still says what failed.
        try {
            if (folders.error)
                std::rethrow_exception(folders.error);
        } catch (const ApiError &e) {
            error = QVariant::fromValue(e);
        } catch (...) {
            error = QVariant::fromValue(ApiError(ApiErrorKind::unknown, l->drawerFoldersFailed()));
        }
        m_rows->setItems({});
    }
    m_error = error;
    emit changed();
}

std::optional<Folder> FolderDrawerModel::find(const QString &folderId) const
{
    if (!m_container)
        return std::nullopt;
    const state::AsyncValue<QList<Folder>> &folders = m_container->read(foldersProvider);
    if (folders.value) {
        for (const Folder &f : *folders.value)
            if (f.id() == folderId)
                return f;
    }
    return std::nullopt;
}

void FolderDrawerModel::reload()
{
    if (m_container)
        m_container->invalidate(foldersProvider);
}

void FolderDrawerModel::refreshScheduledIfStale()
{
    if (m_container)
        sovra::refreshScheduledIfStale(*m_container);
}

QCoro::QmlTask FolderDrawerModel::emptyFolder(const QString &folderId)
{
    const std::optional<Folder> folder = find(folderId);
    if (!m_container || !folder)
        return QCoro::QmlTask([]() -> QCoro::Task<QString> { co_return QString(); }());
    return QCoro::QmlTask(emptyMailFolder(*m_container, *folder));
}

QString FolderDrawerModel::labelOf(const QString &folderId) const
{
    const std::optional<Folder> folder = find(folderId);
    return folder && m_container ? folderLabel(*folder, *m_container->read(lProvider)) : QString();
}

} // namespace sovra
