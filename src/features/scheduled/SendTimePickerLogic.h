// What the send-time picker decides, apart from drawing: the rows of one opening, which row
// a given time selects, the bounds of the custom date and time pickers, the time that they
// make, and what a pick action's answer means for the panel. SendTimePicker.qml binds to
// the QML singleton `SendTimePickerLogic`; the rules themselves are those of SendTime.h.
#pragma once

#include "SendTime.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class L;
class LObject;

/// "tomorrowMorning", ...: the row key is "preset-" followed by it.
QString presetKindName(SchedulePresetKind kind);
QString presetTitle(SchedulePresetKind kind, const L &l);

/// One preset row as the picker shows it in an opening at `now`.
struct PresetRow {
    SchedulePreset preset;
    QString title;
    /// "Hm" on `now`'s day, else formatSendTime against `now`.
    QString value;
};
QList<PresetRow> presetRows(const QDateTime &now, const L &l);

/// A preset row as QML reads it (QML `sendPreset`).
struct SendPreset {
    Q_GADGET
    QML_VALUE_TYPE(sendPreset)
    /// presetKindName of the preset.
    Q_PROPERTY(QString kind MEMBER kind)
    /// "preset-" and the kind: the row's object name.
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QDateTime time MEMBER time)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString kind;
    QString key;
    QString title;
    QDateTime time;
    QString value;
};

/// The first preset at the same instant as `time`.
std::optional<int> matchingPreset(const QList<SchedulePreset> &presets, const QDateTime &time);

/// The custom date picker's bounds and starting day for a base time: from `now`'s day to
/// the same month and day a year later, the base's day kept inside them.
struct CustomDateRange {
    QDate first;
    QDate last;
    QDate initial;
};
CustomDateRange customDateRange(const QDateTime &base, const QDateTime &now);

/// The picked day at the picked hour and minute, local, seconds 0.
QDateTime customTime(const QDate &day, int hour, int minute);

class PickOutcome;

/// The QML singleton `SendTimePickerLogic`. `texts` is I18n.l; dates cross as local
/// date-times (JS Dates), a calendar day as its local midnight.
class SendTimePickerLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SendTimePickerLogic)
    QML_SINGLETON
public:
    /// What a pick action's answer means for the panel: it closes, the refusal goes under
    /// the rows, or the failure goes into the banner.
    enum class Outcome { Picked, FieldError, BannerError };
    Q_ENUM(Outcome)

    explicit SendTimePickerLogic(QObject *parent = nullptr) : QObject(parent) {}
    static SendTimePickerLogic *create(QQmlEngine *, QJSEngine *) { return new SendTimePickerLogic(); }

    Q_INVOKABLE static QDateTime now();
    /// [{kind, key, title, time, value}] of an opening at `now`.
    Q_INVOKABLE static QList<sovra::SendPreset> presets(const QDateTime &now, sovra::LObject *texts);
    /// The index in `presets(now)` of the preset at `time`'s instant; -1 for none.
    Q_INVOKABLE static int presetIndexOf(const QDateTime &now, const QDateTime &time);
    /// The problem of `time` against the current time as text; "" when there is none.
    Q_INVOKABLE static QString problemText(const QDateTime &time, sovra::LObject *texts);
    Q_INVOKABLE static QString formatSendTime(const QDateTime &time, const QDateTime &now, sovra::LObject *texts);
    Q_INVOKABLE static QDateTime defaultSendTime(const QDateTime &now);
    /// {first, last, initial} as local midnights.
    Q_INVOKABLE static QVariantMap customDateRange(const QDateTime &base, const QDateTime &now);
    /// The picked day (`day`'s local date) at hour:minute.
    Q_INVOKABLE static QDateTime customTime(const QDateTime &day, int hour, int minute);
    /// The panel's reading of a pick action's answer (`pickOutcome`).
    Q_INVOKABLE static sovra::PickOutcome outcome(const QVariant &result, sovra::LObject *texts);
};

/// How the picker takes a pick action's answer: a success closes it; an ApiError with a
/// message for "send_at" goes under the rows; any other ApiError, and anything that is
/// not an ApiError at all, goes into the banner (the latter as L.errUnexpected).
class PickOutcome {
    Q_GADGET
    Q_PROPERTY(sovra::SendTimePickerLogic::Outcome kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    SendTimePickerLogic::Outcome kind = SendTimePickerLogic::Outcome::BannerError;
    /// The text to show; empty for a pick.
    QString text;
};
using PickOutcomeKind = SendTimePickerLogic::Outcome;
/// `result`: what the action resolved to, an ActionResult (or, from a script, {ok: bool,
/// error: ApiError or null}); an invalid value stands for an action that failed without
/// any answer.
PickOutcome pickOutcome(const QVariant &result, const L &l);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::PickOutcome)
