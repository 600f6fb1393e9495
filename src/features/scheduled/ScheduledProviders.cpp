/*
 * Derives from the controller's list the map from each draft to its open scheduled entry, and the
 * text and failed look of a draft's schedule chip; the QML singleton's chip methods unwrap a
 * variant and call these.
 */
#include "ScheduledProviders.h"

#include "LObject.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/i18n/DateFormat.h"

namespace sovra {

const state::Provider<ScheduledByDraft> scheduledByDraftUidProvider(
    QStringLiteral("scheduledByDraftUidProvider"), [](state::Ref ref) {
        const state::AsyncValue<QList<ScheduledMessage>> list = ref.watch(scheduledProvider);
        ScheduledByDraft byDraft;
        if (list.value) {
            for (const ScheduledMessage &entry : *list.value)
                if (entry.isOpen())
                    byDraft.insert(entry.draftUid(), entry);
        }
        return byDraft;
    });

bool scheduleChipFailed(const ScheduledMessage &entry, bool timeOnly)
{
    // A time-only chip never takes the failed look.
    return !timeOnly && entry.isFailed();
}

QString scheduleChipText(const ScheduledMessage &entry, bool timeOnly, const L &l, const QDateTime &now)
{
    if (scheduleChipFailed(entry, timeOnly))
        return l.schedNotSent();
    if (!timeOnly && entry.isSending())
        return l.schedSending();
    // Checked after the status cases, so a failed or sending entry without a time still gets its
    // status text.
    if (!entry.sendAt() || !entry.sendAt()->isValid())
        return l.schedScheduled();
    return formatScheduleChip(*entry.sendAt(), l, now);
}

bool SchedulingLogic::chipFailed(const QVariant &entry, bool timeOnly)
{
    return entry.canConvert<ScheduledMessage>() && scheduleChipFailed(entry.value<ScheduledMessage>(), timeOnly);
}

QString SchedulingLogic::chipText(const QVariant &entry, bool timeOnly, LObject *texts)
{
    if (!texts || !entry.canConvert<ScheduledMessage>())
        return {};
    return scheduleChipText(entry.value<ScheduledMessage>(), timeOnly, texts->l());
}

} // namespace sovra
