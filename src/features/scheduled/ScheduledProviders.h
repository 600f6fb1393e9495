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

/// The texts of a row of the scheduled list (QML `scheduledRowText`).
struct ScheduledRowText {
    Q_GADGET
    QML_VALUE_TYPE(scheduledRowText)
    Q_PROPERTY(QString nameLine MEMBER nameLine)
    Q_PROPERTY(QString subjectLine MEMBER subjectLine)
    Q_PROPERTY(bool subjectMuted MEMBER subjectMuted)
    Q_PROPERTY(QString snippet MEMBER snippet)
    Q_PROPERTY(QList<bool> chips MEMBER chips)
    Q_PROPERTY(QString errorText MEMBER errorText)
    Q_PROPERTY(QString avatarAddress MEMBER avatarAddress)
    Q_PROPERTY(bool tappable MEMBER tappable)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
public:
    QString nameLine;
    QString subjectLine;
    /// The subject line stands for a missing draft.
    bool subjectMuted = false;
    /// The trimmed snippet; empty when there is none.
    QString snippet;
    /// The chips in order, each by its `timeOnly`.
    QList<bool> chips;
    /// The failure text under a failed entry; empty when none.
    QString errorText;
    /// The avatar's address: the first recipient's, else the name line.
    QString avatarAddress;
    bool tappable = false;
    /// For assistive technology: the name line, ". " and the subject line.
    QString accessibleName;
};

/// The head of an entry's action panel (QML `scheduledPanelText`).
struct ScheduledPanelText {
    Q_GADGET
    QML_VALUE_TYPE(scheduledPanelText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(bool broken MEMBER broken)
public:
    QString title;
    /// The planned time; empty without one.
    QString timeText;
    /// The draft is missing or has no summary: only cancelling is offered.
    bool broken = false;
};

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
    /// A row's texts; none without an entry.
    Q_INVOKABLE static sovra::ScheduledRowText row(const QVariant &entry, sovra::LObject *texts);
    /// The application's lists after a scheduled draft was edited (its compose page closed).
    Q_INVOKABLE static void syncAfterChange();
    /// An action panel's head; none without an entry.
    Q_INVOKABLE static sovra::ScheduledPanelText panel(const QVariant &entry, sovra::LObject *texts, const QString &language);
    /// An action's name in its row's object name ("sendNow", "changeTime", "edit", "cancel").
    Q_INVOKABLE static QString actionKey(sovra::SchedulingLogic::Action action);
};

} // namespace sovra
