#pragma once

// The session of a Quick test whose views talk to the stand-in: a harness (a QObject with an
// `app`, an authtest::App) made once the application exists, whose container is the
// application's, with Nurlan signed in, and handed to the views under a name of its own.
// A test's set-up object calls these from its applicationAvailable, qmlEngineAvailable and
// cleanupTestCase slots.

#include "AuthFixture.h"

#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace sovratest {

/// Made after the restore has settled, signed in as Nurlan.
template <class Harness>
std::unique_ptr<Harness> signedInHarness()
{
    auto harness = std::make_unique<Harness>();
    sovra::state::Container::setApp(&harness->app->c);
    sovra::registerBundledFonts();
    if (!harness->app->restored())
        qWarning("the session did not restore");
    harness->app->signIn(authtest::kNurlan);
    return harness;
}

/// The views find the module's files in the resources and the harness as `name`.
inline void exposeHarness(QQmlEngine *engine, const QString &name, QObject *harness)
{
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->rootContext()->setContextProperty(name, harness);
}

/// The application's container is let go before the harness that holds it.
template <class Harness>
void endHarness(std::unique_ptr<Harness> &harness)
{
    sovra::state::Container::setApp(nullptr);
    harness.reset();
}

} // namespace sovratest
