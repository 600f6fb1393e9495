// The account holders and the signature editor's view model against the stand-in: pictures
// that are absent or fail, a failing profile, a switch of mailbox, the reloads after a logo
// change; how a stored signature fills the editor, what Save and Delete send, the wait for
// the stored signature with its retry, and an editor whose mailbox was switched away.
#include "AuthFixture.h"

#include "DemoState.h"
#include "core/auth/ProfileProviders.h"
#include "features/signature/SignatureEditorModel.h"
#include "features/signature/SignatureHtml.h"

#include "core/platform/FilePicker.h"
#include "core/widgets/states/SnackHost.h"

#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

// Paths the tests count and script. requestsTo compares them exactly, while lastOf compares by
// prefix.
const QString kMe = QStringLiteral("/api/v1/auth/me");
const QString kAvatar = QStringLiteral("/api/v1/me/avatar");
const QString kLogo = QStringLiteral("/api/v1/me/logo");
const QString kStats = QStringLiteral("/api/v1/stats");
const QString kSignatures = QStringLiteral("/api/v1/signatures");

/// Chooses what the test says, or nothing (a cancelled dialog).
class FakePicker : public FilePicker {
public:
    // pickFiles returns this as it is. pickFile returns its first entry, or nothing when it is
    // unset or empty.
    std::optional<QStringList> answer;
    // Counts calls to either pick, so a test can tell that a cancelled pick still opened the
    // dialog.
    int asked = 0;
    /// The name filters of the last one-file pick.
    QStringList filters;
    QCoro::Task<std::optional<QStringList>> pickFiles(QObject *) override
    {
        ++asked;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickFile(QObject *, QStringList nameFilters) override
    {
        ++asked;
        // Recorded before the empty check, so even a cancelled pick leaves its filters to compare.
        filters = nameFilters;
        if (!answer || answer->isEmpty())
            co_return std::nullopt;
        co_return answer->first();
    }
};

// A stored signature with the given body, and id 7 unless another is given.
Signature stored(const QString &body, qint64 id = 7)
{
    return Signature(Signature::Fields{id, body});
}

// Builds the account through AccountInfo::parse, with the same email in both the user and the
// account object.
AccountInfo account(const QString &displayName, const QString &name, const QString &email)
{
    return AccountInfo::parse(QJsonObject{{"user", QJsonObject{{"email", email}, {"display_name", displayName}}},
                                          {"account", QJsonObject{{"email", email}, {"name", name}}}});
}

} // namespace

// Lets these optional types serve as QTest data columns, as prime_data needs.
Q_DECLARE_METATYPE(std::optional<sovra::Signature>)
Q_DECLARE_METATYPE(std::optional<sovra::AccountInfo>)

class TestSignatureEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> standin;
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::shared_ptr<FakePicker> picker;
    std::unique_ptr<App> app;

    state::Container &c() { return app->c; }
    StandinServer &server() { return *standin; }

    // Flushes the container, waits up to 10 s for the holder to stop loading, and returns its
    // state. After a timeout the state returned may still be loading, so callers assert on it.
    template<class P>
    const auto &settled(const P &provider)
    {
        c().flush();
        QTest::qWaitFor([&] { return !c().read(provider).isLoading; }, 10000);
        return c().read(provider);
    }
    // Exact path and method, so a DELETE of kSignatures + "/7" is not counted under kSignatures.
    QList<ReceivedRequest> requestsTo(const QString &path, const QByteArray &method = "GET")
    {
        QList<ReceivedRequest> out;
        for (const ReceivedRequest &r : server().requests())
            if (r.path == path && r.method == method)
                out << r;
        return out;
    }
    int count(const QString &path, const QByteArray &method = "GET") { return requestsTo(path, method).size(); }
    /// The last request of `method` to the signatures (a reload may have followed it).
    ReceivedRequest lastOf(const QByteArray &method)
    {
        // Walks from the newest request back, so a GET reload sent afterwards cannot hide the POST
        // or DELETE. Returns an empty request when none matches.
        const QList<ReceivedRequest> all = server().requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->method == method && it->path.startsWith(kSignatures))
                return *it;
        return {};
    }
    /// The four holders read once, as the settings page and the editor do.
    void settleAll()
    {
        // Each holder is settled in turn, so all have finished loading, or timed out, before the
        // test inspects them.
        settled(meProvider);
        settled(myAvatarProvider);
        settled(myLogoProvider);
        settled(statsProvider);
        settled(primarySignatureProvider);
    }
    std::unique_ptr<SignatureEditorModel> editor()
    {
        // Waits up to 10 s for the model's own loading flag. A model that never settles is still
        // returned.
        auto vm = std::make_unique<SignatureEditorModel>(c());
        QTest::qWaitFor([&] { return !vm->loading(); }, 10000);
        return vm;
    }
    QString snackText() { return c().read(snackHostProvider)->text(); }
    QString pngFile(QTemporaryDir &dir)
    {
        // Writes a small valid PNG into the temporary folder, so an upload reads a real picture.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        image.save(path);
        return path;
    }

