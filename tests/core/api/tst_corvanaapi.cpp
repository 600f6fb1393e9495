// The hosting API client end to end against the stand-in's scripted mode.
#include "L.h"
#include "core/api/CorvanaApi.h"
#include "core/api/models/FormatError.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"

#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include "TaskRunner.h"

#include <QCoroTask>

#include <functional>

using namespace sovra;
using sovra::testing::await;
using sovra::testing::failureOf;
using standin::ScriptedReply;
using standin::StandinServer;

namespace {

// Renders the object as one-line JSON. QJsonObject keeps its keys sorted, so mapText results list
// keys alphabetically: the createOrder reply {"invoice_id":77,"amount":5} is expected back as
// {"amount":5,"invoice_id":77}.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Takes a pointer to an L text member, such as &L::errUnexpected, and returns that text in
// English. This lets table rows name built-in texts without spelling them out.
QString en(QString (L::*text)() const)
{
    return (lookupL(QStringLiteral("en")).get()->*text)();
}

struct Fixture {
    StandinServer server;
    QString language = QStringLiteral("en");
    std::unique_ptr<CorvanaApi> api;

    Fixture()
    {
        server.listenLoopback(0);
        api = std::make_unique<CorvanaApi>([this] { return lookupL(language); },
                                           server.baseUrl().toString() + QStringLiteral("/api/mobile"));
    }
    // Queues one scripted answer, which the next request receives.
    void reply(int status, const QByteArray &body, standin::HeaderList headers = {})
    {
        ScriptedReply r;
        r.status = status;
        r.body = body;
        r.headers = headers;
        server.enqueue(r);
    }
};

// Writes each invoice as id:status:total and joins them with commas. In the "invoices" case a
// total of "12.50" comes out as 12.5 and a missing total as 0, and the bare 3 in the list gives no
// entry.
QString invoicesText(const QList<CorvanaInvoice> &list)
{
    QStringList parts;
    for (const CorvanaInvoice &i : list)
        parts << QStringLiteral("%1:%2:%3").arg(i.id()).arg(i.status()).arg(i.total().exactText());
    return parts.join(QLatin1Char(','));
}

using Run = std::function<QCoro::Task<QString>(CorvanaApi &)>;

/// One operation: what it must send, what it is answered, and what it must make of it.
struct OpCase {
    const char *tag;
    // Makes one call and turns its result into text, which is compared with expected.
    Run run;
    QByteArray method;
    QByteArray rawPath;      ///< after "/api/mobile"
    QByteArray rawQuery;
    QByteArray body;         ///< compact JSON as sent, empty: no body
    QByteArray authorization; ///< empty: no header at all
    // The body of the 200 answer this case receives.
    QByteArray reply;
    QString expected;
};

// The client is given kToken, and the request must carry kBearer as its Authorization header.
const QByteArray kBearer("Bearer jwt-7");
const QString kToken = QStringLiteral("jwt-7");

QString mapText(const QJsonObject &o)
{
    return QString::fromUtf8(compact(o));
}

// Built on first use and shared by operations_data and operations, which find a case by its index.
const std::vector<OpCase> &opCases()
{
    static const std::vector<OpCase> cases = {
        {"login",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return mapText(co_await a.login(QStringLiteral("nurlan@tikinti.az"), QStringLiteral("s3cret+\"x"))); },
         "POST", "/login", "", "{\"email\":\"nurlan@tikinti.az\",\"password\":\"s3cret+\\\"x\"}", "",
         R"({"token":"jwt-1","user":{"id":7}})", R"({"token":"jwt-1","user":{"id":7}})"},
        {"register full",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // The body's key order differs from the order of the fields given here, and it adds
             // "country":"AZ" and "gdpr_consent":true, which the caller never passes.
             co_return mapText(co_await a.registerAccount({.companyName = QStringLiteral("Nurlan Tikinti MMC"),
                                                           .email = QStringLiteral("aysel@tikinti.az"),
                                                           .language = QStringLiteral("ru"),
                                                           .name = QStringLiteral("Aysel"),
                                                           .password = QStringLiteral("pw"),
                                                           .phone = QStringLiteral("+994501112233"),
                                                           .surname = QStringLiteral("Məmmədova")}));
         },
         "POST", "/register", "",
         R"({"name":"Aysel","surname":"Məmmədova","email":"aysel@tikinti.az","password":"pw","phone":"+994501112233","company_name":"Nurlan Tikinti MMC","country":"AZ","lang":"ru","gdpr_consent":true})",
         "", R"({"token":"jwt-2"})", R"({"token":"jwt-2"})"},
        {"register without phone and company",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // Without a phone and a company name, the "phone" and "company_name" keys are left
             // out of the body, not sent empty.
             co_return mapText(co_await a.registerAccount({.email = QStringLiteral("a@b.az"), .language = QStringLiteral("az"),
                                                           .name = QStringLiteral("A"), .password = QStringLiteral("p"),
                                                           .surname = QStringLiteral("B")}));
         },
         "POST", "/register", "",
         R"({"name":"A","surname":"B","email":"a@b.az","password":"p","country":"AZ","lang":"az","gdpr_consent":true})", "",
         "{}", "{}"},
        {"me",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return mapText(co_await a.me(kToken)); },
         "GET", "/me", "", "", kBearer, R"({"balance":"12.50"})", R"({"balance":"12.50"})"},
        {"me answered with a list",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return mapText(co_await a.me(kToken)); },
         "GET", "/me", "", "", kBearer, "[1,2]", "{}"},
        {"invoices",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return invoicesText(co_await a.invoices(kToken)); },
         "GET", "/invoices", "", "", kBearer,
         R"({"invoices":[{"id":5,"status":"unpaid","total":"12.50"},3,{"id":"6","status":"paid"}]})", "5:unpaid:12.5,6:paid:0"},
        {"invoices not a list",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return invoicesText(co_await a.invoices(kToken)); },
         "GET", "/invoices", "", "", kBearer, R"({"invoices":{"id":5}})", ""},
        {"invoice",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // The reply's numeric total 9 comes out as "9".
             const CorvanaInvoice invoice = co_await a.invoice(kToken, 42);
             co_return invoicesText({invoice});
         },
         "GET", "/invoices/42", "", "", kBearer, R"({"invoice":{"id":42,"status":"paid","total":9}})", "42:paid:9"},
        {"cancelInvoice",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return mapText(co_await a.cancelInvoice(kToken, 42)); },
         "POST", "/invoices/42/cancel", "", "", kBearer, R"({"ok":true})", R"({"ok":true})"},
        {"invoicePdfUrl",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return (co_await a.invoicePdfUrl(kToken, 42)).toString(); },
         "GET", "/invoices/42/pdf", "", "", kBearer, R"({"url":"https://cdn.corvana.example/inv/42.pdf?sig=a%2Bb"})",
         "https://cdn.corvana.example/inv/42.pdf?sig=a%2Bb"},
        {"mailboxes",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return QString::number((co_await a.mailboxes(kToken, 9)).size()); },
         "GET", "/services/9/emails", "", "", kBearer, R"({"emails":[{"email":"a@x.az"},"b@x.az",{"email":"c@x.az"}]})", "2"},
        {"mailboxes absent",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return QString::number((co_await a.mailboxes(kToken, 9)).size()); },
         "GET", "/services/9/emails", "", "", kBearer, "{}", "0"},
        {"usage",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // The text limit "1000" is read as the number 1000; -1 stands for "no limit" only in
             // this text.
             const auto u = co_await a.usage(kToken, 9);
             QString text = QStringLiteral("none");
             if (u)
                 text = QStringLiteral("%1/%2").arg(u->diskUsedMb()).arg(u->diskLimitMb().value_or(-1));
             co_return text;
         },
         "GET", "/services/9/usage", "", "", kBearer, R"({"usage":{"disk_used_mb":250,"disk_limit_mb":"1000"}})", "250/1000"},
        {"usage not an object",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // A "usage" that is a list instead of an object gives no value, not a failure.
             const bool some = (co_await a.usage(kToken, 9)).has_value();
             co_return QString::fromLatin1(some ? "some" : "none");
         },
         "GET", "/services/9/usage", "", "", kBearer, R"({"usage":[1]})", "none"},
        {"hostingPackages",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             QStringList ids;
             // The reply lists products 1 to 4, and only 1 and 2 are expected. Product 4 has no
             // prices, and product 3 has a three-month price and a week price. The request carries
             // the query type=hosting and no Authorization header.
             for (const CorvanaPackage &p : co_await a.hostingPackages())
                 ids << QString::number(p.id());
             co_return ids.join(QLatin1Char(','));
         },
         "GET", "/products", "type=hosting", "", "",
         R"({"products":[{"id":1,"prices":[{"id":11,"period":"month","time":1,"amount":5}]},)"
         R"({"id":2,"prices":[{"id":21,"period":"year","time":1,"amount":50}]},)"
         R"({"id":3,"prices":[{"id":31,"period":"month","time":3,"amount":14},{"id":32,"period":"week","time":1}]},)"
         R"({"id":4}]})",
         "1,2"},
        {"createOrder",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return mapText(co_await a.createOrder(kToken, QStringLiteral("nurlan.az"), 11, 3)); },
         "POST", "/orders", "", R"({"product_id":3,"price_id":11,"domain":"nurlan.az","payment_method":"none"})", kBearer,
         R"({"invoice_id":77,"amount":5})", R"({"amount":5,"invoice_id":77})"},
        {"createBillingProfile",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // The client adds "kind":"individual" and "country_id":15, and sends the keys in its
             // own order, not the order given here.
             co_return mapText(co_await a.createBillingProfile(kToken, {.address = QStringLiteral("Bakı, Nizami 5"),
                                                                        .email = QStringLiteral("n@tikinti.az"),
                                                                        .name = QStringLiteral("Nurlan"),
                                                                        .phone = QStringLiteral("+994501112233"),
                                                                        .surname = QStringLiteral("Əliyev")}));
         },
         "POST", "/billing-profiles", "",
         R"({"kind":"individual","name":"Nurlan","surname":"Əliyev","address":"Bakı, Nizami 5","country_id":15,"phone":"+994501112233","email":"n@tikinti.az"})",
         kBearer, R"({"id":1})", R"({"id":1})"},
        {"createBillingProfile without phone and email",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // A missing phone and email are left out of the body.
             co_return mapText(co_await a.createBillingProfile(
                 kToken, {.address = QStringLiteral("A"), .name = QStringLiteral("N"), .surname = QStringLiteral("S")}));
         },
         "POST", "/billing-profiles", "", R"({"kind":"individual","name":"N","surname":"S","address":"A","country_id":15})",
         kBearer, "{}", "{}"},
        {"epointCheckout",
         [](CorvanaApi &a) -> QCoro::Task<QString> {
             // The numeric order_id 98765 comes back as text.
             const EpointCheckout c = co_await a.epointCheckout(kToken, 77, 12.5);
             co_return c.orderId + QLatin1Char(' ') + c.paymentUrl.toString();
         },
         "POST", "/epoint/checkout", "", R"({"type":"invoice","invoice_id":77,"amount":12.5})", kBearer,
         R"({"order_id":98765,"redirect_url":"https://pay.epoint.example/checkout/abc"})",
         "98765 https://pay.epoint.example/checkout/abc"},
        {"epointStatus",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return co_await a.epointStatus(kToken, QStringLiteral("ord/1 ?x")); },
         "GET", "/epoint/status/ord%2F1%20%3Fx", "", "", kBearer, R"({"order_status":"success"})", "success"},
        {"epointStatus absent",
         [](CorvanaApi &a) -> QCoro::Task<QString> { co_return co_await a.epointStatus(kToken, QStringLiteral("1")); },
         "GET", "/epoint/status/1", "", "", kBearer, R"({"order_status":null})", "pending"},
    };
    return cases;
}

} // namespace

