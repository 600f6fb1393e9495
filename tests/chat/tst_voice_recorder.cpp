// The voice recorder over a fake capture and a hand-driven wall clock: how long a hold must
// be, the shared start, a finger lifted while the start runs, ticks and level readings of
// an ended recording, the level scale, the length label, and every way a recording is
// dropped, refused or broken off.
#include "TaskRunner.h"

#include "features/chat/VoiceRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <coroutine>
#include <stdexcept>

using namespace sovra;
using namespace std::chrono;

namespace {

/// Holds an operation of the fake until the test opens it.
struct Gate {
    // Once set, `isOpen` is never cleared, so every later wait on this gate passes straight
    // through `await_ready`.
    bool isOpen = false;
    // Coroutines suspended on the gate. They are resumed only by `open`, in the order they
    // arrived.
    std::vector<std::coroutine_handle<>> waiting;
    void open()
    {
        isOpen = true;
        // The list is swapped out before resuming. Each `resume` runs its waiter inline up to its
        // next suspension, and that waiter must not be able to change the vector being walked.
        for (auto h : std::exchange(waiting, {}))
            h.resume();
    }
    struct Wait {
        std::shared_ptr<Gate> gate;
        // A null gate counts as open. A fake whose gate pointer was never set runs its operations
        // to the end without suspending; tests set a gate only where they need to hold a step.
        bool await_ready() const noexcept { return !gate || gate->isOpen; }
        // The handle is kept here and resumed later, on the stack of whoever calls `open`.
        void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
        void await_resume() const noexcept {}
    };
};

// Stands in for the capture behind the recorder. The flags choose how each call behaves, and the
// counters let tests check how often the recorder reached each operation.
class FakeCapture final : public AudioCapture {
public:
    // `hasPermission` returns this value. `aRefusedMicrophoneStartsNothing` expects `start` never
    // to be called when it is false.
    bool permission = true;
    bool failStart = false;
    bool levelFails = false;
    // The level `levelDbfs` reports. With the scale checked in `theLevelScale`, the default of -30
    // gives an amplitude of 0.5.
    double level = -30;
    std::shared_ptr<Gate> startGate;
    std::shared_ptr<Gate> levelGate;
    int starts = 0;
    int stops = 0;
    int levelReads = 0;
    int releases = 0;
    // The last path handed to `start`. `stop` never clears it and returns it, or nullopt if
    // `start` was never called.
    QString path;
    CaptureConfig config;

