/*
 * Formats what the task views show: dates relative to a tasks clock, labels and colours for
 * statuses and priorities, colour texts, assignee stack layout and status tallies. The free
 * functions take their clock, texts and palette as arguments and keep no state. The QML statics of
 * TaskTextsModel wrap them: they read the clock through appClock, build the palette with
 * AppColors::of(dark), and give "" when no texts object is passed. The model itself holds only the
 * zone id, which it refreshes on each change of tasksClockProvider so that bindings passing that
 * zone run again.
 */
#include "TaskVocabulary.h"

#include "core/i18n/DateFormat.h"
#include "core/state/Container.h"

#include <algorithm>

namespace sovra {

namespace {

// Uses the application container's clock when a container exists, else the system clock, so the
// static QML helpers still format before or without a container.
TasksClock appClock()
{
    if (state::Container *app = state::Container::app())
        return app->read(tasksClockProvider);
    return TasksClock::system();
}

QTimeZone zoneOf(const TasksClock &clock)
{
    return clock.zoneNow();
}

// Undefined, null and unparsable variants all come back as no date, so callers handle them the
// same way.
std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QDateTime date = value.toDateTime();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

QString formatTaskDate(const QDateTime &date, const L &l, const TasksClock &clock)
{
    if (!date.isValid())
        return {};
    // Both now and the date are moved into the clock's zone before their calendar days are taken,
    // so "today" is the day in that zone, not in the machine's zone.
    const QTimeZone zone = zoneOf(clock);
    const QDate today = clock.now().toTimeZone(zone).date();
    const QDateTime local = date.toTimeZone(zone);
    const QDate day = local.date();
    // For example, with now at 23:30 on 4 March and the date at 00:10 on 5 March in the same zone,
    // the result is "tomorrow" although only 40 minutes lie between them.
    if (day == today)
        return l.taskUiToday();
    if (day == today.addDays(1))
        return l.taskUiTomorrow();
    if (day == today.addDays(-1))
        return l.taskUiYesterday();
    // Only the year is compared, so a December date seen in January shows its year.
    const QString skeleton = day.year() == today.year() ? QStringLiteral("MMMd") : QStringLiteral("yMMMd");
    return formatDateSkeleton(local, skeleton, l.localeName(), zone);
}

QString formatTaskAgo(const std::optional<QDateTime> &time, const L &l, const TasksClock &clock)
{
    if (!time || !time->isValid())
        return {};
    // Whole units, rounded towards zero; a time ahead of now is "just now".
    const qint64 ms = time->msecsTo(clock.now());
    // msecsTo is positive for past times; any future time gives a negative count, which falls
    // under the first branch.
    const qint64 minutes = ms / 60'000;
    if (minutes < 1)
        return l.taskUiJustNow();
    if (minutes <= 59)
        return l.taskUiMinutesAgo(minutes);
    // Integer division truncates at each step: 119 minutes gives 1 hour, and 47 hours gives 1 day.
    const qint64 hours = ms / 3'600'000;
    if (hours <= 23)
        return l.secHoursAgo(hours);
    const qint64 days = ms / 86'400'000;
    if (days <= 6)
        return l.secDaysAgo(days);
    // From seven whole days on (168 hours or more), the calendar date shows instead of a count.
    return formatTaskDate(*time, l, clock);
}

QString taskStatusLabel(const L &l, TaskStatus status)
{
    // The four cases cover every TaskStatus; the return after the switch is reached only for a
    // value outside the enum.
    switch (status) {
    case TaskStatus::todo: return l.taskUiStatusTodo();
    case TaskStatus::doing: return l.taskUiStatusDoing();
    case TaskStatus::stuck: return l.taskUiStatusStuck();
    case TaskStatus::done: return l.taskUiStatusDone();
    }
    return {};
}

QString taskPriorityLabel(const L &l, std::optional<TaskPriority> priority)
{
    // The em dash is a literal and does not go through the texts.
    if (!priority)
        return QStringLiteral("\u2014");
    switch (*priority) {
    case TaskPriority::low: return l.taskUiPriorityLow();
    case TaskPriority::medium: return l.taskUiPriorityMedium();
    case TaskPriority::high: return l.taskUiPriorityHigh();
    case TaskPriority::urgent: return l.taskUiPriorityUrgent();
    }
    return {};
}

QColor taskStatusColor(const AppColors &colors, TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return colors.textMuted;
    case TaskStatus::doing: return colors.warning;
    case TaskStatus::stuck: return colors.danger;
    case TaskStatus::done: return colors.success;
    }
    return colors.textMuted;
}

QColor taskStatusTextColor(const AppColors &colors, TaskStatus status)
{
    return status == TaskStatus::todo ? colors.textSecondary : taskStatusColor(colors, status);
}

QColor taskPriorityColor(const AppColors &colors, std::optional<TaskPriority> priority)
{
    if (!priority)
        return colors.textMuted;
    switch (*priority) {
    case TaskPriority::low: return colors.textMuted;
    case TaskPriority::medium: return colors.textSecondary;
    case TaskPriority::high: return colors.warning;
    case TaskPriority::urgent: return colors.danger;
    }
    return colors.textMuted;
}

std::optional<QColor> taskHexColor(const std::optional<QString> &text)
{
    // The text is trimmed first and only the first '#' is removed, so "  #a1b2c3 " reads but
    // "##a1b2c3" is left with seven characters and fails.
    QString digits = text.value_or(QString()).trimmed();
    const qsizetype hash = digits.indexOf(u'#');
    if (hash >= 0)
        digits.remove(hash, 1);
    // Three-digit shorthand such as "fff" fails here.
    if (digits.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    // toUInt accepts a sign and surrounding blanks; only six plain digits are a colour.
    if (!ok || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        }))
        return std::nullopt;
    // For example, "1E90FF" gives v = 0x1E90FF and splits into red 0x1E = 30, green 0x90 = 144 and
    // blue 0xFF = 255, always with alpha 255.
    return QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255);
}

