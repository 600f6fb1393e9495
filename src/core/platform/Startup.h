// The preparation of the process at start-up, before the first HTTP client and the
// interface exist.
#pragma once

#include <QString>

namespace sovra {

/// The application's version information: the version text and the build number. Empty
/// texts mean that it could not be read.
struct VersionInfo {
    QString version;
    QString build;
};

/// The version information this build carries.
VersionInfo readVersionInfo();

/// Data of an older sandboxed build: nothing to migrate on this platform.
void migrateFromMacSandbox();

/// Runs the start-up steps between the interface layer and the state container, in
/// order: the added trusted roots, the migration hook, the version string of the user
/// agent and the about row ("<version>+<build>"; left as it is when the information could
/// not be read) and the bundled fonts. Every HTTP client made afterwards carries the
/// version. Needs the interface layer (QGuiApplication).
void prepareProcess(const VersionInfo &info);

} // namespace sovra
