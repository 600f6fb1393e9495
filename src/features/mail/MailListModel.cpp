#include "MailListModel.h"

#include "L.h"
#include "core/i18n/DateFormat.h"

#include <algorithm>

namespace sovra {

namespace {

// A row that stays in the list is usually a copy of the one shown, whose texts and lists
// share their data with it: comparing where the data lies settles those at once, and
// only rows parsed anew are compared character by character.
bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

bool sameAddress(const MailAddress &a, const MailAddress &b)
{
    return sameText(a.email(), b.email()) && sameText(a.name(), b.name());
}

template<class T, class Same>
bool sameList(const QList<T> &a, const QList<T> &b, Same same)
{
    return a.size() == b.size()
           && (a.constData() == b.constData() || std::equal(a.begin(), a.end(), b.begin(), same));
}

bool sameAttachment(const Attachment &a, const Attachment &b)
{
    return sameText(a.id(), b.id()) && sameText(a.name(), b.name()) && sameText(a.kind(), b.kind())
           && sameText(a.mime(), b.mime()) && a.size() == b.size() && sameText(a.contentId(), b.contentId());
}

bool sameScheduled(const std::shared_ptr<const ScheduledMessage> &a, const ScheduledMessage *b)
{
    if (!a || !b)
        return !a && !b;
    return a->id() == b->id() && a->status() == b->status() && a->sendAt() == b->sendAt()
           && a->lastError() == b->lastError() && a->draftMissing() == b->draftMissing();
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
        || a.threadCount() != b.threadCount() || a.size() != b.size() || a.date() != b.date())
        return false;
    if (!sameText(a.subject(), b.subject()) || !sameText(a.snippet(), b.snippet())
        || !sameText(a.folderId(), b.folderId()) || !sameText(a.folder(), b.folder()))
        return false;
    if (a.from().has_value() != b.from().has_value() || (a.from() && !sameAddress(*a.from(), *b.from())))
        return false;
    return sameList(a.to(), b.to(), sameAddress) && sameList(a.attachments(), b.attachments(), sameAttachment);
}

MailListModel::MailListModel(QObject *parent) : KeyedListModelBase(MailListRow::staticMetaObject, parent) {}

const MailListRow &MailListModel::row(int index) const
{
    MailListRow &r = m_rows[index];
    if (!r.dateTextMade) {
        r.dateText = dateTextOf(r.message);
        r.dateTextMade = true;
    }
    return r;
}

QVariant MailListModel::get(int index) const
{
    return index >= 0 && index < count() ? QVariant::fromValue(row(index)) : QVariant();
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
    const MailListRow &shown = row(index.row());
    if (role == KeyRole || role == Qt::DisplayRole)
        return QString::number(shown.uid());
    if (role == RecordRole)
        return QVariant::fromValue(shown);
    const int p = propertyOf(role);
    return p < 0 ? QVariant() : m_record.property(p).readOnGadget(&shown);
}

QString MailListModel::dateTextOf(const MessageSummary &message) const
{
    return m_texts ? formatListDate(message.date(), *m_texts, m_now, m_zone) : QString();
}

QDate MailListModel::dayOf(const MessageSummary &message) const
{
    const std::optional<QDateTime> &date = message.date();
    if (!date || !date->isValid())
        return {};
    if (m_systemZone && date->timeSpec() == Qt::LocalTime)
        return date->date();
    return calendarDay(*date, m_zone);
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
    m_systemZone = zone == QTimeZone::systemTimeZone();
    if ((sameLanguage && sameDay) || m_rows.isEmpty())
        return;
    for (MailListRow &row : m_rows) {
        if (!sameZone)
            row.day = dayOf(row.message);
        row.dateTextMade = false;
        row.dayLabel.clear();
    }
    QList<int> ignored;
    relabel(ignored);
    emit dataChanged(index(0), index(count() - 1));
}

void MailListModel::setListKey(const QString &key)
{
    if (key == m_listKey)
        return;
    m_listKey = key;
    for (MailListRow &row : m_rows)
        row.listKey = key;
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1));
}

MailListRow MailListModel::makeRow(const MessageSummary &message, const QSet<qint64> &selected,
                                   const ScheduledByDraft &scheduled) const
{
    MailListRow row(message);
    row.listKey = m_listKey;
    row.day = dayOf(message);
    row.selected = !selected.isEmpty() && selected.contains(message.uid());
    if (!scheduled.isEmpty()) {
        const auto entry = scheduled.constFind(message.uid());
        if (entry != scheduled.cend())
            row.scheduled = std::make_shared<const ScheduledMessage>(*entry);
    }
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
            row.day = dayOf(message);
            row.dateTextMade = false;
            row.dateText.clear();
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
        row.scheduled = entry ? std::make_shared<const ScheduledMessage>(*entry) : nullptr;
        changed = true;
    }
    return changed;
}

