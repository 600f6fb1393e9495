// The company page: a domain row's subtitle and which domains are rows, as tables; against
// the stand-in, what the page shows for a manager, a co-manager and a manager with a
// mailbox, the synchronisation when it opens, and an answer that arrives after the company
// session ended.
#include "CompanyShellHarness.h"
#include "features/company/dashboard/DashboardData.h"

#include "L.h"
#include "features/company/CompanyScreenModel.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace sovra;
using companyshelltest::CompanyShellHarness;
using companyshelltest::domainJson;

namespace {

CompanyDomain domainOf(const QString &json)
{
    return CompanyDomain::parse(QJsonDocument::fromJson(json.toUtf8()).object());
}

QStringList namesOf(const QList<CompanyDomainRow> &rows)
{
    QStringList out;
    for (const CompanyDomainRow &r : rows)
        out << r.name;
    return out;
}

} // namespace

class TestCompanyShell : public QObject {
    Q_OBJECT
    std::unique_ptr<CompanyShellHarness> h;
    std::shared_ptr<const L> en() { return h->container().read(lProvider); }

private slots:
    void initTestCase() { h = std::make_unique<CompanyShellHarness>(); }
    void cleanupTestCase() { h.reset(); }
    void init() { QVERIFY(h->start({}, false)); }

