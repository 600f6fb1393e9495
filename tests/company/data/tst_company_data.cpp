// The manager dashboard's data: the figures of a domain and of a load as tables, the days
// left across a change of daylight-saving time, the invoice texts, and, against the
// stand-in, what one load asks (and of whom), what a failed part leaves, and which loads
// never land: one overtaken by a refresh, one for an identity or company session that is
// gone by the time its answers arrive.
#include "AuthFixture.h"

#include "features/company/dashboard/DashboardData.h"
#include "features/company/invoices/InvoiceFormat.h"

#include "DemoState.h"
#include "core/state/SettledValue.h"
#include "core/theme/AppColors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

using namespace authtest;
using sovra::testing::failureOf;
using sovra::state::AsyncValue;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

// The password that signInHosting passes to loginWithCorvana together with kNurlan.
const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

// QJsonDocument::fromJson yields a null document for text it cannot parse, and object() of that is
// an empty object, so a broken literal gives a row with no members rather than a crash.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

/// A domain with a mailbox limit (none below 0) and an end date `days` after `today`.
CompanyDomain domainOf(const QString &name, qint64 limit, std::optional<qint64> days = {}, QDate today = QDate(2026, 6, 1))
{
    // Only the fields set below are filled; everything else in Fields keeps its default, so a
    // domain has no limit and no end date unless the arguments give them.
    CompanyDomain::Fields f;
    f.domain = name;
    // A negative limit leaves emailLimit unset, which the figures read as "no limit", not as a
    // limit of 0.
    if (limit >= 0)
        f.emailLimit = limit;
    // The end is noon of the day `days` after `today`: days 3 from 1 June 2026 ends 4 June 2026 at
    // 12:00, and daysLeft(today) is then 3.
    if (days)
        f.entitledUntil = QDateTime(today.addDays(*days), QTime(12, 0));
    return CompanyDomain(std::move(f));
}

/// `count` hosting mailboxes, none below 0.
std::optional<QList<CorvanaMailbox>> boxes(qint64 count)
{
    // A negative count means the list was not fetched (nullopt), which differs from an empty list:
    // "limit 0, no mailboxes" is full while "limit 0, list unknown" is not.
    if (count < 0)
        return std::nullopt;
    // The list holds `count` default entries; only its size matters to the figures.
    return QList<CorvanaMailbox>(count);
}

/// Disk use of `used` of `limit` MB (no limit below 0), or none when `used` is below 0.
std::optional<ServiceUsage> disk(qint64 used, qint64 limit, bool suspended = false)
{
    // No usage at all stays distinct from usage without a limit, as with the mailbox list above.
    if (used < 0)
        return std::nullopt;
    ServiceUsage::Fields f;
    f.diskUsedMb = used;
    if (limit >= 0)
        f.diskLimitMb = limit;
    f.suspended = suspended;
    return ServiceUsage(f);
}

CorvanaInvoice invoice(const char *json)
{
    return CorvanaInvoice::parse(obj(json));
}

Money amount(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

QStringList namesOf(const QList<DomainInsight> &insights)
{
    QStringList out;
    for (const DomainInsight &i : insights)
        out << i.domain.domain();
    return out;
}

bool isHosting(const ReceivedRequest &r)
{
    return r.path.startsWith(QLatin1String("/api/mobile"));
}

/// The per-domain hosting requests by service id ("501/usage", "501/emails").
QStringList perDomainCalls(StandinServer &server)
{
    // Built once and shared by every call; it captures the service id and the kind, so
    // "/api/mobile/services/501/usage" becomes "501/usage" and paths such as "/api/mobile/me" are
    // skipped.
    static const QRegularExpression re(QStringLiteral("^/api/mobile/services/(\\d+)/(usage|emails)$"));
    QStringList out;
    for (const ReceivedRequest &r : server.requests()) {
        const auto m = re.match(r.path);
        if (m.hasMatch())
            out << m.captured(1) + u'/' + m.captured(2);
    }
    // Sorting makes the comparison independent of the order in which the per-domain requests were
    // sent or answered.
    out.sort();
    return out;
}

} // namespace

