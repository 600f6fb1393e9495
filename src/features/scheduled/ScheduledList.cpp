#include "ScheduledList.h"

#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"

#include <memory>

namespace sovra {

namespace {

/// When the scheduled list last arrived without a failure. Made with the first refresh
/// that asks, and it then follows the list for the rest of the run.
class ScheduledLoadClock {
public:
    explicit ScheduledLoadClock(state::Container &container)
    {
        m_following = container.listen(scheduledProvider, [this, c = &container] { note(*c); });
        note(container);
    }
    QDateTime loadedAt() const { return m_loadedAt; }

private:
    void note(state::Container &container)
    {
        const state::AsyncValue<QList<ScheduledMessage>> &list = container.read(scheduledProvider);
        if (!list.isLoading && !list.hasError() && list.hasValue())
            m_loadedAt = QDateTime::currentDateTimeUtc();
    }
    QDateTime m_loadedAt;
    state::Subscription m_following;
};

const state::Provider<std::shared_ptr<ScheduledLoadClock>> scheduledLoadClockProvider(
    QStringLiteral("scheduledLoadClockProvider"),
    [](state::Ref ref) { return std::make_shared<ScheduledLoadClock>(ref.container()); });

} // namespace

ScheduledBadge scheduledBadgeOf(const QList<ScheduledMessage> &list)
{
    ScheduledBadge badge;
    for (const ScheduledMessage &entry : list) {
        if (!entry.isOpen())
            continue;
        ++badge.count;
        badge.anyFailed = badge.anyFailed || entry.isFailed();
    }
    return badge;
}

const state::Provider<ScheduledBadge> scheduledBadgeProvider(
    QStringLiteral("scheduledBadgeProvider"), [](state::Ref ref) {
        const state::AsyncValue<QList<ScheduledMessage>> list = ref.watch(scheduledProvider);
        return list.value ? scheduledBadgeOf(*list.value) : ScheduledBadge{};
    });

void refreshScheduled(state::Container &container)
{
    container.read(scheduledLoadClockProvider);
    container.invalidate(scheduledProvider);
}

void refreshScheduledIfStale(state::Container &container)
{
    const std::shared_ptr<ScheduledLoadClock> clock = container.read(scheduledLoadClockProvider);
    const state::AsyncValue<QList<ScheduledMessage>> &list = container.read(scheduledProvider);
    if (list.isLoading)
        return;
    const QDateTime at = clock->loadedAt();
    if (!list.hasError() && at.isValid() && at.msecsTo(QDateTime::currentDateTimeUtc()) < 60 * 1000)
        return;
    container.invalidate(scheduledProvider);
}

ScheduledListViewModel::ScheduledListViewModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<ScheduledMessage>([](const ScheduledMessage &m) { return QString::number(m.id()); }, this))
{
    follow(scheduledProvider, [this] { sync(); });
    sync();
}

void ScheduledListViewModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<ScheduledMessage>> &list = m_container->read(scheduledProvider);
    QList<ScheduledMessage> open;
    if (list.value) {
        for (const ScheduledMessage &entry : *list.value)
            if (entry.isOpen())
                open.append(entry);
    }
    m_rows->setItems(open);
    m_badge = list.value ? scheduledBadgeOf(*list.value) : ScheduledBadge{};
    m_error = QVariant();
    if (list.hasValue() && !(list.isLoading && open.isEmpty())) {
        m_view = open.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    } else if (list.isLoading) {
        m_view = QStringLiteral("loading");
    } else if (list.hasError()) {
        m_view = QStringLiteral("error");
        m_error = QVariant::fromValue(toApiError(list.error, *m_container->read(lProvider)));
    } else {
        m_view = QStringLiteral("empty");
    }
    emit changed();
}

void ScheduledListViewModel::refresh()
{
    if (m_container)
        refreshScheduled(*m_container);
}

void ScheduledListViewModel::refreshIfStale()
{
    if (m_container)
        refreshScheduledIfStale(*m_container);
}

} // namespace sovra
