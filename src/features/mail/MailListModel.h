// The rows of a mail list as a list model: one row per message with its date text, the
// day label when the row starts a day, its selection mark and a draft's scheduled send.
//
// Every new list becomes row-level changes through KeyedListModel's diff, keyed by uid: a
// page appended is one insert, a flag patched one changed row, a swiped row one removal;
// nothing ever resets the model, so a view keeps its scroll position and delegates. The
// day label is a derived field, so a row that gains or loses one is a changed row. Rows
// that stay are compared field by field,
// only new or changed rows are labelled again, and a row's date text is formatted (ICU)
// when a view first shows it, so a page costs time in proportion to the page, not to the
// rows already shown.
#pragma once

#include "MessageRef.h"
#include "core/api/models/MailRecords.h"
#include "core/state/KeyedListModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <memory>
#include <optional>

namespace sovra {

class L;

/// One row of a mail list. Its properties are the model's roles.
class MailListRow {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    /// The message as the reader opens it, keyed by the list it was opened from.
    Q_PROPERTY(sovra::MessageRef ref READ ref CONSTANT)
    Q_PROPERTY(sovra::MessageSummary message MEMBER message CONSTANT)
    /// The short date (formatListDate).
    Q_PROPERTY(QString dateText MEMBER dateText CONSTANT)
    /// The day heading (formatGroupLabel) when the row starts a day, else "". Rows
    /// without a date never start one.
    Q_PROPERTY(QString dayLabel MEMBER dayLabel CONSTANT)
    /// The row's day label is the first of the list.
    Q_PROPERTY(bool firstDay MEMBER firstDay CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    /// The draft's ScheduledMessage, or null.
    Q_PROPERTY(QVariant scheduled READ scheduledValue CONSTANT)
public:
    // What the sweep over every row reads comes first.
    /// The local calendar day of the date (invalid without one): the group key.
    QDate day;
    bool selected = false;
    bool firstDay = false;
    /// dateText is made when a view first asks for it.
    bool dateTextMade = false;
    MessageSummary message;
    QString dayLabel;
    QString dateText;
    /// Few rows have one: shared, so that a row stays small.
    std::shared_ptr<const ScheduledMessage> scheduled;
    /// The key of the list the row is in (the model's).
    QString listKey;

    MailListRow() = default;
    explicit MailListRow(const MessageSummary &shown) : message(shown) {}

    qint64 uid() const { return message.uid(); }
    MessageRef ref() const { return MessageRef{uid(), message.folderId(), listKey}; }

private:
    QVariant scheduledValue() const;
};

/// Whether two rows show the same: every field that a row or its reader shows.
bool sameSummary(const MessageSummary &a, const MessageSummary &b);

class MailListModel : public KeyedListModelBase {
    Q_OBJECT
public:
    using ScheduledByDraft = QHash<qint64, ScheduledMessage>;

    explicit MailListModel(QObject *parent = nullptr);

    int count() const override { return int(m_rows.size()); }
    /// The row's MailListRow, or an empty value outside the list.
    QVariant get(int row) const override;
    /// The row of a uid given as text, or -1.
    int indexOf(const QString &key) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    /// The rows as they stand; their dateText may not be made yet (see row()).
    const QList<MailListRow> &rows() const { return m_rows; }
    /// One row with its date text made.
    const MailListRow &row(int index) const;

    /// The texts and the clock of the dates. When the language, the calendar day of `now`
    /// or the zone changed, every row's texts are made again (one change of all rows).
    void setDates(std::shared_ptr<const L> texts, const QDateTime &now,
                  const QTimeZone &zone = QTimeZone::systemTimeZone());
    /// Shows `items` (newest first). A uid that comes twice keeps one row.
    void setRows(const QList<MessageSummary> &items, const QSet<qint64> &selected,
                 const ScheduledByDraft &scheduled);
    /// The key of the list the rows are in, which their references carry.
    void setListKey(const QString &key);

private:
    struct Rows;

    MailListRow makeRow(const MessageSummary &message, const QSet<qint64> &selected,
                        const ScheduledByDraft &scheduled) const;
    /// Updates the row in place; true when anything it shows changed.
    bool refreshRow(MailListRow &row, const MessageSummary &message, const QSet<qint64> &selected,
                    const ScheduledByDraft &scheduled) const;
    /// Sets every row's day label; rows whose label changed are added to `changed`.
    void relabel(QList<int> &changed);
    /// Sets the row's day label after a row of day `previous`; true when it changed.
    /// `labelled`: whether an earlier row has a label (updated).
    bool labelRow(MailListRow &row, bool first, const QDate &previous, bool &labelled) const;
    QString dateTextOf(const MessageSummary &message) const;
    QDate dayOf(const MessageSummary &message) const;
    QString groupLabelOf(const MailListRow &row) const;

    // Date texts are made on a view's first read, so a long list costs no formatting
    // beyond the rows shown.
    mutable QList<MailListRow> m_rows;
    // The lists last shown, shared with their owner: the same lists again change nothing.
    QList<MessageSummary> m_lastItems;
    QSet<qint64> m_lastSelected;
    ScheduledByDraft m_lastScheduled;
    /// The uids of the rows, in their order and as a set.
    QList<qint64> m_keys;
    QSet<qint64> m_uids;
    QString m_listKey;
    std::shared_ptr<const L> m_texts;
    QDateTime m_now;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    /// Dates in local time then give their day without a zone lookup.
    bool m_systemZone = true;
};

} // namespace sovra
