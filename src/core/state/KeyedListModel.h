// A list model fed by successive immutable lists of records, each row known by a key
// (a uid, an address). Every new list becomes the fewest row removals, moves, inserts
// and changes that turn the shown list into it, so views keep their scroll position,
// selection and delegates across a page appended or a flag changed.
//
// Roles are the record's properties (a Q_GADGET), by their names, plus "key" and
// "record" (the whole record).
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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
    const QMetaObject &m_record;

private:
    QHash<int, QByteArray> m_roles;
};

template<class T>
class KeyedListModel : public KeyedListModelBase {
public:
    using KeyOf = std::function<QString(const T &)>;

    explicit KeyedListModel(KeyOf keyOf, QObject *parent = nullptr)
        : KeyedListModelBase(T::staticMetaObject, parent), m_keyOf(std::move(keyOf))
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
        QList<T> items;
        QStringList keys;
        QHash<QString, int> wanted;
        for (const T &item : next) {
            QString key = m_keyOf(item);
            if (wanted.contains(key))
                continue;
            wanted.insert(key, int(keys.size()));
            keys.append(std::move(key));
            items.append(item);
        }
        const int before = count();
        removeMissing(wanted);
        QSet<QString> shown(m_keys.cbegin(), m_keys.cend());
        for (int i = 0; i < keys.size(); ++i) {
            if (i < m_keys.size() && m_keys[i] == keys[i]) {
                update(i, items[i]);
                continue;
            }
            if (shown.contains(keys[i])) {
                const int from = int(m_keys.indexOf(keys[i], i + 1));
                beginMoveRows({}, from, from, {}, i);
                m_keys.move(from, i);
                m_items.move(from, i);
                endMoveRows();
                update(i, items[i]);
                continue;
            }
            int end = i + 1; // a run of new keys goes in with one insert
            while (end < keys.size() && !shown.contains(keys[end]))
                ++end;
            beginInsertRows({}, i, end - 1);
            for (int k = i; k < end; ++k) {
                m_keys.insert(k, keys[k]);
                m_items.insert(k, items[k]);
                shown.insert(keys[k]);
            }
            endInsertRows();
            i = end - 1;
        }
        if (count() != before)
            emit countChanged();
    }

private:
    void removeMissing(const QHash<QString, int> &wanted)
    {
        for (int last = count() - 1; last >= 0;) {
            if (wanted.contains(m_keys[last])) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !wanted.contains(m_keys[first - 1]))
                --first;
            beginRemoveRows({}, first, last);
            m_keys.remove(first, last - first + 1);
            m_items.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
    }
    void update(int row, const T &item)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_items[row] == item)
                return;
        }
        m_items[row] = item;
        emit dataChanged(index(row), index(row));
    }

    KeyOf m_keyOf;
    QList<T> m_items;
    QStringList m_keys;
};

} // namespace sovra
