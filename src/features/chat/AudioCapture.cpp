/*
 * Implements the capture with Qt Multimedia: a capture session feeds a media recorder that writes
 * AAC in MP4 to the given path, and a separate raw source on the same default input yields Int16
 * samples whose peak levelDbfs turns into dBFS. start and stop are coroutines that wait on the
 * private moved signal. Recorder state changes, recorder errors and teardown emit it, and
 * waitUntil re-checks a condition on each emission until a deadline. After every await, a QPointer
 * to the capture detects whether it was destroyed during the wait.
 */
#include "AudioCapture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioSource>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

#include <QCoroSignal>

#include <chrono>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcCapture, "sovra.chat.capture", QtInfoMsg)

namespace sovra {

using namespace std::chrono;

namespace {

// Deadlines that start and stop pass to waitUntil: the recorder has 5 s to reach recording and 10
// s to reach stopped.
constexpr milliseconds startLimit{5000};
constexpr milliseconds stopLimit{10000};
/// What a level of pure silence reads as.
constexpr double silenceDbfs = -160.0;

// Forces Int16 samples so that the level reader's bytesPerSample is 2 and normalizedSampleValue
// decodes each step. Falls back to 44100 Hz and mono when the preferred format reports no rate or
// channel count.
QAudioFormat levelFormat(const QAudioDevice &device)
{
    QAudioFormat format = device.preferredFormat();
    format.setSampleFormat(QAudioFormat::Int16);
    if (format.sampleRate() <= 0)
        format.setSampleRate(44100);
    if (format.channelCount() <= 0)
        format.setChannelCount(1);
    return format;
}

/// The capture through Qt Multimedia: a capture session with the default input feeding a
/// media recorder that writes AAC in MP4; beside it a raw source on the same device whose
/// samples give the level.
class MediaAudioCapture final : public AudioCapture {
    Q_OBJECT
public:
    // Stops the level source and any running recorder and schedules their deletion; no finished
    // path is reported from here.
    ~MediaAudioCapture() override { release(); }

    QCoro::Task<bool> hasPermission() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            co_return false;
        // Opening the device is the only question Qt lets us ask of it.
        QAudioSource probe(device, levelFormat(device));
        QIODevice *io = probe.start();
        const bool opened = io && probe.error() == QAudio::NoError;
        probe.stop();
        co_return opened;
    }

    // A recording already under way is stopped first; stop awaits, so the capture may be gone when
    // it resumes, hence the guard.
    QCoro::Task<void> start(QString path, CaptureConfig config) override
    {
        QPointer<MediaAudioCapture> self(this);
        if (m_recorder)
            co_await stop();
        if (!self)
            throw std::runtime_error("the capture went away");
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            throw std::runtime_error("there is no audio input");

        m_session = new QMediaCaptureSession(this);
        m_input = new QAudioInput(device, this);
        m_recorder = new QMediaRecorder(this);
        m_session->setAudioInput(m_input);
        m_session->setRecorder(m_recorder);

        QMediaFormat format(QMediaFormat::Mpeg4Audio);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder->setMediaFormat(format);
        m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        m_recorder->setAudioBitRate(config.bitRate);
        m_recorder->setAudioSampleRate(config.sampleRate);
        m_recorder->setAudioChannelCount(config.channels);
        m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
        // Gain control, echo cancellation and noise suppression stay off: Qt switches none
        // of them on, and none is asked for here.

        m_error.clear();
        m_phase = Phase::Starting;
        // During Starting an error is only stored, and start's wait sees it and throws; once
        // Recording, it is reported through failed. Either way moved wakes any waiter.
        connect(m_recorder, &QMediaRecorder::recorderStateChanged, this, &MediaAudioCapture::moved);
        connect(m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString &text) {
            m_error = text.isEmpty() ? QStringLiteral("recorder error") : text;
            if (m_phase == Phase::Recording)
                emit failed(m_error);
            emit moved();
        });
        m_recorder->record();

        // Ends as soon as the recorder is torn down, reports an error or reaches RecordingState;
        // false after startLimit or when the capture is destroyed.
        const bool started = co_await waitUntil(
            [this]() { return !m_recorder || !m_error.isEmpty() || m_recorder->recorderState() == QMediaRecorder::RecordingState; },
            startLimit);
        if (!self)
            throw std::runtime_error("the capture went away");
        if (!m_recorder || !m_error.isEmpty() || !started) {
            const QString reason = !m_error.isEmpty() ? m_error : QStringLiteral("the recorder did not start in time");
            // Drops the half-built session so that the next start begins with no recorder.
            teardown();
            throw std::runtime_error(reason.toStdString());
        }
        m_phase = Phase::Recording;
        // The level is opened only after recording is confirmed; if it cannot open, recording
        // continues and levelDbfs throws.
        startLevel(device);
    }

