// The scheduled sends of the active mailbox, as far as the mail list needs them: the list
// the service gives, each draft's entry, and the text of a draft's schedule chip.
#pragma once

#include "ScheduledController.h"
#include "SendTime.h"
#include "core/api/models/MailRecords.h"
#include "LObject.h"
#include "core/state/Container.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class L;


using ScheduledByDraft = QHash<qint64, ScheduledMessage>;
/// Each draft's open scheduled send (a later entry for the same draft wins), so that a
/// cancelled or sent schedule puts no chip on a draft; empty while the list has no value.
extern const state::Provider<ScheduledByDraft> scheduledByDraftUidProvider;

/// Whether the chip has the failed look (status "failed", unless only the time is shown).
bool scheduleChipFailed(const ScheduledMessage &entry, bool timeOnly);
/// The chip's text: "Not sent" for the failed look, "Sending…" while it sends (unless only
/// the time is shown), "Scheduled" without a send time, else the send time.
QString scheduleChipText(const ScheduledMessage &entry, bool timeOnly, const L &l,
                         const QDateTime &now = QDateTime::currentDateTime());

/// The QML singleton `Scheduling`: the chip's rules for ScheduleChip.qml.
class SchedulingLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Scheduling)
    QML_SINGLETON
public:
    /// The actions of a scheduled send's panel.
    enum class Action { SendNow, ChangeTime, Edit, Cancel };
    Q_ENUM(Action)

    explicit SchedulingLogic(QObject *parent = nullptr) : QObject(parent) {}
    static SchedulingLogic *create(QQmlEngine *, QJSEngine *) { return new SchedulingLogic(); }

    /// `entry`: a ScheduledMessage; `texts`: I18n.l.
    Q_INVOKABLE static bool chipFailed(const QVariant &entry, bool timeOnly);
    Q_INVOKABLE static QString chipText(const QVariant &entry, bool timeOnly, sovra::LObject *texts);
    /// A row's texts: nameLine, subjectLine, subjectMuted, snippet, chips (timeOnly flags),
    /// errorText, avatarAddress, tappable, accessibleName.
    Q_INVOKABLE static QVariantMap row(const QVariant &entry, sovra::LObject *texts);
    /// The application's lists after a scheduled draft was edited (its compose page closed).
    Q_INVOKABLE static void syncAfterChange();
    /// An action panel's head: title, timeText, broken.
    Q_INVOKABLE static QVariantMap panel(const QVariant &entry, sovra::LObject *texts, const QString &language);
    /// An action's name in its row's object name ("sendNow", "changeTime", "edit", "cancel").
    Q_INVOKABLE static QString actionKey(sovra::SchedulingLogic::Action action);
};

} // namespace sovra
