// The state container: lazy creation, watch and rebuild with disposal, read, select,
// controllers, asynchronous values, families, auto-disposal, invalidation, overrides.
#include "core/state/Container.h"

#include <QCoroTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace sovra::state;
using namespace std::chrono_literals;

namespace {

int g_counterBuilds = 0;
const Provider<int> counterSource(QStringLiteral("counterSource"), [](Ref) { ++g_counterBuilds; return 1; });

int g_doubledBuilds = 0;
int g_doubledDisposals = 0;
const Provider<int> doubled(QStringLiteral("doubled"), [](Ref ref) {
    ++g_doubledBuilds;
    ref.onDispose([] { ++g_doubledDisposals; });
    return ref.watch(counterSource) * 2;
});
const Provider<int> readOnce(QStringLiteral("readOnce"), [](Ref ref) { return ref.read(counterSource) + 100; });

struct Person {
    QString name;
    int age = 0;
    bool operator==(const Person &) const = default;
};
const Provider<Person> person(QStringLiteral("person"), [](Ref) { return Person{QStringLiteral("Aysel"), 30}; });
int g_nameBuilds = 0;
const Provider<QString> nameOnly(QStringLiteral("nameOnly"), [](Ref ref) {
    ++g_nameBuilds;
    return ref.select(person, [](const Person &p) { return p.name; });
});

struct CountState {
    int count = 0;
    bool operator==(const CountState &) const = default;
};
class CountController : public Notifier<CountState> {
public:
    explicit CountController(Ref ref) : Notifier(std::move(ref)) {}
    void increment() { setState(CountState{state().count + 1}); }
};
const NotifierProvider<CountController> countProvider(QStringLiteral("countProvider"),
                                                       [](Ref ref) { return std::make_shared<CountController>(ref); });
const Provider<int> countTimesTen(QStringLiteral("countTimesTen"), [](Ref ref) { return ref.watch(countProvider).count * 10; });

int g_sessionKey = 0;
const Provider<int> sessionKey(QStringLiteral("sessionKey"), [](Ref) { return g_sessionKey; });
int g_delayMs = 30;
// An answer for `key` after the delay set now; a negative key is refused.
QCoro::Task<QString> answerLater(qint64 key, QString pattern)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(g_delayMs);
    co_await timer;
    if (key < 0)
        throw std::runtime_error("refused");
    co_return pattern.arg(key);
}
const FutureProvider<QString> remote(QStringLiteral("remote"), [](Ref ref) {
    return answerLater(ref.watch(sessionKey), QStringLiteral("answer for %1"));
});

const Family<Provider<QString>, QString> greeting(QStringLiteral("greeting"), [](const QString &name, const QString &arg) {
    return std::make_unique<Provider<QString>>(name, [arg](Ref) { return QStringLiteral("Salam, ") + arg; },
                                               ProviderOptions{.autoDispose = true});
});

int g_timerOwnerBuilds = 0;
QPointer<QTimer> g_lastTimer;
const Provider<int> timerOwner(QStringLiteral("timerOwner"), [](Ref ref) {
    ++g_timerOwnerBuilds;
    auto *t = new QTimer(ref.scope());
    t->start(1000);
    g_lastTimer = t;
    return ref.watch(sessionKey);
});

// Whose session it is, and two holders that follow it: one directly, one through the first.
qint64 g_who = 1;
const Provider<qint64> who(QStringLiteral("who"), [](Ref) { return g_who; }, ProviderOptions{.identity = true});
int g_ownedBuilds = 0;
const FutureProvider<QString> owned(QStringLiteral("owned"), [](Ref ref) {
    ++g_ownedBuilds;
    return answerLater(ref.watch(who), QStringLiteral("data of %1"));
});
// A holder that goes when its last reader does.
const FutureProvider<QString> passing(QStringLiteral("passing"), [](Ref ref) {
    return answerLater(ref.watch(who), QStringLiteral("passing %1"));
}, ProviderOptions{.autoDispose = true});

const FutureProvider<int> ownedLength(QStringLiteral("ownedLength"), [](Ref ref) -> QCoro::Task<int> {
    const AsyncValue<QString> text = ref.watch(owned);
    // While the text loads, its answer rebuilds this holder and this build's answer is dropped.
    co_await QCoro::sleepFor(text.isLoading ? 10s : 1ms);
    if (text.hasError())
        std::rethrow_exception(text.error);
    co_return int(text.value->size());
});

