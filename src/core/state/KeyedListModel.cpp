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

} // namespace sovra