    QCoro::Task<bool> hasPermission() override { co_return permission; }
    QCoro::Task<void> start(QString p, CaptureConfig c) override
    {
        ++starts;
        path = p;
        config = c;
        // The file exists before the gate wait and before any thrown failure, so tests can check
        // that the recorder removes it in every ending.
        touch(p); // a real capture creates its file as it opens
        co_await Gate::Wait{startGate};
        // The throw comes only after the gate opens, so a held start that is set to fail still
        // fails late.
        if (failStart)
            throw std::runtime_error("the input is busy");
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        ++stops;
        co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    // The read is counted before the gate wait, so `levelReads` shows a read that is still held
    // open.
    QCoro::Task<double> levelDbfs() override
    {
        ++levelReads;
        co_await Gate::Wait{levelGate};
        if (levelFails)
            throw std::runtime_error("no reading");
        co_return level;
    }
    void release() override { ++releases; }

    // Emits the capture's `failed` signal at once, as a recording breaking off mid-way.
    void breakOff() { emit failed(QStringLiteral("the input went away")); }
    // `QVERIFY` in a void function returns from `touch` and marks the test failed if the file
    // can't be opened.
    static void touch(const QString &p)
    {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("m4a");
    }
};

// `done` turns true, and `value` is filled, only when the launched task has finished. While it is
// suspended, both stay unset.
template<class T>
struct Outcome {
    std::optional<T> value;
    bool done = false;
};

/// Runs a task without waiting for it; the outcome fills in when it ends.
template<class T>
std::shared_ptr<Outcome<T>> launch(QCoro::Task<T> task)
{
    // Shared by the caller and the detached coroutine, so it outlives whichever ends first.
    auto outcome = std::make_shared<Outcome<T>>();
    // The task and outcome are passed as parameters, not lambda captures, so they are copied into
    // the coroutine frame. The lambda object itself is a temporary. The checks after `launch`
    // depend on the coroutine running at once up to its first suspension.
    [](QCoro::Task<T> t, std::shared_ptr<Outcome<T>> o) -> QCoro::Task<void> {
        o->value.emplace(co_await std::move(t));
        o->done = true;
    }(std::move(task), outcome);
    return outcome;
}

// Wraps a void task in one that yields true, so the outcome's value only marks that it completed.
std::shared_ptr<Outcome<bool>> launch(QCoro::Task<void> task)
{
    return launch([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

// A wall-clock start with a sub-millisecond part, so that the file name shows the rounding.
constexpr microseconds kEpochStart{1'765'800'000'123'456};

} // namespace

// `init` gives each test a fresh container, a fresh fake and a clock set back to `kEpochStart`.
// `cleanup` tears the container down again.
class VoiceRecorderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Owns the recorder and its providers. Resetting it is how tests and `cleanup` end the
    // recorder's life.
    std::unique_ptr<state::Container> c;
    std::shared_ptr<FakeCapture> fake;
    // The wall clock the recorder reads through `recorderClockProvider`. Only `advance` moves it,
    // so every duration is exact. From the 1'765'800'000'123'456 µs start, the file name gets
    // 1765800000123 ms: the trailing 456 µs are cut off.
    microseconds now = kEpochStart;

    // Fetched from the container each time it is called rather than stored in the test.
    std::shared_ptr<VoiceRecorder> recorder() { return c->notifier(recorderProvider); }
    void advance(milliseconds d) { now += d; }
    // Only files with the recording prefix in the temporary directory count as leftovers.
    QStringList recordings() const { return QDir(m_tmp.path()).entryList({QStringLiteral("sovra-voice-*")}, QDir::Files); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // The recorder writes into the temporary directory: this test's own.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        // Fails right here if Qt does not take the directory from `TMPDIR`, instead of letting the
        // recorder write somewhere else.
        QCOMPARE(QDir::tempPath(), QDir(m_tmp.path()).canonicalPath());
    }
    void init()
    {
        // Clears files a previous test left behind, so `recordings()` sees only this test's files.
        for (const QString &f : recordings())
            QFile::remove(m_tmp.filePath(f));
        now = kEpochStart;
        fake = std::make_shared<FakeCapture>();
        c = std::make_unique<state::Container>();
        // The test keeps its own pointer to the same fake, so it can still read counters and flip
        // flags after the container has built the recorder.
        c->overrideWithValue(audioCaptureProvider, std::shared_ptr<AudioCapture>(fake));
        // Captures `this` and reads `now` on every call, so `advance` takes effect immediately.
        c->overrideWithValue(recorderClockProvider, VoiceRecorder::Clock([this]() { return now; }));
    }
    void cleanup() { c.reset(); }

    // Pins the threshold on both sides: 699 ms is dropped and 700 ms is sent.
    void aHoldIsSentFromSevenHundredMilliseconds_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("sent");
        QTest::newRow("a tap") << 0 << false;
        QTest::newRow("699 ms") << 699 << false;
        QTest::newRow("700 ms") << 700 << true;
        QTest::newRow("12 s") << 12'000 << true;
    }
    void aHoldIsSentFromSevenHundredMilliseconds()
    {
        QFETCH(int, heldMs);
        QFETCH(bool, sent);
        auto r = recorder();
        QVERIFY(testing::await(r->start()));
        QVERIFY(r->state().recording);
        // One file per recording, named by the milliseconds since the epoch at the start.
        QCOMPARE(fake->path, QDir::tempPath() + QStringLiteral("/sovra-voice-1765800000123.m4a"));
        // The recorder passes the default capture config unchanged. The next three lines pin what
        // that default is.
        QCOMPARE(fake->config, CaptureConfig{});
        QCOMPARE(fake->config.bitRate, 64000);
        QCOMPARE(fake->config.sampleRate, 44100);
        QCOMPARE(fake->config.channels, 2);

        advance(milliseconds(heldMs));
        const std::optional<VoiceRecording> done = testing::await(r->stop());
        // Whether the hold is sent or dropped, the state goes back to its default and ticking
        // stops.
        QCOMPARE(r->state(), RecordingState{});
        QVERIFY(!r->ticking());
        QCOMPARE(fake->stops, 1);
        QCOMPARE(done.has_value(), sent);
        // A dropped hold deletes its file; a sent one leaves it for the caller.
        QCOMPARE(QFileInfo::exists(fake->path), sent);
        if (sent) {
            // The duration comes from the fake clock, e.g. 700 ms → 700000 µs.
            QCOMPARE(done->duration, microseconds(milliseconds(heldMs)));
            QCOMPARE(done->file, fake->path);
        }
    }

    void concurrentStartsShareOneStart()
    {
        // Holds the capture's start open so both calls overlap.
        fake->startGate = std::make_shared<Gate>();
        auto r = recorder();
        auto first = launch(r->start());
        auto second = launch(r->start());
        QVERIFY(!first->done && !second->done);
        // Opening the gate finishes the single start, and both waiting callers resume inline. That
        // is why `done` is checked right after.
        fake->startGate->open();
        QVERIFY(first->done && second->done);
        QVERIFY(*first->value && *second->value);
        QCOMPARE(fake->starts, 1);
        // Starting while a recording runs starts nothing new either.
        QVERIFY(testing::await(r->start()));
        QCOMPARE(fake->starts, 1);
        QVERIFY(r->state().recording);
    }

    void aFingerLiftedDuringTheStartEndsThatRecording_data()
    {
        // False means the finger is lifted (`stop`); true means it slid away (`cancel`).
        QTest::addColumn<bool>("cancel");
        QTest::newRow("lifted") << false;
        QTest::newRow("slid away") << true;
    }
    void aFingerLiftedDuringTheStartEndsThatRecording()
    {
        QFETCH(bool, cancel);
        fake->startGate = std::make_shared<Gate>();
        auto r = recorder();
        auto started = launch(r->start());
        // These 2000 ms pass before the capture has started. The clock then stays still while the
        // start completes, so the held time comes out under the 700 ms threshold.
        advance(milliseconds(2000)); // the permission question took its time
        auto ended = cancel ? launch(r->cancel()) : std::shared_ptr<Outcome<bool>>();
        auto stopped = cancel ? std::shared_ptr<Outcome<std::optional<VoiceRecording>>>() : launch(r->stop());
        // Neither `stop` nor `cancel` reaches the capture while its start is still pending.
        QCOMPARE(fake->stops, 0);
        // Once the start finishes, the pending stop or cancel goes through, and the capture is
        // stopped exactly once.
        fake->startGate->open();
        QVERIFY(started->done && *started->value);
        QVERIFY(cancel ? ended->done : stopped->done);
        if (!cancel)
            QVERIFY(!stopped->value->has_value()); // no time was held once it ran
        QCOMPARE(fake->stops, 1);
        QCOMPARE(r->state(), RecordingState{});
        // The file that `touch` created during the held start is gone as well.
        QVERIFY(recordings().isEmpty());
    }

    void ticksAndReadingsOfAnEndedRecordingAreDropped()
    {
        // Keeps the first level read pending, so later ticks have to notice that a read is already
        // in flight.
        fake->levelGate = std::make_shared<Gate>();
        auto r = recorder();
        QVERIFY(testing::await(r->start()));
        // Ticks carry this generation. Ticks carrying any other generation are ignored.
        const quint64 first = r->generation();
        QVERIFY(r->ticking());

        advance(milliseconds(150));
        r->tick(first);
        // Elapsed time is read from the clock at each tick: 150 ms, then 300 ms.
        QCOMPARE(r->state().elapsedMs, 150);
        advance(milliseconds(150));
        r->tick(first);
        QCOMPARE(r->state().elapsedMs, 300);
        QCOMPARE(fake->levelReads, 1); // one reading at a time

        // 300 ms is under 700 ms, so stopping yields no recording.
        QVERIFY(!testing::await(r->stop()).has_value());
        QSignalSpy changes(r.get(), &VoiceRecorder::stateChanged);
        // Completing the ended recording's read must not emit `stateChanged` or bring back a
        // level.
        fake->levelGate->open(); // the reading of the ended recording arrives late
        r->tick(first);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(r->state(), RecordingState{});

        // A new recording: the old generation's tick changes nothing; its own reads again.
        fake->levelGate = nullptr;
        // With the gate cleared, level reads now complete at once.
        QVERIFY(testing::await(r->start()));
        QVERIFY(r->generation() != first);
        advance(milliseconds(450));
        changes.clear();
        r->tick(first);
        QCOMPARE(changes.count(), 0);
        r->tick(r->generation());
        QCOMPARE(r->state().elapsedMs, 450);
        // The fake's default of -30 dBFS maps to 0.5.
        QCOMPARE(r->state().amplitude, 0.5);
        // One read for each of the two recordings.
        QCOMPARE(fake->levelReads, 2);
    }

    // The rows are consistent with a linear scale clamped to [0, 1], where -60 dBFS and below
    // gives 0 and 0 dBFS and above gives 1. For example, (-30 + 60) / 60 = 0.5 and (-15 + 60) / 60
    // = 0.75.
    void theLevelScale_data()
    {
        QTest::addColumn<double>("dbfs");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("-70 dBFS") << -70.0 << 0.0;
        QTest::newRow("-60 dBFS") << -60.0 << 0.0;
        QTest::newRow("-30 dBFS") << -30.0 << 0.5;
        QTest::newRow("0 dBFS") << 0.0 << 1.0;
        QTest::newRow("+3 dBFS") << 3.0 << 1.0;
    }
    void theLevelScale()
    {
        QFETCH(double, dbfs);
        QFETCH(double, amplitude);
        auto r = recorder();
        QVERIFY(testing::await(r->start()));
        // Each row starts from a known level of 0.75, so the row's own value has to replace it.
        fake->level = -15;
        r->tick(r->generation());
        QCOMPARE(r->state().amplitude, 0.75);
        fake->level = dbfs;
        r->tick(r->generation());
        QCOMPARE(r->state().amplitude, amplitude);
        // A failed reading keeps the last level.
        fake->levelFails = true;
        r->tick(r->generation());
        QCOMPARE(r->state().amplitude, amplitude);
        // A failed read doesn't end the recording either.
        QVERIFY(r->state().recording);
    }

    // Minutes and seconds with the seconds cut off, not rounded: 59999 ms → 0:59 and 65900 ms →
    // 1:05. Minutes keep counting past an hour, so 75 min → 75:00.
    void theLengthLabel_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0:00");
        QTest::newRow("59.999 s") << qint64(59'999) << QStringLiteral("0:59");
        QTest::newRow("65.9 s") << qint64(65'900) << QStringLiteral("1:05");
        QTest::newRow("75 min") << qint64(75 * 60'000) << QStringLiteral("75:00");
    }
    void theLengthLabel()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(milliseconds(ms)), text);
        // The C++ helper and the function QML calls must give the same text.
        QCOMPARE(ChatFormat::duration(ms), text);
    }

    // Compiles a small QML object against the chat module. This checks that QML can read the
    // fields of `RecordingState` and can call `ChatFormat.duration`.
    void viewsReadTheStateAndTheLabel()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQml
import Sovra.Chat
QtObject {
    property recordingState recording
    readonly property string label: ChatFormat.duration(recording.elapsedMs)
    readonly property bool lockedLoud: recording.recording && recording.locked && recording.amplitude > 0.4
}
)", QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        // Going by what the view expects, the four values are recording, locked, elapsed ms and
        // amplitude: 65900 gives "1:05", and 0.5 > 0.4 makes `lockedLoud` true.
        QVERIFY(view->setProperty("recording", QVariant::fromValue(RecordingState{true, true, 65'900, 0.5})));
        QCOMPARE(view->property("label").toString(), QStringLiteral("1:05"));
        QVERIFY(view->property("lockedLoud").toBool());
    }

    void lockingKeepsTheRecordingGoing()
    {
        auto r = recorder();
        r->lock(); // nothing runs: nothing to lock
        QCOMPARE(r->state(), RecordingState{});
        QVERIFY(testing::await(r->start()));
        // Locking only takes effect while a recording runs.
        r->lock();
        QVERIFY(r->state().recording && r->state().locked);
        advance(milliseconds(1500));
        const auto done = testing::await(r->stop());
        QVERIFY(done.has_value());
        // Locking doesn't change how the length is measured: 1500 ms → 1'500'000 µs.
        QCOMPARE(done->duration, microseconds(1'500'000));
    }

    void aDroppedRecordingLeavesNoFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
        QTest::newRow("the holder released") << QStringLiteral("release");
    }
    void aDroppedRecordingLeavesNoFile()
    {
        QFETCH(QString, how);
        auto r = recorder();
        QVERIFY(testing::await(r->start()));
        advance(milliseconds(5000));
        // The file exists while the recording runs, so its removal below is something the drop
        // did.
        QCOMPARE(recordings().size(), 1);
        if (how == QLatin1String("cancel")) {
            testing::await(r->cancel());
            QCOMPARE(r->state(), RecordingState{});
            QCOMPARE(fake->stops, 1);
        } else {
            // Dropping both the test's handle and the container ends the recorder. That calls
            // `release` on the capture once, with no `stop`.
            r.reset();
            c.reset();
            QCOMPARE(fake->releases, 1);
        }
        QVERIFY(recordings().isEmpty());
    }

    void aRefusedMicrophoneStartsNothing()
    {
        fake->permission = false;
        auto r = recorder();
        QVERIFY(!testing::await(r->start()));
        // A refusal is not counted as a failed start; `lastStartFailed` is kept for a capture that
        // threw.
        QVERIFY(!r->lastStartFailed());
        QCOMPARE(fake->starts, 0);
        QCOMPARE(r->state(), RecordingState{});
        // The finger is lifted afterwards: there is no recording to send.
        QVERIFY(!testing::await(r->stop()).has_value());
        // With nothing started, `stop` never reaches the capture.
        QCOMPARE(fake->stops, 0);
    }

    void aCaptureThatFailsToStartLeavesItIdle()
    {
        fake->failStart = true;
        auto r = recorder();
        QVERIFY(!testing::await(r->start()));
        QVERIFY(r->lastStartFailed());
        QCOMPARE(r->state(), RecordingState{});
        QVERIFY(!r->ticking());
        // The file that `touch` made before the throw is removed.
        QVERIFY(recordings().isEmpty());
        // Nothing of the failed start lingers: the next press tries again.
        fake->failStart = false;
        QVERIFY(testing::await(r->start()));
        // The second press calls the capture again instead of reusing the failed attempt.
        QCOMPARE(fake->starts, 2);
        QVERIFY(!r->lastStartFailed());
    }

    void aRecordingThatBreaksOffEndsWithNoResult()
    {
        auto r = recorder();
        QVERIFY(testing::await(r->start()));
        advance(milliseconds(3000));
        fake->breakOff();
        // The break-off resets the state synchronously with the signal.
        QCOMPARE(r->state(), RecordingState{});
        QVERIFY(!r->ticking());
        // Polled, because the file may be removed later in the event loop.
        QTRY_VERIFY(recordings().isEmpty());
        QVERIFY(!testing::await(r->stop()).has_value());
        // Across the break-off and the later `stop`, the capture is stopped exactly once.
        QCOMPARE(fake->stops, 1);
    }
};

QTEST_MAIN(VoiceRecorderTest)
#include "tst_voice_recorder.moc"