// A controller whose state is the load of the identity's data.
class OwnedLoad : public Notifier<AsyncValue<QString>> {
public:
    explicit OwnedLoad(Ref ref) : Notifier(ref, AsyncValue<QString>::loading()) { load(ref.watch(who)); }

private:
    QCoro::Task<void> load(qint64 key)
    {
        QPointer<OwnedLoad> self(this);
        try {
            QString text = co_await answerLater(key, QStringLiteral("data of %1"));
            if (self)
                setState(AsyncValue<QString>::data(std::move(text)));
        } catch (...) {
            if (self)
                setState(AsyncValue<QString>::failure(std::current_exception()));
        }
    }
};
const NotifierProvider<OwnedLoad> ownedLoad(QStringLiteral("ownedLoad"),
                                            [](Ref ref) { return std::make_shared<OwnedLoad>(ref); });

bool waitFor(const std::function<bool()> &cond, int ms = 2000)
{
    return QTest::qWaitFor(cond, ms);
}

} // namespace

class TestState : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_counterBuilds = g_doubledBuilds = g_doubledDisposals = g_nameBuilds = g_timerOwnerBuilds = 0;
        g_sessionKey = 0;
        g_delayMs = 30;
    }

    void createdLazilyOnce()
    {
        Container c;
        QVERIFY(!c.exists(counterSource));
        QCOMPARE(c.read(doubled), 2);
        QCOMPARE(c.read(doubled), 2);
        QCOMPARE(g_counterBuilds, 1);
        QCOMPARE(g_doubledBuilds, 1);
    }

    void watchRebuildsAndDisposesOldBuild()
    {
        Container c;
        int heard = 0;
        auto sub = c.listen(doubled, [&] { ++heard; });
        c.set(counterSource, 5);
        c.flush();
        QCOMPARE(c.read(doubled), 10);
        QCOMPARE(g_doubledBuilds, 2);
        QCOMPARE(g_doubledDisposals, 1);
        QCOMPARE(heard, 1);
        // Setting the same value again changes nothing.
        c.set(counterSource, 5);
        c.flush();
        QCOMPARE(g_doubledBuilds, 2);
    }

    void readRecordsNoDependency()
    {
        Container c;
        auto sub = c.listen(readOnce, [] {});
        QCOMPARE(c.read(readOnce), 101);
        c.set(counterSource, 7);
        c.flush();
        QCOMPARE(c.read(readOnce), 101);
    }

    void selectNotifiesOnlyWhenProjectionChanges()
    {
        Container c;
        auto sub = c.listen(nameOnly, [] {});
        QCOMPARE(c.read(nameOnly), QStringLiteral("Aysel"));
        c.set(person, Person{QStringLiteral("Aysel"), 31});
        c.flush();
        QCOMPARE(g_nameBuilds, 1);
        c.set(person, Person{QStringLiteral("Murad"), 31});
        c.flush();
        QCOMPARE(g_nameBuilds, 2);
        QCOMPARE(c.read(nameOnly), QStringLiteral("Murad"));
    }

    void controllerReplacesStateWhole()
    {
        Container c;
        auto sub = c.listen(countTimesTen, [] {});
        QCOMPARE(c.read(countTimesTen), 0);
        auto controller = c.notifier(countProvider);
        QSignalSpy spy(controller.get(), &NotifierBase::stateChanged);
        controller->increment();
        controller->increment();
        c.flush();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(c.read(countProvider).count, 2);
        QCOMPARE(c.read(countTimesTen), 20);
    }

    void asyncValueLoadsThenKeepsPreviousWhileReloading()
    {
        Container c;
        auto sub = c.listen(remote, [] {});
        QVERIFY(c.read(remote).isLoading);
        QVERIFY(!c.read(remote).hasValue());
        QVERIFY(waitFor([&] { return !c.read(remote).isLoading; }));
        QCOMPARE(*c.read(remote).value, QStringLiteral("answer for 0"));

        g_sessionKey = 1;
        c.invalidate(sessionKey);
        c.flush();
        QVERIFY(c.read(remote).isLoading);
        QCOMPARE(*c.read(remote).value, QStringLiteral("answer for 0")); // previous kept
        QVERIFY(waitFor([&] { return !c.read(remote).isLoading; }));
        QCOMPARE(*c.read(remote).value, QStringLiteral("answer for 1"));

        g_sessionKey = -1;
        c.invalidate(sessionKey);
        c.flush();
        QVERIFY(waitFor([&] { return !c.read(remote).isLoading; }));
        QVERIFY(c.read(remote).hasError());
        QCOMPARE(*c.read(remote).value, QStringLiteral("answer for 1"));
    }

    // A holder that follows an identity starts empty for another one (loading, then its own
    // data or failure) and keeps its data only across a reload of the same one; a holder that
    // watches it follows the same identity. Readers are offered nothing of another identity,
    // even before the rebuild has run.
    void heldValuesFollowTheirIdentity_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("watching the identity") << true;
        QTest::newRow("through another holder") << false;
    }
    void heldValuesFollowTheirIdentity()
    {
        QFETCH(bool, direct);
        g_who = 1;
        Container c;
        const auto value = [&]() -> std::optional<QString> {
            if (direct)
                return currentValue(c, owned).value;
            const AsyncValue<int> n = currentValue(c, ownedLength);
            return n.value ? std::optional(QString::number(*n.value)) : std::nullopt;
        };
        const auto loading = [&] { return direct ? currentValue(c, owned).isLoading : currentValue(c, ownedLength).isLoading; };
        const auto failed = [&] { return direct ? currentValue(c, owned).hasError() : currentValue(c, ownedLength).hasError(); };
        // Settled: the holder, and the one over it for the holder's data.
        const auto settled = [&] { return !currentValue(c, owned).isLoading && !loading(); };
        int heard = 0;
        auto sub = direct ? c.listen(owned, [&] { ++heard; }) : c.listen(ownedLength, [&] { ++heard; });
        QVERIFY(waitFor(settled));
        const std::optional<QString> first = value();
        QVERIFY(first);
        QVERIFY(c.element(direct ? static_cast<const ProviderBase &>(owned) : ownedLength).identity().follows(who));

        // A reload for the same identity keeps the data while it runs.
        c.invalidate(owned);
        c.flush();
        QVERIFY(currentValue(c, owned).isLoading);
        QCOMPARE(currentValue(c, owned).value, QStringLiteral("data of 1"));
        QVERIFY(waitFor([&] { return settled() && value() == first; }));

        // Another identity: nothing of the first one, from the change on.
        g_who = 2;
        c.invalidate(who);
        heard = 0;
        QVERIFY(loading());
        QVERIFY(!value());
        c.flush();
        QVERIFY(heard >= 1); // readers hear of the change before the answer
        QVERIFY(!c.read(owned).hasValue()); // the holder itself holds nothing of the first
        QVERIFY(waitFor(settled));
        QVERIFY(value());
        QVERIFY(direct ? value() == QStringLiteral("data of 2") : value() == first); // same length

        // An identity whose load fails: its failure, without the previous identity's data.
        g_who = -3;
        c.invalidate(who);
        c.flush();
        QVERIFY(waitFor(settled));
        QVERIFY(failed());
        QVERIFY(!currentValue(c, owned).hasValue());
        QVERIFY(!c.read(owned).hasValue());
    }

    // A controller whose state is a load is an asynchronous holder: listed with them, and
    // offered to readers only for the identity its build followed.
    void controllerOfALoadFollowsItsIdentity()
    {
        const std::vector<const ProviderBase *> listed = asyncProviders();
        QVERIFY(std::find(listed.begin(), listed.end(), &ownedLoad) != listed.end());
        QVERIFY(std::find(listed.begin(), listed.end(), &countProvider) == listed.end());
        g_who = 1;
        Container c;
        auto sub = c.listen(ownedLoad, [] {});
        QVERIFY(waitFor([&] { return currentValue(c, ownedLoad).value == QStringLiteral("data of 1"); }));

        g_who = 2;
        c.invalidate(who);
        QVERIFY(!currentValue(c, ownedLoad, Reading::heldOnly).hasValue());
        QVERIFY(!currentValue(c, ownedLoad).hasValue());
        c.flush();
        QVERIFY(currentValue(c, ownedLoad).isLoading);
        QVERIFY(waitFor([&] { return currentValue(c, ownedLoad).value == QStringLiteral("data of 2"); }));
    }

    // A reader that takes only what is held builds nothing, and a passive listener keeps
    // nothing built: a stale holder is not loaded again for them.
    void heldOnlyReadingBuildsNothing()
    {
        g_who = 1;
        Container c;
        QVERIFY(currentValue(c, owned, Reading::heldOnly).isLoading);
        QVERIFY(!c.exists(owned));
        {
            auto sub = c.listen(owned, [] {});
            QVERIFY(waitFor([&] { return !currentValue(c, owned).isLoading; }));
        }
        int heard = 0;
        auto passive = c.observe(owned, [&] { ++heard; });
        QCOMPARE(currentValue(c, owned, Reading::heldOnly).value, QStringLiteral("data of 1"));
        const int builds = g_ownedBuilds;
        g_who = 2;
        c.invalidate(who);
        c.flush();
        QTest::qWait(g_delayMs * 2);
        QCOMPARE(g_ownedBuilds, builds);
        QVERIFY(!currentValue(c, owned, Reading::heldOnly).hasValue());
        QCOMPARE(g_ownedBuilds, builds);
        // Built by someone else, the passive listener hears of it.
        auto sub = c.listen(owned, [] {});
        QVERIFY(waitFor([&] { return currentValue(c, owned, Reading::heldOnly).value == QStringLiteral("data of 2"); }));
        QVERIFY(heard >= 1);
    }

    // An observer that comes before the holder hears its first load; the holder disposed of
    // while observed holds nothing until the next reader loads it again, and the observer
    // hears that too. The last observer gone, the holder goes.
    void observerBeforeTheHolderHearsItsLoads()
    {
        g_who = 1;
        g_delayMs = 10;
        Container c;
        int heard = 0;
        {
            auto passive = c.observe(passing, [&] { ++heard; });
            QVERIFY(currentValue(c, passing, Reading::heldOnly).isLoading);
            {
                auto reader = c.listen(passing, [] {});
                QVERIFY(waitFor([&] { return currentValue(c, passing, Reading::heldOnly).value == QStringLiteral("passing 1"); }));
                QVERIFY(heard >= 1);
            }
            c.flush(); // the reader gone, the holder is disposed of
            QVERIFY(currentValue(c, passing, Reading::heldOnly).isLoading);
            QVERIFY(!currentValue(c, passing, Reading::heldOnly).hasValue());
            const int before = heard;
            g_who = 2;
            c.invalidate(who);
            auto reader = c.listen(passing, [] {});
            QVERIFY(waitFor([&] { return currentValue(c, passing, Reading::heldOnly).value == QStringLiteral("passing 2"); }));
            QVERIFY(heard > before);
        }
        c.flush();
        QVERIFY(!c.exists(passing));
    }

    void lateCompletionAfterRebuildIsDropped()
    {
        Container c;
        auto sub = c.listen(remote, [] {});
        g_delayMs = 200; // the first (slow) answer belongs to key 0
        c.read(remote);
        g_sessionKey = 2;
        g_delayMs = 10;
        c.invalidate(sessionKey);
        c.flush();
        QVERIFY(waitFor([&] { return !c.read(remote).isLoading; }));
        QCOMPARE(*c.read(remote).value, QStringLiteral("answer for 2"));
        QTest::qWait(300); // the slow answer arrives now and must not win
        QCOMPARE(*c.read(remote).value, QStringLiteral("answer for 2"));
    }

    void completionAfterContainerGoneIsDropped()
    {
        auto *c = new Container;
        g_delayMs = 50;
        c->read(remote);
        delete c;
        QTest::qWait(100); // must not crash
    }

    void familiesCompareArgumentsByValue()
    {
        Container c;
        const QString a = QStringLiteral("Leyla");
        QCOMPARE(&greeting(a), &greeting(QStringLiteral("Leyla")));
        QVERIFY(&greeting(a) != &greeting(QStringLiteral("Orxan")));
        QCOMPARE(c.read(greeting(a)), QStringLiteral("Salam, Leyla"));
    }

    void autoDisposeWhenUnwatched()
    {
        Container c;
        const auto &p = greeting(QStringLiteral("Nigar"));
        {
            auto sub = c.listen(p, [] {});
            QVERIFY(c.exists(p));
        }
        c.flush();
        QVERIFY(!c.exists(p));
    }

    void timersDieWithTheirBuild()
    {
        Container c;
        auto sub = c.listen(timerOwner, [] {});
        QPointer<QTimer> first = g_lastTimer;
        QVERIFY(first);
        g_sessionKey = 3;
        c.invalidate(sessionKey);
        c.flush();
        QCOMPARE(g_timerOwnerBuilds, 2);
        QVERIFY(!first);
        QVERIFY(g_lastTimer);
    }

    void overrides()
    {
        Container c;
        c.overrideWithValue(counterSource, 21);
        QCOMPARE(c.read(doubled), 42);
        c.overrideWith(countProvider, [](Ref ref) {
            auto ctl = std::make_shared<CountController>(ref);
            ctl->increment();
            return ctl;
        });
        QCOMPARE(c.read(countProvider).count, 1);
    }
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
