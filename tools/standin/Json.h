// JSON writing helpers shared by the route files.
#pragma once

#include "DemoState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace sovra::standin::json {

// ISO 8601 in UTC with a closing Z; null for an invalid time.
QJsonValue time(const QDateTime &t);
// Parses ISO 8601 with or without offset; invalid when it does not parse.
QDateTime parseTime(const QString &text);
QJsonValue textOrNull(const QString &s);

QJsonObject address(const Address &a);
QJsonArray addresses(const QList<Address> &list);

QJsonObject person(const Person &p); // staff directory entry
QJsonObject domain(const Domain &d);
QJsonArray domains(const QList<Domain> &list);

// "http://host:port" of the request (for absolute addresses in answers).
QString origin(const ReceivedRequest &request);

} // namespace sovra::standin::json
