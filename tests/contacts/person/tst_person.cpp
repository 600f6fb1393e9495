// The person sheet's view model against the stand-in: who counts as internal, whether the
// address is a contact, the body an add sends, failures and late answers, the copy
// confirmation over a fake timer, and the search for a person's mails with an address that
// holds a quote and a blank, beside the application's search.
#include "AuthFixture.h"

#include "features/contacts/ContactsProviders.h"
#include "features/contacts/DirectoryProviders.h"
#include "features/contacts/PersonSheetModel.h"
#include "features/mail/MailProviders.h"
#include "features/search/MailSearchModel.h"
#include "features/search/SearchController.h"

#include "core/platform/Clipboard.h"
#include "core/platform/Haptics.h"

#include "DemoState.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <QCoroSignal>

using namespace sovra;
using authtest::kAysel;
using authtest::kNurlan;
using sovra::testing::await;

namespace {

// Password used by `signInCompany` for the company sign-in of kNurlan.
const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

// The name is passed through as given, so std::nullopt means no name while an empty or blank
// string stays a name.
MailAddress person(const QString &email, std::optional<QString> name = std::nullopt)
{
    return MailAddress({.name = std::move(name), .email = email});
}

// Counts `setText` calls as well, so a test can tell that a second copy of the same text really
// happened.
class FakeClipboard : public Clipboard {
public:
    void setText(const QString &text) override
    {
        last = text;
        ++sets;
    }
    QString text() const override { return last; }
    QString last;
    int sets = 0;
};

// Each copy on the sheet should give one selection feedback; the count checks that.
class CountingHaptics : public Haptics {
public:
    void selection() override { ++selections; }
    int selections = 0;
};

/// Delayed calls held until the test fires them.
struct FakeDelays {
    // The context is a QPointer so that `fireAll` can tell a destroyed context and skip its call.
    struct Call {
        int ms;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    QList<Call> pending;
    void fireAll()
    {
        // The list is emptied before any call runs, so a call that asks for a new delay lands in
        // the fresh list and waits for the next `fireAll`.
        const QList<Call> due = std::exchange(pending, {});
        for (const Call &c : due) {
            if (c.context)
                c.fn();
        }
    }
};

/// An add that waits for `release` and then ends as told.
class HeldAdd : public QObject {
    Q_OBJECT
public:
    // Values are passed through the int `released` signal, so they must match the int outcome
    // columns of the data rows.
    enum Outcome { Success, Refused, Broken };
    QList<QJsonObject> bodies;
    void finish(Outcome outcome) { emit released(outcome); }
    PersonContactAdd adder()
    {
        return [this](state::Container &, SessionIdentity, JsonBody body) -> QCoro::Task<void> {
            bodies << body.toObject();
            const int outcome = co_await qCoro(this, &HeldAdd::released);
            if (outcome == Refused)
                throw ApiError(ApiErrorKind::validation, QStringLiteral("This address is already a contact."), std::nullopt, 422);
            if (outcome == Broken)
                throw std::runtime_error("the contact store broke down");
        };
    }
signals:
    void released(int outcome);
};

struct Fixture {
    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<CountingHaptics> haptics = std::make_shared<CountingHaptics>();
    FakeDelays delays;
    HeldAdd held;

