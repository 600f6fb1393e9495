// The invoices against the stand-in: the filters over the hosting account's list, a
// co-manager's and a company-less session that never ask the hosting API, a failed load and
// its retry; the sheet's rows as a table; the sheet of an invoice that turns out paid; Pay
// with each answer of the payment dialog (and a payment made on the payment page), a failed
// checkout and an answer for a session that ended; Open PDF handed to the browser, and the
// addresses it refuses; Cancel and its refusal.
#include "AuthFixture.h"

#include "features/company/invoices/InvoiceFormat.h"
#include "features/company/invoices/InvoiceList.h"
#include "features/company/invoices/InvoiceSheetModel.h"

#include "DemoState.h"

#include "core/platform/UrlOpener.h"
#include "core/state/SettledValue.h"
#include "core/webview/PaymentWebView.h"
#include "core/widgets/states/SnackHost.h"

#include <QJsonDocument>
#include <QSet>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <QCoroNetworkReply>

#include <algorithm>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

class FakeOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

/// The payment dialog's stand-in: answers with `answer` (none: closed without one), after
/// running `before` (the manager's doings in the browser).
class FakeDialog : public PaymentDialogHost {
public:
    bool mounted() const override { return shown; }
    QCoro::Task<std::optional<PaymentResult>> showDialog(bool, std::function<void()>) override
    {
        ++dialogs;
        if (before)
            co_await before();
        co_return answer;
    }
    bool shown = true;
    int dialogs = 0;
    std::optional<PaymentResult> answer;
    std::function<QCoro::Task<void>()> before;
};

QList<qint64> idsOf(const QList<CorvanaInvoice> &invoices)
{
    QList<qint64> out;
    for (const CorvanaInvoice &i : invoices)
        out << i.id();
    return out;
}

CorvanaInvoice made(const QString &status, std::optional<QString> summary, std::optional<QString> number,
                    std::optional<Money> subtotal, std::optional<Money> tax, std::optional<QString> method,
                    bool paidDate)
{
    CorvanaInvoice::Fields f;
    f.id = 77;
    f.status = status;
    f.summary = std::move(summary);
    f.number = std::move(number);
    f.subtotal = subtotal;
    f.tax = tax;
    f.paymentMethod = std::move(method);
    f.date = QDateTime(QDate(2025, 3, 12), QTime(10, 0));
    if (paidDate)
        f.paidDate = QDateTime(QDate(2025, 3, 14), QTime(9, 0));
    f.total = *Money::parse(u"55");
    return CorvanaInvoice(std::move(f));
}

} // namespace

Q_DECLARE_METATYPE(sovra::InvoiceFilter)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<sovra::PaymentResult>)

class TestCompanyInvoices : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> standin;
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::shared_ptr<FakeOpener> opener;
    std::unique_ptr<App> app;
    QNetworkAccessManager nam;

    state::Container &c() { return app->c; }
    StandinServer &server() { return *standin; }
    const L &l() { return *c().read(lProvider); }
    QString snackText() { return c().read(snackHostProvider)->text(); }

    void signInCompany()
    {
        if (!await(app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)))
            qFatal("the hosting sign-in failed");
        c().flush();
    }
    QList<CorvanaInvoice> invoicesNow() { return await(state::settledValue(c(), invoicesProvider)); }
    CorvanaInvoice invoiceOf(qint64 id)
    {
        for (const CorvanaInvoice &i : invoicesNow())
            if (i.id() == id)
                return i;
        qFatal("no such invoice");
    }
    int requests(const QByteArray &method, const QString &suffix)
    {
        int n = 0;
        for (const ReceivedRequest &r : server().requests())
            if (r.method == method && r.path.endsWith(suffix))
                ++n;
        return n;
    }
    int hostingRequests()
    {
        int n = 0;
        for (const ReceivedRequest &r : server().requests())
            if (r.path.startsWith(QLatin1String("/api/mobile/")))
                ++n;
        return n;
    }
    /// Requests whose path ends with `suffix` get this answer.
    void answer(const QString &suffix, int status, const QByteArray &body)
    {
        server().setReplyHook([suffix, status, body](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!r.path.endsWith(suffix))
                return;
            reply.status = status;
            reply.body = body;
            reply.headers.clear();
        });
    }
    /// The checkout's payment page as the payment service's https page with the same path
    /// (the stand-in serves its page on its own loopback address).
    void httpsCheckout()
    {
        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!r.path.endsWith(QLatin1String("/epoint/checkout")) || reply.status != 200)
                return;
            QJsonObject body = QJsonDocument::fromJson(reply.body).object();
            QUrl page(body.value(QStringLiteral("redirect_url")).toString());
            page.setScheme(QStringLiteral("https"));
            page.setHost(QStringLiteral("pay.epoint.example"));
            page.setPort(-1);
            body.insert(QStringLiteral("redirect_url"), page.toString());
            reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        });
    }
    /// What the payment page's Pay button sends, for the page `opened` shows.
    QCoro::Task<void> pressPagePay(QUrl opened)
    {
        QUrl page = server().baseUrl();
        page.setPath(opened.path());
        QNetworkRequest request(page);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        QNetworkReply *reply = nam.post(request, QByteArray());
        co_await reply;
        reply->deleteLater();
    }
    std::unique_ptr<InvoiceSheetModel> sheetOf(const CorvanaInvoice &invoice, std::shared_ptr<FakeDialog> dialog)
    {
        auto sheet = std::make_unique<InvoiceSheetModel>(c());
        sheet->setInvoice(invoice);
        sheet->setDialogHost(std::move(dialog));
        return sheet;
    }
    std::unique_ptr<InvoicesModel> listPage()
    {
        auto vm = std::make_unique<InvoicesModel>(c());
        if (!QTest::qWaitFor([&] { return vm->view() != InvoicesModel::Loading; }, 8000))
            qWarning("the list did not settle");
        return vm;
    }