// Each test works on a fresh Fixture holding the app and the scripted server, and reads the
// dashboard through dashboardProvider in the app's state container.
class TestCompanyData : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    state::Container &c() { return f->app->c; }

    // QVERIFY inside this void helper returns only from the helper, so the calling test carries on
    // after a failed sign-in.
    void signInHosting() { QVERIFY(await(f->app->company()->loginWithCorvana(kNurlan, kCorvanaPassword))); }
    // Waits until the provider settles and returns the data of that settled load.
    DashboardData loaded() { return await(state::settledValue(c(), dashboardProvider)); }
    // Reads the holder as it stands, without waiting, so a test can see isLoading or an error
    // while a load runs.
    AsyncValue<DashboardData> holder() { return c().read(dashboardProvider); }

private slots:
    // A new fixture per test keeps requests, reply hooks and sign-ins from leaking into the next
    // test.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    // --- one domain -------------------------------------------------------------------------

    void domainFigures_data()
    {
        QTest::addColumn<qint64>("limit");     // -1: none
        QTest::addColumn<qint64>("mailboxes"); // -1: not known
        QTest::addColumn<qint64>("diskUsed");  // -1: no usage
        QTest::addColumn<qint64>("diskLimit"); // -1: none
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<qint64>("days");      // 999: no end date
        QTest::addColumn<bool>("full");
        QTest::addColumn<double>("ratio");     // -1: none
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<bool>("attention");

        // The first rows show that fullness needs a known count: a limit of 0 is full only when
        // the list is known and empty.
        QTest::newRow("nothing known") << -1ll << -1ll << -1ll << -1ll << false << 999ll << false << -1.0 << false << false;
        QTest::newRow("limit 0, no mailboxes") << 0ll << 0ll << -1ll << -1ll << false << 999ll << true << -1.0 << false << true;
        QTest::newRow("limit 0, list unknown") << 0ll << -1ll << -1ll << -1ll << false << 999ll << false << -1.0 << false << false;
        QTest::newRow("no limit, 3 mailboxes") << -1ll << 3ll << -1ll << -1ll << false << 999ll << false << -1.0 << false << false;
        // The ratio is mailboxes over the limit, 3 / 10 = 0.3, and needs both a limit and a known
        // count.
        QTest::newRow("3 of 10") << 10ll << 3ll << -1ll << -1ll << false << 999ll << false << 0.3 << false << false;
        QTest::newRow("10 of 10") << 10ll << 10ll << -1ll << -1ll << false << 999ll << true << 1.0 << false << true;
        // With 12 mailboxes on a limit of 10 the ratio is clamped to 1.0 rather than 1.2.
        QTest::newRow("12 of 10, clamped") << 10ll << 12ll << -1ll << -1ll << false << 999ll << true << 1.0 << false << true;
        // Eleven days left is no cause for attention, while ten days is, as are the last day (0)
        // and an end in the past.
        QTest::newRow("11 days left") << -1ll << -1ll << -1ll << -1ll << false << 11ll << false << -1.0 << false << false;
        QTest::newRow("10 days left") << -1ll << -1ll << -1ll << -1ll << false << 10ll << false << -1.0 << false << true;
        QTest::newRow("last day") << -1ll << -1ll << -1ll << -1ll << false << 0ll << false << -1.0 << false << true;
        QTest::newRow("expired") << -1ll << -1ll << -1ll << -1ll << false << -1ll << false << -1.0 << false << true;
        // Disk counts as almost full from 0.9 of the limit: 900 of 1000 is, 890 of 1000 is not,
        // and 4608 of 5120 is exactly 0.9.
        QTest::newRow("disk 0.9") << -1ll << -1ll << 900ll << 1000ll << false << 999ll << false << -1.0 << true << true;
        QTest::newRow("disk 0.89") << -1ll << -1ll << 890ll << 1000ll << false << 999ll << false << -1.0 << false << false;
        QTest::newRow("disk 4608 of 5120 MB") << -1ll << -1ll << 4608ll << 5120ll << false << 999ll << false << -1.0 << true << true;
        // Without a disk limit no amount of use counts as almost full.
        QTest::newRow("disk without a limit") << -1ll << -1ll << 9000ll << -1ll << false << 999ll << false << -1.0 << false << false;
        // A suspended service needs attention even with only 10 of 1000 MB used.
        QTest::newRow("suspended") << -1ll << -1ll << 10ll << 1000ll << true << 999ll << false << -1.0 << false << true;
    }
    void domainFigures()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, mailboxes);
        QFETCH(qint64, diskUsed);
        QFETCH(qint64, diskLimit);
        QFETCH(bool, suspended);
        QFETCH(qint64, days);
        QFETCH(double, ratio);
        const QDate today(2026, 6, 1);
        DomainInsight d;
        // The 999 marker of the table becomes no end date.
        d.domain = domainOf(QStringLiteral("a.az"), limit, days == 999 ? std::nullopt : std::optional<qint64>(days), today);
        d.mailboxes = boxes(mailboxes);
        d.usage = disk(diskUsed, diskLimit, suspended);

        QCOMPARE(d.mailboxCount(), mailboxes < 0 ? std::nullopt : std::optional<qint64>(mailboxes));
        QTEST(d.mailFull(), "full");
        QCOMPARE(d.mailRatio(), ratio < 0 ? std::nullopt : std::optional<double>(ratio));
        QTEST(d.diskAlmostFull(), "diskFull");
        QCOMPARE(d.daysLeft(today), days == 999 ? std::nullopt : std::optional<qint64>(days));
        QTEST(d.needsAttention(today), "attention");
    }

    // Days are counted between calendar dates, so a night of 23 hours changes nothing. The
    // ctest run "tst_company_data_dst" runs this with TZ=Europe/Berlin, whose clocks move on
    // the last Sunday of March (29 March 2026) and of October (25 October 2026).
    void daysLeftAcrossDaylightSaving_data()
    {
        QTest::addColumn<QString>("until");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<qint64>("days");
        // 22:30 UTC on 29 March is 00:30 on 30 March in Berlin (UTC+2 after the change), so from
        // 28 March it is two calendar days even though one night has only 23 hours.
        QTest::newRow("two nights, one of 23 hours") << "2026-03-29T22:30:00Z" << QDate(2026, 3, 28) << 2ll;
        // 06:00 UTC on 29 March is 08:00 that day in Berlin, one day after 28 March.
        QTest::newRow("over the spring night") << "2026-03-29T06:00:00Z" << QDate(2026, 3, 28) << 1ll;
        // After the October change Berlin is UTC+1, so 23:30 UTC on 25 October falls on 26
        // October, two days after 24 October.
        QTest::newRow("two nights, one of 25 hours") << "2026-10-25T23:30:00Z" << QDate(2026, 10, 24) << 2ll;
        // 21:00 UTC is 23:00 on 29 March in Berlin, still the same date as today, so 0 days and
        // not -1.
        QTest::newRow("later on the last day") << "2026-03-29T21:00:00Z" << QDate(2026, 3, 29) << 0ll;
        // An end on the day before today gives -1 days.
        QTest::newRow("ended yesterday") << "2026-03-28T10:00:00Z" << QDate(2026, 3, 29) << -1ll;
    }
    void daysLeftAcrossDaylightSaving()
    {
        // The expected counts hold only when the instants are read as Berlin dates; in another
        // zone some would fall on another day.
        if (QTimeZone::systemTimeZoneId() != "Europe/Berlin")
            QSKIP("the dates are Berlin's (run as tst_company_data_dst)");
        QFETCH(QString, until);
        QFETCH(QDate, today);
        DomainInsight d;
        // The end date comes in as the provider's ISO text with a UTC offset, so the parse and the
        // change to local dates are tested together.
        d.domain = CompanyDomain::parse(QJsonObject{{"domain", "a.az"}, {"entitled_until", until}});
        QFETCH(qint64, days);
        QCOMPARE(d.daysLeft(today), std::optional<qint64>(days));
    }

    // --- one load's figures ------------------------------------------------------------------

    void loadFigures()
    {
        // An empty load gives a limit total of 0 rather than none, since no domain lacks a limit.
        DashboardData none;
        QCOMPARE(none.mailboxTotal(), qint64(0));
        QCOMPARE(none.mailboxLimitTotal(), std::optional<qint64>(0));
        QVERIFY(none.unpaidTotal().isZero());

        DashboardData d;
        // Totals come as JSON numbers and as text, and status "Unpaid" with a capital letter (id
        // 4) is not counted as unpaid.
        d.invoices = {invoice(R"({"id":1,"status":"unpaid","total":0.2})"), invoice(R"({"id":2,"status":"paid","total":5})"),
                      invoice(R"({"id":3,"status":"unpaid","total":"0.70"})"), invoice(R"({"id":4,"status":"Unpaid","total":3})"),
                      invoice(R"({"id":5,"status":"unpaid","total":0.1})")};
        QList<qint64> ids;
        for (const CorvanaInvoice &i : d.unpaid())
            ids << i.id();
        QCOMPARE(ids, (QList<qint64>{1, 3, 5}));
        // 0.2 + 0.7 + 0.1 must equal exactly 1, which summing binary doubles would not guarantee.
        QCOMPARE(d.unpaidTotal(), amount("1")); // exact: no 0.9999999 from binary fractions
        // A whole amount is shown without decimals.
        QCOMPARE(money(d.unpaidTotal()), QStringLiteral("1"));

        const QDate today = QDate::currentDate();
        DomainInsight counted; // 4 mailboxes of 10
        counted.domain = domainOf(QStringLiteral("a.az"), 10, 200, today);
        counted.mailboxes = boxes(4);
        counted.staffCount = 9;
        // No mailbox list, so its staff count of 3 is added to the mailbox total in its place: 4 +
        // 3 + 0 = 7, while the limits add up to 10 + 5 + 2 = 17.
        DomainInsight unknown; // no list: its 3 staff count instead
        unknown.domain = domainOf(QStringLiteral("b.az"), 5, 3, today);
        unknown.staffCount = 3;
        DomainInsight diskOnly;
        diskOnly.domain = domainOf(QStringLiteral("c.az"), 2, 300, today);
        diskOnly.mailboxes = boxes(0);
        diskOnly.usage = disk(950, 1000);
        d.insights = {counted, unknown, diskOnly};
        QCOMPARE(d.mailboxTotal(), qint64(4 + 3 + 0));
        QCOMPARE(d.mailboxLimitTotal(), std::optional<qint64>(17));
        // b.az is listed for its 3 days left and c.az for disk at 950 of 1000; a.az, with 200 days
        // and 4 of 10 mailboxes, is not.
        QCOMPARE(namesOf(d.needsAttention(today)), (QStringList{"b.az", "c.az"}));

        DomainInsight unlimited;
        unlimited.domain = domainOf(QStringLiteral("d.az"), -1);
        // A single domain without a limit makes the limit total unknown (none) rather than a
        // smaller sum.
        d.insights << unlimited;
        QCOMPARE(d.mailboxLimitTotal(), std::nullopt);
    }

    // --- invoice texts ------------------------------------------------------------------------

    void moneyText_data()
    {
        QTest::addColumn<QString>("json"); // a JSON number or text, as the provider sends it
        QTest::addColumn<QString>("text");
        // Whole values drop the decimals ("12", "40"); all others show two ("12.50").
        QTest::newRow("whole") << "12" << "12";
        QTest::newRow("whole as real") << "40.0" << "40";
        QTest::newRow("half") << "12.5" << "12.50";
        // 9.999 rounds to 10.00 yet keeps two decimals, so being whole is judged on the value
        // before rounding.
        QTest::newRow("rounds up to a whole") << "9.999" << "10.00";
        QTest::newRow("99.999") << "99.999" << "100.00";
        // The expected 1.01 means the rounding works on the decimal value; a binary double just
        // under 1.005 would round down to 1.00.
        QTest::newRow("1.005 is not 1.00") << "1.005" << "1.01";
        QTest::newRow("number 4.90") << "4.90" << "4.90";
        QTest::newRow("text 0.70") << "\"0.70\"" << "0.70";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("negative") << "-2.5" << "-2.50";
    }
    void moneyText()
    {
        QFETCH(QString, json);
        // Wrapping the value in brackets turns a bare number or string into a JSON array, which
        // QJsonDocument::fromJson can parse; element 0 is the value as the provider sends it.
        const QJsonValue value = QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().at(0);
        const std::optional<Money> m = Money::fromJson(value);
        QVERIFY(m);
        QTEST(money(*m), "text");
        // The signed text is the plain text followed by a space and the manat sign U+20BC.
        QCOMPARE(moneyWithSign(*m), money(*m) + QStringLiteral(" \u20BC"));
    }

    void invoiceTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        // The title is the summary unless it is blank; otherwise "Invoice #" with the number, or
        // with the id when there is no number.
        QTest::newRow("paid, with summary") << R"({"id":7,"number":"CV-1","status":"paid","summary":"Start – 1 il"})"
                                            << int(InvoiceStatus::Paid) << "Start – 1 il" << "Paid";
        QTest::newRow("unpaid, blank summary") << R"({"id":7,"number":"CV-2","status":"unpaid","summary":"   "})"
                                               << int(InvoiceStatus::Unpaid) << "Invoice #CV-2" << "Unpaid";
        QTest::newRow("cancelled, no number") << R"({"id":42,"status":"cancelled"})" << int(InvoiceStatus::Cancelled)
                                              << "Invoice #42" << "Cancelled";
        QTest::newRow("refunded") << R"({"id":8,"number":"CV-3","status":"refunded"})" << int(InvoiceStatus::Refunded)
                                  << "Invoice #CV-3" << "Refunded";
        QTest::newRow("unknown") << R"({"id":10,"number":"CV-5","status":"disputed"})" << int(InvoiceStatus::Other)
                                 << "Invoice #CV-5" << "Other";
        // Status words must match in lower case; "Paid" is an unknown status and shows as Other.
        QTest::newRow("letter case counts") << R"({"id":9,"number":"CV-4","status":"Paid"})" << int(InvoiceStatus::Other)
                                            << "Invoice #CV-4" << "Other";
    }
    void invoiceTexts()
    {
        QFETCH(QString, json);
        QFETCH(int, status);
        const LEn en;
        const CorvanaInvoice i = CorvanaInvoice::parse(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(int(invoiceStatusOf(i)), status);
        QTEST(invoiceTitle(i, en), "title");
        QTEST(invoiceStatusLabel(invoiceStatusOf(i), en), "label");
        const AppColors &colors = AppColors::light();
        // Paid invoices take the accent colour, unpaid ones the warning colour and all other
        // statuses the muted text colour.
        const QColor expected = status == int(InvoiceStatus::Paid)     ? colors.accent
                                : status == int(InvoiceStatus::Unpaid) ? colors.warning
                                                                       : colors.textMuted;
        QCOMPARE(invoiceStatusColor(invoiceStatusOf(i), colors), expected);
    }

    // --- loads against the stand-in ---------------------------------------------------------

    // The demo company: the session's domains refreshed first, pending orders left out, the
    // hosting figures of the linked domains, the invoices in the provider's order and the
    // balance the provider sends as text.
    void demoCompany()
    {
        signInHosting();
        // Clearing after sign-in keeps the requests of the sign-in out of the checks below, so
        // only the load's own requests remain.
        f->server.clearRequests();
        const DashboardData d = loaded();

        const QList<ReceivedRequest> requests = f->server.requests();
        QVERIFY(!requests.isEmpty());
        // The load begins with the company request carrying sync=1, before any hosting figures are
        // asked for.
        QCOMPARE(requests.first().path, QStringLiteral("/api/v1/company"));
        QCOMPARE(requests.first().queryValue(QStringLiteral("sync")), QStringLiteral("1"));

        QCOMPARE(namesOf(d.insights),
                 (QStringList{"nurlan-tikinti.az", "nt-layihe.az", "nt-servis.az", "nt-arxiv.az", "nt-insaat.az"}));
        // nt-layihe.az is listed for its full mailboxes and 5 days, nt-servis.az for its
        // suspension and past end, and nt-arxiv.az for its disk.
        QCOMPARE(namesOf(d.needsAttention()), (QStringList{"nt-layihe.az", "nt-servis.az", "nt-arxiv.az"}));
        const DomainInsight &main = d.insights[0], &layihe = d.insights[1], &servis = d.insights[2],
                            &arxiv = d.insights[3], &insaat = d.insights[4];
        QCOMPARE(main.mailboxCount(), std::optional<qint64>(5));
        QCOMPARE(main.staffCount, qint64(7)); // the nameless entry and the one without a mailbox too
        QVERIFY(layihe.mailFull());
        QCOMPARE(layihe.daysLeft(), std::optional<qint64>(5));
        QVERIFY(servis.usage && servis.usage->suspended());
        QCOMPARE(servis.daysLeft(), std::optional<qint64>(-3));
        QVERIFY(arxiv.diskAlmostFull());
        QVERIFY(!arxiv.mailFull());
        QVERIFY(*arxiv.daysLeft() > 10);
        QVERIFY(!insaat.usage && !insaat.mailboxes);
        // Each of the four linked domains (services 501 to 504) is asked once for its mailboxes
        // and once for its usage; nt-insaat.az gets no request, hence no usage and no list.
        QCOMPARE(perDomainCalls(f->server), (QStringList{"501/emails", "501/usage", "502/emails", "502/usage",
                                                         "503/emails", "503/usage", "504/emails", "504/usage"}));

        QCOMPARE(d.invoices.size(), 8);
        QCOMPARE(d.invoices.first().number(), std::optional<QString>("CV-2025-0063"));
        QCOMPARE(d.unpaid().size(), 2);
        // The two unpaid invoices add up to 59.90 exactly.
        QCOMPARE(money(d.unpaidTotal()), QStringLiteral("59.90"));
        QCOMPARE(d.balance, std::optional<Money>(amount("42.5")));
        QCOMPARE(d.staffCount, qint64(f->server.state().peopleOfCompany(1).size()));
        QCOMPARE(d.mailboxLimitTotal(), std::nullopt); // nt-insaat.az has no limit
        QVERIFY(d.loadedAt.isValid());
    }

    // A part that fails is left empty, and the load still succeeds; a task without its
    // finish time is open whatever its status.
    void failedPartsAreEmpty()
    {
        signInHosting();
        // The hook refuses the balance, the invoices, the company staff, the usage of 502 and the
        // mailboxes of 501, each with a 500 status.
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            const bool refused = r.path == u"/api/mobile/me" || r.path == u"/api/mobile/invoices" || r.path == u"/api/v1/staff"
                                 || r.path == u"/api/mobile/services/502/usage" || r.path == u"/api/mobile/services/501/emails";
            if (refused) {
                reply.status = 500;
                reply.body = R"({"message":"Scripted failure."})";
            } else if (r.path == u"/api/v1/todos") {
                reply.body = R"({"data":[{"id":1,"title":"a","status":"done","done_at":"2026-01-02T10:00:00Z"},
                                         {"id":2,"title":"b","status":"done"},{"id":3,"title":"c","status":"todo"}]})";
            }
        });
        const DashboardData d = loaded();
        QCOMPARE(d.balance, std::nullopt);
        QVERIFY(d.invoices.isEmpty());
        QCOMPARE(d.staffCount, qint64(0));
        QCOMPARE(d.insights[0].staffCount, qint64(7)); // the domain's own count
        QCOMPARE(d.openTasks, qint64(2));
        // Each domain loses only the part that was refused: the first keeps its usage without a
        // list, the second its list without usage.
        QVERIFY(d.insights[0].usage && !d.insights[0].mailboxes);
        QVERIFY(!d.insights[1].usage && d.insights[1].mailboxes);
    }

    void balance_data()
    {
        QTest::addColumn<QByteArray>("value"); // "": no member
        QTest::addColumn<QString>("balance");  // "": none
        QTest::newRow("number") << QByteArray("42.5") << "42.5";
        QTest::newRow("text") << QByteArray("\"12.50\"") << "12.5";
        // A balance given as text that is not a number, or as a boolean, counts as no balance.
        QTest::newRow("text, not a number") << QByteArray("\"n/a\"") << "";
        QTest::newRow("true") << QByteArray("true") << "";
        QTest::newRow("absent") << QByteArray() << "";
    }
    void balance()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, balance);
        signInHosting();
        f->server.setReplyHook([value](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path == u"/api/mobile/me")
                reply.body = value.isEmpty() ? QByteArray(R"({"id":7001})") : R"({"id":7001,"balance":)" + value + "}";
        });
        const DashboardData d = loaded();
        // The expectation goes through Money::parse, so the text "12.50" and the number 12.5
        // compare equal.
        QCOMPARE(d.balance, balance.isEmpty() ? std::nullopt : Money::parse(balance));
    }

    void withoutCompanySession()
    {
        // This test signs in to no company, so there is no company session.
        QVERIFY(!f->app->s().company);
        f->server.clearRequests();
        // Without a session the load fails as unauthorized with the session error text, before any
        // request is sent.
        const ApiError e = failureOf(state::settledValue(c(), dashboardProvider));
        QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        QCOMPARE(e.message(), LEn().errSession());
        QVERIFY(f->server.requests().isEmpty());
    }

    // A co-manager asks the hosting provider nothing; staff and tasks come with the session's
    // own token.
    void coManagerAsksNoHosting()
    {
        f->app->signIn(kRashad);
        const std::optional<CompanySession> company = f->app->s().company;
        QVERIFY(company && company->coManager());
        f->server.clearRequests();
        const DashboardData d = loaded();
        int mailCalls = 0;
        for (const ReceivedRequest &r : f->server.requests()) {
            // Any request under the hosting path fails the test, with that path printed.
            QVERIFY2(!isHosting(r), qPrintable(r.path));
            if (r.path == u"/api/v1/staff" || r.path == u"/api/v1/todos") {
                QCOMPARE(QString::fromLatin1(r.bearerToken()), company->token());
                ++mailCalls;
            }
        }
        // Both the staff and the tasks requests are made, each with the company session's token.
        QCOMPARE(mailCalls, 2);
        QCOMPARE(d.balance, std::nullopt);
        QVERIFY(d.invoices.isEmpty());
        QCOMPARE(d.insights.size(), 5);
        // No domain of a co-manager gets usage or a mailbox list, even though all five are listed.
        for (const DomainInsight &i : d.insights)
            QVERIFY(!i.usage && !i.mailboxes);
        QVERIFY(d.staffCount > 0);
    }

    // Seven linked domains: the first six are asked for (twelve requests), the seventh gets
    // neither figure and its staff count stands in for its mailboxes.
    void sevenDomains()
    {
        signInHosting();
        standin::DemoState &st = f->server.state();
        standin::Company *company = st.company(1);
        // The company's domains are replaced by seven linked ones, d1.az to d7.az, on services 601
        // to 607.
        company->domains.clear();
        for (int n = 1; n <= 7; ++n) {
            standin::Domain d;
            d.domain = QStringLiteral("d%1.az").arg(n);
            d.entitledUntil = QDateTime::currentDateTimeUtc().addDays(100);
            d.corvanaStatus = QStringLiteral("active");
            d.serviceId = 600 + n;
            d.emailLimit = 5;
            company->domains << d;
            standin::HostingService svc;
            svc.id = 600 + n;
            svc.userId = company->hostingUserId;
            svc.domain = d.domain;
            svc.diskLimitMb = 1000;
            st.services << svc;
        }
        // One person on d7.az gives the seventh domain a staff count of 1.
        standin::Person seventh;
        seventh.id = 9700;
        seventh.companyId = 1;
        seventh.email = QStringLiteral("yeddi@d7.az");
        seventh.domain = QStringLiteral("d7.az");
        st.people << seventh;

        f->server.clearRequests();
        const DashboardData d = loaded();
        QStringList expected;
        // Sorted, the calls for 601 to 606 come as "601/emails", "601/usage", "602/emails" and so
        // on; 607 is never asked.
        for (int n = 1; n <= 6; ++n)
            expected << QStringLiteral("%1/emails").arg(600 + n) << QStringLiteral("%1/usage").arg(600 + n);
        QCOMPARE(perDomainCalls(f->server), expected);
        QCOMPARE(d.insights.size(), 7);
        QVERIFY(d.insights[5].usage && d.insights[5].mailboxes);
        QVERIFY(!d.insights[6].usage && !d.insights[6].mailboxes);
        QCOMPARE(d.insights[6].staffCount, qint64(1));
        QCOMPARE(d.mailboxTotal(), qint64(1)); // six empty lists and the seventh's one staff entry
    }

    // A refresh while a slow load runs: only the refresh's answer lands, also when the slow
    // one arrives afterwards.
    void overtakenLoadIsDropped()
    {
        signInHosting();
        // Shared so that the hook, which the server keeps, and the test see the same flag.
        auto slowServed = std::make_shared<bool>(false);
        f->server.setReplyHook([slowServed](const ReceivedRequest &r, ScriptedReply &reply) {
            // Only the first invoices request is slowed; the refresh's invoices request gets the
            // normal answer.
            if (r.path != u"/api/mobile/invoices" || *slowServed)
                return;
            *slowServed = true;
            reply.delayMs = 1500;
            // The slow answer has a single invoice, so eight invoices show that the refresh's
            // answer is the one held.
            reply.body = R"({"invoices":[{"id":1,"status":"unpaid","total":"1"}]})";
        });
        int changes = 0;
        // The subscription keeps the provider watched and counts each change it reports.
        state::Subscription watching = c().listen(dashboardProvider, [&changes] { ++changes; });
        // The refresh is started only once the slow request has reached the server.
        QVERIFY(QTest::qWaitFor([&] { return *slowServed; }, 5000));

        DashboardController::refresh(c());
        QVERIFY(holder().isLoading);
        const DashboardData d = loaded();
        QCOMPARE(d.invoices.size(), 8);
        const QDateTime landed = d.loadedAt;

        QTest::qWait(1800); // past the slow answer and whatever it would have started
        const AsyncValue<DashboardData> now = holder();
        QVERIFY(!now.isLoading && !now.hasError());
        QCOMPARE(now.value->invoices.size(), 8);
        // The same load time and a single reported change show that the slow answer never replaced
        // the refresh's data.
        QCOMPARE(now.value->loadedAt, landed);
        QCOMPARE(changes, 1);
    }

    // A load whose identity, or whose company session, is gone when its answers arrive never
    // lands: the holder shows the load of what is current (here: no company session).
    void loadOfAnEndedSessionIsDropped_data()
    {
        QTest::addColumn<bool>("withMailbox");
        QTest::newRow("company session alone: a new session key") << false;
        // With a mailbox signed in as well, ending the company session keeps the session key, so
        // only the company generation tells the old load apart.
        QTest::newRow("beside a mailbox: same key, another company generation") << true;
    }
    void loadOfAnEndedSessionIsDropped()
    {
        QFETCH(bool, withMailbox);
        if (withMailbox)
            f->app->signIn(kNurlan);
        signInHosting();
        const qint64 key = f->app->s().sessionKey;
        auto served = std::make_shared<bool>(false);
        // Delaying the first invoices request keeps the load open while the session is ended.
        f->server.setReplyHook([served](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path == u"/api/mobile/invoices" && !*served) {
                *served = true;
                reply.delayMs = 1200;
            }
        });
        state::Subscription watching = c().listen(dashboardProvider, [] {});
        QVERIFY(QTest::qWaitFor([&] { return *served; }, 5000));

        // The company session ends while the delayed answer is still pending.
        await(f->app->auth()->logoutCompany());
        QVERIFY(!f->app->s().company);
        QCOMPARE(f->app->s().sessionKey == key, withMailbox);

        // Waits past the 1200 ms delay so the old answers have arrived before the holder is
        // checked.
        QTest::qWait(1600);
        QVERIFY(QTest::qWaitFor([&] { return !holder().isLoading; }, 5000));
        const AsyncValue<DashboardData> now = holder();
        // The holder shows the result for the current state, an error with no value, and never the
        // old session's data.
        QVERIFY(!now.hasValue());
        QVERIFY(now.hasError());
        // The stored exception is thrown again only so that its kind can be checked.
        try {
            std::rethrow_exception(now.error);
        } catch (const ApiError &e) {
            QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        }
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn, with init before and
// cleanup after every test.
QTEST_MAIN(TestCompanyData)
#include "tst_company_data.moc"
