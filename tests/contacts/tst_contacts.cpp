// The address book: the contact record's tolerant fields, the address test and the filter as
// tables; against the stand-in the list with an odd contact in it, the writes with their
// bodies, a refused write of a shared contact, a failure that is no service error, and a
// write whose answer arrives for an identity that is gone.
#include "AuthFixture.h"

#include "features/contacts/ContactsModel.h"
#include "features/contacts/ContactsProviders.h"

#include "core/networking/ApiClient.h"
#include "core/state/SettledValue.h"
#include "core/widgets/states/SnackHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <stdexcept>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

Contact contact(qint64 id, const QString &name, const QString &email)
{
    return Contact(Contact::Fields{.id = id, .name = name, .email = email});
}

QStringList emailsOf(const QList<Contact> &list)
{
    QStringList out;
    for (const Contact &c : list)
        out << c.email();
    return out;
}

QStringList emailsOf(const QList<ContactListRow> &rows)
{
    QStringList out;
    for (const ContactListRow &r : rows)
        out << r.email();
    return out;
}

/// The stand-in's answer for a probe or a plain request made from the test.
QJsonObject post(StandinServer &server, const QString &path, const QJsonObject &body)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1") + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

QList<ReceivedRequest> contactRequests(StandinServer &server)
{
    QList<ReceivedRequest> out;
    for (const ReceivedRequest &r : server.requests())
        if (r.path.contains(QLatin1String("/contacts")) && !r.path.contains(QLatin1String("_probe")))
            out << r;
    return out;
}

} // namespace