    QCoro::Task<std::optional<QString>> stop() override
    {
        QPointer<MediaAudioCapture> self(this);
        stopLevel();
        if (!m_recorder)
            co_return std::nullopt;
        // Held in a QPointer because, during the wait, a later start may replace m_recorder or the
        // recorder may be deleted; only the recorder this call stopped is torn down.
        QPointer<QMediaRecorder> recorder = m_recorder;
        m_phase = Phase::Stopping;
        if (recorder->recorderState() != QMediaRecorder::StoppedState) {
            recorder->stop();
            // The file's index is written when the recorder reaches its stopped state.
            const bool stopped = co_await waitUntil(
                [recorder]() { return !recorder || recorder->recorderState() == QMediaRecorder::StoppedState; }, stopLimit);
            if (!stopped)
                qCWarning(lcCapture) << "the recorder did not stop in time";
        }
        if (!self || !recorder)
            co_return std::nullopt;
        // Read before teardown schedules the recorder's deletion; an empty location yields no
        // path.
        const QString path = recorder->actualLocation().toLocalFile();
        if (recorder == m_recorder)
            teardown();
        if (path.isEmpty())
            co_return std::nullopt;
        co_return path;
    }

    QCoro::Task<double> levelDbfs() override
    {
        if (!m_levelIo)
            throw std::runtime_error("no level source");
        if (m_levelFresh) {
            // Each fresh reading covers the samples since the previous call. A peak of 0.5 gives
            // 20·log10(0.5) ≈ -6.02 dBFS. A peak of 1e-9 gives -180, clamped to -160. With no new
            // samples, the previous value is returned again.
            m_lastLevel = m_peak > 0 ? std::max(silenceDbfs, 20.0 * std::log10(m_peak)) : silenceDbfs;
            m_peak = 0;
            m_levelFresh = false;
        }
        co_return m_lastLevel;
    }

    void release() override
    {
        stopLevel();
        if (m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState)
            m_recorder->stop();
        teardown();
    }

signals:
    void moved();

private:
    enum class Phase { Idle, Starting, Recording, Stopping };

    // True when done holds, false on timeout or when the capture is destroyed. Each pass waits for
    // moved at most the time left: with a 5000 ms limit and a moved at 1200 ms, the next wait is
    // about 3800 ms.
    QCoro::Task<bool> waitUntil(std::function<bool()> done, milliseconds limit)
    {
        QPointer<MediaAudioCapture> self(this);
        const auto deadline = steady_clock::now() + limit;
        while (self && !done()) {
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
            if (left <= milliseconds(0))
                co_return false;
            co_await qCoro(this, &MediaAudioCapture::moved, left);
        }
        co_return static_cast<bool>(self);
    }

    void startLevel(const QAudioDevice &device)
    {
        m_levelFormat = levelFormat(device);
        m_level = new QAudioSource(device, m_levelFormat, this);
        m_levelIo = m_level->start();
        if (!m_levelIo || m_level->error() != QAudio::NoError) {
            qCWarning(lcCapture) << "no level reading for this input";
            stopLevel();
            return;
        }
        m_peak = 0;
        m_levelFresh = false;
        m_lastLevel = silenceDbfs;
        // Reads everything buffered and walks whole samples in steps of bytesPerSample; a trailing
        // partial sample is dropped. The peak keeps the largest absolute normalized value until
        // levelDbfs resets it.
        connect(m_levelIo, &QIODevice::readyRead, this, [this]() {
            if (!m_levelIo)
                return;
            const QByteArray data = m_levelIo->readAll();
            const int step = m_levelFormat.bytesPerSample();
            if (step <= 0)
                return;
            for (qsizetype i = 0; i + step <= data.size(); i += step)
                m_peak = std::max(m_peak, double(std::abs(m_levelFormat.normalizedSampleValue(data.constData() + i))));
            m_levelFresh = true;
        });
    }

    void stopLevel()
    {
        // Deleted later because the readyRead handler may be on the stack; the cleared pointers
        // make levelDbfs throw and the handler return early.
        if (m_level) {
            m_level->stop();
            m_level->deleteLater();
        }
        m_level = nullptr;
        m_levelIo = nullptr;
    }

    void teardown()
    {
        m_phase = Phase::Idle;
        if (m_recorder) {
            // Disconnected so that a late state change or error from the dying recorder cannot
            // reach this capture's slots.
            m_recorder->disconnect(this);
            m_recorder->deleteLater();
        }
        if (m_input)
            m_input->deleteLater();
        if (m_session)
            m_session->deleteLater();
        m_recorder = nullptr;
        m_input = nullptr;
        m_session = nullptr;
        // Wakes a pending waitUntil; start's condition then sees no recorder and ends its wait.
        emit moved();
    }

    QMediaCaptureSession *m_session = nullptr;
    QAudioInput *m_input = nullptr;
    QMediaRecorder *m_recorder = nullptr;
    QAudioSource *m_level = nullptr;
    QIODevice *m_levelIo = nullptr;
    QAudioFormat m_levelFormat;
    double m_peak = 0;
    bool m_levelFresh = false;
    double m_lastLevel = silenceDbfs;
    QString m_error;
    Phase m_phase = Phase::Idle;
};

} // namespace

// Each call builds a new Qt capture, owned through the shared pointer.
std::shared_ptr<AudioCapture> makeMediaAudioCapture()
{
    return std::make_shared<MediaAudioCapture>();
}

// The provider's factory ignores its Ref and returns a new Qt capture.
const state::Provider<std::shared_ptr<AudioCapture>> audioCaptureProvider(
    QStringLiteral("audioCaptureProvider"), [](state::Ref) { return makeMediaAudioCapture(); });

} // namespace sovra

#include "AudioCapture.moc"
