// A list model fed by successive immutable lists of records, each row known by a key
// (a uid, an address). Every new list becomes the fewest row removals, moves, inserts
// and changes that turn the shown list into it, so views keep their scroll position,
// selection and delegates across a page appended or a flag changed.
//
// Roles are the record's properties (a Q_GADGET), by their names, plus "key" and
// "record" (the whole record).
//
// Rows may carry derived fields: fields worked out from the rows before them (the heading
// of the first row of a day) rather than given by the record. A derive hook fills them in
// list order before rows are compared, so a row whose derived fields change is one changed
// row, and a new row arrives with them already set.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <concepts>
#include <functional>

namespace sovra {

class KeyedListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int RecordRole = Qt::UserRole + 1;
    static constexpr int FirstPropertyRole = Qt::UserRole + 2;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QHash<int, QByteArray> roleNames() const override { return m_roles; }
    virtual int count() const = 0;
    /// The row's record, or an empty value outside the list.
    Q_INVOKABLE virtual QVariant get(int row) const = 0;
    /// The row of a key, or -1.
    Q_INVOKABLE virtual int indexOf(const QString &key) const = 0;

signals:
    void countChanged();

protected:
    KeyedListModelBase(const QMetaObject &record, QObject *parent);
    /// The index of a property role, or -1 for another role.
    int propertyOf(int role) const;
    /// One dataChanged for each run of adjacent rows.
    void emitChanged(QList<int> rows);

    /// Turns the shown `rows` (their `keys` in the same order, and as a set) into one row
    /// per key of `items`, in their order, with the fewest row removals, moves, inserts and
    /// changes. A key that comes twice keeps its first item. `policy` says how rows are
    /// made from items and kept up to date:
    ///   Key keyOf(const Item &)
    ///   Row make(const Item &)                        a new row, without its derived fields
    ///   void beginDerive(const Row *rows, qsizetype at)   derived fields are next worked out
    ///                                                 for a row at `at`, after rows[0, at)
    ///   void deriveNew(Row &, const Row *previous, bool first)   a new row's derived fields
    ///   bool settle(Row &, const Item *item, const Row *previous, bool first)
    ///                                                 a row shown that stays: the item it
    ///                                                 now shows (none for a row just made)
    ///                                                 and its derived fields; true when
    ///                                                 anything it shows changed
    /// The rows that keep their place at either end cost one comparison each.
    template<class Row, class Key, class Item, class Policy>
    void applyDiff(QList<Row> &rows, QList<Key> &keys, QSet<Key> &keySet, const QList<Item> &items,
                   Policy &policy);

    const QMetaObject &m_record;

private:
    template<class Row, class Key, class Item, class Policy>
    void fillRows(QList<Row> &rows, QList<Key> &keys, QSet<Key> &keySet, const QList<Item> &items, Policy &policy);

private:
    QHash<int, QByteArray> m_roles;
};

template<class T>
class KeyedListModel : public KeyedListModelBase {
public:
    using KeyOf = std::function<QString(const T &)>;
    /// Fills a row's derived fields from the row before it (none for the first row).
    using Derive = std::function<void(T &row, const T *previous)>;

    explicit KeyedListModel(KeyOf keyOf, QObject *parent = nullptr)
        : KeyedListModelBase(T::staticMetaObject, parent), m_keyOf(std::move(keyOf))
    {
    }
    KeyedListModel(KeyOf keyOf, Derive derive, QObject *parent = nullptr)
        : KeyedListModelBase(T::staticMetaObject, parent), m_keyOf(std::move(keyOf)), m_derive(std::move(derive))
    {
    }

    const QList<T> &items() const { return m_items; }
    int count() const override { return int(m_items.size()); }
    QVariant get(int row) const override
    {
        return row >= 0 && row < count() ? QVariant::fromValue(m_items[row]) : QVariant();
    }
    int indexOf(const QString &key) const override { return int(m_keys.indexOf(key)); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= count())
            return {};
        const T &item = m_items[index.row()];
        if (role == KeyRole || role == Qt::DisplayRole)
            return m_keys[index.row()];
        if (role == RecordRole)
            return QVariant::fromValue(item);
        const int p = propertyOf(role);
        return p < 0 ? QVariant() : m_record.property(p).readOnGadget(&item);
    }

    /// Shows `next` in place of the current list. A key that comes twice keeps its first
    /// row; the later ones are left out.
    void setItems(const QList<T> &next)
    {
        if constexpr (std::equality_comparable<T>) {
            if (!m_derive && replaceInPlace(next))
                return;
        }
        Plain policy{*this};
        applyDiff(m_items, m_keys, m_keySet, next, policy);
    }

    /// Replaces the given rows in place, each by an item of the same key (the caller found
    /// the few rows an edit changed). False, with nothing changed, when a row is out of
    /// range, a key differs or rows are derived: the caller then shows the list with setItems.
    bool replaceRows(const QList<std::pair<int, T>> &rows)
    {
        if (m_derive)
            return false;
        for (const auto &[row, item] : rows)
            if (row < 0 || row >= count() || m_keyOf(item) != m_keys[row])
                return false;
        QList<int> changed;
        changed.reserve(rows.size());
        for (const auto &[row, item] : rows) {
            m_items[row] = item;
            changed.append(row);
        }
        if (!changed.isEmpty())
            emitChanged(std::move(changed));
        return true;
    }