class TestContacts : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    state::Container &c() { return f->app->c; }

    bool settledView(ContactsModel &vm, ContactsModel::View view)
    {
        return QTest::qWaitFor([&] { return vm.view() == view; }, 8000);
    }
    /// The row of an address, or none.
    std::optional<ContactListRow> rowOf(ContactsModel &vm, const QString &email)
    {
        for (const ContactListRow &r : vm.items())
            if (r.email() == email)
                return r;
        return std::nullopt;
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    // ---- pure rules ------------------------------------------------------------------------

    // "role" and "phone": a text as sent, a number as its decimal text, no value for any
    // other kind; the company's grouping fields are not read, whatever they hold.
    void looseFields_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QVariant>("expected"); // a QString, or invalid for none
        QTest::newRow("text") << QByteArray(R"("+994 50 123")") << QVariant(QStringLiteral("+994 50 123"));
        QTest::newRow("empty text") << QByteArray(R"("")") << QVariant(QString(""));
        QTest::newRow("integer") << QByteArray("994501234567") << QVariant(QStringLiteral("994501234567"));
        QTest::newRow("real") << QByteArray("12.5") << QVariant(QStringLiteral("12.5"));
        QTest::newRow("boolean") << QByteArray("true") << QVariant();
        QTest::newRow("object") << QByteArray(R"({"n": 1})") << QVariant();
        QTest::newRow("list") << QByteArray("[1, 2]") << QVariant();
        QTest::newRow("null") << QByteArray("null") << QVariant();
    }
    void looseFields()
    {
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);
        const std::optional<QString> want = expected.isValid() ? std::optional<QString>(expected.toString()) : std::nullopt;
        for (const char *key : {"phone", "role"}) {
            QJsonObject json = obj(R"({"id": 4, "name": "Anar", "email": "anar@x.az", "group_name": {"a": 1}, "dept": [3]})");
            json.insert(QLatin1String(key), QJsonDocument::fromJson("[" + value + "]").array().at(0));
            const Contact parsed = Contact::parse(json);
            QCOMPARE(parsed.id(), 4);
            QCOMPARE(parsed.email(), QStringLiteral("anar@x.az"));
            QCOMPARE(QByteArray(key) == "phone" ? parsed.phone() : parsed.role(), want);
            QCOMPARE(QByteArray(key) == "phone" ? parsed.role() : parsed.phone(), std::nullopt);
        }
    }

    // The one address test: outer blanks trimmed, no blank inside, one "@", and at least
    // two characters after the dot that follows it.
    void addressTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two letters after the dot") << "a@b.co" << true;
        QTest::newRow("one letter after the dot") << "a@b.c" << false;
        QTest::newRow("outer blanks") << "  leyla@firma.az \t" << true;
        QTest::newRow("blank inside") << "ley la@firma.az" << false;
        QTest::newRow("no dot after the at") << "leyla@firma" << false;
        QTest::newRow("two at signs") << "a@b@c.az" << false;
        QTest::newRow("nothing before the at") << "@firma.az" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addressTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isMail(text), valid);
    }

    // The filter: trimmed, without letter case, on the name or the address, in the list's
    // order; a blank filter shows everyone.
    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"leyla@firma.az", "satis@betonpark.az", "anar@metal.az", "noname@leyla-dizayn.az"};
        QTest::newRow("empty") << "" << all;
        QTest::newRow("blanks only") << "   " << all;
        QTest::newRow("upper case finds lower case") << "LEYLA" << QStringList{"leyla@firma.az", "noname@leyla-dizayn.az"};
        QTest::newRow("part of the domain") << "betonpark" << QStringList{"satis@betonpark.az"};
        QTest::newRow("by name, blanks around") << "  beton  " << QStringList{"satis@betonpark.az"};
        QTest::newRow("a name's inner letters") << "nar" << QStringList{"anar@metal.az"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        const QList<Contact> list{contact(1, "Leyla Məmmədova", "leyla@firma.az"),
                                  contact(2, "Betonpark satış", "satis@betonpark.az"),
                                  contact(3, "Anar", "anar@metal.az"),
                                  contact(4, "", "noname@leyla-dizayn.az")};
        QCOMPARE(emailsOf(filterContacts(list, query)), shown);
    }

    // ---- against the stand-in -------------------------------------------------------------

    // Whose token asks for the list: the active mailbox's (also beside a company session),
    // else the company session's mail-service token, and that session stays; with neither
    // nothing is asked.
    void tokenRule_data()
    {
        QTest::addColumn<bool>("mailbox");
        QTest::addColumn<bool>("company");
        QTest::newRow("mailbox") << true << false;
        QTest::newRow("company only") << false << true;
        QTest::newRow("mailbox and company") << true << true;
        QTest::newRow("neither") << false << false;
    }
    void tokenRule()
    {
        QFETCH(bool, mailbox);
        QFETCH(bool, company);
        if (company)
            QVERIFY(await(f->app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        if (mailbox)
            f->app->signIn(kNurlan);
        f->server.clearRequests();

        const QList<Contact> list = await(state::settledValue(c(), contactsProvider));
        QStringList tokens;
        for (const ReceivedRequest &r : contactRequests(f->server))
            tokens << QString::fromLatin1(r.bearerToken());
        if (!mailbox && !company) {
            QVERIFY(list.isEmpty());
            QCOMPARE(tokens, QStringList());
            return;
        }
        QVERIFY(!list.isEmpty());
        QCOMPARE(tokens, QStringList{mailbox ? f->app->tokenOf(kNurlan) : f->app->s().company->token()});
        QTest::qWait(100);
        QCOMPARE(f->app->s().company.has_value(), company); // the session is still there
    }

    // A contact that another client stored with a number as its phone and odd kinds elsewhere
    // does not break the list: the whole list shows, that contact with its phone as text.
    void oddContactInTheList()
    {
        f->app->signIn(kNurlan);
        const QList<Contact> before = await(state::settledValue(c(), contactsProvider));
        QVERIFY(!before.isEmpty());
        const QJsonObject added = post(f->server, QStringLiteral("/_probe/contacts/raw"),
                                       {{"email", kNurlan},
                                        {"contact", obj(R"({"name": "Odd", "email": "odd@firma.az", "phone": 994501234567, "role": {"title": "x"}, "is_shared": false, "group_name": 7, "dept": {"a": []}})")}});
        QVERIFY2(added.value("data").toObject().contains("id"), QJsonDocument(added).toJson());

        ContactsModel vm(c());
        vm.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(vm.items().size(), before.size() + 1, 8000);
        QCOMPARE(vm.view(), ContactsModel::List);
        const std::optional<ContactListRow> odd = rowOf(vm, QStringLiteral("odd@firma.az"));
        QVERIFY(odd);
        QCOMPARE(odd->contact.phone(), std::optional<QString>(QStringLiteral("994501234567")));
        QCOMPARE(odd->contact.role(), std::nullopt);
        QCOMPARE(odd->subtitle, QStringLiteral("odd@firma.az")); // no role, no separator
    }

    // Create, update and delete: each body holds the three trimmed keys (an empty phone as
    // ""), each success loads the list again and the rows follow.
    void writes()
    {
        f->app->signIn(kNurlan);
        ContactsModel vm(c());
        QVERIFY(settledView(vm, ContactsModel::List));
        f->server.clearRequests();

        ActionResult r = await(vm.saveNow(std::nullopt, QStringLiteral("  Aygün Əliyeva "), QStringLiteral(" aygun@firma.az  "),
                                          QStringLiteral("   ")));
        QVERIFY(r.ok);
        QList<ReceivedRequest> sent = contactRequests(f->server);
        QCOMPARE(sent.value(0).method, QByteArray("POST"));
        QCOMPARE(sent.value(0).json(), obj(R"({"name": "Aygün Əliyeva", "email": "aygun@firma.az", "phone": ""})"));
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(vm, QStringLiteral("aygun@firma.az")).has_value(), 8000);
        const ContactListRow created = *rowOf(vm, QStringLiteral("aygun@firma.az"));
        QCOMPARE(created.title, QStringLiteral("Aygün Əliyeva"));

        f->server.clearRequests();
        const int count = vm.rows()->count();
        QSignalSpy resets(vm.rows(), &QAbstractItemModel::modelReset);
        r = await(vm.saveNow(created.contact, QString(), QStringLiteral("aygun@yeni.az"), QStringLiteral(" +994 50 1 ")));
        QVERIFY(r.ok);
        sent = contactRequests(f->server);
        QCOMPARE(sent.value(0).method, QByteArray("PATCH"));
        QCOMPARE(sent.value(0).path, QStringLiteral("/api/v1/contacts/%1").arg(created.contact.id()));
        QCOMPARE(sent.value(0).json(), obj(R"({"name": "", "email": "aygun@yeni.az", "phone": "+994 50 1"})"));
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(vm, QStringLiteral("aygun@yeni.az")).has_value(), 8000);
        const ContactListRow updated = *rowOf(vm, QStringLiteral("aygun@yeni.az"));
        QCOMPARE(updated.title, QStringLiteral("aygun@yeni.az")); // no name: the address
        QCOMPARE(updated.contact.phone(), std::optional<QString>(QStringLiteral("+994 50 1")));
        QCOMPARE(vm.rows()->count(), count);

        r = await(vm.removeNow(updated.contact));
        QVERIFY(r.ok);
        QCOMPARE(contactRequests(f->server).last().method, QByteArray("DELETE"));
        QTRY_COMPARE_WITH_TIMEOUT(vm.rows()->count(), count - 1, 8000);
        QVERIFY(!rowOf(vm, QStringLiteral("aygun@yeni.az")));
        QCOMPARE(resets.count(), 0); // row changes, never a reset
        QVERIFY(!vm.busy());
    }

    // An address that fails the test is refused before anything is sent.
    void invalidAddressSendsNothing()
    {
        f->app->signIn(kNurlan);
        ContactsModel vm(c());
        QVERIFY(settledView(vm, ContactsModel::List));
        f->server.clearRequests();
        const ActionResult r = await(vm.saveNow(std::nullopt, QStringLiteral("X"), QStringLiteral("x@y.z"), QString()));
        QVERIFY(!r.ok);
        QCOMPARE(r.error->message(), c().read(lProvider)->contactsBadEmail());
        QVERIFY(contactRequests(f->server).isEmpty());
    }

    // A shared contact cannot be changed: the service's message is the result and the snack
    // bar's text; the list is not loaded again and stays as it was.
    void sharedContactRefused_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("update") << false;
        QTest::newRow("delete") << true;
    }
    void sharedContactRefused()
    {
        QFETCH(bool, remove);
        f->app->signIn(kNurlan);
        ContactsModel vm(c());
        QVERIFY(settledView(vm, ContactsModel::List));
        std::optional<ContactListRow> shared;
        for (const ContactListRow &r : vm.items())
            if (r.shared())
                shared = r;
        QVERIFY(shared);
        const QStringList before = emailsOf(vm.items());
        f->server.clearRequests();

        const ActionResult r = remove ? await(vm.removeNow(shared->contact))
                                      : await(vm.saveNow(shared->contact, QStringLiteral("New"), shared->email(), QString()));
        QVERIFY(!r.ok);
        const QString message = QStringLiteral("Shared contacts are kept by the company.");
        QCOMPARE(r.error->message(), message);
        const std::shared_ptr<SnackHost> snacks = c().read(snackHostProvider);
        QVERIFY(snacks->isOpen());
        QCOMPARE(snacks->text(), message);
        QTest::qWait(100);
        for (const ReceivedRequest &req : contactRequests(f->server))
            QVERIFY2(req.method != "GET", "the list was loaded again");
        QCOMPARE(emailsOf(vm.items()), before);
        QVERIFY(!vm.busy());
    }

    // A failed load: a service error as it is; anything else as the contacts' own text. The
    // retry loads the list.
    void loadFailure()
    {
        f->app->signIn(kNurlan);
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "GET" && r.path.endsWith(QLatin1String("/contacts"))) {
                reply.status = 200;
                reply.body = R"({"data": {"not": "a list"}})";
                reply.headers.clear();
            }
        });
        ContactsModel vm(c());
        QVERIFY(settledView(vm, ContactsModel::Error));
        const ApiError shown = vm.error().value<ApiError>();
        QCOMPARE(shown.kind(), ApiErrorKind::unknown);
        QCOMPARE(shown.message(), c().read(lProvider)->contactsLoadFailed());

        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "GET" && r.path.endsWith(QLatin1String("/contacts"))) {
                reply.status = 503;
                reply.body = R"({"message": "Down for a moment."})";
                reply.headers.clear();
            }
        });
        vm.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(vm.error().value<ApiError>().message(), QStringLiteral("Down for a moment."), 8000);
        QCOMPARE(vm.view(), ContactsModel::Error);

        f->server.setReplyHook({});
        vm.refresh();
        QVERIFY(settledView(vm, ContactsModel::List));
        QVERIFY(!vm.error().isValid());
    }

    // A write that fails without a service error (here the token store breaks down) shows
    // the unexpected-error text, ends the busy state and leaves the list as it was.
    void unexpectedWriteFailure()
    {
        auto breakStore = std::make_shared<bool>(false);
        f->app.reset();
        f->app = std::make_unique<App>(f->server, f->keychain, [breakStore](state::Container &container) {
            container.overrideWith(apiProvider, [breakStore](state::Ref ref) {
                QPointer<state::Container> c = &ref.container();
                auto client = std::make_shared<ApiClient>(
                    [] {},
                    [c, breakStore]() -> QCoro::Task<std::optional<QString>> {
                        if (*breakStore)
                            throw std::runtime_error("store locked");
                        co_return c ? c->read(authControllerProvider).activeToken() : std::nullopt;
                    },
                    [c] { return c->read(lProvider); }, ref.watch(mailApiBaseProvider));
                return std::make_shared<SovraApi>(client);
            });
        });
        QVERIFY(f->app->restored());
        f->app->signIn(kNurlan);
        ContactsModel vm(c());
        QVERIFY(settledView(vm, ContactsModel::List));
        const QStringList before = emailsOf(vm.items());
        *breakStore = true;

        QSignalSpy busy(&vm, &ContactsModel::busyChanged);
        const ActionResult r = await(vm.saveNow(std::nullopt, QStringLiteral("A"), QStringLiteral("a@firma.az"), QString()));
        QVERIFY(!r.ok);
        const QString unexpected = c().read(lProvider)->errUnexpected();
        QCOMPARE(r.error->message(), unexpected);
        QCOMPARE(c().read(snackHostProvider)->text(), unexpected);
        QCOMPARE(busy.count(), 2); // on, then off
        QVERIFY(!vm.busy());
        QCOMPARE(vm.view(), ContactsModel::List);
        QCOMPARE(emailsOf(vm.items()), before);
    }

    // A save or a delete answered after the screen closed still reloads the address book:
    // what others read of it (the person sheet's "In contacts") follows.
    void aWriteAnsweredAfterTheScreenClosed_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("saved") << false;
        QTest::newRow("deleted") << true;
    }
    void aWriteAnsweredAfterTheScreenClosed()
    {
        QFETCH(bool, remove);
        f->app->signIn(kNurlan);
        const QString address = QStringLiteral("late@firma.az");
        if (remove) {
            ContactsModel first(c());
            QVERIFY(settledView(first, ContactsModel::List));
            QVERIFY(await(first.saveNow(std::nullopt, QStringLiteral("Late"), address, QString())).ok);
            QTRY_VERIFY_WITH_TIMEOUT(rowOf(first, address).has_value(), 8000);
        }
        // Something else keeps the list alive, as the person sheet does.
        QList<Contact> seen;
        auto listening = c().listen(contactsProvider, [&] {
            if (const auto &v = c().read(contactsProvider); !v.isLoading && v.hasValue())
                seen = *v.value;
        });
        auto vm = std::make_unique<ContactsModel>(c());
        QVERIFY(settledView(*vm, ContactsModel::List));
        seen = c().read(contactsProvider).value.value_or(QList<Contact>{});
        QCOMPARE(emailsOf(seen).contains(address), remove);
        std::optional<Contact> existing;
        if (const std::optional<ContactListRow> row = rowOf(*vm, address))
            existing = row->contact;
        QCOMPARE(existing.has_value(), remove);
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" || r.method == "DELETE")
                reply.delayMs = 400;
        });
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            if (remove)
                co_await vm->removeNow(*existing);
            else
                co_await vm->saveNow(std::nullopt, QStringLiteral("Late"), address, QString());
            done = true;
        };
        run();
        vm.reset(); // the screen closes before the answer
        QTRY_VERIFY_WITH_TIMEOUT(done, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(emailsOf(seen).contains(address), !remove, 8000);
    }

    // The answer of a write that arrives after the user switched to another mailbox neither
    // shows a snack bar nor touches the new identity's list.
    void answerForAnIdentityThatIsGone()
    {
        f->app->signIn(kNurlan);
        f->app->signIn(kRashad);
        await(f->app->auth()->switchTo(kNurlan));
        ContactsModel vm(c());
        QVERIFY(settledView(vm, ContactsModel::List));
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "PATCH")
                reply.delayMs = 1500;
        });
        std::optional<ContactListRow> own;
        for (const ContactListRow &r : vm.items())
            if (!r.shared())
                own = r;
        QVERIFY(own);
        const int snacksBefore = c().read(snackHostProvider)->serial();
        bool done = false;
        ActionResult result;
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await vm.saveNow(own->contact, QStringLiteral("Renamed"), own->email(), QString());
            done = true;
        };
        run();
        QTest::qWait(100);
        await(f->app->auth()->switchTo(kRashad));
        QVERIFY(settledView(vm, ContactsModel::List));
        QTest::qWait(300);
        QVERIFY(!done);
        f->server.clearRequests();
        QTRY_VERIFY_WITH_TIMEOUT(done, 8000);
        QVERIFY(result.ok);
        QTest::qWait(100);
        QCOMPARE(c().read(snackHostProvider)->serial(), snacksBefore);
        for (const ReceivedRequest &req : contactRequests(f->server))
            QVERIFY2(req.method != "GET", "the new identity's list was loaded again");
    }
};

QTEST_MAIN(TestContacts)
#include "tst_contacts.moc"
