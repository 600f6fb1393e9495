// The decisions behind the task pickers, kept out of QML: when the task views are wide, what
// a picker yields (`Picked`), the days the date picker offers and the time it gives back,
// the group colours, the name form's answer, and who the assignee picker offers and in
// which order it returns the chosen people.
#pragma once

#include "features/tasks/state/TasksState.h"

#include "LObject.h"
#include "core/api/models/PeopleRecords.h"
#include "core/api/models/TaskRecords.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// The task views take their wide form from this window width on.
inline constexpr double kWideTasksFrom = 1000;
bool isWideTasks(double windowWidth);

/// One value chosen in a picker. A picker that was dismissed yields no `Picked` at all
/// (undefined in QML); one whose "nothing" row was chosen (the date picker's Clear, the
/// priority chooser's dash) yields a `Picked` without value.
class Picked {
    Q_GADGET
    QML_VALUE_TYPE(picked)
    Q_PROPERTY(QVariant value READ value CONSTANT)
    Q_PROPERTY(bool hasValue READ hasValue CONSTANT)
public:
    Picked() = default;
    explicit Picked(QVariant value) : m_value(std::move(value)) {}
    const QVariant &value() const { return m_value; }
    bool hasValue() const { return m_value.isValid() && !m_value.isNull(); }
    bool operator==(const Picked &) const = default;

private:
    QVariant m_value;
};

/// The eight colour texts groups are offered, in their order.
const QStringList &taskGroupPalette();

/// The days the date picker offers and the one it starts on.
struct TaskDateSpan {
    QDate first;
    QDate last;
    QDate start;
};
/// From 1 January five years before now's year to 31 December five years after it; the
/// start is the initial date's day (now's without one), kept inside that span. Days are
/// those of the clock's zone.
TaskDateSpan taskDateSpan(const std::optional<QDateTime> &initial, const TasksClock &clock);
/// The chosen day at 09:00 in the clock's zone.
QDateTime taskPickedTime(QDate day, const TasksClock &clock);

/// Who the assignee picker offers: the staff of `domain` when it has any (else everyone),
/// after the user when the kept list lacks their address, then each current assignee the
/// list lacks (so that people from outside it can still be taken off). Addresses are
/// compared without letter case; a member's name is trimmed, the address when blank.
QList<TaskAssignee> assigneeCandidates(const QList<StaffMember> &staff, const std::optional<QString> &ownAddress,
                                       const QString &ownName, const std::optional<QString> &domain,
                                       const QList<TaskAssignee> &current);

/// The people chosen in the assignee picker, keyed by the address in lower case, in the
/// order they were taken: first the current assignees, then those added by taps.
class AssigneeSelection {
public:
    explicit AssigneeSelection(const QList<TaskAssignee> &current = {});
    bool contains(const QString &email) const;
    /// Takes the person off when chosen, else adds them at the end.
    void toggle(const TaskAssignee &person);
    QList<TaskAssignee> values() const { return m_people; }

private:
    QList<TaskAssignee> m_people;
};

/// The QML singleton `TaskPickerLogic`.
class TaskPickerLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskPickerLogic)
    QML_SINGLETON
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    Q_PROPERTY(double wideFrom READ wideFrom CONSTANT)
public:
    explicit TaskPickerLogic(QObject *parent = nullptr) : QObject(parent) {}
    static TaskPickerLogic *create(QQmlEngine *, QJSEngine *) { return new TaskPickerLogic(); }

    static QStringList palette() { return taskGroupPalette(); }
    static double wideFrom() { return kWideTasksFrom; }
    Q_INVOKABLE static bool isWide(double windowWidth) { return isWideTasks(windowWidth); }
    /// A `Picked` of `value`; `picked()` (or undefined) is one without value.
    Q_INVOKABLE static sovra::Picked picked(const QVariant &value = {}) { return Picked(value); }
    /// The colour text equals the current one exactly (letter case counts).
    Q_INVOKABLE static bool isCurrentColor(const QString &text, const QVariant &current);
    /// {first, last, start} as dates at local midnight, for `initial` (a date-time or undefined).
    Q_INVOKABLE static QVariantMap dateSpan(const QVariant &initial);
    /// The day (a date of the picker) at 09:00 local time.
    Q_INVOKABLE static QDateTime pickedTime(const QDateTime &day);
    /// The trimmed name, "" when only blanks were typed.
    Q_INVOKABLE static QString nameOf(const QString &text) { return text.trimmed(); }
};

/// One row of the assignee picker.
class AssigneeCandidate {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool chosen READ chosen CONSTANT)
public:
    AssigneeCandidate() = default;
    AssigneeCandidate(TaskAssignee person, bool chosen) : m_person(std::move(person)), m_chosen(chosen) {}
    QString email() const { return m_person.email(); }
    QString name() const { return m_person.name(); }
    bool chosen() const { return m_chosen; }
    const TaskAssignee &person() const { return m_person; }
    bool operator==(const AssigneeCandidate &) const = default;

private:
    TaskAssignee m_person;
    bool m_chosen = false;
};

/// The assignee picker's view model (QML `TaskAssigneePickerModel`): the colleagues of
/// `taskStaffProvider` as candidates, each with whether it is chosen. `start` takes the
/// task's assignees and the board's domain and reads the session once.
class TaskAssigneePickerModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY changed)
    /// The failure's text while the staff failed to load and none are known.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// Candidate rows: TaskAssignee's email and name, plus `chosen`.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)

public:
    enum View { Loading, Failed, List };
    Q_ENUM(View)

    explicit TaskAssigneePickerModel(QObject *parent = nullptr);
    TaskAssigneePickerModel(state::Container *container, QObject *parent = nullptr);

    /// `current`: TaskAssignee values; `domain`: text or undefined.
    Q_INVOKABLE void start(const QVariantList &current, const QVariant &domain);
    Q_INVOKABLE void toggle(const QString &email);
    /// The chosen people in their order (TaskAssignee values).
    Q_INVOKABLE QVariantList result() const;

    View view() const { return m_view; }
    QString errorText() const { return m_errorText; }
    KeyedListModelBase *rows() const { return m_rows; }
    QList<TaskAssignee> chosen() const { return m_selection.values(); }

signals:
    void changed();

private:
    void refresh();

    state::Container *m_container = nullptr;
    bool m_started = false;
    std::optional<QString> m_ownAddress;
    QString m_ownName;
    std::optional<QString> m_domain;
    QList<TaskAssignee> m_current;
    AssigneeSelection m_selection;
    View m_view = Loading;
    QString m_errorText;
    KeyedListModel<AssigneeCandidate> *m_rows = nullptr;
};

} // namespace sovra
