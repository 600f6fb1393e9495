// The stand-in's state: demo data loaded at start, changed by the requests it serves.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace sovra::standin {

class DemoState
{
public:
    DemoState();

    void expireToken(const QString &token) { m_ended.insert(token); }
    void expireAllTokens();

private:
    QSet<QString> m_ended;
};

} // namespace sovra::standin