QColor taskGroupColor(const std::optional<TaskGroup> &group, const AppColors &colors)
{
    if (!group)
        return colors.textMuted;
    return taskHexColor(group->color()).value_or(colors.textMuted);
}

// Copies the doubles into a QVariantList so that QML receives an array of numbers.
QVariantList AssigneeStackGeometry::qmlOffsets() const
{
    QVariantList out;
    for (const double x : offsets)
        out << x;
    return out;
}

AssigneeStackGeometry assigneeStackGeometry(int count, double size, int max)
{
    AssigneeStackGeometry g;
    // A count of zero or less returns the default geometry: no offsets, no bubble, and zero width
    // and height, whatever max is.
    if (count <= 0)
        return g;
    // A negative max shows no avatars, and a max above count shows all of them.
    const int shown = std::clamp(max, 0, count);
    // For example, count 5, size 24 and max 3 give a step of 16.8, offsets 0, 16.8 and 33.6, extra
    // 2, and a width of 57.6. The bubble is then 20.64 across at x 52.4 and y 1.68, which widens
    // the stack to 73.04.
    const double step = 0.7 * size;
    for (int i = 0; i < shown; ++i)
        g.offsets << i * step;
    g.extra = count - shown;
    g.height = size;
    // With max 0 and assignees present, nothing is shown; the width then comes from the bubble
    // alone, which sits at x 2.
    g.width = shown > 0 ? (shown - 1) * step + size : 0;
    if (g.extra > 0) {
        g.bubbleSize = 0.86 * size;
        g.bubbleX = shown * step + 2;
        g.bubbleY = (size - g.bubbleSize) / 2;
        g.width = std::max(g.width, g.bubbleX + g.bubbleSize);
    }
    return g;
}

QString assigneesText(const QList<TaskAssignee> &assignees)
{
    QStringList names;
    for (const TaskAssignee &a : assignees)
        names << (a.name().isEmpty() ? a.email() : a.name());
    return names.join(QStringLiteral(", "));
}

std::array<int, 4> taskStatusCounts(const QList<TodoItem> &tasks)
{
    std::array<int, 4> counts{};
    // The slot is the status's underlying value, so the slot order follows the order of
    // TaskStatus's values.
    for (const TodoItem &t : tasks)
        ++counts[size_t(taskStatusOf(t))];
    return counts;
}

