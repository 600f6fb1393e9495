// The package catalogue, the order flow and the activation, against the stand-in: the
// catalogue's cards and its load, the order sheet's and the billing sheet's rules as tables,
// the flow from a card to the new domain's mailboxes with a browser that presses the
// payment page's Pay, and the activation's outcomes.
#include "AuthFixture.h"

#include "features/company/packages/ActivationModel.h"
#include "features/company/packages/OrderFlow.h"
#include "features/company/packages/PackageCatalog.h"
#include "features/company/packages/PackagesModel.h"

#include "core/platform/UrlOpener.h"
#include "core/webview/PaymentWebView.h"
#include "core/widgets/states/SnackHost.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

// The password that `signInCompany` uses with `kNurlan`.
const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");
/// The payment service's own host, as a real checkout names its page.
const QString kPayHost = QStringLiteral("https://pay.epoint.example");

// Keeps every URL it is asked to open, in order, and always reports success.
class FakeOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

/// Pauses that do not wait; each is recorded.
class NoWait : public ActivationWait {
public:
    // Every requested delay in call order; tests count particular pauses in it.
    QList<std::chrono::milliseconds> waits;
    /// A real pause of this length instead, where a test needs the polling to take time.
    int realMs = 0;
    // Records the delay and never waits for it. It sleeps only when `realMs` is positive, and then
    // for `realMs` whatever the delay.
    QCoro::Task<void> wait(std::chrono::milliseconds delay) override
    {
        waits << delay;
        if (realMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(realMs));
    }
};

/// The payment dialog: optionally presses Pay on the page the browser was given, then
/// answers as the user would.
class FakePaymentDialog : public PaymentDialogHost {
public:
    // `server` and `opener` are dereferenced in `showDialog` and must be set first; `flowHost`
    // sets both.
    StandinServer *server = nullptr;
    std::shared_ptr<FakeOpener> opener;
    bool pressPay = true;
    std::optional<PaymentResult> answer = PaymentResult::unknown;
    int shown = 0;
    bool mounted() const override { return true; }
    QCoro::Task<std::optional<PaymentResult>> showDialog(bool, std::function<void()>) override
    {
        ++shown;
        if (pressPay && !opener->opened.isEmpty()) {
            QNetworkAccessManager nam;
            QUrl page = server->baseUrl();
            page.setPath(opener->opened.last().path());
            QNetworkRequest request(page);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
            // The coroutine resumes only once the reply has finished. The reply is then released
            // through the event loop.
            QNetworkReply *reply = co_await nam.post(request, QByteArray());
            reply->deleteLater();
        }
        co_return answer;
    }
};

/// The catalogue's view, scripted: the sheets' answers, the activation run by a real
/// ActivationModel, what it was asked and what it opened.
class FakeFlowHost : public OrderFlowHost {
public:
    // Must point at the test's container before `activate` runs with `activateForReal` set.
    state::Container *container = nullptr;
    std::shared_ptr<FakePaymentDialog> dialog = std::make_shared<FakePaymentDialog>();
    std::optional<OrderChoice> choice;
    std::optional<BillingAddress> address;
    // Cleared by the "gone" scenario so that `mounted()` reports the view as gone.
    bool isMounted = true;
    // When false, `activate` only records the domain and returns no domain, so no
    // `ActivationModel` runs and `mailboxes` stays empty.
    bool activateForReal = true;
    int orderSheets = 0;
    // One entry per order sheet, holding the `byYear` it was opened with.
    QList<bool> sheetYears;
    QList<QPair<QString, QString>> addressSheets;
    QStringList activations;
    // Filled only by a real activation, like `slowText`.
    std::optional<ActivationModel::Outcome> activationOutcome;
    QString slowText;
    QList<CompanyDomain> mailboxes;
    // Every busy flag the flow set, in order; the tests expect the last one to be false.
    QList<bool> working;

    bool mounted() const override { return isMounted; }
    QCoro::Task<std::optional<OrderChoice>> askOrder(CorvanaPackage, bool byYear) override
    {
        ++orderSheets;
        sheetYears << byYear;
        co_return choice;
    }
    QCoro::Task<std::optional<BillingAddress>> askAddress(QString first, QString last) override
    {
        addressSheets << qMakePair(first, last);
        co_return address;
    }
    std::shared_ptr<PaymentDialogHost> paymentHost() override { return dialog; }
    // Runs a real `ActivationModel` and spins the event loop until it can be closed, for up to 20
    // s. It then keeps the outcome and slow text and returns the model's ready domain.
    QCoro::Task<std::optional<CompanyDomain>> activate(QString orderId, QString domain, CompanySession session) override
    {
        activations << domain;
        if (!activateForReal)
            co_return std::nullopt;
        auto screen = std::make_unique<ActivationModel>(*container);
        screen->start(orderId, domain, session);
        // A timeout only warns; the outcome is still read and returned as it stands.
        if (!QTest::qWaitFor([&] { return screen->closable(); }, 20000))
            qWarning("the activation did not end");
        activationOutcome = screen->outcome();
        slowText = screen->slowText();
        co_return screen->ready();
    }
    void openMailboxes(CompanyDomain domain) override { mailboxes << domain; }
    void setWorking(bool w) override { working << w; }
};

