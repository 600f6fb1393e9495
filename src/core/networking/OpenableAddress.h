// Which addresses the client hands to the system browser (payment pages, invoice files).
//
// Only https addresses with a host leave the client. The one exception is a build whose
// hosting address is itself plain http on a loopback host (the local stand-in): there an
// http address on exactly that host and port passes too, and nothing else does.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <optional>

namespace sovra {

/// True for "localhost" and any loopback IP address.
inline bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

/// The rule above for a parsed address, given the build's hosting address.
inline bool isOpenableAddress(const QUrl &url, const QUrl &hostingBase)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const bool localHosting = hostingBase.isValid()
        && hostingBase.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        && isLoopbackHost(hostingBase.host());
    return localHosting && url.host().compare(hostingBase.host(), Qt::CaseInsensitive) == 0
        && url.port(80) == hostingBase.port(80);
}

/// The address in `text` (trimmed) when it may be opened, else none.
inline std::optional<QUrl> openableAddress(const QString &text, const QUrl &hostingBase)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isOpenableAddress(url, hostingBase))
        return std::nullopt;
    return url;
}

} // namespace sovra
