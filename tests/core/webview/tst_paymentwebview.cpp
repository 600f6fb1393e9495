// The payment hand-off: browser or clipboard, and the dialog that waits for the user.
#include "L.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/Clipboard.h"
#include "core/platform/UrlOpener.h"
#include "core/state/Container.h"
#include "core/theme/AppColors.h"
#include "core/networking/OpenableAddress.h"
#include "core/webview/PaymentWebView.h"
#include "core/api/CorvanaApi.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include "TaskRunner.h"

#include <QCoroTask>

using namespace sovra;
using sovra::testing::await;
using sovra::testing::failureOf;

namespace {

// Adds every address it is asked to open before it answers or throws, so attempts are counted even
// when the launch throws.
class FakeOpener : public UrlOpener {
public:
    bool answer = true;
    bool raise = false;
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        if (raise)
            throw std::runtime_error("launcher failed");
        return answer;
    }
};

// Keeps every text set. text() returns the last one, or an empty string before any set.
class FakeClipboard : public Clipboard {
public:
    QStringList sets;
    void setText(const QString &text) override { sets << text; }
    QString text() const override { return sets.isEmpty() ? QString() : sets.last(); }
};

// Answers without any UI. showDialog records the browserOpened flag of each dialog, keeps the
// "open again" callback for the test to call, and returns answer at once.
class FakeHost : public PaymentDialogHost {
public:
    bool isMounted = true;
    std::optional<PaymentResult> answer = PaymentResult::unknown;
    QList<bool> shown; // browserOpened of each dialog
    std::function<void()> openAgain;
    bool mounted() const override { return isMounted; }
    QCoro::Task<std::optional<PaymentResult>> showDialog(bool browserOpened, std::function<void()> again) override
    {
        shown << browserOpened;
        openAgain = std::move(again);
        co_return answer;
    }
};

/// A task run in the background; `done` once it has finished.
template<class T>
struct Running {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
};

// Runs the task inside a coroutine that is not awaited, so a test can act while the task is still
// waiting. The task and the state are taken as parameters, not captures: a coroutine's frame keeps
// its parameters, whereas the lambda object ends with the call. Exceptions are stored in error,
// and done is set last.
template<class T>
std::shared_ptr<Running<T>> start(QCoro::Task<T> task)
{
    auto state = std::make_shared<Running<T>>();
    [](QCoro::Task<T> task, std::shared_ptr<Running<T>> state) -> QCoro::Task<void> {
        try {
            state->result = co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }(std::move(task), state);
    return state;
}

// The query holds an encoded '+' ("a%2Bb"), so clipboard checks compare with the FullyEncoded form
// to see that the encoding is kept.
const QUrl kPage(QStringLiteral("https://pay.epoint.example/checkout?id=a%2Bb&x=1"));

// The container gets the opener, the clipboard and English texts. The host is not in the
// container; open passes it directly to PaymentWebView::open.
struct Fixture {
    state::Container container;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();

    Fixture()
    {
        container.overrideWithValue<std::shared_ptr<UrlOpener>>(urlOpenerProvider, opener);
        container.overrideWithValue<std::shared_ptr<Clipboard>>(clipboardProvider, clipboard);
        container.overrideWithValue(lProvider, lookupL(QStringLiteral("en")));
    }
    QCoro::Task<std::optional<PaymentResult>> open(bool watch, const QUrl &url = kPage)
    {
        return PaymentWebView::open(host, url, {.watchCallbacks = watch}, &container);
    }
};

// Searches root's QObject children by name. If nothing is found and root is a window, it searches
// again from the window's content item.
QQuickItem *findItem(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (auto *item = root->findChild<QQuickItem *>(name))
        return item;
    if (auto *w = qobject_cast<QQuickWindow *>(root))
        return findItem(w->contentItem(), name);
    return nullptr;
}

} // namespace