private:
    /// The common case of a list shown again with its keys in the same places (a few rows
    /// edited): equal items have equal keys, so only the rows that differ need their key
    /// worked out. False, with nothing changed, when a key moved, came or went.
    bool replaceInPlace(const QList<T> &next)
    {
        if (next.isEmpty() || next.size() != m_items.size())
            return false;
        QList<int> changed;
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (m_items[i] == next[i])
                continue;
            if (m_keyOf(next[i]) != m_keys[i])
                return false;
            changed.append(int(i));
        }
        for (int row : std::as_const(changed))
            m_items[row] = next[row];
        emitChanged(std::move(changed));
        return true;
    }

    struct Plain {
        const KeyedListModel &model;
        QString keyOf(const T &item) const { return model.m_keyOf(item); }
        T make(const T &item) const { return item; }
        void beginDerive(const T *, qsizetype) const {}
        void deriveNew(T &row, const T *previous, bool) const
        {
            if (model.m_derive)
                model.m_derive(row, previous);
        }
        bool settle(T &row, const T *item, const T *previous, bool) const
        {
            if (!item && !model.m_derive)
                return false;
            T next = item ? *item : row;
            if (model.m_derive)
                model.m_derive(next, previous);
            if constexpr (std::equality_comparable<T>) {
                if (row == next)
                    return false;
            }
            row = std::move(next);
            return true;
        }
    };

    KeyOf m_keyOf;
    Derive m_derive;
    QList<T> m_items;
    QStringList m_keys;
    QSet<QString> m_keySet;
};

template<class Row, class Key, class Item, class Policy>
void KeyedListModelBase::fillRows(QList<Row> &rows, QList<Key> &keys, QSet<Key> &keySet, const QList<Item> &items,
                                  Policy &policy)
{
    // The first rows: nothing to compare or move, so they are made in place, each key once,
    // and derived in one pass.
    QList<const Item *> unique;
    unique.reserve(items.size());
    keys.reserve(items.size());
    keySet.reserve(items.size());
    for (const Item &item : items) {
        Key key = policy.keyOf(item);
        const qsizetype known = keySet.size();
        keySet.insert(key);
        if (keySet.size() != known) {
            unique.append(&item);
            keys.append(std::move(key));
        }
    }
    if (unique.isEmpty())
        return;
    beginInsertRows({}, 0, int(unique.size() - 1));
    rows.reserve(unique.size());
    for (const Item *item : std::as_const(unique))
        rows.append(policy.make(*item));
    Row *data = rows.data();
    policy.beginDerive(data, 0);
    for (qsizetype i = 0; i < rows.size(); ++i)
        policy.deriveNew(data[i], i > 0 ? &data[i - 1] : nullptr, i == 0);
    endInsertRows();
}

