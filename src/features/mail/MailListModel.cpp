#include "MailListModel.h"

#include "L.h"
#include "core/i18n/DateFormat.h"

#include <algorithm>

namespace sovra {

namespace {

bool sameAddress(const MailAddress &a, const MailAddress &b)
{
    return a.email() == b.email() && a.name() == b.name();
}

bool sameAddresses(const QList<MailAddress> &a, const QList<MailAddress> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameAddress);
}

bool sameAttachment(const Attachment &a, const Attachment &b)
{
    return a.id() == b.id() && a.name() == b.name() && a.kind() == b.kind() && a.mime() == b.mime()
           && a.size() == b.size() && a.contentId() == b.contentId();
}

bool sameScheduled(const std::optional<ScheduledMessage> &a, const ScheduledMessage *b)
{
    if (!a || !b)
        return !a && !b;
    return a->id() == b->id() && a->status() == b->status() && a->sendAt() == b->sendAt()
           && a->lastError() == b->lastError() && a->draftMissing() == b->draftMissing();
}

QDate dayOf(const MessageSummary &message, const QTimeZone &zone)
{
    const std::optional<QDateTime> &date = message.date();
    return date && date->isValid() ? calendarDay(*date, zone) : QDate();
}

} // namespace

QVariant MailListRow::scheduledValue() const
{
    return scheduled ? QVariant::fromValue(*scheduled) : QVariant();
}

bool sameSummary(const MessageSummary &a, const MessageSummary &b)
{
    // Flags first: they are what a poll patches.
    if (a.uid() != b.uid() || a.isUnread() != b.isUnread() || a.isStarred() != b.isStarred()
        || a.isAnswered() != b.isAnswered() || a.isDraft() != b.isDraft()
        || a.hasAttachments() != b.hasAttachments() || a.attachmentCount() != b.attachmentCount()
        || a.threadCount() != b.threadCount() || a.size() != b.size())
        return false;
    if (a.date() != b.date() || a.folderId() != b.folderId() || a.folder() != b.folder()
        || a.subject() != b.subject() || a.snippet() != b.snippet())
        return false;
    if (a.from().has_value() != b.from().has_value() || (a.from() && !sameAddress(*a.from(), *b.from())))
        return false;
    return sameAddresses(a.to(), b.to())
           && std::equal(a.attachments().begin(), a.attachments().end(), b.attachments().begin(),
                         b.attachments().end(), sameAttachment);
}

MailListModel::MailListModel(QObject *parent) : KeyedListModelBase(MailListRow::staticMetaObject, parent) {}

QVariant MailListModel::get(int row) const
{
    return row >= 0 && row < count() ? QVariant::fromValue(m_rows[row]) : QVariant();
}

int MailListModel::indexOf(const QString &key) const
{
    bool ok = false;
    const qint64 uid = key.toLongLong(&ok);
    if (!ok || !m_uids.contains(uid))
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_rows[i].uid() == uid)
            return i;
    }
    return -1;
}

QVariant MailListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const MailListRow &row = m_rows[index.row()];
    if (role == KeyRole || role == Qt::DisplayRole)
        return QString::number(row.uid());
    if (role == RecordRole)
        return QVariant::fromValue(row);
    const int p = propertyOf(role);
    return p < 0 ? QVariant() : m_record.property(p).readOnGadget(&row);
}

QString MailListModel::dateTextOf(const MessageSummary &message) const
{
    return m_texts ? formatListDate(message.date(), *m_texts, m_now, m_zone) : QString();
}

QString MailListModel::groupLabelOf(const MailListRow &row) const
{
    return m_texts ? formatGroupLabel(row.message.date(), *m_texts, m_now, m_zone) : QString();
}

void MailListModel::setDates(std::shared_ptr<const L> texts, const QDateTime &now, const QTimeZone &zone)
{
    const bool sameLanguage = m_texts && texts && m_texts->localeName() == texts->localeName();
    const bool sameZone = zone == m_zone;
    const bool sameDay = m_now.isValid() && sameZone && calendarDay(now, zone) == calendarDay(m_now, m_zone);
    m_texts = std::move(texts);
    m_now = now;
    m_zone = zone;
    if ((sameLanguage && sameDay) || m_rows.isEmpty())
        return;
    for (MailListRow &row : m_rows) {
        if (!sameZone)
            row.day = dayOf(row.message, m_zone);
        row.dateText = dateTextOf(row.message);
        row.dayLabel.clear();
    }
    QList<int> ignored;
    relabel(ignored);
    emit dataChanged(index(0), index(count() - 1));
}

MailListRow MailListModel::makeRow(const MessageSummary &message, const QSet<qint64> &selected,
                                   const ScheduledByDraft &scheduled) const
{
    MailListRow row;
    row.message = message;
    row.day = dayOf(message, m_zone);
    row.dateText = dateTextOf(message);
    row.selected = selected.contains(message.uid());
    const auto entry = scheduled.constFind(message.uid());
    if (entry != scheduled.cend())
        row.scheduled = *entry;
    return row;
}

bool MailListModel::refreshRow(MailListRow &row, const MessageSummary &message, const QSet<qint64> &selected,
                               const ScheduledByDraft &scheduled) const
{
    bool changed = false;
    if (!sameSummary(row.message, message)) {
        const bool redated = row.message.date() != message.date();
        row.message = message;
        if (redated) {
            row.day = dayOf(message, m_zone);
            row.dateText = dateTextOf(message);
            row.dayLabel.clear(); // made again by relabel
        }
        changed = true;
    }
    const bool isSelected = !selected.isEmpty() && selected.contains(message.uid());
    if (row.selected != isSelected) {
        row.selected = isSelected;
        changed = true;
    }
    const ScheduledMessage *entry = nullptr;
    if (!scheduled.isEmpty()) {
        const auto it = scheduled.constFind(message.uid());
        if (it != scheduled.cend())
            entry = &*it;
    }
    if (!sameScheduled(row.scheduled, entry)) {
        row.scheduled = entry ? std::optional<ScheduledMessage>(*entry) : std::nullopt;
        changed = true;
    }
    return changed;
}

