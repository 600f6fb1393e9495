/*
 * Keeps a list of MailListRow records in step with a mailbox's messages, with as few change
 * notifications as it can. setRows hands the new messages to applyDiff with the Rows policy, which
 * builds rows for new uids through makeRow, updates kept rows through refreshRow and re-derives
 * day labels through labelRow. setDates and setListKey rewrite fields across every row and emit
 * one dataChanged over all of them. Date texts are formatted lazily in row(), which is why m_rows
 * is mutable. Day labels are rebuilt only where they were cleared. The same* helpers compare
 * shared Qt data by pointer before falling back to content.
 */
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
    // The size check is cheap and rejects most differing texts, and equal data pointers mean one
    // shared buffer, so the character comparison runs only when both tests leave it open.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // Two empty optionals count as the same; one set and one empty differ.
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

bool sameAddress(const MailAddress &a, const MailAddress &b)
{
    return sameText(a.email(), b.email()) && sameText(a.name(), b.name());
}

template<class T, class Same>
bool sameList(const QList<T> &a, const QList<T> &b, Same same)
{
    // Sizes are checked first, so std::equal never reads past the end of b; the predicate compares
    // element pairs in order.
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
    // Both null counts as the same, and exactly one null as a difference.
    if (!a || !b)
        return !a && !b;
    return a->id() == b->id() && a->status() == b->status() && a->sendAt() == b->sendAt()
           && a->lastError() == b->lastError() && a->draftMissing() == b->draftMissing();
}

} // namespace

QVariant MailListRow::scheduledValue() const
{
    // A row without a schedule yields an empty QVariant.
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
    // Texts come after the scalar fields, so a cheap mismatch returns before any string is
    // examined.
    if (!sameText(a.subject(), b.subject()) || !sameText(a.snippet(), b.snippet())
        || !sameText(a.folderId(), b.folderId()) || !sameText(a.folder(), b.folder()))
        return false;
    // from is optional: presence must match, and addresses are compared only when both messages
    // have one.
    if (a.from().has_value() != b.from().has_value() || (a.from() && !sameAddress(*a.from(), *b.from())))
        return false;
    return sameList(a.to(), b.to(), sameAddress) && sameList(a.attachments(), b.attachments(), sameAttachment);
}

MailListModel::MailListModel(QObject *parent) : KeyedListModelBase(MailListRow::staticMetaObject, parent) {}

const MailListRow &MailListModel::row(int index) const
{
    // Writing from a const method relies on m_rows being mutable. The first read formats the date
    // text, and later reads reuse it until setDates or refreshRow clears dateTextMade.
    MailListRow &r = m_rows[index];
    if (!r.dateTextMade) {
        r.dateText = dateTextOf(r.message);
        r.dateTextMade = true;
    }
    return r;
}

QVariant MailListModel::get(int index) const
{
    // Any index outside the list, negative ones included, gives an empty QVariant.
    return index >= 0 && index < count() ? QVariant::fromValue(row(index)) : QVariant();
}

int MailListModel::indexOf(const QString &key) const
{
    bool ok = false;
    const qint64 uid = key.toLongLong(&ok);
    // Keys are uids as decimal text. The set lookup rejects absent or unparsable keys without
    // scanning, and only a present uid such as "42" pays for the linear indexOf.
    return ok && m_uids.contains(uid) ? int(m_keys.indexOf(uid)) : -1;
}

QVariant MailListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const MailListRow &shown = row(index.row());
    // Both roles give the uid as text, the same form indexOf parses.
    if (role == KeyRole || role == Qt::DisplayRole)
        return QString::number(shown.uid());
    if (role == RecordRole)
        return QVariant::fromValue(shown);
    const int p = propertyOf(role);
    // Other roles map to a gadget property read from the row; a role with no property gives an
    // empty QVariant.
    return p < 0 ? QVariant() : m_record.property(p).readOnGadget(&shown);
}

QString MailListModel::dateTextOf(const MessageSummary &message) const
{
    // Until setDates supplies texts, every date text is empty.
    return m_texts ? formatListDate(message.date(), *m_texts, m_now, m_zone) : QString();
}

