// The new-mailbox form's rules and view model, and the secret clipboard: the suggested
// address and the local part's check as tables, the password generator with a scripted
// source, the form's submit and where a refusal shows, and a secret on the system
// clipboard marked for clipboard managers and removed in time only while it is still there.
#include "features/company/mailboxes/NewMailbox.h"

#include "L.h"
#include "QuickTestApp.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace sovra;

Q_DECLARE_METATYPE(sovra::NewMailboxProblem)

namespace {

/// A clipboard that keeps what it was given, and whether it came as a secret.
class FakeClipboard final : public Clipboard {
public:
    void setText(const QString &text) override
    {
        last = text;
        secret = false;
    }
    void setSecretText(const QString &text) override
    {
        last = text;
        secret = true;
    }
    QString text() const override { return last; }
    QString last;
    bool secret = false;
};

/// A source that answers from a script, and remembers the bounds it was asked for.
struct ScriptedSource {
    std::deque<quint32> answers;
    QList<quint32> bounds;
    BoundedSource source()
    {
        return [this](quint32 bound) {
            bounds << bound;
            const quint32 v = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return v;
        };
    }
};

/// The timer of the system clipboard, played forward by the test.
struct FakeTimer {
    struct Pending {
        std::chrono::milliseconds delay;
        std::function<void()> task;
    };
    std::vector<Pending> pending;
    ClipboardTimer timer()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> task) {
            pending.push_back({delay, std::move(task)});
        };
    }
    /// Runs the task started `index`-th.
    void fire(std::size_t index) { pending.at(index).task(); }
};

ApiError validation(QMap<QString, QStringList> fields)
{
    ApiError::FieldErrors errors;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        errors.insert(it.key(), it.value());
    return ApiError(ApiErrorKind::validation, QStringLiteral("The data is not valid."), std::nullopt, 422, errors);
}

} // namespace