class TestPaymentWebView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Uses the software scene graph, so the window tests render without a graphics driver.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // The browser is always tried once. The address goes to the clipboard whenever the browser did
    // not open, whether or not a dialog follows. A dialog appears only when watching and the host
    // is still mounted. Only a dialog yields a result (unknown from FakeHost); otherwise the
    // result is nullopt.
    void handOff_data()
    {
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<bool>("watch");
        QTest::addColumn<bool>("mounted");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("opened, not watching") << true << false << true << false << false;
        QTest::newRow("not opened, not watching") << false << false << true << true << false;
        QTest::newRow("opened, watching") << true << true << true << false << true;
        QTest::newRow("not opened, watching") << false << true << true << true << true;
        QTest::newRow("not opened, view gone") << false << true << false << true << false;
        QTest::newRow("opened, view gone") << true << true << false << false << false;
    }
    void handOff()
    {
        QFETCH(bool, browserOpens);
        QFETCH(bool, watch);
        QFETCH(bool, mounted);
        QFETCH(bool, copied);
        QFETCH(bool, dialog);
        Fixture f;
        f.opener->answer = browserOpens;
        f.host->isMounted = mounted;
        const std::optional<PaymentResult> result = await(f.open(watch));

        QCOMPARE(f.opener->opened, QList<QUrl>{kPage});
        QCOMPARE(f.clipboard->sets, copied ? QStringList{kPage.toString(QUrl::FullyEncoded)} : QStringList{});
        QCOMPARE(f.host->shown, dialog ? QList<bool>{browserOpens} : QList<bool>{});
        QCOMPARE(result, dialog ? std::optional<PaymentResult>(PaymentResult::unknown) : std::nullopt);
    }

    // The first open fails and copies once. Each "open again" tries the browser again, giving 3
    // attempts, but never copies again even though the browser keeps failing.
    void openAgainNeverCopies()
    {
        Fixture f;
        f.opener->answer = false;
        f.host->answer = PaymentResult::cancel;
        QCOMPARE(await(f.open(true)), std::optional<PaymentResult>(PaymentResult::cancel));
        QVERIFY(f.host->openAgain);
        f.host->openAgain();
        f.host->openAgain();
        QCOMPARE(f.opener->opened.size(), 3);
        QCOMPARE(f.clipboard->sets.size(), 1);
    }

    // Anything other than https (and an empty address) is refused before the opener, the clipboard
    // or the dialog is touched.
    void onlyHttpsLeavesTheClient_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("http") << QUrl(QStringLiteral("http://pay.epoint.example/c"));
        QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)"));
        QTest::newRow("file") << QUrl(QStringLiteral("file:///C:/Windows/system32/calc.exe"));
        QTest::newRow("empty") << QUrl();
    }
    void onlyHttpsLeavesTheClient()
    {
        QFETCH(QUrl, url);
        Fixture f;
        ApiError error;
        try {
            await(f.open(true, url));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            error = e;
        }
        // The refusal comes as an ApiError of kind unknown carrying the localized bad-response
        // text.
        QCOMPARE(error.kind(), ApiErrorKind::unknown);
        QCOMPARE(error.message(), lookupL(QStringLiteral("en"))->errBadResponse());
        QVERIFY(f.opener->opened.isEmpty());
        QVERIFY(f.clipboard->sets.isEmpty());
        QVERIFY(f.host->shown.isEmpty());
    }

    // https always; plain http only on the very host and port of a hosting address that is
    // itself http on loopback (the local stand-in's build).
    void openedAddressRule_data()
    {
        QTest::addColumn<QString>("hosting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        const QString local = QStringLiteral("http://127.0.0.1:18080/api/mobile");
        const QString remote = QStringLiteral("https://api.corvana.example/api/mobile");
        QTest::newRow("https, remote hosting") << remote << "https://pay.epoint.example/c" << true;
        // Scheme and host are compared without regard to case.
        QTest::newRow("https, local hosting") << local << "HTTPS://Pay.Epoint.example/c" << true;
        QTest::newRow("http on the stand-in") << local << "http://127.0.0.1:18080/epoint/pay/EP1" << true;
        QTest::newRow("http, other port") << local << "http://127.0.0.1:18081/epoint/pay/EP1" << false;
        QTest::newRow("http, other loopback host") << local << "http://localhost:18080/epoint/pay/EP1" << false;
        QTest::newRow("http elsewhere, local hosting") << local << "http://pay.epoint.example/c" << false;
        QTest::newRow("http on loopback, remote hosting") << remote << "http://127.0.0.1:18080/x" << false;
        QTest::newRow("http hosting not on loopback") << "http://api.corvana.example/api/mobile"
                                                      << "http://api.corvana.example/x.pdf" << false;
        // An explicit :80 equals the default port of an http hosting address.
        QTest::newRow("default port of a local hosting") << "http://localhost/api" << "http://localhost:80/x" << true;
        QTest::newRow("file, local hosting") << local << "file:///etc/passwd" << false;
        QTest::newRow("no scheme") << local << "127.0.0.1:18080/x" << false;
        QTest::newRow("https without host") << remote << "https:checkout" << false;
    }
    void openedAddressRule()
    {
        QFETCH(QString, hosting);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        // First checks the rule directly, then checks that the hand-off applies it through an API
        // client built with this hosting address.
        QCOMPARE(openableAddress(address, QUrl(hosting)).has_value(), opens);

        // The hand-off applies it against the container's hosting client.
        Fixture f;
        f.container.overrideWith(corvanaApiProvider, [hosting](state::Ref) {
            return std::make_shared<CorvanaApi>([] { return lookupL(QStringLiteral("en")); }, hosting);
        });
        bool refused = false;
        try {
            // watch is false, so no dialog runs and only the opener count and the refusal matter.
            await(f.open(false, QUrl(address.trimmed(), QUrl::StrictMode)));
        } catch (const ApiError &) {
            refused = true;
        }
        QCOMPARE(refused, !opens);
        QCOMPARE(f.opener->opened.size(), opens ? 1 : 0);
    }

    // The opener's exception passes through unchanged (not turned into an ApiError), and no dialog
    // is shown.
    void launcherFailurePassesToTheCaller()
    {
        Fixture f;
        f.opener->raise = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(f.open(true)));
        QVERIFY(f.host->shown.isEmpty());
    }

    void resultTexts()
    {
        // Each result maps to "PaymentResult." followed by its name.
        QCOMPARE(paymentResultText(PaymentResult::cancel), QStringLiteral("PaymentResult.cancel"));
        QCOMPARE(paymentResultText(PaymentResult::unknown), QStringLiteral("PaymentResult.unknown"));
        QCOMPARE(paymentResultText(PaymentResult::success), QStringLiteral("PaymentResult.success"));
        QCOMPARE(paymentResultText(PaymentResult::fail), QStringLiteral("PaymentResult.fail"));
    }

    // What QML views call: the answer comes to a callback, failures as ApiError values.
    void fromQml()
    {
        Fixture f;
        f.opener->answer = false;
        // QML reaches the container as the application-wide one. The scope guard unsets it so
        // later tests never see a container that is gone.
        state::Container::setApp(&f.container);
        auto resetApp = qScopeGuard([] { state::Container::setApp(nullptr); });
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // got encodes the callback's arguments as "<result>/<error>": "-" stands for no error,
        // otherwise "<kind>:<message>".
        component.setData("import QtQuick\nimport Sovra\n"
                          "Item {\n"
                          "  property string got: ''\n"
                          "  function go(address) {\n"
                          "    PaymentWebView.open(this, address, { watchCallbacks: false }, function (result, error) {\n"
                          "      got = (result === null ? 'null' : result) + '/' + (error === undefined ? '-' : (error.kind === ErrorKind.Unknown ? 'unknown' : error.kind) + ':' + error.message)\n"
                          "    })\n"
                          "  }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        QMetaObject::invokeMethod(view.get(), "go", Q_ARG(QVariant, kPage.toString()));
        // The browser fails and the address is copied. With watchCallbacks false there is no
        // dialog, so the result is null and there is no error.
        QTRY_COMPARE(view->property("got").toString(), QStringLiteral("null/-"));
        QCOMPARE(f.clipboard->sets, QStringList{kPage.toString(QUrl::FullyEncoded)});

        QMetaObject::invokeMethod(view.get(), "go", Q_ARG(QVariant, QStringLiteral("http://pay.epoint.example/c")));
        // Plain http is refused. The failure reaches the callback as an error value, and the
        // opener is not tried again (the count stays 1).
        QTRY_COMPARE(view->property("got").toString(),
                     QStringLiteral("null/unknown:") + lookupL(QStringLiteral("en"))->errBadResponse());
        QCOMPARE(f.opener->opened.size(), 1);
    }

    // The real dialog in a window.
    void dialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("result"); // "" for none
        QTest::newRow("I have paid") << "paymentDoneButton" << "unknown";
        QTest::newRow("cancel") << "paymentCancelButton" << "cancel";
        QTest::newRow("escape") << "escape" << "";
        QTest::newRow("view gone") << "destroy view" << "";
    }
    // Empty options lead to the real dialog here. The view item fills the window's content item,
    // and the run's result only arrives once the user acts.
    void dialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, result);
        Fixture f;
        f.opener->answer = false;
        state::Container::setApp(&f.container);
        auto resetApp = qScopeGuard([] { state::Container::setApp(nullptr); });

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(800, 600);
        QQmlComponent viewComponent(&engine);
        viewComponent.setData("import QtQuick\nItem { anchors.fill: parent }", QUrl());
        QPointer<QQuickItem> view(qobject_cast<QQuickItem *>(viewComponent.create()));
        QVERIFY2(view, qPrintable(viewComponent.errorString()));
        view->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Started rather than awaited, so the test can work the dialog while open is still
        // waiting.
        auto run = start(PaymentWebView::open(view.data(), kPage, {}, &f.container));
        QQuickItem *body = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (body = findItem(&window, QStringLiteral("paymentDialogBody"))) != nullptr; }, 5000));
        QObject *dialog = window.contentItem()->findChild<QObject *>(QStringLiteral("paymentDialog"));
        QVERIFY(dialog);
        // The dialog exists before it is fully open, so the test waits for its opened property
        // before reading texts and colors.
        QVERIFY(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
        const auto en = lookupL(QStringLiteral("en"));
        // The browser did not open: the title says the link was copied, as the body does.
        QCOMPARE(body->property("text").toString(), en->payCopiedBody());
        QCOMPARE(findItem(&window, QStringLiteral("paymentDialogTitle"))->property("text").toString(), en->payCopiedTitle());
        // The dialog takes the application's palette (here the dark one), not the toolkit's white.
        AppColorsBridge *colors = AppColorsBridge::instance();
        QVERIFY(colors->isDark()); // the palette a start without a stored choice has
        QCOMPARE(findItem(&window, QStringLiteral("paymentDialogBackground"))->property("color").value<QColor>(), colors->surface());
        QCOMPARE(findItem(&window, QStringLiteral("paymentDialogTitle"))->property("color").value<QColor>(), colors->text());
        QCOMPARE(f.clipboard->sets, QStringList{kPage.toString(QUrl::FullyEncoded)});

        auto click = [&](const QString &name) {
            QQuickItem *button = findItem(&window, name);
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(&window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        };

        // A tap outside does not close it; "Open again" tries the browser and stays.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
        click(QStringLiteral("paymentOpenAgainButton"));
        QTRY_COMPARE(f.opener->opened.size(), 2);
        QCOMPARE(f.clipboard->sets.size(), 1);
        QVERIFY(dialog->property("opened").toBool());
        // "Open again" does not end the wait: the run is still not done.
        QVERIFY(!run->done);

        // Every action ends the wait without an error. The paid button gives unknown and the
        // cancel button gives cancel. Escape and destroying the view give no result.
        if (action == u"escape")
            QTest::keyClick(&window, Qt::Key_Escape);
        else if (action == u"destroy view")
            delete view.data();
        else
            click(action);
        QTRY_VERIFY(run->done);
        QVERIFY(!run->error);
        QCOMPARE(run->result->has_value() ? paymentResultName(**run->result) : QString(), result);
        // The dialog is taken down once the wait ends.
        QTRY_VERIFY(!findItem(&window, QStringLiteral("paymentDialogBody")));
    }
};

// A GUI application is created, since these tests open windows.
QTEST_MAIN(TestPaymentWebView)
#include "tst_paymentwebview.moc"
