/*
 * Matches a request's path against the routes in the order they were added, comparing segment by
 * segment, where a pattern segment in braces such as "{id}" captures the decoded request segment
 * under that name. The first route whose path and method both match builds the reply from a
 * context of the request and its captured parameters. A path that matches only under other methods
 * ends in 405, and one that matches nothing ends in 404.
 */
#include "Router.h"

#include "Envelope.h"

namespace sovra::standin {

namespace {
// Empty segments are dropped, so "/a//b/" gives "a" and "b". Decoding happens after the split, so
// "%2F" never adds a segment.
QStringList splitPath(const QByteArray &rawPath)
{
    QStringList out;
    for (const QByteArray &seg : rawPath.split('/')) {
        if (!seg.isEmpty())
            out << QUrl::fromPercentEncoding(seg);
    }
    return out;
}
} // namespace

void Router::add(const QByteArray &method, const QString &pattern, RouteHandler handler)
{
    Route r;
    r.method = method;
    r.pattern = pattern;
    // Split the same way as request paths, so segment counts compare like for like.
    r.segments = pattern.split(u'/', Qt::SkipEmptyParts);
    r.handler = std::move(handler);
    m_routes << std::move(r);
}

ScriptedReply Router::dispatch(const ReceivedRequest &request) const
{
    const QStringList segs = splitPath(request.rawPath);
    bool pathMatched = false;
    for (const Route &r : m_routes) {
        // No segment spans more than one path part, so routes of different lengths never match.
        if (r.segments.size() != segs.size())
            continue;
        QHash<QString, QString> params;
        bool ok = true;
        for (qsizetype i = 0; i < segs.size() && ok; ++i) {
            const QString &p = r.segments.at(i);
            if (p.startsWith(u'{') && p.endsWith(u'}'))
                params.insert(p.mid(1, p.size() - 2), segs.at(i));
            else
                ok = (p == segs.at(i));
        }
        if (!ok)
            continue;
        // Set before the method check, so a path served only under other methods gives 405 rather
        // than 404.
        pathMatched = true;
        if (r.method != request.method)
            continue;
        RouteContext ctx{request, params};
        return r.handler(ctx);
    }
    if (pathMatched)
        return envelope::error(405, QStringLiteral("Method not allowed."));
    return envelope::error(404, QStringLiteral("Not found."));
}

QStringList Router::describe() const
{
    QStringList out;
    for (const Route &r : m_routes)
        out << QString::fromLatin1(r.method) + u' ' + r.pattern;
    return out;
}

} // namespace sovra::standin