bool MailListModel::labelRow(MailListRow &row, bool first, const QDate &previous, bool &labelled) const
{
    const bool starts = row.day.isValid() && (first || previous != row.day);
    const bool firstLabel = starts && !labelled;
    labelled = labelled || starts;
    if (!starts) {
        if (row.dayLabel.isEmpty() && !row.firstDay)
            return false;
        row.dayLabel.clear();
        row.firstDay = false;
        return true;
    }
    bool touched = false;
    if (row.dayLabel.isEmpty()) {
        row.dayLabel = groupLabelOf(row);
        touched = true;
    }
    if (row.firstDay != firstLabel) {
        row.firstDay = firstLabel;
        touched = true;
    }
    return touched;
}

void MailListModel::relabel(QList<int> &changed)
{
    bool labelled = false;
    MailListRow *rows = m_rows.data();
    for (int i = 0; i < count(); ++i) {
        if (labelRow(rows[i], i == 0, i > 0 ? rows[i - 1].day : QDate(), labelled))
            changed.append(i);
    }
}

void MailListModel::labelRun(QList<MailListRow> &run, qsizetype at) const
{
    const MailListRow *shown = std::as_const(m_rows).constData();
    bool labelled = false;
    for (qsizetype i = 0; i < at && !labelled; ++i)
        labelled = !shown[i].dayLabel.isEmpty();
    QDate previous = at > 0 ? shown[at - 1].day : QDate();
    for (qsizetype i = 0; i < run.size(); ++i) {
        labelRow(run[i], at + i == 0, previous, labelled);
        previous = run[i].day;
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

void MailListModel::fill(const QList<MessageSummary> &items, const QSet<qint64> &selected,
                         const ScheduledByDraft &scheduled)
{
    // A list's first rows: no row to compare or move, so they are made in place, each uid
    // once, and labelled in one pass.
    QList<const MessageSummary *> unique;
    unique.reserve(items.size());
    m_uids.reserve(items.size());
    for (const MessageSummary &item : items) {
        const qsizetype known = m_uids.size();
        m_uids.insert(item.uid());
        if (m_uids.size() != known)
            unique.append(&item);
    }
    if (unique.isEmpty())
        return;
    beginInsertRows({}, 0, int(unique.size() - 1));
    m_rows.reserve(unique.size());
    for (const MessageSummary *item : std::as_const(unique))
        m_rows.append(makeRow(*item, selected, scheduled));
    bool labelled = false;
    MailListRow *rows = m_rows.data();
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        labelRow(rows[i], i == 0, i > 0 ? rows[i - 1].day : QDate(), labelled);
    endInsertRows();
    emit countChanged();
}

void MailListModel::setRows(const QList<MessageSummary> &items, const QSet<qint64> &selected,
                            const ScheduledByDraft &scheduled)
{
    // Most changes of a list's state leave its rows alone (a page being asked for, a
    // failure): the same lists as last time need no look at any row.
    if (items.isSharedWith(m_lastItems) && selected == m_lastSelected && scheduled.isSharedWith(m_lastScheduled))
        return;
    m_lastItems = items;
    m_lastSelected = selected;
    m_lastScheduled = scheduled;

    if (m_rows.isEmpty()) {
        fill(items, selected, scheduled);
        return;
    }

    const int before = count();
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = items.size();

    // The rows that keep their place at either end need no more than a comparison.
    const MailListRow *shown = std::as_const(m_rows).constData();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && shown[head].uid() == items[head].uid())
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && shown[oldCount - 1 - tail].uid() == items[newCount - 1 - tail].uid())
        ++tail;

    // Between them: the shown rows and the wanted ones, each uid once.
    QSet<qint64> shownBetween;
    shownBetween.reserve(oldCount - tail - head);
    for (qsizetype i = head; i < oldCount - tail; ++i)
        shownBetween.insert(shown[i].uid());
    QList<const MessageSummary *> wanted;
    wanted.reserve(newCount - tail - head);
    QSet<qint64> wantedSet;
    wantedSet.reserve(newCount - tail - head);
    m_uids.reserve(m_uids.size() + newCount - tail - head);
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

    // Moves and inserts, in the wanted order. Rows made here show their message as it is:
    // the sweep below needs to compare only the rows that were there before.
    QList<int> changed;
    QList<bool> made;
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
            if (!made.isEmpty())
                made.move(from, at);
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
        if (made.isEmpty())
            made.resize(m_rows.size(), false);
        made.insert(at, run.size(), true);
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

    // One sweep over every row: what it shows (flags, selection, a draft's schedule) and
    // its day label.
    const qsizetype rowCount = m_rows.size();
    MailListRow *rows = m_rows.data();
    bool labelled = false;
    for (qsizetype i = 0; i < rowCount; ++i) {
        bool touched = false;
        if (made.isEmpty() || !made[i]) {
            const MessageSummary &next = i < head                 ? items[i]
                                         : i >= rowCount - tail ? items[newCount - (rowCount - i)]
                                                                : *wanted[i - head];
            touched = refreshRow(rows[i], next, selected, scheduled);
        }
        touched = labelRow(rows[i], i == 0, i > 0 ? rows[i - 1].day : QDate(), labelled) || touched;
        if (touched)
            changed.append(int(i));
    }
    emitChanged(std::move(changed));
    if (count() != before)
        emit countChanged();
}

} // namespace sovra
