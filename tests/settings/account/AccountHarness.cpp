/*
 * Wraps a Bed so QML tests and screenshots can drive it. reset() destroys the old Bed, builds a
 * new one, installs an opener that records each address it is given, and makes the new container
 * the application's current one, so views created afterwards talk to the new server. The other
 * methods convert QML strings into the byte forms Bed expects, block on sign-ins, and read back
 * the app's state.
 */
#include "AccountHarness.h"

#include "core/storage/MailboxAddress.h"

namespace accounttest {

AccountHarness::AccountHarness() { reset(); }

// Clears the global container only if it still points at this Bed's, so it is not left pointing at
// a destroyed one.
AccountHarness::~AccountHarness()
{
    if (m_bed && state::Container::app() == &m_bed->app->c)
        state::Container::setApp(nullptr);
}

void AccountHarness::reset()
{
    // Detaches the old container before its Bed dies, for the same reason as the destructor.
    if (m_bed && state::Container::app() == &m_bed->app->c)
        state::Container::setApp(nullptr);
    // The old Bed, with its server, is gone before the new one is built, so two never live at
    // once.
    m_bed.reset();
    m_bed = std::make_unique<Bed>();
    m_opener = std::make_shared<Opener>();
    // Replaces the system opener in the new container, so opened() sees every address a view hands
    // out.
    m_bed->app->c.overrideWithValue(urlOpenerProvider, std::shared_ptr<UrlOpener>(m_opener));
    state::Container::setApp(&m_bed->app->c);
}

bool AccountHarness::signIn(const QString &email)
{
    try {
        m_bed->app->signIn(email);
    } catch (...) {
        return false;
    }
    // False on any exception, and also when sign-in returned but the active mailbox is not `email`
    // as compared by sameMailbox().
    return m_bed->app->s().activeEmail && sameMailbox(*m_bed->app->s().activeEmail, email);
}

bool AccountHarness::companySignIn()
{
    try {
        // Blocks until the company sign-in finishes; any exception counts as failure.
        return testing::await(m_bed->app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1")));
    } catch (...) {
        return false;
    }
}

void AccountHarness::hold(const QString &method, const QString &suffix)
{
    m_bed->holdMethod = method.toLatin1();
    m_bed->holdSuffix = suffix;
}

void AccountHarness::release() { m_bed->release(); }

void AccountHarness::fail(const QString &method, const QString &suffix, int status, const QString &body)
{
    m_bed->failWith(method.toLatin1(), suffix, status, body.toUtf8());
}

int AccountHarness::count(const QString &method, const QString &suffix) const
{
    return m_bed->count(method.toLatin1(), suffix);
}

QString AccountHarness::activeEmail() const { return m_bed->app->s().activeEmail.value_or(QString()); }

bool AccountHarness::hasCompany() const { return m_bed->app->s().company.has_value(); }

void AccountHarness::switchTo(const QString &email) { testing::await(m_bed->app->auth()->switchTo(email)); }

QStringList AccountHarness::opened() const { return m_opener->urls; }

} // namespace accounttest
