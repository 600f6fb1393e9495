// A small path router: patterns like "/api/v1/mail/messages/{id}", segments matched one by one
// (each path segment is percent-decoded on its own, so "a%2Fb" stays one segment).
#pragma once

#include "StandinServer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sovra::standin {

struct RouteContext {
    const ReceivedRequest &request;
    QHash<QString, QString> params;

    QString param(const QString &name) const { return params.value(name); }
    QJsonObject body() const { return request.json(); }
};

using RouteHandler = std::function<ScriptedReply(const RouteContext &)>;

class Router
{
public:
    void add(const QByteArray &method, const QString &pattern, RouteHandler handler);
    void get(const QString &pattern, RouteHandler h) { add("GET", pattern, std::move(h)); }
    void post(const QString &pattern, RouteHandler h) { add("POST", pattern, std::move(h)); }
    void put(const QString &pattern, RouteHandler h) { add("PUT", pattern, std::move(h)); }
    void patch(const QString &pattern, RouteHandler h) { add("PATCH", pattern, std::move(h)); }
    void del(const QString &pattern, RouteHandler h) { add("DELETE", pattern, std::move(h)); }

    // The reply of the matching route; a 404/405 envelope when none matches.
    ScriptedReply dispatch(const ReceivedRequest &request) const;
    QStringList describe() const; // "METHOD pattern" of every route

private:
    struct Route {
        QByteArray method;
        QString pattern;
        QStringList segments;
        RouteHandler handler;
    };
    QList<Route> m_routes;
};

} // namespace sovra::standin