// The cards' titles in row order.
QStringList titles(const QList<PackageCardRow> &rows)
{
    QStringList out;
    for (const PackageCardRow &r : rows)
        out << r.title();
    return out;
}

// Builds a package with only an id, category and disk; the title is the id as text.
CorvanaPackage package(qint64 id, std::optional<qint64> category, std::optional<qint64> disk)
{
    CorvanaPackage::Fields f;
    f.id = id;
    f.title = QString::number(id);
    f.categoryId = category;
    f.disk = disk;
    return CorvanaPackage(f);
}

} // namespace

// Lets these optionals be QTest data columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestCompanyPackages : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> standin;
    // Every shared member here is rebuilt in `init` and dropped in `cleanup`, so nothing carries
    // over from one test to the next.
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::shared_ptr<FakeOpener> opener;
    std::shared_ptr<NoWait> pauses;
    std::unique_ptr<App> app;
    /// Requests whose path ends with the key get this status and body instead.
    QHash<QString, QPair<int, QByteArray>> scripted;

    // Valid only between `init` and `cleanup`.
    state::Container &c() { return app->c; }
    QString snackText() { return c().read(snackHostProvider)->text(); }
    std::shared_ptr<const L> en() { return lookupL(QStringLiteral("en")); }
    // Counts by path suffix across all requests this test's server has received, so counts start
    // at zero in each test.
    int requests(const QString &suffix)
    {
        int n = 0;
        for (const ReceivedRequest &r : standin->requests())
            if (r.path.endsWith(suffix))
                ++n;
        return n;
    }
    // The matching requests in the order they arrived, with their bodies.
    QList<ReceivedRequest> requestsTo(const QString &suffix)
    {
        QList<ReceivedRequest> out;
        for (const ReceivedRequest &r : standin->requests())
            if (r.path.endsWith(suffix))
                out << r;
        return out;
    }
    // `qFatal` stops the whole run, not just this test.
    void signInCompany()
    {
        if (!await(app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)))
            qFatal("the hosting sign-in failed");
    }
    // The sheets' answers (`choice`, `address`) start empty; each test sets what the flow should
    // get.
    std::shared_ptr<FakeFlowHost> flowHost()
    {
        auto host = std::make_shared<FakeFlowHost>();
        host->container = &c();
        host->dialog->server = standin.get();
        host->dialog->opener = opener;
        return host;
    }
    // Asks the server for the catalogue on every call and returns the package with this id; a
    // missing id stops the run.
    CorvanaPackage offered(qint64 id)
    {
        for (const CorvanaPackage &p : await(c().read(corvanaApiProvider)->hostingPackages()))
            if (p.id() == id)
                return p;
        qFatal("no such package");
    }
    /// Orders `packageId` for `domain` with a saved billing address, up to the payment's order id.
    QString placeAndCheckOut(const QString &domain, bool pay)
    {
        // Always orders package 32, monthly, with a billing address. The activation is only
        // recorded, so the test can drive its own `ActivationModel` with the returned order id.
        auto host = flowHost();
        host->choice = OrderChoice{domain, false};
        host->address = BillingAddress{QStringLiteral("Nurlan"), QStringLiteral("Əliyev"), {}, QStringLiteral("Bakı")};
        host->dialog->pressPay = pay;
        host->activateForReal = false;
        await(orderPackage(c(), host, offered(32)));
        // The flow must reach the activation exactly once, or the run stops.
        if (host->activations.size() != 1)
            qFatal("no activation was asked for");
        // The order id is the last path segment of the opened payment URL: ".../a/b/X" gives "X".
        return opener->opened.last().path().section(u'/', -1);
    }