QDate MailListModel::dayOf(const MessageSummary &message) const
{
    const std::optional<QDateTime> &date = message.date();
    if (!date || !date->isValid())
        return {};
    // In the system zone a local-time date already carries its local calendar day, so the zone
    // conversion in calendarDay is skipped.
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
    // These comparisons need the old members, so they are computed before the assignments below
    // overwrite them.
    const bool sameLanguage = m_texts && texts && m_texts->localeName() == texts->localeName();
    const bool sameZone = zone == m_zone;
    // sameDay needs a valid earlier now and an unchanged zone. For example, 23:59 followed by
    // 00:01 the next day gives two calendar days, so every label is rebuilt.
    const bool sameDay = m_now.isValid() && sameZone && calendarDay(now, zone) == calendarDay(m_now, m_zone);
    m_texts = std::move(texts);
    m_now = now;
    m_zone = zone;
    m_systemZone = zone == QTimeZone::systemTimeZone();
    if ((sameLanguage && sameDay) || m_rows.isEmpty())
        return;
    for (MailListRow &row : m_rows) {
        // Only a zone change moves a row's calendar day; a language or day change keeps the day
        // but needs new texts.
        if (!sameZone)
            row.day = dayOf(row.message);
        row.dateTextMade = false;
        // The cleared label is regenerated by relabel below, and the date text is remade lazily on
        // the next read.
        row.dayLabel.clear();
    }
    // The individual changed indexes are not needed, because one dataChanged covers every row.
    QList<int> ignored;
    relabel(ignored);
    emit dataChanged(index(0), index(count() - 1));
}

void MailListModel::setListKey(const QString &key)
{
    if (key == m_listKey)
        return;
    m_listKey = key;
    // Each row's ref() carries listKey, so every stored row must take the new key.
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
    // The isEmpty test skips the hash lookup when nothing is selected.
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
        // Only a changed date moves the row's day or its texts; other changes keep them.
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
    // Selection is checked on its own because sameSummary does not cover it.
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
        // A new shared copy is made only when the schedule actually differs.
        row.scheduled = entry ? std::make_shared<const ScheduledMessage>(*entry) : nullptr;
        changed = true;
    }
    return changed;
}

bool MailListModel::labelRow(MailListRow &row, bool first, const QDate &previous, bool &labelled) const
{
    // A row starts a day when its day is valid and it is first or its predecessor's day differs.
    // Example: days A, A, B make rows 0 and 2 start a day; only row 0 gets firstDay.
    const bool starts = row.day.isValid() && (first || previous != row.day);
    const bool firstLabel = starts && !labelled;
    labelled = labelled || starts;
    if (!starts) {
        // A non-starting row reports a change only when it had a label or firstDay to clear.
        if (row.dayLabel.isEmpty() && !row.firstDay)
            return false;
        row.dayLabel.clear();
        row.firstDay = false;
        return true;
    }
    bool touched = false;
    // An existing label is kept; labels cleared by setDates or refreshRow are rebuilt here.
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
        // labelled carries across iterations, so only the earliest labelled row gets firstDay.
        if (labelRow(rows[i], i == 0, i > 0 ? rows[i - 1].day : QDate(), labelled))
            changed.append(i);
    }
}

/// How the list's rows are made from messages and kept up to date: a row's derived fields
/// are its day label and whether that label is the list's first.
struct MailListModel::Rows {
    // The references point at setRows' arguments and are valid only during that call.
    const MailListModel &model;
    const QSet<qint64> &selected;
    const ScheduledByDraft &scheduled;
    /// Whether a row before the one being derived has a day label.
    bool labelled = false;

    qint64 keyOf(const MessageSummary &message) const { return message.uid(); }
    MailListRow make(const MessageSummary &message) const { return model.makeRow(message, selected, scheduled); }
    void beginDerive(const MailListRow *rows, qsizetype at)
    {
        labelled = false;
        // Labelling resumes at index at, so labelled is recomputed from the rows before it,
        // stopping at the first label found.
        for (qsizetype i = 0; i < at && !labelled; ++i)
            labelled = !rows[i].dayLabel.isEmpty();
    }
    void deriveNew(MailListRow &row, const MailListRow *previous, bool first)
    {
        // The result is ignored because a new row is inserted and reported anyway.
        model.labelRow(row, first, previous ? previous->day : QDate(), labelled);
    }
    bool settle(MailListRow &row, const MessageSummary *message, const MailListRow *previous, bool first)
    {
        // Without a message, only the label is re-derived.
        const bool shows = message && model.refreshRow(row, *message, selected, scheduled);
        // labelRow is evaluated before the || so it runs for every row, keeping labelled advancing
        // in order even when refreshRow already reported a change.
        return model.labelRow(row, first, previous ? previous->day : QDate(), labelled) || shows;
    }
};

void MailListModel::setRows(const QList<MessageSummary> &items, const QSet<qint64> &selected,
                            const ScheduledByDraft &scheduled)
{
    // Most changes of a list's state leave its rows alone (a page being asked for, a
    // failure): the same lists as last time need no look at any row.
    if (items.isSharedWith(m_lastItems) && selected == m_lastSelected && scheduled.isSharedWith(m_lastScheduled))
        return;
    // The copies share data with the caller's lists, letting the next call detect identical input
    // with isSharedWith.
    m_lastItems = items;
    m_lastSelected = selected;
    m_lastScheduled = scheduled;
    Rows rows{*this, selected, scheduled};
    // applyDiff receives the rows, the ordered keys and the uid set, together with the Rows policy
    // that builds, refreshes and labels them.
    applyDiff(m_rows, m_keys, m_uids, items, rows);
}

} // namespace sovra
