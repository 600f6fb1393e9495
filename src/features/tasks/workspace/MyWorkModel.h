// My work's view model (QML `MyWorkModel`): the tasks assigned to the user as one keyed list
// of entries (each shown bucket's title, the column header of the wide form above the first
// bucket's rows, and one entry per task), worked out again at every change of the tasks
// state with the present moment, and what the view shows instead while there is no list.
#pragma once

#include "features/tasks/state/MyWork.h"
#include "features/tasks/state/TasksModel.h"

#include "LObject.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// One entry of My work's list. `kind` is a `MyWorkModel::Entry`, `bucket` a
/// `MyWorkModel::Bucket`, `status` and `priority` are `TasksModel`'s.
class MyWorkEntry {
    Q_GADGET
    QML_VALUE_TYPE(myWorkEntry)
    Q_PROPERTY(int kind MEMBER kind)
    Q_PROPERTY(int bucket MEMBER bucket)
    /// The bucket's number of tasks (titles).
    Q_PROPERTY(int count MEMBER count)
    /// The first bucket shown (titles).
    Q_PROPERTY(bool first MEMBER first)
    Q_PROPERTY(sovra::TodoItem task MEMBER task)
    Q_PROPERTY(int status MEMBER status)
    Q_PROPERTY(int priority MEMBER priority)
    Q_PROPERTY(bool overdue MEMBER overdue)
    /// The task's board, and its group within it: "Board" or "Board · Group"; empty for a
    /// personal task.
    Q_PROPERTY(QString origin MEMBER origin)
    /// The task's group (a TaskGroup), or undefined: the origin dot's colour.
    Q_PROPERTY(QVariant group MEMBER group)
    /// The entry opens or closes its bucket's card (the card's rounded corners).
    Q_PROPERTY(bool cardTop MEMBER cardTop)
    Q_PROPERTY(bool cardBottom MEMBER cardBottom)
public:
    int kind = 0;
    int bucket = 0;
    int count = 0;
    bool first = false;
    TodoItem task;
    int status = 0;
    int priority = 0;
    bool overdue = false;
    QString origin;
    QVariant group;
    bool cardTop = false;
    bool cardBottom = false;

    bool operator==(const MyWorkEntry &) const = default;
};

class MyWorkModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The view's own width: the wide form (columns, a header row) from 720 pixels.
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY wideChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
    Q_PROPERTY(Shown shown READ shown NOTIFY shownChanged)
    /// The ApiError of a failed first load, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY shownChanged)
    Q_PROPERTY(sovra::KeyedListModelBase *entries READ entries CONSTANT)

public:
    enum Shown { Loading, Failed, Empty, List };
    Q_ENUM(Shown)
    enum Entry { Title, Columns, Task };
    Q_ENUM(Entry)
    enum Bucket { Overdue, Today, ThisWeek, Later, NoDate, Done };
    Q_ENUM(Bucket)

    static constexpr double wideFrom = 720;

    explicit MyWorkModel(QObject *parent = nullptr);
    MyWorkModel(state::Container *container, QObject *parent = nullptr);

    /// The entries for the buckets: the shown buckets (those with tasks) in display order,
    /// each a title and its tasks, with the column header after the first title when wide.
    static QList<MyWorkEntry> entriesOf(const MyWorkBuckets &buckets, const QList<TaskBoard> &boards, bool wide,
                                        const TasksClock &clock);
    /// What the view shows for the tasks state, with the present moment.
    static Shown shownOf(const TasksState &state, const MyWorkBuckets *buckets);
    /// A wide row's height at a text scale: 54 scaled, kept between 54 and 90.
    Q_INVOKABLE static double wideRowHeight(double textScale);
    Q_INVOKABLE static QString bucketLabel(sovra::MyWorkModel::Bucket bucket, sovra::LObject *texts);

    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width);
    bool wide() const { return m_viewWidth >= wideFrom; }
    Shown shown() const { return m_shown; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    KeyedListModel<MyWorkEntry> *entries() const { return m_entries; }

    /// Loads My work (a reload keeps the list; its failure shows nothing).
    Q_INVOKABLE QCoro::QmlTask load();

signals:
    void wideChanged();
    void shownChanged();

private:
    void update();

    state::Container *m_container = nullptr;
    KeyedListModel<MyWorkEntry> *m_entries = nullptr;
    double m_viewWidth = 0;
    Shown m_shown = Loading;
    std::optional<ApiError> m_error;
};

} // namespace sovra