private slots:
    void init()
    {
        standin = std::make_unique<StandinServer>();
        QVERIFY(standin->listenLoopback(0) != 0);
        keychain = std::make_shared<MemoryProtectedStore>();
        opener = std::make_shared<FakeOpener>();
        app = std::make_unique<App>(*standin, keychain, [this](state::Container &container) {
            container.overrideWithValue(urlOpenerProvider, std::shared_ptr<UrlOpener>(opener));
        });
        QVERIFY(app->restored());
    }
    void cleanup()
    {
        standin->setReplyHook({});
        // A dashboard reload started by an action may still be on its way.
        QTest::qWait(300);
        app.reset();
        standin.reset();
    }

    // ---- the list ---------------------------------------------------------------------------

    // Each filter by exact status, in the hosting API's order; "refunded" only under All.
    void filters_data()
    {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("all") << InvoiceFilter::All << QList<qint64>{9003, 9005, 9006, 9007, 9008, 9002, 9001, 9004};
        QTest::newRow("open") << InvoiceFilter::Open << QList<qint64>{9003, 9005};
        QTest::newRow("paid") << InvoiceFilter::Paid << QList<qint64>{9007, 9008, 9002, 9001};
        QTest::newRow("cancelled") << InvoiceFilter::Cancelled << QList<qint64>{9004};
    }
    void filters()
    {
        QFETCH(InvoiceFilter, filter);
        QFETCH(QList<qint64>, ids);
        signInCompany();
        const QList<qint64> all = idsOf(invoicesNow());
        QCOMPARE(QSet<qint64>(all.begin(), all.end()), QSet<qint64>({9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008}));
        // The expected ids follow the service's order.
        QList<qint64> expected;
        for (qint64 id : all)
            if (ids.contains(id))
                expected << id;
        QCOMPARE(expected.size(), ids.size());

        auto vm = listPage();
        QCOMPARE(vm->view(), InvoicesModel::List);
        const int loads = requests("GET", "/api/mobile/invoices");
        vm->setFilter(filter);
        QCOMPARE(idsOf(vm->items()), expected);
        QCOMPARE(vm->empty(), false);
        QCOMPARE(requests("GET", "/api/mobile/invoices"), loads); // a filter never reloads
    }

    // The Open filter without unpaid invoices is the empty form, and a pull still loads.
    void emptyFilterStillRefreshes()
    {
        signInCompany();
        for (standin::Invoice &i : server().state().invoices)
            if (i.status == u"unpaid")
                i.status = QStringLiteral("paid");
        auto vm = listPage();
        vm->setFilter(InvoiceFilter::Open);
        QVERIFY(vm->empty());
        const int loads = requests("GET", "/api/mobile/invoices");
        const ActionResult r = await(vm->refreshNow());
        QVERIFY(r.ok);
        QCOMPARE(requests("GET", "/api/mobile/invoices"), loads + 1);
        QVERIFY(vm->empty());
    }

    // A co-manager's session and one without a company show the empty list and never ask
    // the hosting API; the sheet's actions do nothing for them.
    void noHostingAccess_data()
    {
        QTest::addColumn<bool>("coManager");
        QTest::newRow("co-manager") << true;
        QTest::newRow("no company session") << false;
    }
    void noHostingAccess()
    {
        QFETCH(bool, coManager);
        if (coManager) {
            app->signIn(kRashad);
            c().flush();
            QVERIFY(app->s().company.has_value());
            QVERIFY(app->s().company->coManager());
        }
        server().clearRequests();
        auto vm = listPage();
        QCOMPARE(vm->view(), InvoicesModel::List);
        QVERIFY(vm->empty());

        auto dialog = std::make_shared<FakeDialog>();
        CorvanaInvoice::Fields f;
        f.id = 9003;
        f.status = QStringLiteral("unpaid");
        auto sheet = sheetOf(CorvanaInvoice(f), dialog);
        await(sheet->loadDetailNow());
        QVERIFY(await(sheet->payNow()).ok);
        QVERIFY(await(sheet->openPdfNow()).ok);
        QVERIFY(await(sheet->cancelNow()).ok);
        QCOMPARE(dialog->dialogs, 0);
        QCOMPARE(hostingRequests(), 0);
        QVERIFY(opener->opened.isEmpty());
    }

    // A failed first load is the failure form (any failure an ApiError); its retry loads
    // again and the failure stays meanwhile. A failed reload keeps the list and says why; the
    // next good one takes the failure away.
    void failures()
    {
        signInCompany();
        answer(QStringLiteral("/api/mobile/invoices"), 500, "{\"message\":\"Billing is down.\"}");
        auto vm = listPage();
        QCOMPARE(vm->view(), InvoicesModel::Error);
        QCOMPARE(vm->error().value<ApiError>().message(), QStringLiteral("Billing is down."));

        // The retry: the failure stays while it runs.
        vm->retry();
        QCOMPARE(vm->view(), InvoicesModel::Error);
        QVERIFY(QTest::qWaitFor([&] { return requests("GET", "/api/mobile/invoices") == 2; }, 8000));
        QTest::qWait(100);
        QCOMPARE(vm->view(), InvoicesModel::Error);

        server().setReplyHook({});
        vm->retry();
        QVERIFY(QTest::qWaitFor([&] { return vm->view() == InvoicesModel::List; }, 8000));
        QCOMPARE(vm->items().size(), 8);

        answer(QStringLiteral("/api/mobile/invoices"), 500, "{\"message\":\"Billing is down.\"}");
        QVERIFY(!await(vm->refreshNow()).ok);
        QCOMPARE(vm->view(), InvoicesModel::List);
        QCOMPARE(vm->items().size(), 8);
        QCOMPARE(vm->error().value<ApiError>().message(), QStringLiteral("Billing is down."));
        server().setReplyHook({});
        QVERIFY(await(vm->refreshNow()).ok);
        QCOMPARE(vm->items().size(), 8);
        QVERIFY(!vm->error().isValid());
    }

    // A change of identity empties the list at once and loads the new one's.
    void identityChange()
    {
        signInCompany();
        auto vm = listPage();
        QCOMPARE(vm->items().size(), 8);
        await(app->auth()->logoutCompany());
        c().flush();
        QVERIFY(QTest::qWaitFor([&] { return vm->view() == InvoicesModel::List && vm->empty(); }, 8000));
    }

    // ---- the sheet ----------------------------------------------------------------------------

    void facts_data()
    {
        QTest::addColumn<CorvanaInvoice>("invoice");
        QTest::addColumn<QStringList>("rows");
        const Money zero = Money::fromUnits(0);
        const Money sub = *Money::parse(u"46.61");
        const Money tax = *Money::parse(u"8.39");
        QTest::newRow("unpaid, all amounts")
            << made("unpaid", {}, QStringLiteral("CV-1"), sub, tax, QStringLiteral("card"), true)
            << QStringList{"Date", "Subtotal=46.61 ₼", "VAT=8.39 ₼"};
        QTest::newRow("tax 0 hides VAT, subtotal 0 shows")
            << made("unpaid", {}, QStringLiteral("CV-1"), zero, zero, {}, false) << QStringList{"Date", "Subtotal=0 ₼"};
        QTest::newRow("paid with date and method")
            << made("paid", {}, QStringLiteral("CV-1"), {}, {}, QStringLiteral("card"), true)
            << QStringList{"Date", "Paid on", "Payment method=card"};
        QTest::newRow("paid, method none")
            << made("paid", {}, QStringLiteral("CV-1"), {}, {}, QStringLiteral("none"), false) << QStringList{"Date"};
        QTest::newRow("paid, method empty")
            << made("paid", {}, QStringLiteral("CV-1"), {}, {}, QString(), true) << QStringList{"Date", "Paid on"};
        QTest::newRow("refunded shows no paid rows")
            << made("refunded", {}, QStringLiteral("CV-1"), {}, {}, QStringLiteral("card"), true)
            << QStringList{"Date"};
    }
    void facts()
    {
        QFETCH(CorvanaInvoice, invoice);
        QFETCH(QStringList, rows);
        QStringList got;
        for (const InvoiceFact &f : invoiceFacts(invoice, l())) {
            // Dates as keys alone: their text is the list date's.
            QVERIFY2(!f.value.isEmpty(), qPrintable(f.key));
            got << (f.key == u"Date" || f.key == u"Paid on" ? f.key : f.key + u'=' + f.value);
        }
        QCOMPARE(got, rows);
    }

    // The sheet's title is always the number (else the id); the confirmation names the
    // invoice by its summary whenever it has one, even a blank one.
    void labels_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<std::optional<QString>>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownSummary");
        QTest::addColumn<QString>("named");
        using S = std::optional<QString>;
        QTest::newRow("summary") << S(QStringLiteral("Start – 1 il")) << S(QStringLiteral("CV-9")) << "Invoice #CV-9" << "Start – 1 il"
                                 << "Start – 1 il";
        QTest::newRow("blank summary") << S(QStringLiteral("   ")) << S(QStringLiteral("CV-9")) << "Invoice #CV-9" << "" << "   ";
        QTest::newRow("no summary") << S() << S(QStringLiteral("CV-9")) << "Invoice #CV-9" << "" << "Invoice #CV-9";
        QTest::newRow("no number") << S() << S() << "Invoice #77" << "" << "Invoice #77";
    }
    void labels()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(std::optional<QString>, number);
        QFETCH(QString, title);
        QFETCH(QString, shownSummary);
        QFETCH(QString, named);
        InvoiceSheetModel sheet(c());
        sheet.setInvoice(made("unpaid", summary, number, {}, {}, {}, false));
        QCOMPARE(sheet.title(), title);
        QCOMPARE(sheet.summary(), shownSummary);
        QCOMPARE(sheet.cancelQuestion(), l().invCancelConfirm(named));
    }

    // Opened with the list's unpaid record, the sheet shows the full invoice once it has
    // come: paid meanwhile, it offers only Open PDF. A failed detail keeps the record.
    void detail()
    {
        signInCompany();
        const CorvanaInvoice record = invoiceOf(9003);
        QVERIFY(record.isUnpaid());
        for (standin::Invoice &i : server().state().invoices)
            if (i.id == 9003)
                i.status = QStringLiteral("paid");

        auto sheet = sheetOf(record, std::make_shared<FakeDialog>());
        QVERIFY(sheet->unpaid());
        QVERIFY(await(sheet->loadDetailNow()).ok);
        QVERIFY(sheet->hasDetail());
        QVERIFY(!sheet->unpaid());
        QCOMPARE(sheet->shown().status(), QStringLiteral("paid"));
        QCOMPARE(sheet->invoice().status(), QStringLiteral("unpaid"));
        // The lines are the full invoice's items, in order (read from the sheet's own copy,
        // which must outlive the reading).
        const CorvanaInvoice full = sheet->shown();
        const QList<InvoiceLine> lines = sheet->items();
        QCOMPARE(lines.size(), 2);
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i].description, full.items()[i].description());
        // Loaded once.
        await(sheet->loadDetailNow());
        QCOMPARE(requests("GET", "/api/mobile/invoices/9003"), 1);

        answer(QStringLiteral("/invoices/9005"), 404, "{\"message\":\"Invoice not found.\"}");
        auto other = sheetOf(invoiceOf(9005), std::make_shared<FakeDialog>());
        QVERIFY(!await(other->loadDetailNow()).ok);
        QVERIFY(!other->hasDetail());
        QVERIFY(other->unpaid());
        QVERIFY(snackText().isEmpty());
    }

    // Pay by the dialog's answer: the message on the opener's screen, and the invoice list
    // and the dashboard loaded again only after a payment that went through or that the
    // manager says is done. The checkout sends the invoice's total as its decimal.
    void pay_data()
    {
        QTest::addColumn<std::optional<PaymentResult>>("dialogAnswer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("I have paid") << std::optional(PaymentResult::unknown) << int(InvoiceSheetModel::Checking)
                                     << "Checking the payment — if the invoice is paid, the list will update." << true;
        QTest::newRow("cancel") << std::optional(PaymentResult::cancel) << int(InvoiceSheetModel::Cancelled)
                                << "Payment cancelled. The order stays in your invoices; you can pay later." << false;
        QTest::newRow("closed without answer") << std::optional<PaymentResult>() << int(InvoiceSheetModel::Cancelled)
                                               << "Payment cancelled. The order stays in your invoices; you can pay later."
                                               << false;
        QTest::newRow("success") << std::optional(PaymentResult::success) << int(InvoiceSheetModel::Paid)
                                 << "Invoice paid." << true;
        QTest::newRow("fail") << std::optional(PaymentResult::fail) << int(InvoiceSheetModel::Failed)
                              << "Payment failed. Please try again." << false;
    }
    void pay()
    {
        QFETCH(std::optional<PaymentResult>, dialogAnswer);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(bool, reloads);
        signInCompany();
        auto list = listPage();
        httpsCheckout();
        auto dialog = std::make_shared<FakeDialog>();
        dialog->answer = dialogAnswer;
        auto sheet = sheetOf(invoiceOf(9005), dialog);
        QSignalSpy closes(sheet.get(), &InvoiceSheetModel::closeRequested);
        server().clearRequests();

        const ActionResult r = await(sheet->payNow());
        QVERIFY(r.ok);
        QCOMPARE(r.value.toInt(), outcome);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(dialog->dialogs, 1);
        QCOMPARE(opener->opened.size(), 1);
        QCOMPARE(opener->opened.first().scheme(), QStringLiteral("https"));
        QCOMPARE(snackText(), text);
        QVERIFY(!sheet->busy());

        const QList<ReceivedRequest> sent = server().requests();
        const auto checkout = std::find_if(sent.begin(), sent.end(), [](const ReceivedRequest &q) {
            return q.path.endsWith(QLatin1String("/epoint/checkout"));
        });
        QVERIFY(checkout != sent.end());
        QVERIFY(checkout->body.contains("\"amount\":4.9"));
        QVERIFY(!checkout->body.contains("4.8999"));
        QCOMPARE(checkout->json().value(QStringLiteral("invoice_id")).toInt(), 9005);

        QTest::qWait(200);
        const bool reloaded = requests("GET", "/api/mobile/invoices") >= 2 && requests("GET", "/api/v1/company") >= 1;
        QCOMPARE(reloaded, reloads);
        if (!reloads)
            QCOMPARE(requests("GET", "/api/mobile/invoices"), 0);
    }

    // End to end: the browser gets the payment page, the manager pays on it and says so;
    // the list then shows the invoice paid.
    void paidOnThePage()
    {
        signInCompany();
        auto list = listPage();
        httpsCheckout();
        auto dialog = std::make_shared<FakeDialog>();
        dialog->answer = PaymentResult::unknown;
        dialog->before = [this]() -> QCoro::Task<void> { co_await pressPagePay(opener->opened.last()); };
        list->setFilter(InvoiceFilter::Open);
        const QList<qint64> open = idsOf(list->items());
        QCOMPARE(QSet<qint64>(open.cbegin(), open.cend()), (QSet<qint64>{9003, 9005}));

        auto sheet = sheetOf(invoiceOf(9003), dialog);
        QVERIFY(await(sheet->payNow()).ok);
        QVERIFY(QTest::qWaitFor([&] { return idsOf(list->items()) == QList<qint64>{9005}; }, 8000));
        list->setFilter(InvoiceFilter::Paid);
        QVERIFY(idsOf(list->items()).contains(9003));
    }

    // A refused checkout: its message, the sheet open and usable, no dialog. An answer that
    // comes after the company session ended shows nothing and opens nothing.
    void payRefusedOrLate()
    {
        signInCompany();
        auto dialog = std::make_shared<FakeDialog>();
        dialog->answer = PaymentResult::unknown;
        auto sheet = sheetOf(invoiceOf(9005), dialog);
        QSignalSpy closes(sheet.get(), &InvoiceSheetModel::closeRequested);

        answer(QStringLiteral("/epoint/checkout"), 422, "{\"message\":\"The amount does not match the invoice.\"}");
        const ActionResult refused = await(sheet->payNow());
        QVERIFY(!refused.ok);
        QCOMPARE(snackText(), QStringLiteral("The amount does not match the invoice."));
        QCOMPARE(closes.size(), 0);
        QVERIFY(!sheet->busy());
        QCOMPARE(dialog->dialogs, 0);

        server().setReplyHook({});
        // Late: the checkout answers after the company session ended.
        auto late = sheetOf(invoiceOf(9003), dialog);
        const int dialogsBefore = dialog->dialogs;
        const QString shown = snackText();
        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/epoint/checkout")))
                reply.delayMs = 400;
        });
        QCoro::Task<ActionResult> paying = late->payNow();
        QTest::qWait(50);
        await(app->auth()->logoutCompany());
        await(std::move(paying));
        QCOMPARE(dialog->dialogs, dialogsBefore);
        QCOMPARE(snackText(), shown); // nothing new
        QVERIFY(!late->busy());
    }

    // Open PDF: the address the hosting API gives goes to the browser as it is and the
    // sheet stays open; an answer without a usable address gives the bad-response text.
    void openPdf()
    {
        signInCompany();
        const CorvanaInvoice invoice = invoiceOf(9001);
        const QUrl expected = await(c().read(corvanaApiProvider)->invoicePdfUrl(app->s().company->jwt(), 9001));
        auto sheet = sheetOf(invoice, std::make_shared<FakeDialog>());
        QSignalSpy closes(sheet.get(), &InvoiceSheetModel::closeRequested);
        QVERIFY(await(sheet->openPdfNow()).ok);
        QCOMPARE(opener->opened, QList<QUrl>{expected});
        QCOMPARE(closes.size(), 0);
        QVERIFY(!sheet->busy());
        QVERIFY(snackText().isEmpty());
    }
    void openPdfRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no url") << QByteArray("{\"status\":\"ok\"}");
        QTest::newRow("empty url") << QByteArray("{\"url\":\"\"}");
        QTest::newRow("no scheme") << QByteArray("{\"url\":\"billing.corvana.example/invoices/CV-1.pdf\"}");
        QTest::newRow("not a web address") << QByteArray("{\"url\":\"file:///etc/passwd\"}");
    }
    void openPdfRefused()
    {
        QFETCH(QByteArray, body);
        signInCompany();
        const CorvanaInvoice invoice = invoiceOf(9001);
        answer(QStringLiteral("/invoices/9001/pdf"), 200, body);
        auto sheet = sheetOf(invoice, std::make_shared<FakeDialog>());
        const ActionResult r = await(sheet->openPdfNow());
        QVERIFY(!r.ok);
        QCOMPARE(snackText(), l().errBadResponse());
        QVERIFY(opener->opened.isEmpty());
        QVERIFY(!sheet->busy());
    }

    // Cancel: the sheet closes, says so, and the lists load again; a refusal (the invoice
    // was paid meanwhile) is its message with the sheet open.
    void cancel()
    {
        signInCompany();
        auto list = listPage();
        auto sheet = sheetOf(invoiceOf(9005), std::make_shared<FakeDialog>());
        QSignalSpy closes(sheet.get(), &InvoiceSheetModel::closeRequested);
        QVERIFY(await(sheet->cancelNow()).ok);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(snackText(), QStringLiteral("Invoice cancelled."));
        list->setFilter(InvoiceFilter::Cancelled);
        QVERIFY(QTest::qWaitFor([&] { return idsOf(list->items()).contains(9005); }, 8000));

        for (standin::Invoice &i : server().state().invoices)
            if (i.id == 9003)
                i.status = QStringLiteral("paid");
        auto refused = sheetOf(invoiceOf(9003), std::make_shared<FakeDialog>());
        QSignalSpy stays(refused.get(), &InvoiceSheetModel::closeRequested);
        QVERIFY(!await(refused->cancelNow()).ok);
        QCOMPARE(snackText(), QStringLiteral("Only unpaid invoices can be cancelled."));
        QCOMPARE(stays.size(), 0);
        QVERIFY(!refused->busy());
        QVERIFY(refused->isOpen());
    }
};

QTEST_MAIN(TestCompanyInvoices)
#include "tst_companyinvoices.moc"
