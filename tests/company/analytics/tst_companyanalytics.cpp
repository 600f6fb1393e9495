// The company's mail analytics: daily averages, label steps, the busiest hour, the tiles'
// notes and the person rows as tables; the bar chart's geometry at a long period; against
// the stand-in the view model's loads: the first domain, fresh only on refresh, the same
// period sending nothing, a late answer for an older period or identity dropped, a failure
// before and after a report, and a domain found once the company session has one.
#include "AuthFixture.h"

#include "features/company/analytics/AnalyticsFigures.h"
#include "features/company/analytics/AnalyticsModel.h"
#include "features/company/analytics/MailBarChart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace authtest;
using namespace sovra::analytics;

namespace {

const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");
const QString kMainDomain = QStringLiteral("nurlan-tikinti.az");

QList<InOut> hoursWith(const QList<QPair<int, qint64>> &set)
{
    QList<InOut> hours(24);
    for (const auto &[h, total] : set)
        hours[h] = InOut(total, 0);
    return hours;
}

CompanyAnalytics reportOf(qint64 days, InOut today, std::optional<InOut> yesterday, InOut period)
{
    CompanyAnalytics::Fields f;
    f.days = days;
    f.today = today;
    f.yesterday = yesterday;
    f.period = period;
    f.unread = 1234;
    return CompanyAnalytics(std::move(f));
}

} // namespace

Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<InOut>)

class TestCompanyAnalytics : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> standin;
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::unique_ptr<App> app;
    /// Analytics requests for this many days wait `delayMs`; `failStatus` answers them all.
    int delayDays = 0;
    int delayMs = 0;
    int failStatus = 0;

    state::Container &c() { return app->c; }
    const L &l() { return *c().read(lProvider); }

    void signInCompany(const QString &email = kNurlan)
    {
        if (!await(app->company()->loginWithCorvana(email, kCorvanaPassword)))
            qFatal("the hosting sign-in failed");
        standin->clearRequests();
    }
    QList<standin::ReceivedRequest> analyticsRequests()
    {
        QList<standin::ReceivedRequest> out;
        for (const standin::ReceivedRequest &r : standin->requests())
            if (r.path.endsWith(QLatin1String("/company/analytics")))
                out << r;
        return out;
    }
    bool settled(AnalyticsModel &vm, int timeout = 8000)
    {
        return QTest::qWaitFor([&] { return !vm.loading(); }, timeout);
    }

