// The TLS trust of every connection to the services: the operating system's roots
// plus two public roots that older systems may lack.
#pragma once

#include <QSslConfiguration>

class QNetworkRequest;

namespace sovra {

/// A TLS configuration trusting the system's roots plus ISRG Root X1 and X2. The
/// process-wide default configuration is left unchanged.
QSslConfiguration sovraSecurityContext();

/// Builds the configuration once; called by start-up before the first client exists.
void installTrustedRoots();

/// Applies the installed configuration to an HTTPS request (every HTTP client does this);
/// a plain HTTP request is left as it is.
void applyTrustedRoots(QNetworkRequest &request);

/// Either service's base address is an HTTPS one (the built-in addresses; the stand-in's
/// are plain HTTP on loopback).
bool servicesUseTls();

} // namespace sovra