QString taskStatusCountsText(const std::array<int, 4> &counts, const L &l)
{
    QStringList parts;
    // Statuses with a zero count are skipped, so all zeros give "".
    for (const TaskStatus s : allTaskStatuses) {
        if (counts[size_t(s)] > 0)
            parts << taskStatusLabel(l, s) + QStringLiteral(": ") + QString::number(counts[size_t(s)]);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

// ---- QML ----------------------------------------------------------------------------------

TaskTextsModel::TaskTextsModel(QObject *parent) : TaskTextsModel(state::Container::app(), parent) {}

TaskTextsModel::TaskTextsModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    // updateZone runs once right after follow, so zone holds a value from construction on and not
    // only after the first clock change.
    follow(tasksClockProvider, [this] { updateZone(); });
    updateZone();
}

void TaskTextsModel::updateZone()
{
    // A model without a container falls back to the system clock, the same one appClock uses.
    const TasksClock clock = attached() ? read(tasksClockProvider) : TasksClock::system();
    const QString zone = QString::fromLatin1(clock.zoneNow().id());
    // The signal goes out only when the id changes, so a clock update that keeps the zone does not
    // redraw any date.
    if (zone == m_zone)
        return;
    m_zone = zone;
    emit zoneChanged();
}

QString TaskTextsModel::date(const QVariant &date, LObject *texts, const QString &)
{
    const auto d = dateOf(date);
    // The result is "" both when there are no texts and when the date does not read.
    return texts && d ? formatTaskDate(*d, texts->l(), appClock()) : QString();
}

QString TaskTextsModel::ago(const QVariant &time, LObject *texts, const QString &)
{
    return texts ? formatTaskAgo(dateOf(time), texts->l(), appClock()) : QString();
}

QString TaskTextsModel::statusLabel(TasksModel::Status status, LObject *texts)
{
    return texts ? taskStatusLabel(texts->l(), TasksModel::toStatus(status)) : QString();
}

QString TaskTextsModel::priorityLabel(TasksModel::Priority priority, LObject *texts)
{
    return texts ? taskPriorityLabel(texts->l(), TasksModel::toPriority(priority)) : QString();
}

QColor TaskTextsModel::statusColor(TasksModel::Status status, bool dark)
{
    return taskStatusColor(AppColors::of(dark), TasksModel::toStatus(status));
}

QColor TaskTextsModel::statusTextColor(TasksModel::Status status, bool dark)
{
    return taskStatusTextColor(AppColors::of(dark), TasksModel::toStatus(status));
}

QColor TaskTextsModel::priorityColor(TasksModel::Priority priority, bool dark)
{
    return taskPriorityColor(AppColors::of(dark), TasksModel::toPriority(priority));
}

QVariant TaskTextsModel::hexColor(const QVariant &text)
{
    // Undefined or null becomes no text, which yields no colour, and an empty QVariant arrives in
    // QML as undefined.
    const auto c = taskHexColor(text.isValid() && !text.isNull() ? std::optional(text.toString()) : std::nullopt);
    return c ? QVariant::fromValue(*c) : QVariant();
}

QColor TaskTextsModel::groupColor(const QVariant &group, bool dark)
{
    // The variant must hold a TaskGroup itself; anything else, even if convertible, counts as no
    // group and gives the muted colour.
    const std::optional<TaskGroup> g = group.canConvert<TaskGroup>() && group.metaType() == QMetaType::fromType<TaskGroup>()
                                           ? std::optional(group.value<TaskGroup>())
                                           : std::nullopt;
    return taskGroupColor(g, AppColors::of(dark));
}

AssigneeStackGeometry TaskTextsModel::stack(int count, double size, int max)
{
    return assigneeStackGeometry(count, size, max);
}

QString TaskTextsModel::assigneesText(const QVariantList &assignees)
{
    QList<TaskAssignee> list;
    for (const QVariant &v : assignees) {
        // Entries of any other type are dropped without notice.
        if (v.metaType() == QMetaType::fromType<TaskAssignee>())
            list << v.value<TaskAssignee>();
    }
    return sovra::assigneesText(list);
}

QVariantList TaskTextsModel::statusCounts(const QVariantList &tasks)
{
    QList<TodoItem> list;
    for (const QVariant &v : tasks) {
        if (v.metaType() == QMetaType::fromType<TodoItem>())
            list << v.value<TodoItem>();
    }
    const auto counts = taskStatusCounts(list);
    // The array goes back to QML as four ints in slot order, which is the form statusCountsText
    // expects.
    return {counts[0], counts[1], counts[2], counts[3]};
}

QString TaskTextsModel::statusCountsText(const QVariantList &counts, LObject *texts)
{
    // A list of any other length gives "".
    if (!texts || counts.size() != 4)
        return {};
    // Entries that are not numbers convert to 0, so their status is left out of the text.
    return taskStatusCountsText({counts[0].toInt(), counts[1].toInt(), counts[2].toInt(), counts[3].toInt()},
                                texts->l());
}

} // namespace sovra