    void subtitle_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("expected");
        // "now" is 10 March 2026, 12:00 in Baku.
        QTest::newRow("plan trimmed, limit") << R"("plan":"  Biznes ","email_limit":10,"staff_count":3)"
                                             << "Biznes · 3 / 10 mailboxes";
        QTest::newRow("blank plan, no limit") << R"("plan":"   ","staff_count":4)" << "4 mailboxes · unlimited";
        QTest::newRow("limit 0 is a limit") << R"("email_limit":0,"staff_count":0)" << "0 / 0 mailboxes";
        // Every expiry in one form, whatever day it is: the day, the month and the year.
        QTest::newRow("expires today") << R"("entitled_until":"2026-03-10T09:30:00+04:00")"
                                       << "0 mailboxes · unlimited · Expires: Mar 10, 2026";
        QTest::newRow("expired yesterday") << R"("plan":"Start","entitled_until":"2026-03-09T23:00:00+04:00")"
                                           << "Start · 0 mailboxes · unlimited · Expires: Mar 9, 2026";
        QTest::newRow("later this year") << R"("entitled_until":"2026-11-05T10:00:00+04:00")"
                                         << "0 mailboxes · unlimited · Expires: Nov 5, 2026";
        QTest::newRow("another year") << R"("entitled_until":"2025-01-05T10:00:00+04:00")"
                                      << "0 mailboxes · unlimited · Expires: Jan 5, 2025";
    }
    void subtitle()
    {
        QFETCH(QString, fields);
        QFETCH(QString, expected);
        const CompanyDomain d = domainOf(QStringLiteral(R"({"domain":"a.az",%1})").arg(fields));
        QCOMPARE(companyDomainSubtitle(d, *en()), expected);
    }

    // The page counts a domain's mailboxes as the dashboard does (the hosting's mailboxes,
    // not the staff, some of whom have none), once the dashboard has them: loaded before the
    // page opened or after.
    void mailboxesCountedAsTheDashboardCounts_data()
    {
        QTest::addColumn<bool>("pageFirst");
        QTest::newRow("dashboard loaded first") << false;
        QTest::newRow("dashboard loaded after the page opened") << true;
    }
    void mailboxesCountedAsTheDashboardCounts()
    {
        QFETCH(bool, pageFirst);
        // A harness of its own: the dashboard it loads must not stay behind for the tests
        // that count the page's own requests.
        CompanyShellHarness own;
        QVERIFY(own.start({}, true));
        std::unique_ptr<CompanyScreenModel> model;
        if (pageFirst) {
            model = std::make_unique<CompanyScreenModel>(own.container());
            // The page's own synchronisation is over before the dashboard loads.
            QVERIFY(authtest::await(model->refreshNow()).ok);
            QVERIFY(model->hasDomains());
        }
        auto dashboard = own.container().listen(dashboardProvider, [] {});
        QVERIFY(QTest::qWaitFor([&] {
            const auto &v = own.container().read(dashboardProvider);
            return !v.isLoading && v.hasValue();
        }, 10000));
        const DashboardData data = *own.container().read(dashboardProvider).value;
        const auto first = std::find_if(data.insights.begin(), data.insights.end(), [](const DomainInsight &i) {
            return i.mailboxCount() && *i.mailboxCount() != i.domain.staffCount() && i.domain.emailLimit();
        });
        QVERIFY2(first != data.insights.end(), "a domain with staff that have no mailbox");
        if (!model)
            model = std::make_unique<CompanyScreenModel>(own.container());
        const QString wanted = QStringLiteral("%1 / %2 mailboxes").arg(*first->mailboxCount()).arg(*first->domain.emailLimit());
        QTRY_VERIFY2(std::any_of(model->rows().begin(), model->rows().end(), [&](const CompanyDomainRow &r) {
            return r.name == first->domain.domain() && r.subtitle.contains(wanted);
        }), qPrintable(wanted));
    }

    // Pending orders are hidden; only a domain with a hosting service opens; the entitled
    // flag colours the icon.
    void rows()
    {
        const QList<CompanyDomain> domains = {
            domainOf(domainJson(QStringLiteral("one.az"), QStringLiteral(R"("corvana_service_id":7,"corvana_status":"active")"))),
            domainOf(domainJson(QStringLiteral("waiting.az"), QStringLiteral(R"("corvana_service_id":8,"corvana_status":"waiting")"))),
            domainOf(domainJson(QStringLiteral("pending.az"), QStringLiteral(R"("corvana_status":"pending")"))),
            domainOf(domainJson(QStringLiteral("Unlinked.az"), QStringLiteral(R"("is_entitled":false)"))),
            domainOf(domainJson(QStringLiteral("PENDING-NOT.az"), QStringLiteral(R"("corvana_status":"Pending","corvana_service_id":9)"))),
        };
        const QList<CompanyDomainRow> rows = companyDomainRows(domains, *en());
        QCOMPARE(namesOf(rows), (QStringList{"one.az", "Unlinked.az", "PENDING-NOT.az"}));
        QVERIFY(rows[0].openable && rows[0].entitled);
        QVERIFY(!rows[1].openable && !rows[1].entitled);
        QVERIFY(rows[2].openable);
        // The domain goes on unchanged.
        QCOMPARE(rows[0].source.corvanaServiceId(), std::optional<qint64>(7));
    }

    void managerSeesDomainsBuyRowAndHint()
    {
        QVERIFY(h->start({}, true));
        h->answerDomains(QStringLiteral("[%1,%2,%3]").arg(
            domainJson(QStringLiteral("one.az"), QStringLiteral(R"("corvana_service_id":7)")),
            domainJson(QStringLiteral("two.az"), QStringLiteral(R"("corvana_status":"waiting")")),
            domainJson(QStringLiteral("three.az"), QStringLiteral(R"("corvana_service_id":9,"email_limit":5)"))));
        CompanyScreenModel model(h->container());
        QVERIFY(model.hasCompany());
        QVERIFY(model.canBuy());
        QVERIFY(model.signInHint());
        // Opening synchronises the domains once.
        QTRY_COMPARE(h->syncRequests(), 1);
        QTRY_COMPARE(namesOf(model.rows()), (QStringList{"one.az", "three.az"}));
        QCOMPARE(model.rows()[1].subtitle, QStringLiteral("2 / 5 mailboxes"));
        QCOMPARE(model.email(), authtest::kNurlan);
        QVERIFY(!model.label().isEmpty());

        // A pull asks again and resolves once the answer is in.
        h->answerDomains(QStringLiteral("[%1]").arg(domainJson(QStringLiteral("four.az"))));
        const ActionResult r = authtest::await(model.refreshNow());
        QVERIFY(r.ok);
        QCOMPARE(h->syncRequests(), 2);
        QCOMPARE(namesOf(model.rows()), QStringList{"four.az"});
        QVERIFY(model.hasDomains());

        // Only pending orders: no domain rows, the catalogue instead.
        QSignalSpy changed(&model, &CompanyScreenModel::companyChanged);
        h->answerDomains(QStringLiteral("[%1]").arg(domainJson(QStringLiteral("two.az"), QStringLiteral(R"("corvana_status":"pending")"))));
        QVERIFY(authtest::await(model.refreshNow()).ok);
        QVERIFY(!model.hasDomains());
        QVERIFY(model.canBuy());
        QVERIFY(changed.count() >= 1);
    }

    void coManagerHasNoBuyRowNorHint()
    {
        QVERIFY(h->start({authtest::kRashad}, false));
        CompanyScreenModel model(h->container());
        QVERIFY(model.hasCompany());
        QVERIFY(!model.canBuy());
        QVERIFY(!model.signInHint()); // his mailbox is active
        QTRY_VERIFY(model.hasDomains());
    }

    void managerWithMailboxHasNoHint()
    {
        QVERIFY(h->start({authtest::kNurlan}, true));
        CompanyScreenModel model(h->container());
        QVERIFY(model.canBuy());
        QVERIFY(!model.signInHint());
    }

    void noCompanyShowsNothing()
    {
        QVERIFY(h->start({authtest::kAysel}, false));
        CompanyScreenModel model(h->container());
        QVERIFY(!model.hasCompany());
        QVERIFY(!model.canBuy());
        QVERIFY(!model.signInHint());
        QCOMPARE(model.domains()->count(), 0);
        QTest::qWait(100);
        QCOMPARE(h->syncRequests(), 0);
    }

    // The domains of a session that ended while they were on their way never show.
    void answerAfterTheSessionEndedIsDropped()
    {
        QVERIFY(h->start({}, true));
        h->answerDomains(QStringLiteral("[%1]").arg(domainJson(QStringLiteral("late.az"))), 600);
        CompanyScreenModel model(h->container());
        QTRY_COMPARE(h->syncRequests(), 1);
        h->signOutCompany();
        QVERIFY(!model.hasCompany());
        QTest::qWait(900);
        QVERIFY(!model.hasCompany());
        QCOMPARE(model.domains()->count(), 0);
        QVERIFY(!h->container().read(authControllerProvider).company.has_value());
    }

    void signInWithMailboxAddsAnAccount()
    {
        QVERIFY(h->start({}, true));
        CompanyScreenModel model(h->container());
        model.signInWithMailbox();
        const AuthState &s = h->container().read(authControllerProvider);
        QVERIFY(s.addingAccount);
        QCOMPARE(s.stage, AuthStage::loggedOut);
    }
};

QTEST_MAIN(TestCompanyShell)
#include "tst_companyshell.moc"
