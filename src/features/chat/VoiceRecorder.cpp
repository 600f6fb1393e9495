/*
 * Records voice messages through an AudioCapture and publishes a RecordingState. start lets
 * concurrent callers share one PendingStart, whose _runStart task runs _begin to ask for the
 * microphone, pick a file path, start the capture and start a tick timer. Each tick updates the
 * elapsed time and, one read at a time, the input level. stop, cancel, a capture failure and
 * release end the recording by raising m_generation, which makes every tick and level read of the
 * old recording ignore itself; stop and cancel first wait for a start in progress.
 */
#include "VoiceRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <exception>
#include <vector>

Q_LOGGING_CATEGORY(lcRecorder, "sovra.chat.recorder", QtInfoMsg)

namespace sovra {

using namespace std::chrono;

/// A start under way, shared by every caller until it completes.
struct VoiceRecorder::PendingStart {
    std::optional<bool> result;
    std::vector<std::coroutine_handle<>> waiters;

    // Moves the waiter list out before resuming, so the loop walks its own copy; callers arriving
    // after the result is set do not suspend at all.
    void finish(bool ok)
    {
        result = ok;
        const auto waiting = std::exchange(waiters, {});
        for (auto h : waiting)
            h.resume();
    }

    struct Awaiter {
        std::shared_ptr<PendingStart> pending;
        bool await_ready() const noexcept { return pending->result.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { pending->waiters.push_back(h); }
        bool await_resume() const noexcept { return *pending->result; }
    };
};

namespace {

microseconds systemNow()
{
    return duration_cast<microseconds>(system_clock::now().time_since_epoch());
}

void removeIfExists(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcRecorder) << "could not delete the dropped recording" << path;
}

} // namespace

VoiceRecorder::VoiceRecorder(state::Ref ref, std::shared_ptr<AudioCapture> audio, Clock clock, QString directory)
    : state::Notifier<RecordingState>(std::move(ref))
    , m_audio(std::move(audio))
    , m_clock(clock ? std::move(clock) : Clock(systemNow))
    , m_directory(directory.isEmpty() ? QDir::tempPath() : std::move(directory))
{
    if (m_audio)
        connect(m_audio.get(), &AudioCapture::failed, this, &VoiceRecorder::_onCaptureFailed);
}

VoiceRecorder::~VoiceRecorder()
{
    release();
}

microseconds VoiceRecorder::_now() const
{
    return m_clock();
}

QCoro::Task<bool> VoiceRecorder::start(QString owner, QString directory)
{
    // A different owner is refused while a recording runs or is starting; the same owner gets true
    // at once when recording, or joins the start under way, whose owner and directory stay those
    // of the first call.
    if ((state().recording || m_starting) && owner != m_owner) {
        // Another thread's recording: it is not this one's to take over.
        m_lastStartFailed = true;
        co_return false;
    }
    if (state().recording)
        co_return true;
    auto pending = m_starting;
    if (!pending) {
        m_owner = owner;
        m_startDirectory = directory;
        pending = std::make_shared<PendingStart>();
        m_starting = pending;
        _runStart(pending);
    }
    co_return co_await PendingStart::Awaiter{pending};
}

QCoro::Task<void> VoiceRecorder::_runStart(std::shared_ptr<PendingStart> pending)
{
    QPointer<VoiceRecorder> self(this);
    const bool ok = co_await _begin();
    // The start is cleared before waking the waiters so that a resumed caller sees no start in
    // progress, and only if it is still this one.
    if (self && m_starting == pending)
        m_starting.reset();
    pending->finish(ok);
}

QCoro::Task<bool> VoiceRecorder::_begin()
{
    QPointer<VoiceRecorder> self(this);
    // The local copy keeps the capture alive even if release resets m_audio during an await.
    auto audio = m_audio;
    if (!audio)
        co_return false;
    bool allowed = false;
    bool failed = false;
    try {
        allowed = co_await audio->hasPermission();
    } catch (const std::exception &e) {
        qCWarning(lcRecorder) << "could not ask for the microphone:" << e.what();
        failed = true;
    } catch (...) {
        qCWarning(lcRecorder) << "could not ask for the microphone";
        failed = true;
    }
    if (!self)
        co_return false;
    if (!allowed) {
        m_lastStartFailed = failed;
        co_return false;
    }

    // The file is named by milliseconds since the epoch: a clock of 5'250'000 µs gives
    // sovra-voice-5250.m4a in the start's directory, or in the recorder's own when that is empty.
    const qint64 ms = _now().count() / 1000;
    const QString path = (m_startDirectory.isEmpty() ? m_directory : m_startDirectory) + QStringLiteral("/sovra-voice-") + QString::number(ms) + QStringLiteral(".m4a");
    try {
        co_await audio->start(path, CaptureConfig{});
    } catch (const std::exception &e) {
        qCWarning(lcRecorder) << "the recording did not start:" << e.what();
        failed = true;
    } catch (...) {
        qCWarning(lcRecorder) << "the recording did not start";
        failed = true;
    }
    // If the capture started but the recorder was destroyed or released meanwhile, the capture is
    // stopped; either way the partial file is deleted.
    if (failed || !self || !m_audio) {
        if (!failed) {
            // The recorder went away or let go of the capture while it started: end what
            // just began.
            try {
                co_await audio->stop();
            } catch (...) {
            }
        } else if (self) {
            m_lastStartFailed = true;
        }
        removeIfExists(path);
        co_return false;
    }

    m_lastStartFailed = false;
    // The timer captures this generation, so its ticks stop counting once a later start or end
    // raises m_generation; any leftover timer is deleted first.
    const quint64 generation = ++m_generation;
    m_path = path;
    m_startedAt = _now();
    setState(RecordingState{true, false, 0, 0});
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(tickInterval);
    connect(m_timer, &QTimer::timeout, this, [this, generation]() { tick(generation); });
    m_timer->start();
    co_return true;
}

QCoro::Task<void> VoiceRecorder::_waitForStart()
{
    if (auto pending = m_starting)
        co_await PendingStart::Awaiter{pending};
}

void VoiceRecorder::tick(quint64 generation)
{
    if (generation != m_generation || !state().recording)
        return;
    RecordingState s = state();
    // Elapsed time is clamped at zero, since the wall clock may step back. Example: started at
    // 10'000'000 µs, now 11'500'000 µs, gives 1500 ms.
    s.elapsedMs = m_startedAt ? std::max<qint64>(0, duration_cast<milliseconds>(_now() - *m_startedAt).count()) : 0;
    setState(s);
    // Only one level read runs at a time; ticks during it update just the elapsed time.
    if (m_ampBusy)
        return;
    m_ampBusy = true;
    _readLevel(generation);
}

QCoro::Task<void> VoiceRecorder::_readLevel(quint64 generation)
{
    QPointer<VoiceRecorder> self(this);
    auto audio = m_audio;
    std::optional<double> level;
    try {
        level = co_await audio->levelDbfs();
    } catch (const std::exception &e) {
        qCDebug(lcRecorder) << "no level reading:" << e.what();
    } catch (...) {
    }
    if (!self)
        co_return;
    // A reading that arrives after the recording ended or a new one began is dropped; the busy
    // flag is cleared in both cases.
    if (level && generation == m_generation && state().recording) {
        RecordingState s = state();
        s.amplitude = amplitudeOfLevel(*level);
        setState(s);
    }
    m_ampBusy = false;
}

void VoiceRecorder::lock()
{
    if (!state().recording || state().locked)
        return;
    RecordingState s = state();
    s.locked = true;
    setState(s);
}

void VoiceRecorder::_end()
{
    // Raising the generation makes pending ticks and level reads of the ended recording do
    // nothing.
    ++m_generation;
    delete std::exchange(m_timer, nullptr);
    setState(RecordingState{});
}

QCoro::Task<std::optional<QString>> VoiceRecorder::_stopCapture()
{
    auto audio = m_audio;
    if (!audio)
        co_return std::nullopt;
    try {
        co_return co_await audio->stop();
    } catch (const std::exception &e) {
        qCWarning(lcRecorder) << "the recording did not stop cleanly:" << e.what();
    } catch (...) {
        qCWarning(lcRecorder) << "the recording did not stop cleanly";
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<VoiceRecording>> VoiceRecorder::stop()
{
    QPointer<VoiceRecorder> self(this);
    co_await _waitForStart();
    if (!self || !state().recording)
        co_return std::nullopt;
    // The length is measured before the state is reset and the capture stopped.
    const microseconds duration = m_startedAt ? std::max(microseconds(0), _now() - *m_startedAt) : microseconds(0);
    // Taken now: a new recording may start while this one stops.
    const std::optional<QString> own = std::exchange(m_path, std::nullopt);
    m_startedAt.reset();
    _end();
    const std::optional<QString> written = co_await _stopCapture();
    // The path the capture reports wins; if it differs from the planned one, the planned file is
    // deleted.
    const std::optional<QString> path = written ? written : own;
    if (!path)
        co_return std::nullopt;
    if (own && *own != *path)
        removeIfExists(*own);
    // Example: 650'000 µs is under minimumLength, so the file is deleted and nothing is returned.
    if (QFileInfo::exists(*path) && duration >= minimumLength)
        co_return VoiceRecording{duration, *path};
    removeIfExists(*path);
    co_return std::nullopt;
}

QCoro::Task<void> VoiceRecorder::cancel()
{
    QPointer<VoiceRecorder> self(this);
    co_await _waitForStart();
    if (!self || !state().recording)
        co_return;
    const std::optional<QString> own = std::exchange(m_path, std::nullopt);
    m_startedAt.reset();
    _end();
    const std::optional<QString> written = co_await _stopCapture();
    // Both the reported and the planned file are deleted; when they are the same, the second
    // removal finds nothing.
    if (written)
        removeIfExists(*written);
    if (own)
        removeIfExists(*own);
}

void VoiceRecorder::_onCaptureFailed(const QString &reason)
{
    if (!state().recording)
        return;
    qCWarning(lcRecorder) << "the recording broke off:" << reason;
    const std::optional<QString> own = std::exchange(m_path, std::nullopt);
    m_startedAt.reset();
    _end();
    // The state was reset synchronously above; stopping the capture and deleting the files run in
    // a detached coroutine whose parameters are copies held by its frame, so they outlive this
    // call.
    [](std::shared_ptr<AudioCapture> audio, std::optional<QString> own) -> QCoro::Task<void> {
        std::optional<QString> written;
        try {
            written = co_await audio->stop();
        } catch (...) {
        }
        if (written)
            removeIfExists(*written);
        if (own)
            removeIfExists(*own);
    }(m_audio, own);
}

void VoiceRecorder::release()
{
    // Ends everything without awaiting: the planned file is deleted, the failure signal
    // disconnected and the capture released. A second call finds no path and no capture.
    ++m_generation;
    delete std::exchange(m_timer, nullptr);
    if (auto own = std::exchange(m_path, std::nullopt))
        removeIfExists(*own);
    m_startedAt.reset();
    if (m_audio) {
        disconnect(m_audio.get(), nullptr, this, nullptr);
        m_audio->release();
        m_audio.reset();
    }
}

const state::Provider<VoiceRecorder::Clock> recorderClockProvider(
    QStringLiteral("recorderClockProvider"), [](state::Ref) { return VoiceRecorder::Clock(systemNow); });

const state::NotifierProvider<VoiceRecorder> recorderProvider(QStringLiteral("recorderProvider"), [](state::Ref ref) {
    auto recorder = std::make_shared<VoiceRecorder>(ref, ref.read(audioCaptureProvider), ref.read(recorderClockProvider));
    std::weak_ptr<VoiceRecorder> weak = recorder;
    ref.onDispose([weak]() {
        if (auto r = weak.lock())
            r->release();
    });
    return recorder;
});

QString formatDuration(milliseconds duration)
{
    // Seconds are truncated and negatives show as zero: 65'999 ms gives 1:05, -3000 ms gives 0:00.
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double amplitudeOfLevel(double dbfs)
{
    // NaN maps to 0 before clamping. Example: -30 dBFS gives 0.5, -15 dBFS gives 0.75.
    if (std::isnan(dbfs))
        return 0;
    return std::clamp((dbfs + 60.0) / 60.0, 0.0, 1.0);
}

QString ChatFormat::duration(qint64 ms)
{
    return formatDuration(milliseconds(ms));
}

} // namespace sovra