private slots:
    // Software rendering lets `QQuickWindow` work without a GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init()
    {
        scripted.clear();
        standin = std::make_unique<StandinServer>();
        // The result is the port that was bound; 0 fails the test.
        QVERIFY(standin->listenLoopback(0) != 0);
        // The checkout names the payment service's own https page, as the real one does; the
        // fake browser presses its Pay on the stand-in, which serves the same path.
        standin->setReplyHook([this](const ReceivedRequest &r, ScriptedReply &reply) {
            // Scripted replies come before the rewrite below. `QHash` iteration order is not
            // fixed, so keys whose suffixes overlap must carry the same reply.
            for (auto it = scripted.constBegin(); it != scripted.constEnd(); ++it) {
                if (r.path.endsWith(it.key())) {
                    reply.status = it.value().first;
                    reply.body = it.value().second;
                    // Cleared so that the server's own headers do not go out with the scripted
                    // body.
                    reply.headers.clear();
                    return;
                }
            }
            // Swaps the server's base URL for `kPayHost` in the checkout reply, so the opener
            // receives a URL on the payment host; `FakePaymentDialog` then posts that path back to
            // this server.
            if (r.path.endsWith(QLatin1String("/epoint/checkout")))
                reply.body.replace(standin->baseUrl().toString().toUtf8(), kPayHost.toUtf8());
        });
        keychain = std::make_shared<MemoryProtectedStore>();
        opener = std::make_shared<FakeOpener>();
        pauses = std::make_shared<NoWait>();
        // The opener and the pauses are swapped in before the app starts, so every flow in the
        // test records through them.
        app = std::make_unique<App>(*standin, keychain, [this](state::Container &container) {
            container.overrideWithValue<std::shared_ptr<UrlOpener>>(urlOpenerProvider, opener);
            container.overrideWithValue<std::shared_ptr<ActivationWait>>(activationWaitProvider, pauses);
        });
        QVERIFY(app->restored());
        // Made global after `restored()` holds; `cleanup` clears it before the app is destroyed.
        state::Container::setApp(&app->c);
    }
    void cleanup()
    {
        // Cleared first because the hook captures `this` and `scripted`. The app goes before the
        // server, which it still talks to.
        standin->setReplyHook({});
        state::Container::setApp(nullptr);
        app.reset();
        standin.reset();
    }

    // ---- the catalogue ------------------------------------------------------------------

    void moneyText_data()
    {
        // Whole amounts lose their zeros ("90.00" gives "90 ₼"). Other amounts show two decimals,
        // rounding half up: "1.005" gives "1.01 ₼", and "9.999" gives "10.00 ₼".
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "9" << "9 ₼";
        QTest::newRow("whole with zeros") << "90.00" << "90 ₼";
        QTest::newRow("one decimal") << "120.5" << "120.50 ₼";
        QTest::newRow("rounds up to two decimals") << "9.999" << "10.00 ₼";
        QTest::newRow("half a cent") << "1.005" << "1.01 ₼";
    }
    void moneyText()
    {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        // `parse` is dereferenced, so each amount in the table must parse.
        QCOMPARE(packageMoney(*Money::parse(amount)), shown);
    }

    // The stand-in's catalogue: two groups in disk order, category 167 and a package without
    // a monthly or yearly price never shown; the cards' texts.
    void catalogueFromTheService()
    {
        // The model starts loading when it is built; its view turns to List once the catalogue
        // arrives.
        PackagesModel vm(c());
        QTRY_COMPARE_WITH_TIMEOUT(vm.view(), PackagesModel::List, 8000);
        QCOMPARE(titles(vm.hostingRows()), (QStringList{"Mini", "Start", "Biznes", "Biznes Pro"}));
        QCOMPARE(titles(vm.workspaceRows()), (QStringList{"Arxiv 100", "Arxiv 500"}));

        const PackageCardRow mini = vm.hostingRows().at(0);
        QCOMPARE(mini.price, QStringLiteral("2.50 ₼"));
        QCOMPARE(mini.period, en()->pkgPerMonth());
        // With no second price the line is a single blank, not empty.
        QCOMPARE(mini.secondLine, QStringLiteral(" "));
        QCOMPARE(mini.disk, QString()); // no disk size: no disk line
        QCOMPARE(mini.mailboxes, en()->pkgMailboxes(1));

        const PackageCardRow biznes = vm.hostingRows().at(2);
        QVERIFY(biznes.popular());
        QCOMPARE(biznes.price, QStringLiteral("9 ₼"));
        QCOMPARE(biznes.period, QStringLiteral("/mo"));
        QCOMPARE(biznes.secondLine, QStringLiteral("90 ₼/yr"));
        QCOMPARE(biznes.disk, en()->pkgDisk(QStringLiteral("10")));

        const PackageCardRow pro = vm.hostingRows().at(3);
        QCOMPARE(pro.price, QStringLiteral("120.50 ₼"));
        QCOMPARE(pro.period, QStringLiteral("/yr"));
        QCOMPARE(pro.secondLine, QStringLiteral(" "));
        QCOMPARE(pro.mailboxes, en()->pkgUnlimitedMailboxes());
        // Building both groups took a single catalogue request.
        QCOMPARE(requests(QStringLiteral("/products")), 1);
    }

    void catalogueFilterAndOrder()
    {
        // Ids 3 (category 167) and 5 (no category) are dropped. Id 2 has no disk, so it sorts as
        // 0, then come 4 and 6 (both 100, kept in input order) and 1 (500).
        const QList<CorvanaPackage> kept = catalogPackages({package(1, 166, 500), package(2, 165, std::nullopt),
                                                            package(3, 167, 10), package(4, 165, 100),
                                                            package(5, std::nullopt, 1), package(6, 166, 100)});
        QList<qint64> ids;
        for (const CorvanaPackage &p : kept)
            ids << p.id();
        // No disk counts as 0; equal disks keep the service's order.
        QCOMPARE(ids, (QList<qint64>{2, 4, 6, 1}));
    }

    // A failed load shows its message and is not kept: a retry and a later opening ask again;
    // a loaded list stays for the run.
    void failedLoadIsNotKept()
    {
        // Every catalogue request fails with 500 until the table is cleared.
        scripted.insert(QStringLiteral("/products"),
                        qMakePair(500, QByteArray(R"({"status":"error","message":"Catalogue is down."})")));
        {
            PackagesModel vm(c());
            QTRY_COMPARE_WITH_TIMEOUT(vm.view(), PackagesModel::Error, 8000);
            // The error text is the server's message.
            QCOMPARE(vm.errorText(), QStringLiteral("Catalogue is down."));
            vm.retry();
            // The retry sends a second request, which fails the same way.
            QTRY_COMPARE_WITH_TIMEOUT(requests(QStringLiteral("/products")), 2, 8000);
            QTRY_COMPARE_WITH_TIMEOUT(vm.view(), PackagesModel::Error, 8000);
        }
        scripted.clear();
        {
            PackagesModel vm(c());
            QTRY_COMPARE_WITH_TIMEOUT(vm.view(), PackagesModel::List, 8000);
            // A new model after the failures asks again (the third request) and keeps the list.
            QCOMPARE(requests(QStringLiteral("/products")), 3);
        }
        PackagesModel again(c());
        // A third model sees the kept list at once, with no wait and no new request.
        QCOMPARE(again.view(), PackagesModel::List);
        QCOMPARE(requests(QStringLiteral("/products")), 3);
    }

    // ---- the order sheet and the billing sheet ------------------------------------------

    void orderDomain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("ordered");
        // An empty optional marks a refused domain.
        const std::optional<QString> refused;
        // Blanks are trimmed and letters lowercased. Hyphens pass anywhere except at the very
        // start, and a label of 63 characters passes while one of 64 is refused.
        QTest::newRow("capitals and blanks") << "  Yeni-Obyekt.AZ " << std::optional<QString>("yeni-obyekt.az");
        QTest::newRow("two dots") << "mail.sirket.com.az" << std::optional<QString>("mail.sirket.com.az");
        QTest::newRow("label ends with a hyphen") << "sirket-.az" << std::optional<QString>("sirket-.az");
        QTest::newRow("later label starts with a hyphen") << "sirket.-az" << std::optional<QString>("sirket.-az");
        QTest::newRow("63 characters") << QString(63, u'a') + ".az" << std::optional<QString>(QString(63, u'a') + ".az");
        QTest::newRow("no dot") << "sirket" << refused;
        QTest::newRow("starts with a hyphen") << "-sirket.az" << refused;
        QTest::newRow("64 characters") << QString(64, u'a') + ".az" << refused;
        QTest::newRow("letters outside a to z") << "şirkət.az" << refused;
        QTest::newRow("empty label") << "sirket..az" << refused;
        QTest::newRow("blank inside") << "sir ket.az" << refused;
        QTest::newRow("empty") << "" << refused;
    }
    void orderDomain()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, ordered);
        QCOMPARE(orderDomainOf(typed), ordered);
    }

    void nameSplit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The first word is the first name; the remaining words are joined by single blanks, with
        // tabs and runs of blanks collapsed.
        QTest::newRow("one word") << "Nurlan" << "Nurlan" << "";
        QTest::newRow("three words, several blanks") << "  Nurlan   Əli\t oğlu " << "Nurlan" << "Əli oğlu";
        QTest::newRow("two words") << "Nurlan Əliyev" << "Nurlan" << "Əliyev";
        QTest::newRow("none") << "   " << "" << "";
    }
    void nameSplit()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const NameParts parts = splitPersonName(name);
        QCOMPARE(parts.first, first);
        QCOMPARE(parts.last, last);
    }

    void orderReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<std::optional<qint64>>("invoice");
        QTest::addColumn<QString>("amount");
        // A numeric amount of 40.5 reads as "40.50".
        QTest::newRow("numbers") << QByteArray(R"({"invoice_id":42,"amount":40.5})") << std::optional<qint64>(42) << "40.50";
        // A numeric text id reads as 43, but a text amount is not taken: the result is the
        // fallback 9.
        QTest::newRow("numeric text id, text amount") << QByteArray(R"({"invoice_id":"43","amount":"12"})")
                                                      << std::optional<qint64>(43) << "9";
        QTest::newRow("no id") << QByteArray(R"({"amount":1})") << std::optional<qint64>() << "1";
        // An id that is not numeric gives no invoice; with no amount the fallback 9 is used.
        QTest::newRow("id not a number") << QByteArray(R"({"invoice_id":"x1"})") << std::optional<qint64>() << "9";
    }
    void orderReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(std::optional<qint64>, invoice);
        QFETCH(QString, amount);
        const QJsonObject o = QJsonDocument::fromJson(reply).object();
        QCOMPARE(orderInvoiceId(o), invoice);
        // The second argument is the amount used when the reply has none it can read.
        QCOMPARE(orderAmount(o, *Money::parse(u"9")).text(), amount);
    }

    // ---- the flow -------------------------------------------------------------------------

    // From a card to the new domain's mailboxes: the sheet (monthly first), the billing
    // address asked once, the order again, the checkout with the exact amount, the browser
    // and its Pay, "I have paid", the activation's three steps and the mailboxes.
    void orderPayActivateAndOpenMailboxes()
    {
        signInCompany();
        auto host = flowHost();
        // A domain typed with blanks and capitals is ordered as "yeni-obyekt.az".
        host->choice = OrderChoice{QStringLiteral("  Yeni-Obyekt.AZ "), false};
        host->address = BillingAddress{QStringLiteral(" Nurlan "), QStringLiteral("Əliyev"), QString(), QStringLiteral("Bakı, Nizami 5")};
        await(orderPackage(c(), host, offered(32)));

        // One order sheet, opened for the monthly price.
        QCOMPARE(host->sheetYears, QList<bool>{false});
        QCOMPARE(host->addressSheets.size(), 1);
        const QList<ReceivedRequest> orders = requestsTo(QStringLiteral("/api/mobile/orders"));
        // Two orders: one before the billing address was asked for, and one after it was given.
        QCOMPARE(orders.size(), 2);
        const QJsonObject ordered = QJsonDocument::fromJson(orders.last().body).object();
        QCOMPARE(ordered.value(QStringLiteral("domain")).toString(), QStringLiteral("yeni-obyekt.az"));
        QCOMPARE(ordered.value(QStringLiteral("price_id")).toInt(), 321);
        const QJsonObject profile = QJsonDocument::fromJson(requestsTo(QStringLiteral("/billing-profiles")).value(0).body).object();
        // The first name is sent trimmed.
        QCOMPARE(profile.value(QStringLiteral("name")).toString(), QStringLiteral("Nurlan"));
        // The empty third field of the address leaves `phone` out of the profile.
        QVERIFY(!profile.contains(QStringLiteral("phone")));
        QCOMPARE(opener->opened.size(), 1);
        // The rewrite in `init` took effect, so the browser was given the payment host.
        QCOMPARE(opener->opened.first().host(), QStringLiteral("pay.epoint.example"));
        QCOMPARE(host->dialog->shown, 1);
        QCOMPARE(host->activations, QStringList{"yeni-obyekt.az"});
        QVERIFY(host->activationOutcome == ActivationModel::AllSet);
        QCOMPARE(host->mailboxes.size(), 1);
        QCOMPARE(host->mailboxes.first().domain(), QStringLiteral("yeni-obyekt.az"));
        QVERIFY(host->mailboxes.first().corvanaServiceId().has_value());
        QVERIFY(!host->working.isEmpty());
        QCOMPARE(host->working.last(), false);
        // The payment was settled by its page, not by being asked about.
        QCOMPARE(requests(QStringLiteral("/epoint/status/") + opener->opened.first().path().section(u'/', -1)), 1);
        // The activation reached the step that waits `kActivationMailPause`.
        QVERIFY(pauses->waits.contains(kActivationMailPause));
    }

    // The checkout carries the amount as its decimal.
    void checkoutSendsTheDecimal()
    {
        signInCompany();
        auto host = flowHost();
        // The sheet is answered with the yearly price.
        host->choice = OrderChoice{QStringLiteral("onluq.az"), true};
        host->address = BillingAddress{QStringLiteral("N"), QStringLiteral("Ə"), {}, QStringLiteral("Bakı")};
        host->activateForReal = false;
        await(orderPackage(c(), host, offered(33)));
        // Package 33 has only a yearly price, so its sheet opens on the year.
        QCOMPARE(host->sheetYears, QList<bool>{true}); // only a yearly price
        const QList<ReceivedRequest> checkouts = requestsTo(QStringLiteral("/epoint/checkout"));
        QCOMPARE(checkouts.size(), 1);
        // The amount must be the JSON number 120.5, followed by either } or a comma depending on
        // the field order.
        QVERIFY2(checkouts.first().body.contains("\"amount\":120.5}") || checkouts.first().body.contains("\"amount\":120.5,"),
                 checkouts.first().body.constData());
    }

    // The billing address is asked once: a second "requires_address" is a snack.
    void requiresAddressTwiceIsASnack()
    {
        signInCompany();
        auto host = flowHost();
        host->choice = OrderChoice{QStringLiteral("ikinci.az"), false};
        host->address = BillingAddress{QStringLiteral("Nurlan"), QStringLiteral("Əliyev"), {}, QStringLiteral("Bakı")};
        // The billing profile is taken, the order still asks for one.
        scripted.insert(QStringLiteral("/api/mobile/orders"),
                        qMakePair(422, QByteArray(R"({"status":"error","message":"Address still missing.","requires_address":true})")));
        await(orderPackage(c(), host, offered(31)));
        // The address sheet opened once; the second request for it became the snack below.
        QCOMPARE(host->addressSheets.size(), 1);
        QCOMPARE(requests(QStringLiteral("/api/mobile/orders")), 2);
        QCOMPARE(snackText(), QStringLiteral("Address still missing."));
        QVERIFY(opener->opened.isEmpty());
    }

    void flowEndsEarly_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("orders");
        QTest::addColumn<QString>("snack");
        // The columns are the scenario, the expected order requests, and the snack: empty means
        // unchanged, and badResponse or unexpected name English strings.
        QTest::newRow("sheet dismissed") << "dismiss" << 0 << "";
        QTest::newRow("address sheet dismissed") << "noAddress" << 1 << "";
        QTest::newRow("billing profile refused") << "profileRefused" << 1 << "Bad address.";
        QTest::newRow("order refused") << "orderRefused" << 1 << "Domain taken.";
        QTest::newRow("reply without an invoice id") << "noInvoice" << 1 << "badResponse";
        QTest::newRow("a failure of another kind") << "garbled" << 1 << "unexpected";
        QTest::newRow("view gone") << "gone" << 0 << "";
    }
    void flowEndsEarly()
    {
        QFETCH(QString, scenario);
        QFETCH(int, orders);
        QFETCH(QString, snack);
        signInCompany();
        auto host = flowHost();
        host->choice = OrderChoice{QStringLiteral("bitmir.az"), false};
        host->address = BillingAddress{QStringLiteral("Nurlan"), QStringLiteral("Əliyev"), {}, QStringLiteral("Bakı")};
        if (scenario == u"dismiss")
            host->choice.reset();
        if (scenario == u"noAddress")
            host->address.reset();
        if (scenario == u"profileRefused")
            scripted.insert(QStringLiteral("/billing-profiles"),
                            qMakePair(422, QByteArray(R"({"status":"error","message":"Bad address.","field":"address"})")));
        if (scenario == u"orderRefused")
            scripted.insert(QStringLiteral("/api/mobile/orders"),
                            qMakePair(422, QByteArray(R"({"status":"error","message":"Domain taken.","field":"domain"})")));
        if (scenario == u"noInvoice")
            scripted.insert(QStringLiteral("/api/mobile/orders"), qMakePair(201, QByteArray(R"({"status":"success","amount":9})")));
        if (scenario == u"garbled")
            scripted.insert(QStringLiteral("/api/mobile/orders"), qMakePair(422, QByteArray(R"({"status":"error","message":7})")));
        if (scenario == u"gone")
            host->isMounted = false;
        // Hidden first, and its text taken, so "unchanged" is measured against this test's own
        // starting point.
        c().read(snackHostProvider)->hide();
        const QString before = snackText();
        await(orderPackage(c(), host, offered(31)));
        // Dismissing the sheet and a gone view end the flow before any order is sent; the other
        // scenarios end after the first order.
        QCOMPARE(requests(QStringLiteral("/api/mobile/orders")), orders);
        QVERIFY(opener->opened.isEmpty());
        QVERIFY(host->activations.isEmpty());
        if (snack.isEmpty())
            QCOMPARE(snackText(), before);
        else if (snack == u"badResponse")
            QCOMPARE(snackText(), en()->errBadResponse());
        else if (snack == u"unexpected")
            QCOMPARE(snackText(), en()->errUnexpected());
        else
            QCOMPARE(snackText(), snack);
        // The busy flag may never have been set; when it was, it must end false.
        if (!host->working.isEmpty())
            QCOMPARE(host->working.last(), false);
    }

    // Cancel or no answer: the order stays unpaid; "I have paid": the activation follows.
    void paymentAnswers_data()
    {
        // `-1` is turned into an empty answer, the dialog closed without a choice.
        QTest::addColumn<int>("answer"); // -1: none
        QTest::addColumn<bool>("activation");
        QTest::newRow("cancel") << int(PaymentResult::cancel) << false;
        QTest::newRow("closed without an answer") << -1 << false;
        QTest::newRow("I have paid") << int(PaymentResult::unknown) << true;
        QTest::newRow("fail") << int(PaymentResult::fail) << false;
    }
    void paymentAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, activation);
        signInCompany();
        auto host = flowHost();
        host->activateForReal = false;
        host->dialog->pressPay = false;
        host->dialog->answer = answer < 0 ? std::nullopt : std::optional(PaymentResult(answer));
        const CompanySession session = *app->s().company;
        // Pays a given invoice (9005, 4.90) directly, so no order is placed first.
        await(payInvoiceAndActivate(c(), host, session, QStringLiteral("nt-layihe.az"), 9005, *Money::parse(u"4.90")));
        QCOMPARE(host->activations.size(), activation ? 1 : 0);
        // `fail` shows payFailed; cancel and no answer show payCancelled.
        if (answer == int(PaymentResult::fail))
            QCOMPARE(snackText(), en()->payFailed());
        else if (!activation)
            QCOMPARE(snackText(), en()->payCancelled());
        QVERIFY(host->mailboxes.isEmpty()); // no ready domain came back
    }

    // ---- the activation ---------------------------------------------------------------------

    // Not paid: 15 status reads, 4 s apart, then the slow outcome that says the payment is
    // not confirmed; the payment step still spins.
    void unpaidGivesTheNewTextAfterFifteenReads()
    {
        signInCompany();
        // Pay is never pressed, so every status read finds the payment unpaid.
        const QString orderId = placeAndCheckOut(QStringLiteral("odenmedi.az"), false);
        ActivationModel screen(c());
        screen.start(orderId, QStringLiteral("odenmedi.az"), *app->s().company);
        // `start` returns before any read, so the screen cannot be closed yet.
        QCOMPARE(screen.closable(), false);
        // `NoWait` does not sleep, so the 15 reads finish well within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(screen.closable(), 10000);
        QCOMPARE(screen.outcome(), ActivationModel::Slow);
        QCOMPARE(screen.payment(), ActivationModel::Active);
        QCOMPARE(screen.slowText(), en()->actSlowPaymentBody());
        QCOMPARE(requests(QStringLiteral("/epoint/status/") + orderId), 15);
        // One poll pause is recorded for each status read.
        QCOMPARE(pauses->waits.count(kActivationPollPause), 15);
    }

    // A domain beginning with "fail-": its card is declined on the page.
    void declinedCardFails()
    {
        signInCompany();
        // The card is declined when Pay is pressed, so the first read ends the run.
        const QString orderId = placeAndCheckOut(QStringLiteral("fail-kart.az"), true);
        ActivationModel screen(c());
        screen.start(orderId, QStringLiteral("fail-kart.az"), *app->s().company);
        QTRY_VERIFY_WITH_TIMEOUT(screen.closable(), 10000);
        QCOMPARE(screen.outcome(), ActivationModel::PaymentFailed);
        QCOMPARE(screen.payment(), ActivationModel::Failed);
        // The hosting step never started.
        QCOMPARE(screen.hosting(), ActivationModel::Waiting);
        QCOMPARE(requests(QStringLiteral("/epoint/status/") + orderId), 1);
    }

    // The session lists the domain in its own letter case: a name that differs only in case
    // never matches, so the hosting phase runs out into the hosting's slow text.
    void caseDifferentDomainNeverMatches()
    {
        signInCompany();
        // Paid for "boyuk.az", while the screen below is started with "Boyuk.az".
        const QString orderId = placeAndCheckOut(QStringLiteral("boyuk.az"), true);
        // The sign-in and the order have already read the company, so only the reads after this
        // point are counted.
        const int before = requests(QStringLiteral("/api/v1/company"));
        ActivationModel screen(c());
        screen.start(orderId, QStringLiteral("Boyuk.az"), *app->s().company);
        QTRY_VERIFY_WITH_TIMEOUT(screen.closable(), 20000);
        QCOMPARE(screen.outcome(), ActivationModel::Slow);
        QCOMPARE(screen.payment(), ActivationModel::Done);
        QCOMPARE(screen.hosting(), ActivationModel::Active);
        QCOMPARE(screen.slowText(), en()->actSlowBody());
        // The hosting phase read the company exactly `kActivationRefreshes` times before it gave
        // up.
        QCOMPARE(requests(QStringLiteral("/api/v1/company")) - before, kActivationRefreshes);
        QVERIFY(!screen.ready());
    }

    // Status answers as a table: pending and failures of the service keep polling; failed and
    // refunded end at once; a reply without a status counts as pending; another failure ends
    // the run in the slow outcome, never without a way out.
    void statusAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("reads");
        QTest::newRow("no order_status") << 200 << QByteArray(R"({"status":"success"})") << int(ActivationModel::Slow) << 15;
        QTest::newRow("unknown status") << 200 << QByteArray(R"({"order_status":"processing"})") << int(ActivationModel::Slow) << 15;
        QTest::newRow("service failure") << 503 << QByteArray(R"({"status":"error","message":"Busy"})") << int(ActivationModel::Slow) << 15;
        QTest::newRow("refunded") << 200 << QByteArray(R"({"order_status":"refunded"})") << int(ActivationModel::PaymentFailed) << 1;
        QTest::newRow("failed") << 200 << QByteArray(R"({"order_status":"failed"})") << int(ActivationModel::PaymentFailed) << 1;
        QTest::newRow("unreadable failure") << 500 << QByteArray(R"({"status":"error","message":["x"]})")
                                            << int(ActivationModel::Slow) << 1;
    }
    void statusAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(int, reads);
        signInCompany();
        // Scripted under both spellings of the id, so the suffix match holds whether `path` keeps
        // the slash escaped or not.
        scripted.insert(QStringLiteral("/epoint/status/EP%2F1"), qMakePair(status, body));
        scripted.insert(QStringLiteral("/epoint/status/EP/1"), qMakePair(status, body));
        ActivationModel screen(c());
        // An order id with a slash, to check how it is escaped.
        screen.start(QStringLiteral("EP/1"), QStringLiteral("x.az"), *app->s().company);
        QTRY_VERIFY_WITH_TIMEOUT(screen.closable(), 10000);
        QCOMPARE(int(screen.outcome()), outcome);
        int sent = 0;
        for (const ReceivedRequest &r : standin->requests()) {
            if (r.path.contains(QLatin1String("/epoint/status/"))) {
                ++sent;
                // `rawPath` shows the slash sent as %2F, keeping the id a single path segment.
                QCOMPARE(r.rawPath, QByteArray("/api/mobile/epoint/status/EP%2F1")); // the id is one segment
            }
        }
        // 15 reads for the replies that keep polling, one for those that end at once.
        QCOMPARE(sent, reads);
    }

    // Another identity stops the polling as closing does: nothing changes after it.
    void identityChangeStopsThePolling()
    {
        signInCompany();
        // Every pause now takes 40 ms, so the polling is still running when the logout arrives.
        pauses->realMs = 40;
        ActivationModel screen(c());
        screen.start(QStringLiteral("EP-none"), QStringLiteral("x.az"), *app->s().company);
        await(app->auth()->logoutCompany());
        // Read count at the moment of the logout.
        const int reads = requests(QStringLiteral("/epoint/status/EP-none"));
        // At 40 ms a pause, polling that went on would make about ten more reads in 400 ms.
        QTest::qWait(400);
        QCOMPARE(screen.outcome(), ActivationModel::None);
        QVERIFY(reads < kActivationStatusReads);
        // At most one read that was already under way may still arrive.
        QVERIFY(requests(QStringLiteral("/epoint/status/EP-none")) <= reads + 1);
    }

    // ---- the catalogue's view model ---------------------------------------------------------

    // One order at a time: a second tap while a flow runs places nothing.
    void oneOrderAtATime()
    {
        signInCompany();
        QQuickWindow window;
        // An item inside a real window serves as the model's holder.
        QQuickItem holder(window.contentItem());
        PackagesModel vm(c());
        vm.setHolder(&holder);
        QTRY_COMPARE_WITH_TIMEOUT(vm.view(), PackagesModel::List, 8000);
        QSignalSpy sheets(&vm, &PackagesModel::orderSheetRequested);
        // The first tap starts a flow and opens the order sheet. While `ordering()` holds, every
        // further tap returns false, for any id.
        QVERIFY(vm.order(32));
        QVERIFY(vm.ordering());
        QVERIFY(!vm.order(31));
        QVERIFY(!vm.order(32));
        QCOMPARE(sheets.size(), 1);
        QSignalSpy addresses(&vm, &PackagesModel::addressSheetRequested);
        // Accepting the sheet sends the order, and the server's answer leads to the billing sheet.
        vm.answerOrder(true, QStringLiteral("bir-defe.az"), false);
        QTRY_COMPARE_WITH_TIMEOUT(addresses.size(), 1, 8000);
        QVERIFY(vm.ordering());
        QVERIFY(!vm.order(31));
        // Dismissing the billing sheet ends the flow after that one order.
        vm.answerAddress(false, {}, {}, {}, {});
        QTRY_VERIFY_WITH_TIMEOUT(!vm.ordering(), 8000);
        QCOMPARE(requests(QStringLiteral("/api/mobile/orders")), 1);
        // Once the flow has ended, a new tap is accepted again.
        QVERIFY(vm.order(31));
    }
};

QTEST_MAIN(TestCompanyPackages)
#include "tst_companypackages.moc"