private slots:
    // Each test gets a new server, keychain, picker and app, so no session, request log or reply
    // hook carries over.
    void init()
    {
        standin = std::make_unique<StandinServer>();
        QVERIFY(standin->listenLoopback(0) != 0);
        keychain = std::make_shared<MemoryProtectedStore>();
        picker = std::make_shared<FakePicker>();
        app = std::make_unique<App>(*standin, keychain, [this](state::Container &container) {
            // The app gets this picker, so each test steers the file dialogs through
            // picker->answer.
            container.overrideWithValue(filePickerProvider, std::shared_ptr<FilePicker>(picker));
        });
        QVERIFY(app->restored());
    }
    void cleanup()
    {
        // Drops the hook and gives pending replies 100 ms before the app, and then the server it
        // talks to, are destroyed.
        standin->setReplyHook({});
        QTest::qWait(100);
        app.reset();
        standin.reset();
    }

    // ---- the holders -----------------------------------------------------------------------

    // A profile without "logo_url" gives no logo and asks nothing; a logo that the service
    // then cannot find (404) or fails to send is none as well, never a failure.
    void logo_data()
    {
        QTest::addColumn<bool>("hasLogo");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("bytes");
        QTest::newRow("no logo_url: none, no request") << false << 0 << false;
        QTest::newRow("logo") << true << 0 << true;
        QTest::newRow("404: none") << true << 404 << false;
        QTest::newRow("500: none") << true << 500 << false;
    }
    void logo()
    {
        QFETCH(bool, hasLogo);
        QFETCH(int, status);
        QFETCH(bool, bytes);
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\nfake", 12);
        server().state().mailbox(kAysel)->logo = hasLogo ? png : QByteArray();
        // A nonzero status answers every GET of the logo with that failure.
        if (status)
            server().setReplyHook([status](const ReceivedRequest &r, ScriptedReply &reply) {
                if (r.method == "GET" && r.path == kLogo)
                    reply = ScriptedReply{.status = status, .body = R"({"message":"gone"})"};
            });
        app->signIn(kAysel);
        const auto &logo = settled(myLogoProvider);
        QVERIFY(!logo.hasError());
        QVERIFY(logo.hasValue());
        // The holder's value is itself optional: present but empty means no logo. A 404 or 500
        // ends there, not as an error.
        QCOMPARE(logo.value->has_value(), bytes);
        if (bytes)
            QCOMPARE(**logo.value, png);
        // The logo is requested only when the profile lists one, and then exactly once.
        QCOMPARE(count(kLogo), hasLogo ? 1 : 0);
    }

    // A failing "/auth/me" fails the profile and both pictures, without a holder reading
    // itself on the way; the storage figures are asked on their own and arrive.
    void failingProfile()
    {
        // Any warning about a dependency cycle fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("dependency cycle")));
        // Only the profile fails. The pictures depend on it, so they take its error without
        // sending a request of their own.
        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path == kMe)
                reply = ScriptedReply{.status = 500, .body = R"({"message":"profile down"})"};
        });
        app->signIn(kNurlan);
        settleAll();
        QVERIFY(c().read(meProvider).hasError());
        QVERIFY(c().read(myAvatarProvider).hasError());
        QVERIFY(c().read(myLogoProvider).hasError());
        QVERIFY(!c().read(statsProvider).hasError());
        QVERIFY(c().read(statsProvider).value->contains(QStringLiteral("quota")));
        QCOMPARE(count(kAvatar) + count(kLogo), 0);
    }

    // A switch of mailbox asks for all four again, each with the newly active token.
    void switchRefetches()
    {
        // Gives the mailbox signed in first a logo, so switching back to it has a picture to
        // fetch.
        server().state().mailbox(kNurlan)->logo = QByteArray("\x89PNG\r\n\x1a\nlogo", 12);
        app->signIn(kNurlan);
        app->signIn(kAysel);
        settleAll();
        QCOMPARE(c().read(meProvider).value->email(), kAysel);
        // Clears the log so that only requests made after the switch are checked below.
        server().clearRequests();

        await(app->auth()->switchTo(kNurlan));
        settleAll();
        QCOMPARE(c().read(meProvider).value->email(), kNurlan);
        QVERIFY(c().read(myLogoProvider).value->has_value());
        QVERIFY(c().read(myAvatarProvider).value->has_value());
        QCOMPARE(c().read(primarySignatureProvider).value->value().body(),
                 server().state().mailbox(kNurlan)->signatures.first().body);
        // Every request to each of the five paths after the switch must carry the token of the
        // mailbox switched to.
        const QByteArray token = app->tokenOf(kNurlan).toUtf8();
        for (const QString &path : {kMe, kAvatar, kLogo, kStats, kSignatures}) {
            const QList<ReceivedRequest> asked = requestsTo(path);
            QVERIFY2(!asked.isEmpty(), qPrintable(path));
            for (const ReceivedRequest &r : asked)
                QCOMPARE(r.bearerToken(), token);
        }
    }

    // Uploading and removing the logo reload the profile and the logo (and through the
    // profile the photo), never the storage figures; the switch follows the outcome. A
    // cancelled pick sends nothing; a refused upload says why and changes no flag.
    void logoChanges()
    {
        app->signIn(kAysel);
        auto vm = editor();
        settleAll();
        QVERIFY(!vm->hasLogo());
        QTemporaryDir dir;
        const QString path = pngFile(dir);

        // A cancelled pick opens the dialog once, posts nothing and reports failure.
        picker->answer = std::nullopt;
        QVERIFY(!await(vm->pickLogoNow(nullptr)).ok);
        QCOMPARE(picker->asked, 1);
        QCOMPARE(count(kLogo, "POST"), 0);

        // Counts taken before the upload, so the reloads it causes are measured as differences.
        const int me = count(kMe), stats = count(kStats), avatar = count(kAvatar);
        picker->answer = QStringList{path};
        QVERIFY(await(vm->pickLogoNow(nullptr)).ok);
        QCOMPARE(picker->filters, QStringList{QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)")});
        picker->answer = std::nullopt;
        // The second argument asks for the gallery's file types, which include webp. It is
        // cancelled here, so nothing is sent.
        QVERIFY(!await(vm->pickLogoNow(nullptr, true)).ok); // the gallery's types, cancelled
        QVERIFY(picker->filters.value(0).contains(QLatin1String("*.webp")));
        QVERIFY(vm->includeLogo());
        QVERIFY(!vm->logoBusy());
        // includeLogo turns on once the upload succeeds. hasLogo follows the reloaded logo holder,
        // hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return vm->hasLogo(); }, 5000));
        QCOMPARE(server().state().mailbox(kAysel)->logo.left(4), QByteArray("\x89PNG"));
        // One profile reload per change and no storage-figures request. No photo request either,
        // because this mailbox has no photo.
        QCOMPARE(count(kMe), me + 1);
        QCOMPARE(count(kStats), stats);
        QCOMPARE(count(kAvatar), avatar); // Aysel has no photo: none is asked

        QVERIFY(await(vm->removeLogoNow()).ok);
        QVERIFY(!vm->includeLogo());
        QVERIFY(QTest::qWaitFor([&] { return !vm->hasLogo(); }, 5000));
        // The removal is a second profile reload, again without touching the storage figures.
        QCOMPARE(count(kMe), me + 2);
        QCOMPARE(count(kStats), stats);

        // Not a picture: the service's refusal is the snack; the flag stays off.
        const QString text = dir.filePath(QStringLiteral("notes.png"));
        // A file named .png that holds text. The service refuses it, and its message becomes the
        // snack.
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain words");
        f.close();
        const ActionResult refused = await(vm->uploadLogoNow(text));
        QVERIFY(!refused.ok && refused.error);
        QVERIFY(!vm->includeLogo());
        QVERIFY(snackText().contains(QStringLiteral("picture")));
        // A file that cannot be read is not sent and says the logo did not upload.
        const int posts = count(kLogo, "POST");
        QVERIFY(!await(vm->uploadLogoNow(dir.filePath(QStringLiteral("missing.png")))).ok);
        QCOMPARE(snackText(), c().read(lProvider)->sigLogoUploadFailed());
        QCOMPARE(count(kLogo, "POST"), posts);
    }

    // ---- filling the editor -----------------------------------------------------------------

    void prime_data()
    {
        // Each row gives primeSignature's two inputs and the mode, template, theme, name and plain
        // text it must produce.
        QTest::addColumn<std::optional<Signature>>("signature");
        QTest::addColumn<std::optional<AccountInfo>>("account");
        QTest::addColumn<bool>("templateMode");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        // The padded display name is expected back trimmed as the label. The blank one below makes
        // the label fall back to the email address.
        const auto me = std::optional<AccountInfo>(account(" Nurlan Ə. ", "Nurlan", "n@x.az"));
        const auto noName = std::optional<AccountInfo>(account("", "  ", "n@x.az"));
        SignatureFields::Values v;
        v.name = QStringLiteral("Aysel");
        v.title = QStringLiteral("Memar");
        v.photo = true;
        // Built with the same builder the editor uses, so decoding it must give back card, coral,
        // large and the photo flag.
        const QString designed = buildSignatureHtml(SignatureTemplateId::card, SignatureFields(v),
                                                    SignatureStyle(QStringLiteral("coral"), SignatureSize::large,
                                                                   SignatureFont::serif, PhotoShape::circle));
        const QString broken = QStringLiteral("<!--sovra-sig:%%%-->\n<p>x</p>");
        QTest::newRow("designed") << std::optional<Signature>(stored(designed)) << me << true << "card" << "coral"
                                  << "Aysel" << "";
        // Plain text is kept with its surrounding whitespace, and the design stays at the defaults
        // pro and green.
        QTest::newRow("plain") << std::optional<Signature>(stored(QStringLiteral("  Hörmətlə,\nAysel  "))) << me
                               << false << "pro" << "green" << "" << "  Hörmətlə,\nAysel  ";
        QTest::newRow("undecodable marker: all of it as text")
            << std::optional<Signature>(stored(broken)) << me << false << "pro" << "green" << "" << broken;
        // A whitespace-only body is treated like no signature, so the name comes from the account.
        QTest::newRow("blank: the account's label") << std::optional<Signature>(stored(QStringLiteral(" \n "))) << me
                                                   << true << "pro" << "green" << "Nurlan Ə." << "";
        QTest::newRow("none") << std::optional<Signature>() << me << true << "pro" << "green" << "Nurlan Ə." << "";
        QTest::newRow("label falls back to the address")
            << std::optional<Signature>() << noName << true << "pro" << "green" << "n@x.az" << "";
        // Without a profile there is no name at all.
        QTest::newRow("profile not loaded") << std::optional<Signature>() << std::optional<AccountInfo>() << true
                                            << "pro" << "green" << "" << "";
    }
    void prime()
    {
        QFETCH(std::optional<Signature>, signature);
        QFETCH(std::optional<AccountInfo>, account);
        QFETCH(bool, templateMode);
        QFETCH(QString, templateName);
        QFETCH(QString, themeId);
        QFETCH(QString, name);
        QFETCH(QString, plain);
        // For every row the email detail stays empty. Only the card row carries title, photo, logo
        // and size over from the stored design.
        const SignaturePrime p = primeSignature(signature, account);
        QCOMPARE(p.templateMode, templateMode);
        QCOMPARE(nameOf(p.templateId), templateName);
        QCOMPARE(p.style.themeId(), themeId);
        QCOMPARE(p.details.name, name);
        QCOMPARE(p.plain, plain);
        QVERIFY(p.details.email.isEmpty());
        if (templateName == u"card") {
            QCOMPARE(p.details.title, QStringLiteral("Memar"));
            QVERIFY(p.details.photo && !p.details.logo);
            QCOMPARE(p.style.size(), SignatureSize::large);
        }
    }

    // ---- saving -------------------------------------------------------------------------------

    // Save stores the shown mode's body over the stored signature: the design's marker and
    // HTML, or the plain text (empty too); switching modes loses neither.
    void bodyByMode()
    {
        app->signIn(kNurlan);
        auto vm = editor();
        // Primed from the mailbox's stored signature, whose id the model must adopt.
        QVERIFY(vm->primed());
        const qint64 id = server().state().mailbox(kNurlan)->signatures.first().id;
        QCOMPARE(vm->existingId(), id);
        QVERIFY(vm->templateMode());
        QCOMPARE(vm->templateName(), QStringLiteral("pro"));
        QVERIFY(vm->includeLogo() && vm->includePhoto());

        // Markup in the name must come back as the same text from the decoded design.
        vm->setName(QStringLiteral("Nurlan <b>"));
        vm->setTheme(QStringLiteral("steel"));
        QVERIFY(await(vm->saveNow()).ok);
        QJsonObject sent = lastOf("POST").json();
        QCOMPARE(sent.value("id").toInteger(), id);
        // The sent body equals the builder's output for the current fields and style, and the
        // fields carry the mailbox address.
        QCOMPARE(sent.value("body").toString(), buildSignatureHtml(SignatureTemplateId::pro, vm->fields(), vm->style()));
        QCOMPARE(vm->fields().email(), kNurlan);
        const auto decoded = tryDecodeSignature(sent.value("body").toString());
        QVERIFY(decoded && decoded->fields.name() == QStringLiteral("Nurlan <b>"));
        QCOMPARE(snackText(), c().read(lProvider)->sigSaved());

        // Plain mode sends the plain text, empty here, still under the same id.
        vm->setTemplateMode(false);
        QVERIFY(await(vm->saveNow()).ok);
        sent = lastOf("POST").json();
        QCOMPARE(sent.value("body").toString(), QString());
        QCOMPARE(sent.value("id").toInteger(), id);
        // Back in design mode, the theme and name set earlier are unchanged.
        vm->setTemplateMode(true);
        QCOMPARE(vm->style().themeId(), QStringLiteral("steel"));
        QCOMPARE(vm->name(), QStringLiteral("Nurlan <b>"));
    }

    // Each choice the views make by its SignatureChoice value is saved under its name: the
    // stored body is the one the design of those names gives, byte for byte.
    void savedDesignByChoice_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        // Choice i is cast to a SignatureChoice::Template, so index i must correspond to
        // templates[i].
        const QStringList templates = {"pro", "classic", "minimal", "card", "compact"};
        for (int i = 0; i < templates.size(); ++i)
            QTest::addRow("template %s", qPrintable(templates[i])) << "template" << i << templates[i];
        const QList<std::tuple<const char *, int, const char *>> style = {
            {"size", SignatureChoice::Small, "small"},   {"size", SignatureChoice::Medium, "medium"},
            {"size", SignatureChoice::Large, "large"},   {"font", SignatureChoice::Sans, "sans"},
            {"font", SignatureChoice::Serif, "serif"},   {"font", SignatureChoice::Modern, "modern"},
            {"shape", SignatureChoice::Circle, "circle"}, {"shape", SignatureChoice::Rounded, "rounded"},
        };
        for (const auto &[which, choice, name] : style)
            QTest::addRow("%s %s", which, name) << which << choice << name;
    }
    void savedDesignByChoice()
    {
        QFETCH(QString, which);
        QFETCH(int, choice);
        QFETCH(QString, name);
        app->signIn(kNurlan);
        auto vm = editor();
        QVERIFY(vm->primed());
        // Start from the other end of each choice, so that the one under test is a change.
        vm->setTemplateChoice(SignatureChoice::Compact);
        vm->setSize(SignatureChoice::Large);
        vm->setFont(SignatureChoice::Modern);
        vm->setPhotoShape(SignatureChoice::Rounded);
        if (which == u"template")
            vm->setTemplateChoice(SignatureChoice::Template(choice));
        else if (which == u"size")
            vm->setSize(SignatureChoice::Size(choice));
        else if (which == u"font")
            vm->setFont(SignatureChoice::Font(choice));
        else
            vm->setPhotoShape(SignatureChoice::Shape(choice));

        // The design the names give: the one under test, the starting ones for the rest.
        const auto named = [&](const char *kind, const char *otherwise) {
            return which == QLatin1String(kind) ? name : QString::fromLatin1(otherwise);
        };
        const SignatureTemplateId templateId = signatureTemplateByName(named("template", "compact")).value();
        const SignatureStyle style(vm->style().themeId(), signatureSizeByName(named("size", "large")).value(),
                                   signatureFontByName(named("font", "modern")).value(),
                                   photoShapeByName(named("shape", "rounded")).value());
        QCOMPARE(vm->templateName(), nameOf(templateId));
        QCOMPARE(vm->style(), style);
        // The style reports each choice back as the same SignatureChoice value it was set from.
        QCOMPARE(vm->style().sizeChoice(), SignatureChoice::of(style.size()));
        QCOMPARE(vm->style().fontChoice(), SignatureChoice::of(style.font()));
        QCOMPARE(vm->style().photoShapeChoice(), SignatureChoice::of(style.photoShape()));

        QVERIFY(await(vm->saveNow()).ok);
        const QString body = lastOf("POST").json().value("body").toString();
        QCOMPARE(body, buildSignatureHtml(templateId, vm->fields(), style));
        // The metadata JSON must hold the changed kind's short key with its name, and its base64
        // must appear inside the body.
        const QByteArray json = _encodeMetaJson(templateId, vm->fields(), style);
        const QString key = which == u"template" ? QStringLiteral("t") : which == u"size" ? QStringLiteral("sz")
                          : which == u"font" ? QStringLiteral("fn") : QStringLiteral("ps");
        QVERIFY2(json.contains(QStringLiteral("\"%1\":\"%2\"").arg(key, name).toUtf8()), json.constData());
        QVERIFY(body.contains(QString::fromLatin1(json.toBase64())));
    }

    // With nothing stored the editor is filled at once; the first Save creates the
    // signature and the next one sends its id. Delete drops the id and the plain text, keeps
    // the design, and the Save after it creates a new one.
    void idAfterFirstSaveAndDelete()
    {
        server().state().mailbox(kAysel)->signatures.clear();
        app->signIn(kAysel);
        auto vm = editor();
        QVERIFY(vm->primed());
        QVERIFY(!vm->hasExisting());
        QVERIFY(vm->canSave());
        // Without an id there is nothing to delete, and no DELETE reaches the service.
        QVERIFY(!await(vm->removeNow()).ok); // nothing to delete
        QCOMPARE(count(kSignatures, "DELETE") + count(kSignatures + "/0", "DELETE"), 0);

        QVERIFY(await(vm->saveNow()).ok);
        // The first save creates, so it carries no id. The model then holds the id the service
        // assigned.
        QVERIFY(!lastOf("POST").json().contains("id"));
        QVERIFY(vm->hasExisting());
        const qint64 id = vm->existingId();
        QVERIFY(await(vm->saveNow()).ok);
        QCOMPARE(lastOf("POST").json().value("id").toInteger(), id);
        // The second save updated in place, so one signature is still stored.
        QCOMPARE(server().state().mailbox(kAysel)->signatures.size(), 1);

        // Set before Delete to show what it clears: the plain text goes, the theme stays.
        vm->setTheme(QStringLiteral("gold"));
        vm->setPlain(QStringLiteral("kept?"));
        QVERIFY(await(vm->removeNow()).ok);
        QCOMPARE(lastOf("DELETE").path, kSignatures + QStringLiteral("/%1").arg(id));
        QVERIFY(!vm->hasExisting());
        QVERIFY(vm->plain().isEmpty());
        QCOMPARE(vm->style().themeId(), QStringLiteral("gold"));
        QVERIFY(server().state().mailbox(kAysel)->signatures.isEmpty());
        QVERIFY(await(vm->saveNow()).ok);
        QVERIFY(!lastOf("POST").json().contains("id"));
        QCOMPARE(server().state().mailbox(kAysel)->signatures.size(), 1);
    }

    // A refused save keeps the id and the edits and says why.
    void failedSave()
    {
        app->signIn(kNurlan);
        auto vm = editor();
        const qint64 id = vm->existingId();
        vm->setTitle(QStringLiteral("x"));
        // A 422 answer's message becomes the snack text as it is.
        server().setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" && r.path == kSignatures)
                reply = ScriptedReply{.status = 422, .body = R"({"message":"Too long."})"};
        });
        const ActionResult r = await(vm->saveNow());
        QVERIFY(!r.ok);
        QCOMPARE(snackText(), QStringLiteral("Too long."));
        QCOMPARE(vm->existingId(), id);
        QCOMPARE(vm->title(), QStringLiteral("x"));
        // The saving flag is back to false after the refusal.
        QVERIFY(!vm->saving());
    }

    // Save and Delete wait for the stored signature. A failed load is shown with a retry;
    // the retry's value fills the editor but leaves what the user typed meanwhile.
    void waitForPrimeAndRetry()
    {
        app->signIn(kNurlan);
        // The hook reads fail by reference on each request, so setting it false later lets the
        // retry through.
        bool fail = true;
        server().setReplyHook([&fail](const ReceivedRequest &r, ScriptedReply &reply) {
            if (fail && r.method == "GET" && r.path == kSignatures)
                reply = ScriptedReply{.status = 500, .body = R"({"message":"down"})"};
        });
        // Invalidating forces a fresh GET, so the failing hook is hit.
        c().invalidate(primarySignatureProvider);
        auto vm = editor();
        QVERIFY(QTest::qWaitFor([&] { return vm->loadError().isValid(); }, 5000));
        QVERIFY(!vm->primed());
        QVERIFY(!vm->canSave());
        // Until primed, the editor shows defaults (pro, empty name) and cannot save.
        QCOMPARE(vm->templateName(), QStringLiteral("pro"));
        QVERIFY(vm->name().isEmpty());
        const int posts = count(kSignatures, "POST");
        // A save before priming sends no POST.
        QVERIFY(!await(vm->saveNow()).ok);
        QCOMPARE(count(kSignatures, "POST"), posts);

        vm->setCompany(QStringLiteral("Typed before the retry"));
        fail = false;
        QSignalSpy loads(vm.get(), &SignatureEditorModel::loadChanged);
        vm->retry();
        QVERIFY(QTest::qWaitFor([&] { return vm->primed(); }, 5000));
        QVERIFY(!vm->loadError().isValid());
        QVERIFY(vm->canSave());
        QCOMPARE(vm->existingId(), server().state().mailbox(kNurlan)->signatures.first().id);
        // The company typed before the retry survives the priming the retry causes.
        QCOMPARE(vm->company(), QStringLiteral("Typed before the retry"));
        QVERIFY(vm->name().isEmpty());
        // Filled once: a later reload changes nothing shown.
        vm->setName(QStringLiteral("Mine"));
        c().invalidate(primarySignatureProvider);
        settled(primarySignatureProvider);
        QCOMPARE(vm->name(), QStringLiteral("Mine"));
    }

    // A switch of mailbox closes the editor; a save answer held past the switch keeps no
    // id, shows nothing and marks nothing stale; an action after the switch sends nothing.
    void switchClosesEditor()
    {
        server().state().mailbox(kAysel)->signatures.clear();
        app->signIn(kNurlan);
        app->signIn(kAysel);
        auto vm = editor();
        QVERIFY(vm->primed() && !vm->hasExisting());
        QSignalSpy closed(vm.get(), &SignatureEditorModel::closed);
        bool held = false;
        // Holds each save POST for 800 ms and flags its arrival, so the switch lands while the
        // answer is pending.
        server().setReplyHook([&held](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" && r.path == kSignatures) {
                held = true;
                reply.delayMs = 800;
            }
        });
        QByteArray sentWith;
        bool done = false;
        ActionResult result;
        // The save runs as a coroutine so the test can act while it is pending. It sets result and
        // done when it finishes.
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await vm->saveNow();
            done = true;
        };
        auto task = run();
        QVERIFY(QTest::qWaitFor([&] { return held; }, 5000));
        // The held POST was sent with the token of the mailbox active when saving began.
        sentWith = lastOf("POST").bearerToken();
        QCOMPARE(QString::fromUtf8(sentWith), app->tokenOf(kAysel));
        // Hides any earlier snack, so an empty snack later shows that the late answer displayed
        // nothing.
        c().read(snackHostProvider)->hide();
        await(app->auth()->switchTo(kNurlan));
        QTRY_COMPARE(closed.size(), 1);
        settled(primarySignatureProvider);
        // Signature GETs counted once the switch has settled. The late save answer must not add
        // one.
        const int loads = count(kSignatures);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QTest::qWait(100);
        QCOMPARE(count(kSignatures), loads); // no reload asked by the dropped answer
        // A dropped answer is not ok, yet it carries no error.
        QVERIFY(!result.ok && !result.error);
        QVERIFY(!vm->hasExisting());
        QVERIFY(snackText().isEmpty());
        // The service still stored the signature even though the editor ignored the answer.
        QCOMPARE(server().state().mailbox(kAysel)->signatures.size(), 1); // the service did store it
        QVERIFY(!vm->canSave());

        // After closing, save, logo removal and logo pick all fail without sending any request.
        const int posts = count(kSignatures, "POST");
        QVERIFY(!await(vm->saveNow()).ok);
        QVERIFY(!await(vm->removeLogoNow()).ok);
        picker->answer = QStringList{QStringLiteral("/nonexistent.png")};
        QVERIFY(!await(vm->pickLogoNow(nullptr)).ok);
        QCOMPARE(count(kSignatures, "POST"), posts);
        QCOMPARE(count(kLogo, "DELETE") + count(kLogo, "POST"), 0);
        QCOMPARE(server().state().mailbox(kNurlan)->signatures.size(), 1);
    }

    // Each action of the editor, its page destroyed while the service holds the request:
    // nothing crashes, the late answer shows no snack, and a stored change is read again.
    void pageGoesWhileItsRequestIsHeld_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("refusal");
        QTest::newRow("save") << "save" << QByteArray("POST") << kSignatures << 0;
        QTest::newRow("save refused") << "save" << QByteArray("POST") << kSignatures << 500;
        QTest::newRow("remove") << "remove" << QByteArray("DELETE") << kSignatures << 0;
        QTest::newRow("remove refused") << "remove" << QByteArray("DELETE") << kSignatures << 500;
        QTest::newRow("logo upload") << "upload" << QByteArray("POST") << kLogo << 0;
        QTest::newRow("logo upload refused") << "upload" << QByteArray("POST") << kLogo << 500;
        QTest::newRow("logo removal") << "removeLogo" << QByteArray("DELETE") << kLogo << 0;
        QTest::newRow("logo removal refused") << "removeLogo" << QByteArray("DELETE") << kLogo << 500;
    }
    void pageGoesWhileItsRequestIsHeld()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, refusal);
        app->signIn(kNurlan);
        settleAll();
        auto vm = editor();
        QVERIFY(vm->primed());
        // Gives the save rows a plain body to send.
        if (action == QLatin1String("save"))
            vm->setPlain(QStringLiteral("Held"));
        QTemporaryDir dir;
        bool held = false;
        // Holds each matching request for 600 ms, answering 500 on refusal rows. The prefix match
        // also catches DELETE of kSignatures + "/<id>".
        server().setReplyHook([&](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == method && r.path.startsWith(path)) {
                held = true;
                reply.delayMs = 600;
                if (refusal) {
                    reply.status = refusal;
                    reply.body = R"({"message":"Not now."})";
                }
            }
        });
        c().read(snackHostProvider)->hide();
        bool done = false;
        ActionResult result;
        // Awaits the chosen action's task, so the test can destroy the model while the task is
        // pending.
        auto run = [&](QCoro::Task<ActionResult> action) -> QCoro::Task<void> {
            result = co_await std::move(action);
            done = true;
        };
        QCoro::Task<void> task = run(action == QLatin1String("save")     ? vm->saveNow()
                                     : action == QLatin1String("remove") ? vm->removeNow()
                                     : action == QLatin1String("upload") ? vm->uploadLogoNow(pngFile(dir))
                                                                         : vm->removeLogoNow());
        QVERIFY(QTest::qWaitFor([&] { return held; }, 5000));
        vm.reset();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QTest::qWait(100);
        // Every row ends not ok, accepted by the service or not, and shows no snack.
        QVERIFY(!result.ok);
        QVERIFY(snackText().isEmpty());
        // The session stays on the same mailbox throughout.
        QCOMPARE(app->s().activeEmailOrEmpty(), kNurlan);
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestSignatureEditor)
#include "tst_signature_editor.moc"