class TestCorvanaApi : public QObject {
    Q_OBJECT
private slots:
    // One row per case, tagged with the case's tag; only the index is passed, because an OpCase
    // holds a std::function.
    void operations_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < opCases().size(); ++i)
            QTest::newRow(opCases()[i].tag) << int(i);
    }
    // A fresh Fixture per row keeps each row's queued answer and recorded requests separate.
    void operations()
    {
        QFETCH(int, index);
        const OpCase &c = opCases()[size_t(index)];
        Fixture f;
        f.reply(200, c.reply);
        const QString got = await(c.run(*f.api));
        QCOMPARE(got, c.expected);

        const standin::ReceivedRequest r = f.server.lastRequest();
        QCOMPARE(r.method, c.method);
        // The raw path is compared undecoded, so epointStatus's "ord/1 ?x" must arrive as
        // ord%2F1%20%3Fx.
        QCOMPARE(r.rawPath, QByteArray("/api/mobile") + c.rawPath);
        QCOMPARE(r.rawQuery, c.rawQuery);
        QCOMPARE(QString::fromUtf8(r.body), QString::fromUtf8(c.body)); // key order included
        // Content-Type is required exactly when a body is expected, and must be absent otherwise.
        QCOMPARE(r.header("Content-Type"), c.body.isEmpty() ? QByteArray() : QByteArray("application/json"));
        // Both checks are needed: hasHeader catches a header that is present but empty.
        QCOMPARE(r.hasHeader("Authorization"), !c.authorization.isEmpty());
        QCOMPARE(r.header("Authorization"), c.authorization);
        // Accept and User-Agent are expected on every operation, including those sent without a
        // token.
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("User-Agent"), Env::userAgent().toUtf8());
    }

    void failureRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");       // "-" for none
        QTest::addColumn<QVariantMap>("fields");
        const QString unexpected = en(&L::errUnexpected);
        // A "status":"error" body is a failure even under 200. Its message loses only its outer
        // blanks: "  Domain   taken " becomes "Domain   taken".
        QTest::newRow("status error under 200") << 200 << QByteArray(R"({"status":"error","message":"  Domain   taken "})")
                                                << "unknown" << "Domain   taken" << "-" << QVariantMap{};
        // 201 with a status error and no message falls back to the built-in unexpected-error text.
        QTest::newRow("status error without message") << 201 << QByteArray(R"({"status":"error"})") << "unknown" << unexpected
                                                      << "-" << QVariantMap{};
        // 422 with "field" gives validation, takes the code from "error", and files the trimmed
        // message under that field.
        QTest::newRow("422 field") << 422 << QByteArray(R"({"field":"domain","message":"  Bad   domain  ","error":"bad_domain"})")
                                   << "validation" << "Bad   domain" << "bad_domain"
                                   << QVariantMap{{QStringLiteral("domain"), QStringList{QStringLiteral("Bad   domain")}}};
        // requires_address true sets the code to "requires_address", which replaces the "error"
        // value "no_profile".
        QTest::newRow("422 requires address") << 422 << QByteArray(R"({"requires_address":true,"error":"no_profile","message":"Need address"})")
                                              << "validation" << "Need address" << "requires_address" << QVariantMap{};
        // The code stays "requires_address" even when "error" is a number; with no message, the
        // text falls back to the unexpected-error text.
        QTest::newRow("requires address with a non-text error") << 422 << QByteArray(R"({"requires_address":true,"error":5})")
                                                                << "validation" << unexpected << "requires_address" << QVariantMap{};
        // Only a JSON true counts. With "yes" the code comes from "error" ("x"), and a 400 is
        // still validation.
        QTest::newRow("requires address not true") << 400 << QByteArray(R"({"requires_address":"yes","error":"x"})")
                                                   << "validation" << unexpected << "x" << QVariantMap{};
        // 409 is validation as well, even with an empty body.
        QTest::newRow("409") << 409 << QByteArray("{}") << "validation" << unexpected << "-" << QVariantMap{};
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"Token expired"})") << "unauthorized" << "Token expired" << "-"
                             << QVariantMap{};
        // 403 gives unauthorized, the same kind as 401.
        QTest::newRow("403") << 403 << QByteArray("{}") << "unauthorized" << unexpected << "-" << QVariantMap{};
        QTest::newRow("404") << 404 << QByteArray("{}") << "notFound" << unexpected << "-" << QVariantMap{};
        // A status outside the listed groups, such as 418 or a 302 redirect, gives unknown.
        QTest::newRow("418") << 418 << QByteArray("{}") << "unknown" << unexpected << "-" << QVariantMap{};
        QTest::newRow("302") << 302 << QByteArray("") << "unknown" << unexpected << "-" << QVariantMap{};
        QTest::newRow("500") << 500 << QByteArray("{}") << "server" << unexpected << "-" << QVariantMap{};
        // A body that is not JSON still gives the server kind, with the built-in text.
        QTest::newRow("502 html") << 502 << QByteArray("<html>bad gateway</html>") << "server" << unexpected << "-" << QVariantMap{};
        QTest::newRow("503 with message") << 503 << QByteArray(R"({"message":"Maintenance"})") << "server" << "Maintenance" << "-"
                                          << QVariantMap{};
    }
    // Each row fails me(); the answer's status is always kept on the error, and none of these rows
    // sets retryAfter.
    void failureRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QVariantMap, fields);
        Fixture f;
        f.reply(status, body);
        const ApiError e = failureOf(f.api->me(kToken));
        QCOMPARE(e.kindName(), kind);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.code().value_or(QStringLiteral("-")), code);
        QCOMPARE(e.status(), std::optional<int>(status));
        QCOMPARE(e.fieldErrorsVariant(), fields);
        QCOMPARE(e.retryAfter(), std::nullopt);
    }

    // A 429 gives rateLimited, but its Retry-After header of 7 is not carried over.
    void rateLimitedCarriesNoRetryAfter()
    {
        Fixture f;
        f.reply(429, "{}", {{"Retry-After", "7"}});
        const ApiError e = failureOf(f.api->invoices(kToken));
        QCOMPARE(e.kind(), ApiErrorKind::rateLimited);
        QCOMPARE(e.message(), en(&L::errUnexpected));
        QCOMPARE(e.retryAfter(), std::nullopt);
    }

    // The language is read on each call: the first failure is in Russian, the second in
    // Azerbaijani. A 200 "{}" for an invoice counts as not found, because the "invoice" member is
    // missing.
    void builtInTextsFollowTheLanguage()
    {
        Fixture f;
        f.language = QStringLiteral("ru");
        f.reply(500, "");
        QCOMPARE(failureOf(f.api->me(kToken)).message(), lookupL(QStringLiteral("ru"))->errUnexpected());
        f.language = QStringLiteral("az");
        f.reply(200, "{}");
        QCOMPARE(failureOf(f.api->invoice(kToken, 1)).message(), lookupL(QStringLiteral("az"))->errNotFound());
    }

    // Here message, field or error has the wrong JSON type. Under a failure status this makes a
    // FormatError, not an ApiError.
    void malformedFailureIsAFormatError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("message") << QByteArray(R"({"message":{"x":1}})");
        QTest::newRow("field") << QByteArray(R"({"field":["domain"],"message":"x"})");
        QTest::newRow("error") << QByteArray(R"({"error":404})");
    }
    void malformedFailureIsAFormatError()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.reply(422, body);
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.api->me(kToken)));
        // A success is not judged by those members.
        f.reply(200, body);
        // Under 200 the same body is returned unchanged as the object.
        QCOMPARE(await(f.api->me(kToken)), QJsonDocument::fromJson(body).object());
    }

    // A blank message gives the unexpected-error text, yet the field still records an empty
    // string, its trimmed message.
    void fieldErrorWithEmptyMessage()
    {
        Fixture f;
        f.reply(422, R"({"field":"domain","message":"   "})");
        const ApiError e = failureOf(f.api->createOrder(kToken, QStringLiteral("x"), 1, 2));
        QCOMPARE(e.message(), en(&L::errUnexpected));
        QCOMPARE(e.fieldErrors().value(QStringLiteral("domain")), QStringList{QString()});
        // Without a text message there is no field error.
        f.reply(422, R"({"field":"domain"})");
        // With no message at all, no field error is recorded.
        QVERIFY(failureOf(f.api->createOrder(kToken, QStringLiteral("x"), 1, 2)).fieldErrors().isEmpty());
    }

    // Wording that means wrong credentials, in mixed letter case and in English, Azerbaijani or
    // Russian, becomes unauthorized with code invalid_credentials, the built-in text and no field
    // errors. It makes no difference whether it comes as 401, 422, 400 or a 200 status error.
    // Other failures pass through unchanged.
    void loginFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasFields");
        const QString bad = en(&L::corvanaBadCredentials);
        QTest::newRow("401 without message") << 401 << QByteArray("{}") << "unauthorized" << bad << "invalid_credentials" << false;
        QTest::newRow("422 do not match") << 422 << QByteArray(R"({"message":"Email and password DO NOT Match","field":"email"})")
                                          << "unauthorized" << bad << "invalid_credentials" << false;
        QTest::newRow("status error incorrect") << 200 << QByteArray(R"({"status":"error","message":"Incorrect details"})")
                                                << "unauthorized" << bad << "invalid_credentials" << false;
        QTest::newRow("azerbaijani") << 400 << QByteArray(R"({"message":"E-poçt və ya şifrə Yanlışdır"})") << "unauthorized" << bad
                                     << "invalid_credentials" << false;
        QTest::newRow("russian") << 400 << QByteArray(R"({"message":"НЕВЕРНЫЙ пароль"})") << "unauthorized" << bad
                                 << "invalid_credentials" << false;
        QTest::newRow("500 passes") << 500 << QByteArray("{}") << "server" << en(&L::errUnexpected) << "-" << false;
        QTest::newRow("other validation passes") << 422 << QByteArray(R"({"message":"The email field is required.","field":"email"})")
                                                 << "validation" << "The email field is required." << "-" << true;
    }
    void loginFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(bool, hasFields);
        Fixture f;
        f.reply(status, body);
        const ApiError e = failureOf(f.api->login(QStringLiteral("a@b.az"), QStringLiteral("pw")));
        QCOMPARE(e.kindName(), kind);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.code().value_or(QStringLiteral("-")), code);
        QCOMPARE(e.status(), std::optional<int>(status));
        QCOMPARE(!e.fieldErrors().isEmpty(), hasFields);
        // Sign-in never sends a token.
        QVERIFY(!f.server.lastRequest().hasHeader("Authorization"));
    }

    // Each value, given as "url" or as "redirect_url", is rejected as a bad response even though
    // the answer was 200. Only an https address with a host passes.
    void addressesMustBeHttps_data()
    {
        QTest::addColumn<QJsonValue>("url"); // the value of "url" / "redirect_url"
        QTest::newRow("http") << QJsonValue(QStringLiteral("http://cdn.corvana.example/x.pdf"));
        QTest::newRow("javascript") << QJsonValue(QStringLiteral("javascript:alert(1)"));
        QTest::newRow("file") << QJsonValue(QStringLiteral("file:///C:/Windows/system32/calc.exe"));
        QTest::newRow("no scheme") << QJsonValue(QStringLiteral("pay.epoint.example/checkout"));
        QTest::newRow("relative") << QJsonValue(QStringLiteral("//pay.epoint.example/checkout"));
        QTest::newRow("https without host") << QJsonValue(QStringLiteral("https:checkout"));
        QTest::newRow("not text") << QJsonValue(5);
        QTest::newRow("absent") << QJsonValue();
    }
    void addressesMustBeHttps()
    {
        QFETCH(QJsonValue, url);
        Fixture f;
        const QString badResponse = en(&L::errBadResponse);
        f.reply(200, compact(QJsonObject{{QStringLiteral("url"), url}}));
        ApiError e = failureOf(f.api->invoicePdfUrl(kToken, 1));
        QCOMPARE(e.kind(), ApiErrorKind::unknown);
        QCOMPARE(e.message(), badResponse);
        // The error carries no status, because the HTTP exchange itself succeeded.
        QCOMPARE(e.status(), std::nullopt);
        f.reply(200, compact(QJsonObject{{QStringLiteral("order_id"), QStringLiteral("o-1")}, {QStringLiteral("redirect_url"), url}}));
        e = failureOf(f.api->epointCheckout(kToken, 1, 1.0));
        QCOMPARE(e.kind(), ApiErrorKind::unknown);
        QCOMPARE(e.message(), badResponse);
    }

    void checkoutNeedsAnOrderId()
    {
        Fixture f;
        const QString page = QStringLiteral("https://pay.epoint.example/c");
        // An empty order_id fails just as a missing one does.
        f.reply(200, compact({{QStringLiteral("order_id"), QString()}, {QStringLiteral("redirect_url"), page}}));
        QCOMPARE(failureOf(f.api->epointCheckout(kToken, 1, 2.0)).message(), en(&L::errBadResponse));
        f.reply(200, compact({{QStringLiteral("redirect_url"), page}}));
        QCOMPARE(failureOf(f.api->epointCheckout(kToken, 1, 2.0)).message(), en(&L::errBadResponse));
        // An upper-case scheme is still https.
        f.reply(200, compact({{QStringLiteral("order_id"), QStringLiteral("o")},
                              {QStringLiteral("redirect_url"), QStringLiteral("HTTPS://Pay.Epoint.example/c")}}));
        // QUrl stores the scheme in lower case, so "HTTPS" is accepted and reads back as "https".
        QCOMPARE(await(f.api->epointCheckout(kToken, 1, 2.0)).paymentUrl.scheme(), QStringLiteral("https"));
    }

    void missingInvoiceAndUsageFailures()
    {
        Fixture f;
        // A null "invoice" gives notFound with no status and no code.
        f.reply(200, R"({"invoice":null})");
        const ApiError e = failureOf(f.api->invoice(kToken, 3));
        QCOMPARE(e.kind(), ApiErrorKind::notFound);
        QCOMPARE(e.message(), en(&L::errNotFound));
        QCOMPARE(e.status(), std::nullopt);
        QCOMPARE(e.code(), std::nullopt);

        // Any ApiError of the usage call gives none; a malformed failure does not.
        f.reply(404, "{}");
        // For usage, an ApiError from either source (a 404, or a 200 status error) becomes "no
        // value"; a FormatError is still thrown.
        QCOMPARE(await(f.api->usage(kToken, 1)), std::nullopt);
        f.reply(200, R"({"status":"error"})");
        QCOMPARE(await(f.api->usage(kToken, 1)), std::nullopt);
        f.reply(500, R"({"message":[1]})");
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.api->usage(kToken, 1)));
    }

    void transportFailures()
    {
        Fixture f;
        // The stalled reply never answers, so the call must end through the client's timeouts.
        f.api->setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
        ScriptedReply stall;
        stall.stall = true;
        f.server.enqueue(stall);
        ApiError e = failureOf(f.api->me(kToken));
        QCOMPARE(e.kind(), ApiErrorKind::timeout);
        QCOMPARE(e.message(), en(&L::errTimeout));
        QCOMPARE(e.status(), std::nullopt);

        // A refused sign-in by the network is not mistaken for wrong credentials.
        QTcpServer probe;
        // Listening on port 0 and then closing leaves a port that nothing listens on, so
        // connecting to it is refused.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        CorvanaApi closed([] { return lookupL(QStringLiteral("ru")); }, QStringLiteral("http://127.0.0.1:%1/api/mobile").arg(port));
        e = failureOf(closed.login(QStringLiteral("a@b.az"), QStringLiteral("pw")));
        QCOMPARE(e.kind(), ApiErrorKind::network);
        // The message only has to start with the offline text, so extra detail may follow it.
        QVERIFY2(e.message().startsWith(lookupL(QStringLiteral("ru"))->errOffline()), qPrintable(e.message()));
    }

    void languageFollowsTheSwitch()
    {
        Fixture f;
        for (const char *code : {"az", "tr", "ru", "en"}) {
            f.language = QString::fromLatin1(code);
            f.reply(200, "{}");
            await(f.api->me(kToken));
            // Accept-Language carries the language code as it is, with no region added.
            QCOMPARE(f.server.lastRequest().header("Accept-Language"), QByteArray(code));
        }
        f.language = QStringLiteral("tr");
        f.reply(200, R"({"token":"t"})");
        await(f.api->login(QStringLiteral("a@b.az"), QStringLiteral("pw")));
        QCOMPARE(f.server.lastRequest().header("Accept-Language"), QByteArray("tr"));
    }

    void signInGoesOutOnce()
    {
        // The server takes the sign-in in and hangs up, on a fresh connection and on one
        // that an earlier call left open: one sign-in reaches it, the caller hears of a
        // network failure (never of wrong credentials).
        for (bool afterGet : {false, true}) {
            Fixture f;
            if (afterGet) {
                f.reply(200, "{}");
                await(f.api->me(kToken));
            }
            // Clearing the recorded requests makes the count below include only the sign-in. The
            // 100 ms wait after the failure gives any repeated attempt time to arrive before
            // counting.
            f.server.clearRequests();
            ScriptedReply hangUp;
            hangUp.drop = true;
            f.server.enqueue(hangUp);
            const ApiError e = failureOf(f.api->login(QStringLiteral("a@b.az"), QStringLiteral("pw")));
            QTest::qWait(100);
            QCOMPARE(e.kind(), ApiErrorKind::network);
            QCOMPARE(f.server.requests().size(), 1);
            QCOMPARE(f.server.requests().first().rawPath, QByteArray("/api/mobile/login"));
        }
    }

    void clientGoneMidRequest()
    {
        // The application's client outlives its calls, but a call must survive its client,
        // a GET on the shared connection as much as a POST on a connection of its own.
        for (bool post : {false, true}) {
            Fixture f;
            ScriptedReply stall;
            stall.stall = true;
            f.server.enqueue(stall);
            auto pending = post ? f.api->cancelInvoice(kToken, 3) : f.api->me(kToken);
            // The client is destroyed only once the request has reached the server, so the call is
            // truly in flight.
            QTest::qWaitFor([&] { return f.server.requests().size() == 1; }, 5000);
            f.api.reset();
            // The pending task still finishes, with a network error and no status.
            const ApiError e = failureOf(std::move(pending));
            QCOMPARE(e.kind(), ApiErrorKind::network);
            QCOMPARE(e.status(), std::nullopt);
        }
    }

    void holderGivesOneClient()
    {
        state::Container container;
        QString language = QStringLiteral("en");
        // The language the container gives out is replaced by one that reads the local variable,
        // so it can be changed below.
        container.overrideWith(lProvider, [&](state::Ref) { return lookupL(language); });
        const auto first = container.read(corvanaApiProvider);
        QCOMPARE(first->baseUrl(), CorvanaApi::defaultBaseUrl());
        QVERIFY(first->baseUrl().endsWith(QStringLiteral("/api/mobile")));
        language = QStringLiteral("tr");
        container.invalidate(lProvider);
        // flush processes the invalidation; the client is the same object afterwards, since it
        // does not watch the language provider.
        container.flush();
        QCOMPARE(container.read(corvanaApiProvider).get(), first.get()); // does not watch the language
    }
};

// Runs without a GUI application, because these tests create no windows.
QTEST_GUILESS_MAIN(TestCorvanaApi)
#include "tst_corvanaapi.moc"