private slots:
    void init()
    {
        delayDays = delayMs = failStatus = 0;
        standin = std::make_unique<StandinServer>();
        QVERIFY(standin->listenLoopback(0) != 0);
        standin->setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (!r.path.endsWith(QLatin1String("/company/analytics")))
                return;
            if (delayMs > 0 && r.query.queryItemValue(QStringLiteral("days")).toInt() == delayDays)
                reply.delayMs = delayMs;
            if (failStatus) {
                reply.status = failStatus;
                reply.body = R"({"message":"The mail server is busy."})";
                reply.headers.clear();
            }
        });
        keychain = std::make_shared<MemoryProtectedStore>();
        app = std::make_unique<App>(*standin, keychain);
        QVERIFY(app->restored());
    }
    void cleanup()
    {
        standin->setReplyHook({});
        QTest::qWait(100);
        app.reset();
        standin.reset();
    }

    // ---- figures ---------------------------------------------------------------------------

    // Halves round away from zero; a report over no day has no average.
    void averages_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<std::optional<qint64>>("average");
        QTest::newRow("10 over 7") << qint64(10) << qint64(7) << std::optional<qint64>(1);
        QTest::newRow("11 over 2") << qint64(11) << qint64(2) << std::optional<qint64>(6);
        QTest::newRow("3 over 2") << qint64(3) << qint64(2) << std::optional<qint64>(2);
        QTest::newRow("zero") << qint64(0) << qint64(30) << std::optional<qint64>(0);
        QTest::newRow("30 over 7") << qint64(30) << qint64(7) << std::optional<qint64>(4);
        QTest::newRow("days 0") << qint64(5) << qint64(0) << std::optional<qint64>();
        QTest::newRow("days below 0") << qint64(5) << qint64(-3) << std::optional<qint64>();
    }
    void averages()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, days);
        QFETCH(std::optional<qint64>, average);
        QCOMPARE(dailyAverage(count, days), average);
    }

    // Tiles: today against yesterday for received and sent, the period's averages, unread
    // with grouping; days 0 leaves the averages' notes blank (the tile keeps its height).
    void tiles_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<InOut>("today");
        QTest::addColumn<std::optional<InOut>>("yesterday");
        QTest::addColumn<QStringList>("notes");
        const InOut today(12, 9);
        QTest::newRow("no yesterday") << qint64(7) << today << std::optional<InOut>()
                                      << QStringList{" ", " ", "2 a day on average", "1 a day on average"};
        QTest::newRow("same, down") << qint64(7) << today << std::optional<InOut>(InOut(12, 12))
                                    << QStringList{"same as yesterday", "↓ 3 vs yesterday", "2 a day on average",
                                                   "1 a day on average"};
        QTest::newRow("up") << qint64(2) << InOut(15, 15) << std::optional<InOut>(InOut(12, 0))
                            << QStringList{"↑ 3 vs yesterday", "↑ 15 vs yesterday", "6 a day on average",
                                           "3 a day on average"};
        QTest::newRow("days 0") << qint64(0) << today << std::optional<InOut>(InOut(12, 9))
                                << QStringList{"same as yesterday", "same as yesterday", " ", " "};
    }
    void tiles()
    {
        QFETCH(qint64, days);
        QFETCH(InOut, today);
        QFETCH(std::optional<InOut>, yesterday);
        QFETCH(QStringList, notes);
        const QList<KpiFigure> tiles = kpiFigures(reportOf(days, today, yesterday, InOut(11, 5)), l());
        QCOMPARE(tiles.size(), 5);
        QStringList got;
        for (int i = 0; i < 4; ++i)
            got << tiles[i].note;
        QCOMPARE(got, notes);
        QCOMPARE(tiles[4].value, QStringLiteral("1,234"));
        QCOMPARE(tiles[4].note, l().statsUnreadNote());
        QCOMPARE(tiles[2].label, l().statsReceivedIn(days));
        QVERIFY(tiles[0].accent && !tiles[1].accent);
    }

    // The last day is always labelled; every day up to 7, every second to 14, every third
    // beyond.
    void labelSteps_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("labelled");
        QTest::newRow("1") << 1 << QList<int>{0};
        QTest::newRow("7") << 7 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("8") << 8 << QList<int>{1, 3, 5, 7};
        QTest::newRow("14") << 14 << QList<int>{1, 3, 5, 7, 9, 11, 13};
        QTest::newRow("15") << 15 << QList<int>{2, 5, 8, 11, 14};
        QTest::newRow("30") << 30 << QList<int>{2, 5, 8, 11, 14, 17, 20, 23, 26, 29};
    }
    void labelSteps()
    {
        QFETCH(int, n);
        QFETCH(QList<int>, labelled);
        QList<int> got;
        for (int j = 0; j < n; ++j)
            if (isLabelled(n, j, dayLabelStep(n)))
                got << j;
        QCOMPARE(got, labelled);
    }

    // The first slot with the largest total wins; none without mail; hour 23 runs to 00:00.
    void busiest_data()
    {
        QTest::addColumn<QList<InOut>>("hours");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("note");
        QTest::newRow("all zero") << hoursWith({}) << -1 << "No mail yet today.";
        QTest::newRow("tie at 9 and 14") << hoursWith({{9, 5}, {14, 5}, {3, 2}}) << 9 << "Busiest hour: 09:00–10:00";
        QTest::newRow("later and larger") << hoursWith({{9, 5}, {14, 6}}) << 14 << "Busiest hour: 14:00–15:00";
        QTest::newRow("at 23") << hoursWith({{23, 1}}) << 23 << "Busiest hour: 23:00–00:00";
        QList<InOut> mixed = hoursWith({});
        mixed[10] = InOut(1, 4); // received plus sent
        mixed[11] = InOut(4, 0);
        QTest::newRow("sent counts") << mixed << 10 << "Busiest hour: 10:00–11:00";
    }
    void busiest()
    {
        QFETCH(QList<InOut>, hours);
        QFETCH(int, hour);
        QFETCH(QString, note);
        QCOMPARE(busiestHour(hours).value_or(-1), hour);
        QCOMPARE(busiestNote(hours, l()), note);
    }

    // A person's row: the reason in place of the address when not counted, and no numbers.
    void memberRows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QString>("unread");
        QTest::newRow("ok") << "ok" << "ali@x.az · Engineer" << true << "4";
        QTest::newRow("not in app") << "not_in_sovra" << "Not in Sovra yet" << false << "—";
        QTest::newRow("password changed") << "auth_failed" << "Password changed — must sign in again" << false << "—";
        QTest::newRow("no answer") << "unavailable" << "Mail server did not respond" << false << "—";
    }
    void memberRows()
    {
        QFETCH(QString, status);
        QFETCH(QString, line);
        QFETCH(bool, counted);
        QFETCH(QString, unread);
        MemberStats::Fields f;
        f.email = QStringLiteral("ali@x.az");
        f.name = QStringLiteral("  ");
        f.position = QStringLiteral(" Engineer ");
        f.status = status;
        f.period = InOut(7, 3);
        f.unread = 4;
        const AnalyticsMemberRow row = memberRowOf(MemberStats(f), 14, l());
        QCOMPARE(row.label, QStringLiteral("ali"));
        QCOMPARE(row.line, line);
        QCOMPARE(row.counted, counted);
        QCOMPARE(row.unread, unread);
        QCOMPARE(row.periodReceived, counted ? 7 : 0);
        QCOMPARE(row.lastActivity, QStringLiteral("—"));
    }

    // A year of days in a wide chart: bars narrow to stay inside their own slots, and the
    // labels that show thin out so that none overlap, the last day's among them.
    void longPeriodFits()
    {
        MailBarChart chart;
        chart.setSize(QSizeF(1100, 180));
        chart.setBarWidth(10);
        chart.setBarGap(3);
        MailBarChartData data;
        QList<qint64> received, sent;
        for (int i = 0; i < 365; ++i) {
            received << (i * 7) % 23;
            sent << (i * 5) % 11;
            data.labels << QLocale(QLocale::English).toString(QDate(2026, 1, 1).addDays(i), QStringLiteral("MMM d"));
        }
        data.series = {received, sent};
        chart.setBars(data);
        const double slot = 1100.0 / 365;
        for (int i : {0, 1, 180, 364}) {
            const QList<QRectF> bars = chart.barRects(i);
            QCOMPARE(bars.size(), 2);
            QVERIFY(bars[0].left() >= i * slot - 1e-6);
            QVERIFY(bars[1].right() <= (i + 1) * slot + 1e-6);
            QVERIFY(bars[0].right() <= bars[1].left() + 1e-6);
            QVERIFY(bars[0].width() > 0.5);
        }
        const QList<int> shown = chart.labelledSlots();
        QVERIFY(shown.size() > 5);
        QCOMPARE(shown.last(), 364);
        const QFontMetricsF fm(chart.font());
        double previousRight = -1e9;
        for (int j : shown) {
            const double w = fm.horizontalAdvance(data.labels[j]);
            const double left = std::clamp((j + 0.5) * slot - w / 2, 0.0, 1100 - w);
            QVERIFY2(left >= previousRight, qPrintable(QStringLiteral("label %1 overlaps").arg(j)));
            previousRight = left + w;
        }
        // A month at the same width keeps the plain rule: every third day.
        data.series = {received.mid(0, 30), sent.mid(0, 30)};
        data.labels = data.labels.mid(0, 30);
        chart.setBars(data);
        QCOMPARE(chart.labelStep(), 3);
        QCOMPARE(chart.barRects(0).first().width(), 10.0);
    }

    // The note on mailboxes without numbers counts them in the language's plural forms.
    void missingNoteCounts()
    {
        state::Container own;
        own.notifier(localeProvider)->set(QStringLiteral("en"));
        QCOMPARE(own.read(lProvider)->statsMissing(1).left(27), QStringLiteral("1 mailbox has no numbers: i"));
        QCOMPARE(own.read(lProvider)->statsMissing(2).left(27), QStringLiteral("2 mailboxes have no numbers"));
        own.notifier(localeProvider)->set(QStringLiteral("ru"));
        const std::shared_ptr<const L> ru = own.read(lProvider);
        QVERIFY(ru->statsMissing(1).startsWith(QStringLiteral("Нет данных по 1 ящику: он ")));
        QVERIFY(ru->statsMissing(3).startsWith(QStringLiteral("Нет данных по 3 ящикам: они ")));
        QVERIFY(ru->statsMissing(21).startsWith(QStringLiteral("Нет данных по 21 ящику: он ")));
    }

    // The hour chart of today's report: 24 slots, bars up to the hour of now and none after
    // it (not even the sliver of a zero); a report made on an earlier day has every hour.
    void hoursToCome_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("madeDaysAgo");
        QTest::addColumn<int>("filled");
        QTest::newRow("morning") << QTime(9, 30) << 0 << 10;
        QTest::newRow("just past midnight") << QTime(0, 5) << 0 << 1;
        QTest::newRow("last hour") << QTime(23, 59) << 0 << 24;
        QTest::newRow("made yesterday") << QTime(0, 5) << 1 << 24;
    }
    void hoursToCome()
    {
        QFETCH(QTime, now);
        QFETCH(int, madeDaysAgo);
        QFETCH(int, filled);
        const QDateTime at(QDate(2026, 3, 10), now);
        CompanyAnalytics::Fields f;
        f.generatedAt = QDateTime(at.date().addDays(-madeDaysAgo), QTime(0, 1)).toUTC();
        f.hours = hoursWith({{0, 2}, {9, 5}, {23, 1}});
        const MailBarChartData data = hourChartOf(CompanyAnalytics(std::move(f)), at);
        QCOMPARE(data.count(), 24);
        QCOMPARE(data.filled(), filled);
        QCOMPARE(data.series.first().first(), 2);

        MailBarChart chart;
        chart.setSize(QSizeF(240, 100));
        chart.setColors({QColor(Qt::red)});
        chart.setBaseLineColor(Qt::transparent);
        chart.setBars(data);
        const double slot = 240.0 / 24;
        QCOMPARE(chart.barRects(filled - 1).size(), 1);
        QCOMPARE(chart.indexAt((filled - 0.5) * slot), filled - 1);
        QImage image(240, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        chart.paint(&painter);
        painter.end();
        const auto painted = [&](int slotIndex) {
            for (int y = 0; y < 100; ++y)
                if (qAlpha(image.pixel(int((slotIndex + 0.5) * slot), y)) > 0)
                    return true;
            return false;
        };
        QVERIFY(painted(filled - 1));
        for (int h = filled; h < 24; ++h) {
            QVERIFY2(chart.barRects(h).isEmpty(), qPrintable(QString::number(h)));
            QCOMPARE(chart.indexAt((h + 0.5) * slot), -1);
            QVERIFY2(!painted(h), qPrintable(QString::number(h)));
        }
    }

    // ---- against the stand-in ----------------------------------------------------------------

    // The first domain of the company at start; "fresh" only on refresh; the same period
    // sends nothing; another period loads while the report stays.
    void loads()
    {
        signInCompany();
        AnalyticsModel vm(c());
        QCOMPARE(vm.view(), AnalyticsModel::Waiting);
        vm.start();
        QCOMPARE(vm.domain(), kMainDomain);
        QVERIFY(vm.loading());
        QVERIFY(settled(vm));
        QCOMPARE(vm.view(), AnalyticsModel::Shown);
        QVERIFY(vm.domains().size() >= 2);
        QCOMPARE(analyticsRequests().size(), 1);
        QCOMPARE(analyticsRequests().last().rawQuery, QByteArray("domain=nurlan-tikinti.az&days=7"));
        QVERIFY(vm.coverage().contains(QStringLiteral(" mailboxes counted · as of ")));
        QCOMPARE(vm.dayChart().count(), 7);
        QCOMPARE(vm.hourChart().count(), 24);
        // The demo domain has a mailbox not counted: the banner names how many.
        QVERIFY(vm.report()->counted() < vm.report()->total());
        QCOMPARE(vm.missing(), l().statsMissing(vm.report()->total() - vm.report()->counted()));

        vm.chooseDays(7);
        QTest::qWait(50);
        QCOMPARE(analyticsRequests().size(), 1);

        vm.chooseDays(30);
        QCOMPARE(vm.view(), AnalyticsModel::Shown); // the 7-day report stays meanwhile
        QVERIFY(settled(vm));
        QCOMPARE(vm.report()->days(), 30);
        QCOMPARE(vm.dayChart().count(), 30);

        await(vm.loadNow(true));
        QCOMPARE(analyticsRequests().last().rawQuery, QByteArray("domain=nurlan-tikinti.az&days=30&fresh=1"));

        // Another domain: back to waiting, then its own report.
        vm.chooseDomain(QStringLiteral("nt-layihe.az"));
        QCOMPARE(vm.view(), AnalyticsModel::Waiting);
        QCOMPARE(vm.coverage(), l().statsFirstLoad());
        QVERIFY(settled(vm));
        QCOMPARE(analyticsRequests().last().rawQuery, QByteArray("domain=nt-layihe.az&days=30"));
        QCOMPARE(vm.view(), AnalyticsModel::Shown);
    }

    // The 7-day answer that arrives after 30 days were chosen changes nothing.
    void lateAnswerDropped()
    {
        signInCompany();
        delayDays = 7;
        delayMs = 1200;
        AnalyticsModel vm(c());
        vm.start();
        QTest::qWait(100);
        vm.chooseDays(30);
        QVERIFY(QTest::qWaitFor([&] { return vm.report().has_value(); }, 5000));
        QCOMPARE(vm.report()->days(), 30);
        QVERIFY(!vm.loading());
        QTest::qWait(1600); // the held 7-day answer has come and gone
        QCOMPARE(analyticsRequests().size(), 2);
        QCOMPARE(vm.report()->days(), 30);
        QCOMPARE(vm.dayChart().count(), 30);
        QVERIFY(!vm.loading());
    }

    // An answer that comes after the company session ended is dropped, and the spinner
    // stops.
    void answerForAnotherIdentityDropped()
    {
        signInCompany();
        delayDays = 7;
        delayMs = 800;
        AnalyticsModel vm(c());
        vm.start();
        QVERIFY(vm.loading());
        await(app->auth()->logoutCompany());
        QVERIFY(settled(vm));
        QTest::qWait(200);
        QVERIFY(!vm.report());
        QVERIFY(!vm.lastError());
    }

    // A company without domains has its own state and sends nothing; once a session with
    // domains opens, the first is taken and loaded.
    void domainFoundLater()
    {
        AnalyticsModel vm(c());
        vm.start();
        QCOMPARE(vm.view(), AnalyticsModel::NoDomain);
        signInCompany(QStringLiteral("samir@xezer-dizayn.az"));
        QCOMPARE(vm.view(), AnalyticsModel::NoDomain);
        QCOMPARE(analyticsRequests().size(), 0);

        await(app->auth()->logoutCompany());
        signInCompany();
        QCOMPARE(vm.domain(), kMainDomain);
        QVERIFY(settled(vm));
        QCOMPARE(vm.view(), AnalyticsModel::Shown);
        QCOMPARE(analyticsRequests().size(), 1);
    }

    // A failure before any report is the failure view; the retry clears it; a failure while
    // a report shows keeps the report.
    void failures()
    {
        signInCompany();
        failStatus = 503;
        AnalyticsModel vm(c());
        vm.start();
        QVERIFY(settled(vm));
        QCOMPARE(vm.view(), AnalyticsModel::Failed);
        QCOMPARE(vm.lastError()->message(), QStringLiteral("The mail server is busy."));

        failStatus = 0;
        const ActionResult retried = await(vm.loadNow(false));
        QVERIFY(retried.ok);
        QCOMPARE(vm.view(), AnalyticsModel::Shown);
        QVERIFY(!vm.lastError());

        failStatus = 500;
        const ActionResult refreshed = await(vm.loadNow(true));
        QVERIFY(!refreshed.ok);
        QCOMPARE(vm.view(), AnalyticsModel::Shown);
        QVERIFY(vm.lastError().has_value());
        QVERIFY(!vm.loading());
    }
};

QTEST_MAIN(TestCompanyAnalytics)
#include "tst_companyanalytics.moc"