void MailListModel::relabel(QList<int> &changed)
{
    bool labelled = false;
    for (int i = 0; i < count(); ++i) {
        MailListRow &row = m_rows[i];
        const bool starts = row.day.isValid() && (i == 0 || m_rows[i - 1].day != row.day);
        const bool first = starts && !labelled;
        labelled = labelled || starts;
        if (!starts) {
            if (!row.dayLabel.isEmpty() || row.firstDay) {
                row.dayLabel.clear();
                row.firstDay = false;
                changed.append(i);
            }
            continue;
        }
        bool touched = false;
        if (row.dayLabel.isEmpty()) {
            row.dayLabel = groupLabelOf(row);
            touched = true;
        }
        if (row.firstDay != first) {
            row.firstDay = first;
            touched = true;
        }
        if (touched)
            changed.append(i);
    }
}

void MailListModel::labelRun(QList<MailListRow> &run, qsizetype at) const
{
    bool labelled = false;
    for (qsizetype i = 0; i < at && !labelled; ++i)
        labelled = !m_rows[i].dayLabel.isEmpty();
    QDate previous = at > 0 ? m_rows[at - 1].day : QDate();
    for (MailListRow &row : run) {
        const bool starts = row.day.isValid() && row.day != previous;
        row.firstDay = starts && !labelled;
        row.dayLabel = starts ? groupLabelOf(row) : QString();
        labelled = labelled || starts;
        previous = row.day;
    }
}

void MailListModel::emitChanged(QList<int> changed)
{
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (qsizetype i = 0; i < changed.size();) {
        qsizetype end = i + 1;
        while (end < changed.size() && changed[end] == changed[end - 1] + 1)
            ++end;
        emit dataChanged(index(changed[i]), index(changed[end - 1]));
        i = end;
    }
}

void MailListModel::setRows(const QList<MessageSummary> &items, const QSet<qint64> &selected,
                            const ScheduledByDraft &scheduled)
{
    const int before = count();
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = items.size();

    // The rows that keep their place at either end need no more than a comparison.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_rows[head].uid() == items[head].uid())
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && m_rows[oldCount - 1 - tail].uid() == items[newCount - 1 - tail].uid())
        ++tail;

    // Between them: the shown rows and the wanted ones, each uid once.
    QSet<qint64> shownBetween;
    for (qsizetype i = head; i < oldCount - tail; ++i)
        shownBetween.insert(m_rows[i].uid());
    QList<const MessageSummary *> wanted;
    QSet<qint64> wantedSet;
    for (qsizetype i = head; i < newCount - tail; ++i) {
        const qint64 uid = items[i].uid();
        if (wantedSet.contains(uid) || (m_uids.contains(uid) && !shownBetween.contains(uid)))
            continue; // a repeat, here or of a row kept at either end
        wantedSet.insert(uid);
        wanted.append(&items[i]);
    }

    // Removals, last run first.
    for (qsizetype last = oldCount - tail - 1; last >= head;) {
        if (wantedSet.contains(m_rows[last].uid())) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > head && !wantedSet.contains(m_rows[first - 1].uid()))
            --first;
        beginRemoveRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i)
            m_uids.remove(m_rows[i].uid());
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // Moves and inserts, in the wanted order.
    QList<int> changed;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const qsizetype at = head + i;
        const qint64 uid = wanted[i]->uid();
        const qsizetype betweenEnd = m_rows.size() - tail;
        if (at < betweenEnd && m_rows[at].uid() == uid)
            continue;
        if (shownBetween.contains(uid)) {
            qsizetype from = at + 1;
            while (from < betweenEnd && m_rows[from].uid() != uid)
                ++from;
            beginMoveRows({}, int(from), int(from), {}, int(at));
            m_rows.move(from, at);
            endMoveRows();
            continue;
        }
        qsizetype end = i + 1; // a run of new rows goes in with one insert
        while (end < wanted.size() && !shownBetween.contains(wanted[end]->uid()))
            ++end;
        QList<MailListRow> run;
        run.reserve(end - i);
        for (qsizetype k = i; k < end; ++k) {
            run.append(makeRow(*wanted[k], selected, scheduled));
            m_uids.insert(wanted[k]->uid());
        }
        // New rows arrive with their labels, so that a view never sees them without.
        labelRun(run, at);
        beginInsertRows({}, int(at), int(at + run.size() - 1));
        if (at == m_rows.size()) {
            m_rows.append(std::move(run));
        } else {
            QList<MailListRow> rest = m_rows.mid(at);
            m_rows.resize(at);
            m_rows.append(std::move(run));
            m_rows.append(std::move(rest));
        }
        endInsertRows();
        i = end - 1;
    }

    // What the kept rows show: flags, selection, a draft's schedule.
    const qsizetype rowCount = m_rows.size();
    for (qsizetype i = 0; i < rowCount; ++i) {
        const MessageSummary &next = i < head                 ? items[i]
                                     : i >= rowCount - tail ? items[newCount - (rowCount - i)]
                                                            : *wanted[i - head];
        if (refreshRow(m_rows[i], next, selected, scheduled))
            changed.append(int(i));
    }
    relabel(changed);
    emitChanged(std::move(changed));
    if (count() != before)
        emit countChanged();
}

} // namespace sovra