template<class Row, class Key, class Item, class Policy>
void KeyedListModelBase::applyDiff(QList<Row> &rows, QList<Key> &keys, QSet<Key> &keySet, const QList<Item> &items,
                                   Policy &policy)
{
    const qsizetype before = rows.size();
    if (rows.isEmpty()) {
        fillRows(rows, keys, keySet, items, policy);
        if (rows.size() != before)
            emit countChanged();
        return;
    }
    const qsizetype oldCount = rows.size();
    const qsizetype newCount = items.size();
    QList<Key> next;
    next.reserve(newCount);
    for (const Item &item : items)
        next.append(policy.keyOf(item));

    // The rows that keep their place at either end need no more than a comparison.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && keys[head] == next[head])
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head && keys[oldCount - 1 - tail] == next[newCount - 1 - tail])
        ++tail;

    // Between them: the shown rows and the wanted items (their index), each key once.
    QSet<Key> shownBetween;
    QSet<Key> wantedSet;
    QList<qsizetype> wanted;
    for (;;) {
        shownBetween.clear();
        wantedSet.clear();
        wanted.clear();
        shownBetween.reserve(oldCount - tail - head);
        for (qsizetype i = head; i < oldCount - tail; ++i)
            shownBetween.insert(keys[i]);
        wanted.reserve(newCount - tail - head);
        wantedSet.reserve(newCount - tail - head);
        bool tailTaken = false;
        for (qsizetype i = head; i < newCount - tail; ++i) {
            const Key &key = next[i];
            if (wantedSet.contains(key))
                continue; // a repeat
            if (keySet.contains(key) && !shownBetween.contains(key)) {
                // Shown at either end: a repeat of a row kept at the head, or an item whose
                // later copy was taken for a row kept at the tail, which must not win.
                if (std::find(keys.cend() - tail, keys.cend(), key) != keys.cend()) {
                    tailTaken = true;
                    break;
                }
                continue;
            }
            wantedSet.insert(key);
            wanted.append(i);
        }
        if (!tailTaken)
            break;
        tail = 0;
    }

    // Removals, last run first.
    for (qsizetype last = oldCount - tail - 1; last >= head;) {
        if (wantedSet.contains(keys[last])) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > head && !wantedSet.contains(keys[first - 1]))
            --first;
        beginRemoveRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i)
            keySet.remove(keys[i]);
        rows.remove(first, last - first + 1);
        keys.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // Moves and inserts, in the wanted order. Rows made here show their item as it is: the
    // sweep below compares only the rows that were there before.
    QList<bool> made;
    for (qsizetype w = 0; w < wanted.size(); ++w) {
        const qsizetype at = head + w;
        const Key &key = next[wanted[w]];
        const qsizetype betweenEnd = rows.size() - tail;
        if (at < betweenEnd && keys[at] == key)
            continue;
        if (shownBetween.contains(key)) {
            qsizetype from = at + 1;
            while (from < betweenEnd && keys[from] != key)
                ++from;
            beginMoveRows({}, int(from), int(from), {}, int(at));
            rows.move(from, at);
            keys.move(from, at);
            if (!made.isEmpty())
                made.move(from, at);
            endMoveRows();
            continue;
        }
        qsizetype end = w + 1; // a run of new rows goes in with one insert
        while (end < wanted.size() && !shownBetween.contains(next[wanted[end]]))
            ++end;
        QList<Row> run;
        QList<Key> runKeys;
        run.reserve(end - w);
        runKeys.reserve(end - w);
        for (qsizetype k = w; k < end; ++k) {
            run.append(policy.make(items[wanted[k]]));
            runKeys.append(next[wanted[k]]);
        }
        // New rows arrive with their derived fields, so that a view never sees them without.
        const Row *shown = rows.constData();
        policy.beginDerive(shown, at);
        for (qsizetype k = 0; k < run.size(); ++k)
            policy.deriveNew(run[k], k > 0 ? &run[k - 1] : (at > 0 ? shown + at - 1 : nullptr), at + k == 0);
        beginInsertRows({}, int(at), int(at + run.size() - 1));
        for (const Key &k : std::as_const(runKeys))
            keySet.insert(k);
        if (made.isEmpty())
            made.resize(rows.size(), false);
        made.insert(at, run.size(), true);
        if (at == rows.size()) {
            rows.append(std::move(run));
            keys.append(std::move(runKeys));
        } else {
            QList<Row> rest = rows.mid(at);
            rows.resize(at);
            rows.append(std::move(run));
            rows.append(std::move(rest));
            QList<Key> restKeys = keys.mid(at);
            keys.resize(at);
            keys.append(std::move(runKeys));
            keys.append(std::move(restKeys));
        }
        endInsertRows();
        w = end - 1;
    }

    // One sweep over every row: what it shows, and its derived fields.
    QList<int> changed;
    const qsizetype rowCount = rows.size();
    Row *data = rows.data();
    policy.beginDerive(data, 0);
    for (qsizetype i = 0; i < rowCount; ++i) {
        const Item *item = nullptr;
        if (made.isEmpty() || !made[i]) {
            item = i < head                 ? &items[i]
                   : i >= rowCount - tail ? &items[newCount - (rowCount - i)]
                                          : &items[wanted[i - head]];
        }
        if (policy.settle(data[i], item, i > 0 ? &data[i - 1] : nullptr, i == 0))
            changed.append(int(i));
    }
    emitChanged(std::move(changed));
    if (rows.size() != before)
        emit countChanged();
}

} // namespace sovra