    Fixture()
    {
        server.listenLoopback(0);
        // The overrides are installed while the app is built, so every model created later reads
        // the fakes; the delay override only records calls, so time moves on only through
        // `fireAll`.
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWithValue(clipboardProvider, std::static_pointer_cast<Clipboard>(clipboard));
            c.overrideWithValue(hapticsProvider, std::static_pointer_cast<Haptics>(haptics));
            c.overrideWithValue(personSheetDelayProvider,
                                PersonSheetDelay([this](int ms, QObject *context, std::function<void()> fn) {
                                    delays.pending << FakeDelays::Call{ms, context, std::move(fn)};
                                }));
        });
        app->restored();
    }
    state::Container &c() { return app->c; }
    // Installed after construction, so only adds started after this call are held.
    void holdAdds() { c().overrideWithValue(personContactAddProvider, held.adder()); }
    void signInCompany()
    {
        QVERIFY(await(app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)));
    }
    // Waits at most 5 s and returns false on timeout; settled covers both a loaded and a failed
    // list.
    bool contactsSettled()
    {
        return QTest::qWaitFor([&] {
            const auto &v = c().read(contactsProvider);
            return !v.isLoading;
        }, 5000);
    }
    int contactLoads() const
    {
        int n = 0;
        for (const standin::ReceivedRequest &r : server.requests())
            n += r.method == "GET" && r.path.endsWith(QLatin1String("/contacts")) ? 1 : 0;
        return n;
    }
    // Bodies of every POST ending in "/contacts", in arrival order.
    QList<QJsonObject> contactPosts() const
    {
        QList<QJsonObject> out;
        for (const standin::ReceivedRequest &r : server.requests()) {
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/contacts")))
                out << r.json();
        }
        return out;
    }
    /// A message in nurlan@'s inbox from `from`, with a file when asked.
    int deliver(const QString &from, const QString &subject, bool withFile = false, const QString &body = {})
    {
        standin::MailMessage m;
        m.subject = subject;
        m.from = standin::Address{QStringLiteral("Sender"), from};
        // Without a body the subject serves as body, so a subject search also finds the mail.
        m.bodyPlain = body.isEmpty() ? subject : body;
        if (withFile)
            m.attachments << standin::MailAttachment{QStringLiteral("a1"), QStringLiteral("plan.pdf"),
                                                     QStringLiteral("application/pdf"), QByteArray("%PDF-1.4"), {}};
        return server.state().deliverMail(kNurlan, QStringLiteral("INBOX"), m);
    }
};

// Sorted so that comparisons do not depend on the order the hits arrive in.
QStringList subjectsOf(const MailSearchModel &search)
{
    QStringList out;
    for (const SearchHit &h : search.hits())
        out << h.message().subject();
    out.sort();
    return out;
}

} // namespace

