/*
 * Builds role names from the record gadget's properties after the fixed key and record roles, maps
 * a role back to its property index, and groups changed rows into runs so each run costs one
 * dataChanged signal.
 */
#include "KeyedListModel.h"

namespace sovra {

KeyedListModelBase::KeyedListModelBase(const QMetaObject &record, QObject *parent)
    : QAbstractListModel(parent), m_record(record)
{
    m_roles.insert(KeyRole, "key");
    m_roles.insert(RecordRole, "record");
    for (int p = 0; p < record.propertyCount(); ++p)
        m_roles.insert(FirstPropertyRole + p, record.property(p).name());
}

int KeyedListModelBase::propertyOf(int role) const
{
    const int p = role - FirstPropertyRole;
    return p >= 0 && p < m_record.propertyCount() ? p : -1;
}

void KeyedListModelBase::emitChanged(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Sorted and without repeats, so {5,3,4,9,5} becomes {3,4,5,9} and emits two signals: rows 3
    // to 5, then row 9.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        emit dataChanged(index(rows[i]), index(rows[end - 1]));
        i = end;
    }
}

} // namespace sovra