class TestNewMailbox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_app = sovratest::makeQuickTestApp(); }
    void cleanupTestCase()
    {
        state::Container::setApp(nullptr);
        m_app.reset();
    }

    void suggestedLocalPart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("two leading blanks, first word only") << u"  Şəkər Ölçü"_qs << u"sheker"_qs;
        QTest::newRow("dotted and dotless i") << u"İçəri Şəhər"_qs << u"icheri"_qs;
        QTest::newRow("capital I is i") << u"IŞIQ"_qs << u"ishiq"_qs;
        QTest::newRow("dash kept") << u"Qar-Yağış"_qs << u"qar-yagish"_qs;
        QTest::newRow("apostrophe dropped") << u"Don't"_qs << u"dont"_qs;
        QTest::newRow("accented Latin letter dropped") << u"Café"_qs << u"caf"_qs;
        QTest::newRow("Turkish") << u"Ülgüç Çağrı"_qs << u"ulguch"_qs;
        QTest::newRow("Azerbaijani ə both cases") << u"Əlaqə Mərkəzi"_qs << u"elaqe"_qs;
        QTest::newRow("Russian") << u"Щукина Юлия"_qs << u"shchukina"_qs;
        QTest::newRow("Russian signs and ё") << u"Подъёмный"_qs << u"podemnyy"_qs;
        QTest::newRow("digits, dot and underscore kept") << u"A.B_c9 x"_qs << u"a.b_c9"_qs;
        QTest::newRow("tab and newline split") << u"Nigar\tQuliyeva"_qs << u"nigar"_qs;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks only") << u"   "_qs << QString();
        QTest::newRow("nothing left") << u"中文 名"_qs << QString();
    }
    void suggestedLocalPart()
    {
        QFETCH(QString, name);
        QFETCH(QString, suggested);
        QCOMPARE(suggestLocalPart(name), suggested);
    }

    void fieldChecks_data()
    {
        QTest::addColumn<int>("field"); // 0 name, 1 local part, 2 password
        QTest::addColumn<QString>("text");
        QTest::addColumn<NewMailboxProblem>("problem");
        const auto none = NewMailboxProblem::none;
        QTest::newRow("name") << 0 << u" Aysel "_qs << none;
        QTest::newRow("name blank") << 0 << u"  \t"_qs << NewMailboxProblem::required;
        QTest::newRow("local trimmed and lower-cased") << 1 << u"  Sales.Team  "_qs << none;
        QTest::newRow("local empty") << 1 << u"   "_qs << NewMailboxProblem::required;
        QTest::newRow("local inner blank") << 1 << u"sales team"_qs << NewMailboxProblem::badLocalPart;
        QTest::newRow("local letter outside a-z") << 1 << u"ayşe"_qs << NewMailboxProblem::badLocalPart;
        QTest::newRow("local plus sign") << 1 << u"a+b"_qs << NewMailboxProblem::badLocalPart;
        QTest::newRow("local 64") << 1 << QString(64, u'a') << none;
        QTest::newRow("local 65") << 1 << QString(65, u'a') << NewMailboxProblem::badLocalPart;
        QTest::newRow("local 64 between blanks") << 1 << (u" "_qs + QString(64, u'x') + u" "_qs) << none;
        QTest::newRow("password 8") << 2 << u"abcd 1234"_qs.left(8) << none;
        QTest::newRow("password 7") << 2 << u"abcdefg"_qs << NewMailboxProblem::passwordShort;
        QTest::newRow("password blanks count") << 2 << u"        "_qs << none;
        QTest::newRow("password 7 emoji are 7") << 2 << QString(u"😀😀😀😀😀😀😀"_qs) << NewMailboxProblem::passwordShort;
    }
    void fieldChecks()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(NewMailboxProblem, problem);
        const NewMailboxProblem got = field == 0 ? checkMailboxName(text)
                                      : field == 1 ? checkLocalPart(text)
                                                   : checkMailboxPassword(text);
        QCOMPARE(got, problem);
    }

    void generatedPassword()
    {
        const QStringView alphabet = mailboxPasswordAlphabet();
        QCOMPARE(alphabet.size(), 59);
        for (const QChar c : u"ilo0IO1"_qs)
            QVERIFY2(!alphabet.contains(c), qPrintable(QString(c)));

        // Every draw asks for a number below 59 and indexes the alphabet in draw order.
        ScriptedSource scripted;
        scripted.answers = {0, 58, 22, 23, 46, 47, 54, 55, 56, 57, 1, 2};
        QCOMPARE(generateMailboxPassword(scripted.source()), u"a%zAZ29!@#bc"_qs);
        QCOMPARE(scripted.bounds, QList<quint32>(12, 59));

        // A source that answers outside its bound is refused, not folded back in.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, generateMailboxPassword([](quint32 bound) { return bound; }));

        // The system's generator: 12 characters of the alphabet, and not the same twice.
        const QString a = generateMailboxPassword();
        const QString b = generateMailboxPassword();
        QCOMPARE(a.size(), 12);
        for (const QChar c : a)
            QVERIFY(alphabet.contains(c));
        QVERIFY(a != b);
    }

    void sizes()
    {
        const std::shared_ptr<const L> texts = m_app->read(lProvider);
        QCOMPARE(mailboxSizes(), (QList<int>{0, 1024, 2048, 5120, 10240}));
        QCOMPARE(mailboxSizeLabel(0, *texts), texts->newMbxUnlimited());
        QCOMPARE(mailboxSizeLabel(5120, *texts), u"5 GB"_qs);
        QCOMPARE(mailboxSizeLabel(10240, *texts), u"10 GB"_qs);
    }

    // The name suggests the address until the user changes the address, even when the
    // address is emptied again afterwards.
    void suggestionFollowsNameUntilEdited()
    {
        NewMailboxFormModel form(m_app.get(), {});
        form.setName(u"Əlaqə Mərkəzi"_qs);
        QCOMPARE(form.localPart(), u"elaqe"_qs);
        form.setLocalPart(u"elaqex"_qs);
        QVERIFY(form.localEdited());
        form.setName(u"Nigar"_qs);
        QCOMPARE(form.localPart(), u"elaqex"_qs);
        form.setLocalPart(QString());
        form.setName(u"Aysel"_qs);
        QCOMPARE(form.localPart(), QString());
    }

    void submitSendsNormalisedValues()
    {
        ScriptedSource scripted;
        NewMailboxFormModel form(m_app.get(), scripted.source());
        QCOMPARE(form.password(), u"aaaaaaaaaaaa"_qs);
        form.setName(u"  Aysel Məmmədova "_qs);
        form.setLocalPart(u"  Sales.Team "_qs);
        form.setPosition(u" Mühasib "_qs);
        form.setPassword(u" pass word "_qs);
        form.setQuotaMb(5120);
        form.setQuotaMb(777); // not offered: ignored
        QSignalSpy busy(&form, &NewMailboxFormModel::busyChanged);
        const std::optional<NewMailbox> sent = form.beginSubmit();
        QVERIFY(sent);
        QCOMPARE(*sent, (NewMailbox{u"sales.team"_qs, u" pass word "_qs, u"Aysel Məmmədova"_qs, u"Mühasib"_qs, 5120}));
        QVERIFY(form.busy());
        QCOMPARE(busy.size(), 1);
        // A second press while it runs sends nothing.
        QVERIFY(!form.beginSubmit());
        QCOMPARE(form.begin(), QVariant());

        // Unlimited is sent as 0.
        NewMailboxFormModel unlimited(m_app.get(), {});
        unlimited.setName(u"A"_qs);
        const QVariantMap values = unlimited.begin().toMap();
        QCOMPARE(values.value(u"quotaMb"_qs), QVariant(0));
        QCOMPARE(values.value(u"localPart"_qs), QVariant(u"a"_qs));
        QCOMPARE(values.keys(), (QStringList{u"localPart"_qs, u"name"_qs, u"password"_qs, u"position"_qs, u"quotaMb"_qs}));
    }

    void invalidFormSendsNothing()
    {
        const std::shared_ptr<const L> texts = m_app->read(lProvider);
        NewMailboxFormModel form(m_app.get(), {});
        form.setLocalPart(u"sales team"_qs);
        form.setPassword(u"short"_qs);
        QVERIFY(!form.beginSubmit());
        QVERIFY(!form.busy());
        QCOMPARE(form.nameError(), texts->commonFieldRequired());
        QCOMPARE(form.localPartError(), texts->newMbxBadLocalPart());
        QCOMPARE(form.passwordError(), texts->newMbxPasswordShort());
        QCOMPARE(form.positionError(), QString());
        QCOMPARE(form.bannerMessage(), QString());
    }

    // Where a refusal shows: field messages under the fields they name, the message in the
    // banner unless a validation failure named one of the form's fields.
    void refusalRouting_data()
    {
        QTest::addColumn<ApiError>("error");
        QTest::addColumn<QStringList>("underFields"); // name, local part, position, password
        QTest::addColumn<bool>("banner");
        QTest::newRow("address taken") << validation({{u"local_part"_qs, {u"Taken."_qs, u"Second."_qs}}})
                                       << QStringList{{}, u"Taken."_qs, {}, {}} << false;
        QTest::newRow("two fields") << validation({{u"name"_qs, {u"Too long."_qs}}, {u"password"_qs, {u"Weak."_qs}}})
                                    << QStringList{u"Too long."_qs, {}, {}, u"Weak."_qs} << false;
        QTest::newRow("only a field the form lacks") << validation({{u"domain"_qs, {u"Not yours."_qs}}})
                                                     << QStringList{{}, {}, {}, {}} << true;
        QTest::newRow("server failure with field messages")
            << ApiError(ApiErrorKind::server, u"Try later."_qs, std::nullopt, 500, ApiError::FieldErrors{{u"name"_qs, {u"Odd."_qs}}})
            << QStringList{u"Odd."_qs, {}, {}, {}} << true;
        QTest::newRow("network") << ApiError(ApiErrorKind::network, u"No connection."_qs)
                                 << QStringList{{}, {}, {}, {}} << true;
    }
    void refusalRouting()
    {
        QFETCH(ApiError, error);
        QFETCH(QStringList, underFields);
        QFETCH(bool, banner);
        NewMailboxFormModel form(m_app.get(), {});
        form.setName(u"Aysel"_qs);
        QVERIFY(form.beginSubmit());
        form.failWith(error);
        QVERIFY(!form.busy());
        QCOMPARE((QStringList{form.nameError(), form.localPartError(), form.positionError(), form.passwordError()}),
                 underFields);
        QCOMPARE(form.bannerMessage(), banner ? error.message() : QString());

        // Editing keeps the service's messages; the next submit clears them.
        form.setName(u"Aysel Q"_qs);
        QCOMPARE(form.nameError(), underFields.at(0));
        QVERIFY(form.beginSubmit());
        QCOMPARE(form.nameError(), QString());
        QCOMPARE(form.bannerMessage(), QString());
        QCOMPARE(form.error(), QVariant());
    }

    // A failure that is no ApiError still ends the wait and shows the unexpected-error text.
    void failureWithoutApiError()
    {
        NewMailboxFormModel form(m_app.get(), {});
        form.setName(u"Aysel"_qs);
        QVERIFY(form.beginSubmit());
        form.fail(QVariant(u"boom"_qs));
        QVERIFY(!form.busy());
        QCOMPARE(form.bannerMessage(), m_app->read(lProvider)->errUnexpected());
    }

    void copyGoesAsSecret()
    {
        auto clipboard = std::make_shared<FakeClipboard>();
        state::Container c;
        c.overrideWithValue(clipboardProvider, std::shared_ptr<Clipboard>(clipboard));
        ScriptedSource scripted;
        scripted.answers = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1};
        NewMailboxFormModel form(&c, scripted.source());
        form.copyPassword();
        QCOMPARE(clipboard->last, u"hhhhhhhhhhhh"_qs);
        QVERIFY(clipboard->secret);
        form.regenerate();
        QCOMPARE(form.password(), u"baaaaaaaaaaa"_qs);
    }

    // --- the system clipboard -------------------------------------------------------------

    void secretIsMarkedAndRemovedInTime()
    {
        QClipboard *system = QGuiApplication::clipboard();
        FakeTimer timer;
        const std::shared_ptr<Clipboard> clipboard = makeSystemClipboard(timer.timer());
        clipboard->setSecretText(u"aysel@demo.az\nK7m#pQ2x@Rt9"_qs);
        const QMimeData *data = system->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), u"aysel@demo.az\nK7m#pQ2x@Rt9"_qs);
        QCOMPARE(data->data(u"x-kde-passwordManagerHint"_qs), QByteArray("secret"));
        QCOMPARE(clipboard->text(), u"aysel@demo.az\nK7m#pQ2x@Rt9"_qs);
        QCOMPARE(timer.pending.size(), std::size_t(1));
        QCOMPARE(timer.pending[0].delay, std::chrono::milliseconds(60000));
        timer.fire(0);
        QCOMPARE(system->text(), QString());

        // An ordinary copy has no hint.
        clipboard->setText(u"plain"_qs);
        QVERIFY(!system->mimeData()->hasFormat(u"x-kde-passwordManagerHint"_qs));
        QCOMPARE(timer.pending.size(), std::size_t(1));
    }

    void laterCopyStays()
    {
        QClipboard *system = QGuiApplication::clipboard();
        FakeTimer timer;
        const std::shared_ptr<Clipboard> clipboard = makeSystemClipboard(timer.timer());

        // Something else was copied since: it stays.
        clipboard->setSecretText(u"first-secret"_qs);
        system->setText(u"a note"_qs);
        timer.fire(0);
        QCOMPARE(system->text(), u"a note"_qs);

        // The same text copied elsewhere without the mark is not ours either.
        clipboard->setSecretText(u"same"_qs);
        system->setText(u"same"_qs);
        timer.fire(1);
        QCOMPARE(system->text(), u"same"_qs);

        // A newer secret is not removed by the older one's time, only by its own.
        clipboard->setSecretText(u"older"_qs);
        clipboard->setSecretText(u"newer"_qs);
        timer.fire(2);
        QCOMPARE(system->text(), u"newer"_qs);
        timer.fire(3);
        QCOMPARE(system->text(), QString());

        // A clipboard gone before its time leaves the text alone.
        FakeTimer other;
        {
            const std::shared_ptr<Clipboard> gone = makeSystemClipboard(other.timer());
            gone->setSecretText(u"kept"_qs);
        }
        other.fire(0);
        QCOMPARE(system->text(), u"kept"_qs);
    }

    void secretRemovedAtQuit()
    {
        QClipboard *system = QGuiApplication::clipboard();
        FakeTimer timer;
        const std::shared_ptr<Clipboard> clipboard = makeSystemClipboard(timer.timer());
        clipboard->setSecretText(u"quit-secret"_qs);
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(system->text(), QString());

        // At quit a text copied since stays.
        clipboard->setSecretText(u"again"_qs);
        system->setText(u"mine"_qs);
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(system->text(), u"mine"_qs);
    }

private:
    std::unique_ptr<state::Container> m_app;
};

QTEST_MAIN(TestNewMailbox)
#include "tst_newmailbox.moc"