class TestPerson : public QObject {
    Q_OBJECT
private slots:
    // The rows show the part after "@" must equal one of the company's domains without regard to
    // case: a domain with more after it, or an address without "@", is not internal, and without a
    // sign-in nothing is.
    void internalFollowsTheCompanysDomains_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("internal");
        QTest::newRow("own domain in upper case") << "mailbox" << "leyla@NURLAN-TIKINTI.AZ" << true;
        QTest::newRow("another domain") << "mailbox" << "orxan@memar-demo.az" << false;
        QTest::newRow("own domain inside another") << "mailbox" << "x@nurlan-tikinti.az.example" << false;
        QTest::newRow("no @") << "mailbox" << "nurlan-tikinti.az" << false;
        QTest::newRow("company session only, own domain") << "company" << "Leyla@Nurlan-Tikinti.az" << true;
        QTest::newRow("company session only, another domain") << "company" << "orxan@memar-demo.az" << false;
        QTest::newRow("the company's second domain") << "mailbox" << "kamran@NT-LAYIHE.az" << true;
        QTest::newRow("company session only, the second domain") << "company" << "kamran@nt-layihe.az" << true;
        QTest::newRow("nobody signed in") << "none" << "leyla@nurlan-tikinti.az" << false;
    }
    // "mailbox" signs in a mailbox, "company" only the company, "none" neither.
    void internalFollowsTheCompanysDomains()
    {
        QFETCH(QString, session);
        QFETCH(QString, email);
        QFETCH(bool, internal);
        Fixture f;
        if (session == u"mailbox")
            f.app->signIn(kNurlan);
        else if (session == u"company")
            f.signInCompany();
        // Confirms that the company sign-in alone leaves no active mailbox, so those rows test the
        // company path on its own.
        QCOMPARE(f.app->s().hasActiveMailbox(), session == u"mailbox");
        PersonSheetModel sheet(f.c());
        sheet.setAddress(person(email));
        // The company's domains include those of its directory.
        QTRY_VERIFY_WITH_TIMEOUT(!f.c().read(directoryProvider).isLoading, 5000);
        QCOMPARE(sheet.internal(), internal);
    }

    // Two sheets read the same contacts list: one address differs from a stored contact only in
    // case, the other is not stored.
    void aContactWithoutRegardToCase()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        PersonSheetModel known(f.c());
        known.setAddress(person(QStringLiteral("ORXAN.Seferli@Memar-Studio-Demo.az")));
        PersonSheetModel unknown(f.c());
        unknown.setAddress(person(QStringLiteral("orxan@memar-demo.az")));
        QVERIFY(!known.inContacts()); // still loading
        QVERIFY(f.contactsSettled());
        QVERIFY(known.inContacts());
        QVERIFY(!unknown.inContacts());
    }

    // A failed list must read as "not a contact" rather than as loading or an error on the sheet.
    void aFailedListCountsAsNoContact()
    {
        Fixture f;
        // The address book's own request fails, whenever it is asked for: the sign-in may
        // ask for it already.
        f.server.setReplyHook([](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (r.method == "GET" && r.path.endsWith(QLatin1String("/contacts"))) {
                reply.status = 500;
                reply.body = R"({"message": "down"})";
            }
        });
        f.app->signIn(kNurlan);
        PersonSheetModel sheet(f.c());
        sheet.setAddress(person(QStringLiteral("orxan.seferli@memar-studio-demo.az")));
        QVERIFY(f.contactsSettled());
        // The provider records the failure, and the sheet still reports no contact.
        QVERIFY(f.c().read(contactsProvider).hasError());
        QVERIFY(!sheet.inContacts());
    }

    // Names are trimmed; a missing or blank name, or one equal to the address without regard to
    // case, is sent as ""; a name holding more than the address is kept; the phone is always an
    // empty string.
    void addBodyName_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("sent");
        QTest::newRow("trimmed") << QVariant(QStringLiteral("  Orxan Səfərli \t")) << "orxan@memar-demo.az" << "Orxan Səfərli";
        QTest::newRow("none") << QVariant() << "orxan@memar-demo.az" << "";
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << "orxan@memar-demo.az" << "";
        QTest::newRow("the address in another case") << QVariant(QStringLiteral(" ORXAN@Memar-Demo.az "))
                                                     << "orxan@memar-demo.az" << "";
        QTest::newRow("the address with more") << QVariant(QStringLiteral("orxan@memar-demo.az (work)"))
                                               << "orxan@memar-demo.az" << "orxan@memar-demo.az (work)";
    }
    void addBodyName()
    {
        QFETCH(QVariant, name);
        QFETCH(QString, email);
        QFETCH(QString, sent);
        const MailAddress a = person(email, name.isValid() ? std::optional(name.toString()) : std::nullopt);
        // QJsonObject equality ignores key order, so only the keys and values count.
        QCOMPARE(personContactBody(a), (QJsonObject{{QStringLiteral("name"), sent},
                                                    {QStringLiteral("email"), email},
                                                    {QStringLiteral("phone"), QString()}}));
    }

    // Against the stand-in: the body as sent, the list reloaded, the button turned.
    void addingAContact()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        PersonSheetModel sheet(f.c());
        // The body keeps the address's case as given and sends the name trimmed, as the expected
        // POST below shows.
        sheet.setAddress(person(QStringLiteral("Orxan@Memar-Demo.az"), QStringLiteral(" Orxan ")));
        QVERIFY(f.contactsSettled());
        // The baseline is taken once the list settled, so the reload after the add shows as
        // exactly one more GET.
        const int loads = f.contactLoads();
        QVERIFY(!sheet.inContacts());
        QSignalSpy changed(&sheet, &PersonSheetModel::changed);
        auto task = sheet.addContactNow();
        // `adding` is already true when `addContactNow` returns its task, before anything is
        // awaited.
        QVERIFY(sheet.adding());
        const ActionResult result = await(std::move(task));
        QVERIFY(result.ok);
        QVERIFY(!sheet.adding());
        // The sheet reports the contact as soon as the add succeeds, before the reloaded list
        // comes in.
        QVERIFY(sheet.inContacts());
        QCOMPARE(f.contactPosts(),
                 (QList<QJsonObject>{QJsonObject{{QStringLiteral("name"), QStringLiteral("Orxan")},
                                                 {QStringLiteral("email"), QStringLiteral("Orxan@Memar-Demo.az")},
                                                 {QStringLiteral("phone"), QString()}}}));
        // A successful add loads the list once more.
        QVERIFY(QTest::qWaitFor([&] { return f.contactLoads() == loads + 1; }, 5000));
        QVERIFY(f.contactsSettled());
        QVERIFY(sheet.inContacts());
    }

    // A service refusal shows its own message and kind; any other exception shows the English
    // unexpected-error text with kind unknown.
    void failuresAreReported_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused by the service") << int(HeldAdd::Refused) << int(ApiErrorKind::validation)
                                                << "This address is already a contact.";
        QTest::newRow("any other failure") << int(HeldAdd::Broken) << int(ApiErrorKind::unknown)
                                           << lookupL(QStringLiteral("en"))->errUnexpected();
    }
    void failuresAreReported()
    {
        QFETCH(int, outcome);
        QFETCH(int, kind);
        QFETCH(QString, text);
        Fixture f;
        f.app->signIn(kNurlan);
        // Held before the sheet exists, so the first add waits in `held`.
        f.holdAdds();
        PersonSheetModel sheet(f.c());
        sheet.setAddress(person(QStringLiteral("orxan@memar-demo.az")));
        QVERIFY(f.contactsSettled());
        const int loads = f.contactLoads();
        // The task is kept and awaited only after `finish`, while `adding` stays true.
        auto task = sheet.addContactNow();
        QVERIFY(sheet.adding());
        // A second tap while busy sends nothing.
        QVERIFY(!await(sheet.addContactNow()).ok);
        // The refused second tap recorded no body: one add only.
        QCOMPARE(f.held.bodies.size(), 1);
        f.held.finish(HeldAdd::Outcome(outcome));
        const ActionResult result = await(std::move(task));
        QVERIFY(!result.ok);
        QVERIFY(result.error);
        QCOMPARE(int(result.error->kind()), kind);
        QCOMPARE(result.error->message(), text);
        QVERIFY(!sheet.adding());
        QVERIFY(!sheet.inContacts());
        // Gives a reload time to be asked for, if any were, before the count is compared.
        QTest::qWait(50);
        QCOMPARE(f.contactLoads(), loads); // nothing reloaded
    }

    // An answer after the sheet closed changes nothing of it; one after a change of
    // identity also leaves the new identity's contacts alone.
    void lateAnswers()
    {
        // Both identities are signed in so that the switch to kAysel later has somewhere to go.
        Fixture f;
        f.app->signIn(kAysel);
        f.app->signIn(kNurlan);
        f.holdAdds();
        {
            PersonSheetModel sheet(f.c());
            sheet.setAddress(person(QStringLiteral("orxan@memar-demo.az")));
            QVERIFY(f.contactsSettled());
            const int loads = f.contactLoads();
            auto task = sheet.addContactNow();
            // Closing the sheet before the add ends is what makes the answer late.
            sheet.setShown(false);
            f.held.finish(HeldAdd::Success);
            const ActionResult result = await(std::move(task));
            // A late answer reports neither success nor an error, so nothing is shown.
            QVERIFY(!result.ok && !result.error); // nothing to show
            QVERIFY(sheet.adding());               // the closed sheet was not touched
            // The list did change for this identity: it loads again all the same.
            QVERIFY(QTest::qWaitFor([&] { return f.contactLoads() == loads + 1; }, 5000));
        }
        // The list reloaded above must settle before the second sheet starts, or its baseline
        // would move.
        QVERIFY(f.contactsSettled());
        {
            PersonSheetModel sheet(f.c());
            sheet.setAddress(person(QStringLiteral("orxan@memar-demo.az")));
            // `identityGone` is expected once after the switch.
            QSignalSpy gone(&sheet, &PersonSheetModel::identityGone);
            auto task = sheet.addContactNow();
            // The add is still held while the active identity changes.
            await(f.app->auth()->switchTo(kAysel));
            QVERIFY(QTest::qWaitFor([&] { return gone.size() == 1; }, 5000));
            QVERIFY(f.contactsSettled());
            // Baseline after kAysel's list settled, so a reload started by the late answer would
            // show.
            const int loads = f.contactLoads();
            f.held.finish(HeldAdd::Success);
            const ActionResult result = await(std::move(task));
            QVERIFY(!result.ok && !result.error);
            QTest::qWait(50);
            QCOMPARE(f.contactLoads(), loads); // aysel@'s list was not reloaded for it
            // kAysel's list is not left loading by the late answer.
            QVERIFY(!f.c().read(contactsProvider).isLoading);
        }
    }

    // The confirmation ends 1.6 s after the first tap; a second tap copies again only.
    void copyConfirmation()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        PersonSheetModel sheet(f.c());
        sheet.setAddress(person(QStringLiteral("orxan@memar-demo.az"), QStringLiteral("Orxan")));
        sheet.copy();
        // Only the address is copied, without the name.
        QCOMPARE(f.clipboard->last, QStringLiteral("orxan@memar-demo.az"));
        QCOMPARE(f.haptics->selections, 1);
        QVERIFY(sheet.copied());
        QCOMPARE(f.delays.pending.size(), 1);
        // 1600 ms is the confirmation's length; it is recorded here, not started.
        QCOMPARE(f.delays.pending.first().ms, 1600);
        sheet.copy();
        QCOMPARE(f.clipboard->sets, 2);
        QCOMPARE(f.haptics->selections, 2);
        QCOMPARE(f.delays.pending.size(), 1); // not extended
        // Firing the one recorded delay ends the confirmation.
        f.delays.fireAll();
        QVERIFY(!sheet.copied());

        // Closed before the time is up: the confirmation is left alone.
        sheet.copy();
        // The sheet is closed before the delay fires; the context is still alive, so the call
        // runs, yet `copied` stays true.
        sheet.setShown(false);
        f.delays.fireAll();
        QVERIFY(sheet.copied());
        // A closed sheet copies nothing.
        f.clipboard->sets = 0;
        // With the sheet closed, copy leaves the clipboard untouched: `sets` stays 0.
        sheet.copy();
        QCOMPARE(f.clipboard->sets, 0);
    }

    // Any blank, tab or backslash makes the address quoted; inside the quotes a backslash is
    // doubled and a quote gets a backslash before it, so a\"b becomes a\\\"b in the query.
    void mailsQuery_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain: unquoted") << "leyla@nurlan-tikinti.az" << "from:leyla@nurlan-tikinti.az";
        QTest::newRow("a blank") << "leyla aliyeva@x.az" << "from:\"leyla aliyeva@x.az\"";
        QTest::newRow("a tab") << "leyla\taliyeva@x.az" << "from:\"leyla\taliyeva@x.az\"";
        QTest::newRow("a backslash") << "back\\slash@x.az" << "from:\"back\\\\slash@x.az\"";
        QTest::newRow("quote and blank") << "o\"neil smith@memar-demo.az" << "from:\"o\\\"neil smith@memar-demo.az\"";
        QTest::newRow("backslash before a quote") << "a\\\"b@x.az" << "from:\"a\\\\\\\"b@x.az\"";
    }
    void mailsQuery()
    {
        QFETCH(QString, address);
        QFETCH(QString, query);
        QCOMPARE(personMailsQuery(address), query);
    }

    // The person's search finds only that sender's mails (with files when asked), and the
    // application's search keeps its query and results.
    void personMailsFindOnlyThatSender()
    {
        // A second model, the application's search, runs first so that its query and hits can be
        // checked after the person's searches.
        Fixture f;
        f.app->signIn(kNurlan);
        const QString odd = QStringLiteral("o\"neil smith@memar-demo.az");
        f.deliver(odd, QStringLiteral("P1 from him"));
        // The upper-cased sender must still match: the quoted query ignores case.
        f.deliver(odd.toUpper(), QStringLiteral("P2 from him, with a file"), true);
        // P3 holds part of the address, P4 the address with more after it, P5 the address only in
        // its body; none of them may match.
        f.deliver(QStringLiteral("smith@memar-demo.az"), QStringLiteral("P3 a part of his address"));
        f.deliver(QStringLiteral("o\"neil smith@memar-demo.az.example"), QStringLiteral("P4 his address inside"), true);
        f.deliver(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("P5 about him"), false,
                  QStringLiteral("Write to o\"neil smith@memar-demo.az"));
        f.deliver(QStringLiteral("back\\slash@memar-demo.az"), QStringLiteral("P6 a backslash"));

        // The application's search, made with no instance; its subjects are saved to compare at
        // the end.
        MailSearchModel main(f.c(), QString());
        main.start(QStringLiteral("layihe"));
        QVERIFY(QTest::qWaitFor([&] { return main.ran() && !main.loading(); }, 5000));
        const QStringList mainBefore = subjectsOf(main);
        QVERIFY(!mainBefore.isEmpty());

        PersonMailsModel page(f.c());
        // The person page's own instance keeps this search apart from the application's.
        MailSearchModel mails(f.c(), page.instance());
        // "all" takes every match, while "attachments" below keeps only mails with files.
        mails.start(personMailsQuery(odd), QStringLiteral("all"));
        QVERIFY(QTest::qWaitFor([&] { return mails.ran() && !mails.loading(); }, 5000));
        QCOMPARE(subjectsOf(mails), (QStringList{QStringLiteral("P1 from him"), QStringLiteral("P2 from him, with a file")}));

        // A fresh PersonMailsModel gives each search a separate instance.
        MailSearchModel files(f.c(), PersonMailsModel(f.c()).instance());
        files.start(personMailsQuery(odd), QStringLiteral("attachments"));
        QVERIFY(QTest::qWaitFor([&] { return files.ran() && !files.loading(); }, 5000));
        QCOMPARE(subjectsOf(files), QStringList{QStringLiteral("P2 from him, with a file")});

        MailSearchModel slash(f.c(), PersonMailsModel(f.c()).instance());
        slash.start(personMailsQuery(QStringLiteral("back\\slash@memar-demo.az")), QStringLiteral("all"));
        QVERIFY(QTest::qWaitFor([&] { return slash.ran() && !slash.loading(); }, 5000));
        QCOMPARE(subjectsOf(slash), QStringList{QStringLiteral("P6 a backslash")});

        // A plain address goes unquoted and still finds only that sender.
        f.deliver(QStringLiteral("aysel@memar-demo.az"), QStringLiteral("P7 plain"));
        // P7 goes in after the earlier searches, which is why only this search sees it.
        MailSearchModel plain(f.c(), PersonMailsModel(f.c()).instance());
        plain.start(personMailsQuery(QStringLiteral("aysel@memar-demo.az")), QStringLiteral("all"));
        QVERIFY(QTest::qWaitFor([&] { return plain.ran() && !plain.loading(); }, 5000));
        QCOMPARE(subjectsOf(plain), QStringList{QStringLiteral("P7 plain")});

        // The application's search kept its query and its hits while the person's searches ran.
        QCOMPARE(main.query(), QStringLiteral("layihe"));
        QCOMPARE(subjectsOf(main), mainBefore);

        // The unquoted form still reads as before: a part of an address.
        MailSearchModel loose(f.c(), PersonMailsModel(f.c()).instance());
        loose.start(QStringLiteral("from:smith@memar-demo.az"), QStringLiteral("all"));
        QVERIFY(QTest::qWaitFor([&] { return loose.ran() && !loose.loading(); }, 5000));
        // Four hits: P1, P2 (upper case), P3 and P4 all hold "smith@memar-demo.az", while P5, P6
        // and P7 come from other senders.
        QCOMPARE(subjectsOf(loose).size(), 4);
    }

    // `openRef` keeps the list key only when the message lies in the current folder, and clears it
    // otherwise.
    void aResultKeepsTheListOnlyInTheCurrentFolder()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.c().set(currentFolderProvider, QStringLiteral("INBOX"));
        PersonMailsModel page(f.c());
        // INBOX message, current folder INBOX: the key becomes "INBOX".
        QCOMPARE(page.openRef(MessageRef{7, QStringLiteral("INBOX"), {}}), (MessageRef{7, QStringLiteral("INBOX"), QStringLiteral("INBOX")}));
        // A Sent message opened while the current folder is INBOX loses its key.
        QCOMPARE(page.openRef(MessageRef{8, QStringLiteral("Sent"), QStringLiteral("Sent")}), (MessageRef{8, QStringLiteral("Sent"), {}}));
        // The list key "inbox" holds the rows the service reports in "INBOX".
        f.c().set(currentFolderProvider, QStringLiteral("inbox"));
        // The current key "inbox" matches a message the service reports in "INBOX", and the key
        // taken is "inbox".
        QCOMPARE(page.openRef(MessageRef{9, QStringLiteral("INBOX"), {}}), (MessageRef{9, QStringLiteral("INBOX"), QStringLiteral("inbox")}));
        // Each PersonMailsModel gets its own instance, so two pages never share a search.
        QVERIFY(page.instance() != PersonMailsModel(f.c()).instance());
    }
};

// Runs without a GUI application object; the fakes stand in for the clipboard and haptics.
QTEST_GUILESS_MAIN(TestPerson)
#include "tst_person.moc"
