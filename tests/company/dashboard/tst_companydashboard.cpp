// The manager dashboard's view model over made data: the megabyte text, the reason a domain
// is listed and the domain cards as tables; the figures of a manager's and a co-manager's
// company and of a company without domains; the views of the first load, its failures and
// a reload, and the refresh that waits for the new data.
#include "DashboardHarness.h"

#include "features/company/dashboard/ManagerDashboardModel.h"

#include "QmlTaskResult.h"

#include "core/i18n/LocaleProviders.h"
#include "L.h"

#include <QSignalSpy>
#include <QTest>

using namespace sovra;
using namespace dashtest;

class TestCompanyDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<DashboardHarness> h;
    const L &l() { return *h->container().read(lProvider); }
    QDate today() { return h->today(); }

    std::unique_ptr<ManagerDashboardModel> settledModel()
    {
        auto m = std::make_unique<ManagerDashboardModel>(h->container());
        m->setToday(today());
        if (!QTest::qWaitFor([&] { return m->view() != ManagerDashboardModel::Loading; }, 5000))
            qWarning("the dashboard did not settle");
        return m;
    }

private slots:
    void init()
    {
        h = std::make_unique<DashboardHarness>();
        h->answer(DashboardHarness::Full);
    }
    void cleanup() { h.reset(); }

    void megabytes_data()
    {
        QTest::addColumn<qint64>("mb");
        QTest::addColumn<QString>("text");
        QTest::newRow("below a gigabyte") << qint64(512) << "512 MB";
        QTest::newRow("just below") << qint64(1023) << "1023 MB";
        QTest::newRow("one gigabyte") << qint64(1024) << "1 GB";
        QTest::newRow("whole") << qint64(2048) << "2 GB";
        QTest::newRow("a half") << qint64(1536) << "1.5 GB";
        QTest::newRow("rounded to one decimal") << qint64(9400) << "9.2 GB";
        QTest::newRow("none") << qint64(0) << "0 MB";
    }
    void megabytes()
    {
        QFETCH(qint64, mb);
        QFETCH(QString, text);
        QCOMPARE(dashMegabytes(mb), text);
    }

    // Why a listed domain is listed: suspension first, then expiry, then (with no end near)
    // the mailbox limit or else the disk, else the days left.
    void attentionReason_data()
    {
        QTest::addColumn<DomainInsight>("insight");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("suffix");
        const QDate t = QDate::currentDate();
        QTest::newRow("suspended and expired")
            << insight("a.az", -2, 5, 1, usage(10, 100, true), t) << int(AttentionRow::Reason::Suspended) << "Suspended";
        QTest::newRow("expired") << insight("a.az", -1, 5, 1, usage(10, 100), t)
                                 << int(AttentionRow::Reason::Expired) << "Expired";
        QTest::newRow("4 days, limit reached")
            << insight("a.az", 4, 5, 5, usage(10, 100), t) << int(AttentionRow::Reason::DaysLeft) << "4 days left";
        QTest::newRow("last day") << insight("a.az", 0, 5, 1, usage(10, 100), t)
                                  << int(AttentionRow::Reason::DaysLeft) << "0 days left";
        QTest::newRow("30 days, limit reached")
            << insight("a.az", 30, 5, 6, usage(10, 100), t) << int(AttentionRow::Reason::LimitReached)
            << "The package mailbox limit is reached. Upgrade the package at Corvana.";
        QTest::newRow("no end date, limit 0 and no mailboxes")
            << insight("a.az", std::nullopt, 0, 0, std::nullopt, t) << int(AttentionRow::Reason::LimitReached)
            << "The package mailbox limit is reached. Upgrade the package at Corvana.";
        QTest::newRow("30 days, disk at 95 %")
            << insight("a.az", 30, 5, 1, usage(95, 100), t) << int(AttentionRow::Reason::DiskAlmostFull)
            << "Disk almost full";
    }
    void attentionReason()
    {
        QFETCH(DomainInsight, insight);
        QFETCH(int, reason);
        QFETCH(QString, suffix);
        QVERIFY(insight.needsAttention(today()));
        const AttentionRow row = attentionRowOf(insight, l(), today());
        QCOMPARE(int(row.reason), reason);
        QCOMPARE(row.text, QStringLiteral("a.az · ") + suffix);
    }

    void domainCard_data()
    {
        QTest::addColumn<DomainInsight>("insight");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("daysTone");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<int>("diskTone");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<int>("mailTone");
        QTest::addColumn<bool>("tappable");
        const QDate t = QDate::currentDate();
        const int muted = int(DashTone::Muted), warning = int(DashTone::Warning), danger = int(DashTone::Danger),
                  accent = int(DashTone::Accent);
        QTest::newRow("3 days, a quarter used")
            << insight("a.az", 3, 10, 2, usage(512, 2048), t) << "3 days left" << warning << "512 MB / 2 GB" << accent
            << "2 / 10" << accent << true;
        QTest::newRow("12 days, no disk limit")
            << insight("a.az", 12, 10, 9, usage(1536, std::nullopt), t) << "12 days left" << muted
            << "1.5 GB / unlimited" << accent << "9 / 10" << warning << true;
        QTest::newRow("a day after, disk and mailboxes full")
            << insight("a.az", -1, 5, 5, usage(1900, 2048), t) << "Expired" << danger << "1.9 GB / 2 GB" << warning
            << "5 / 5" << danger << true;
        QTest::newRow("10 days, no mailbox limit")
            << insight("a.az", 10, std::nullopt, 4, usage(100, 1024), t) << "10 days left" << warning
            << "100 MB / 1 GB" << accent << "4 / unlimited" << accent << true;
        QTest::newRow("not linked, nothing known")
            << insight("a.az", std::nullopt, 5, std::nullopt, std::nullopt, t, false) << "" << muted << "—" << accent
            << "—" << accent << false;
    }
    void domainCard()
    {
        QFETCH(DomainInsight, insight);
        const DomainCardRow card = domainCardOf(insight, l(), today());
        QTEST(card.days, "days");
        if (!card.days.isEmpty())
            QTEST(int(card.daysTone), "daysTone");
        QTEST(card.diskValue, "disk");
        QTEST(int(card.diskTone), "diskTone");
        QTEST(card.mailValue, "mail");
        QTEST(int(card.mailTone), "mailTone");
        QTEST(card.tappable, "tappable");
        QCOMPARE(card.mailFull, insight.mailFull());
        QCOMPARE(card.domain.domain(), insight.domain.domain());
    }

    void managerFigures()
    {
        QVERIFY(h->start(QStringLiteral("manager")));
        auto m = settledModel();
        QCOMPARE(m->view(), ManagerDashboardModel::Data);
        QVERIFY(m->hasCompany());
        QVERIFY(!m->coManager());
        QCOMPARE(m->subtitle(), QStringLiteral("Manager · ") + m->email());
        QCOMPARE(m->balance(), QStringLiteral("12.50 ₼"));
        QCOMPARE(m->unpaidCount(), 2);
        QCOMPARE(m->unpaidTitle(), QStringLiteral("2 unpaid invoices"));
        // Two invoices: the count and their exact total of 4.90 and 0.70, no one's title.
        QCOMPARE(m->unpaidLine(), QStringLiteral("Total: 5.60 ₼"));
        QCOMPARE(m->firstUnpaid().value<CorvanaInvoice>().id(), 1);
        QCOMPARE(m->invoicesActionValue(), QStringLiteral("2"));
        QCOMPARE(m->tasksActionValue(), QStringLiteral("7"));

        // Four domains need attention; three rows, in the data's order.
        QStringList attention;
        for (const AttentionRow &r : m->attentionRows())
            attention << r.text;
        QCOMPARE(attention, (QStringList{QStringLiteral("nurlan-tikinti.az · 5 days left"),
                                         QStringLiteral("nt-layihe.az · Suspended"),
                                         QStringLiteral("memar-demo.az · Disk almost full")}));
        QCOMPARE(m->domainCards().size(), 6);
        QCOMPARE(m->domainsValue(), QStringLiteral("6"));
        // One domain has no mailbox limit: the total alone, the unlinked one by its staff.
        QCOMPARE(m->mailboxesValue(), QStringLiteral("23"));
        QCOMPARE(m->staffValue(), QStringLiteral("14"));
        QCOMPARE(m->openTasksValue(), QStringLiteral("7"));
        QCOMPARE(m->firstDomain().value<CompanyDomain>().domain(), QStringLiteral("nurlan-tikinti.az"));

        // Six of the eight invoices are past the preview: four, in the provider's order.
        QList<qint64> ids;
        for (const CorvanaInvoice &i : m->invoiceRows())
            ids << i.id();
        QCOMPARE(ids, (QList<qint64>{1, 2, 3, 4}));
        QVERIFY(m->updated().startsWith(QStringLiteral("Updated: ")));
    }

    void coManagerSeesNoMoney()
    {
        QVERIFY(h->start(QStringLiteral("comanager")));
        // Even data with a balance and invoices shows none of them to a co-manager.
        auto m = settledModel();
        QVERIFY(m->coManager());
        QCOMPARE(m->balance(), QString());
        QCOMPARE(m->unpaidCount(), 0);
        QCOMPARE(m->invoicesActionValue(), QString());
        QVERIFY(m->invoiceRows().isEmpty());

        h->answer(DashboardHarness::CoManager);
        h->reload();
        QVERIFY(QTest::qWaitFor([&] { return m->domainCards().size() == 2; }, 5000));
        for (const DomainCardRow &card : m->domainCards()) {
            QCOMPARE(card.diskValue, QStringLiteral("—"));
            QCOMPARE(card.mailValue, QStringLiteral("—"));
        }
        QCOMPARE(m->tasksActionValue(), QString()); // no open tasks: no value
        QCOMPARE(m->openTasksValue(), QStringLiteral("0"));
        QVERIFY(m->hasInsights());
    }

    void companyWithoutDomains()
    {
        QVERIFY(h->start(QStringLiteral("manager")));
        h->answer(DashboardHarness::Empty);
        auto m = settledModel();
        QVERIFY(!m->hasInsights());
        QCOMPARE(m->domainsValue(), QStringLiteral("0"));
        QCOMPARE(m->mailboxesValue(), QStringLiteral("0/0"));
        QCOMPARE(m->staffValue(), QStringLiteral("1"));
        QVERIFY(!m->firstDomain().isValid());
        QCOMPARE(m->attention()->count(), 0);
        QCOMPARE(m->domains()->count(), 0);
        QCOMPARE(m->balance(), QString()); // no balance given
    }

    // The first load: loading, then the failure with its message (one that is no service
    // error reads as the unexpected-response text); data once a retry succeeds; a failed
    // reload keeps the data without a message, and a running one shows the thin bar.
    void loadStates()
    {
        QVERIFY(h->start(QStringLiteral("manager")));
        h->answer(DashboardHarness::OtherFailure, true);
        ManagerDashboardModel m(h->container());
        QCOMPARE(m.view(), ManagerDashboardModel::Loading);
        h->release();
        QVERIFY(QTest::qWaitFor([&] { return m.view() == ManagerDashboardModel::Error; }, 5000));
        QCOMPARE(m.error(), l().errUnexpected());
        QCOMPARE(m.errorKind(), ErrorKind::Unknown);

        h->answer(DashboardHarness::ApiFailure);
        ActionResult failed = testing::qmlTaskResult(m.refresh());
        QVERIFY(!failed.ok);
        QCOMPARE(m.view(), ManagerDashboardModel::Error);
        QCOMPARE(m.error(), QStringLiteral("No connection to the service."));
        QCOMPARE(m.errorKind(), ErrorKind::Network);

        h->answer(DashboardHarness::Full, true);
        QCoro::QmlTask retry = m.refresh();
        QCOMPARE(m.view(), ManagerDashboardModel::Loading); // nothing to show yet
        h->release();
        QVERIFY(testing::qmlTaskResult(std::move(retry)).ok);
        QCOMPARE(m.view(), ManagerDashboardModel::Data);
        QCOMPARE(m.error(), QString());

        h->answer(DashboardHarness::ApiFailure, true);
        QCoro::QmlTask reload = m.refresh();
        QCOMPARE(m.view(), ManagerDashboardModel::Data);
        QVERIFY(m.reloading());
        QCOMPARE(m.domains()->count(), 6);
        h->release();
        QVERIFY(!testing::qmlTaskResult(std::move(reload)).ok);
        QCOMPARE(m.view(), ManagerDashboardModel::Data);
        QVERIFY(!m.reloading());
        QCOMPARE(m.error(), QString());
        QCOMPARE(m.domains()->count(), 6);
    }

    // The holder outlives the view: a dashboard made again shows the data at once and asks
    // for nothing.
    void reopenedShowsDataAtOnce()
    {
        QVERIFY(h->start(QStringLiteral("manager")));
        settledModel().reset();
        const int loads = h->loads();
        ManagerDashboardModel again(h->container());
        QCOMPARE(again.view(), ManagerDashboardModel::Data);
        QCOMPARE(again.domains()->count(), 6);
        QCOMPARE(h->loads(), loads);
    }
};

QTEST_MAIN(TestCompanyDashboard)
#include "tst_companydashboard.moc"
