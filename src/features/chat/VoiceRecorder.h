// The voice recorder: records a voice message into a temporary file and publishes the
// state of the recording under way, which the composer, the record button and the
// recording bar draw. One recorder serves the whole application (`recorderProvider`).
#pragma once

#include "AudioCapture.h"
#include "core/state/Container.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sovra {

/// What the views draw of the recorder. Idle: not recording, not locked, zero, 0.
struct RecordingState {
    Q_GADGET
    QML_VALUE_TYPE(recordingState)
    Q_PROPERTY(bool recording MEMBER recording)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(qint64 elapsedMs MEMBER elapsedMs)
    Q_PROPERTY(double amplitude MEMBER amplitude)

public:
    /// A recording runs.
    bool recording = false;
    /// The running recording goes on without the finger on the button.
    bool locked = false;
    /// Time since the recording started, by the wall clock.
    qint64 elapsedMs = 0;
    /// The last input level, 0 to 1.
    double amplitude = 0;

    bool operator==(const RecordingState &) const = default;
};

/// A finished recording.
struct VoiceRecording {
    std::chrono::microseconds duration{0};
    QString file;
};

class VoiceRecorder : public state::Notifier<RecordingState> {
    Q_OBJECT
public:
    /// The wall clock: time since the epoch.
    using Clock = std::function<std::chrono::microseconds()>;

    static constexpr std::chrono::milliseconds tickInterval{150};
    /// A recording shorter than this is dropped.
    static constexpr std::chrono::microseconds minimumLength{700'000};

    /// `directory` holds the recordings (the temporary directory when empty).
    VoiceRecorder(state::Ref ref, std::shared_ptr<AudioCapture> audio, Clock clock = {}, QString directory = {});
    ~VoiceRecorder() override;

    /// True when a recording runs afterwards; false when the microphone may not be used or
    /// the capture could not start (`lastStartFailed` tells the two apart). Concurrent
    /// calls share one start.
    ///
    /// A recording belongs to `owner` (a thread): a start for another owner while one runs
    /// or starts is refused (as a failed start). `directory` holds its file (the
    /// recorder's own directory when empty).
    QCoro::Task<bool> start(QString owner = {}, QString directory = {});
    /// Whether the latest start was `owner`'s: only its owner stops, sends or cancels it.
    bool ownedBy(const QString &owner) const { return m_owner == owner; }
    /// Ends the recording: the finished one, or none when there was none or it was shorter
    /// than `minimumLength` (its file is deleted then). Waits for a start in progress.
    QCoro::Task<std::optional<VoiceRecording>> stop();
    /// Drops the recording and deletes its file. Waits for a start in progress.
    QCoro::Task<void> cancel();
    /// Locks a running recording.
    void lock();

    /// Whether the last start that did not begin a recording failed in the capture (as
    /// opposed to a refused microphone). Nothing of it is shown but the log.
    bool lastStartFailed() const { return m_lastStartFailed; }

    /// One step of the 150 ms tick of recording `generation`, as the timer takes it.
    void tick(quint64 generation);
    /// The recording generation; every start and every end raises it.
    quint64 generation() const { return m_generation; }
    bool ticking() const { return m_timer != nullptr; }
    /// Stops the tick and lets go of the capture (the holder is released).
    void release();

private:
    struct PendingStart;
    QCoro::Task<void> _runStart(std::shared_ptr<PendingStart> pending);
    QCoro::Task<bool> _begin();
    QCoro::Task<void> _waitForStart();
    QCoro::Task<void> _readLevel(quint64 generation);
    QCoro::Task<std::optional<QString>> _stopCapture();
    void _end();
    void _onCaptureFailed(const QString &reason);
    std::chrono::microseconds _now() const;

    std::shared_ptr<AudioCapture> m_audio;
    Clock m_clock;
    QString m_directory;
    /// The owner and the folder of the latest start.
    QString m_owner;
    QString m_startDirectory;
    QTimer *m_timer = nullptr;
    std::optional<QString> m_path;
    std::optional<std::chrono::microseconds> m_startedAt;
    quint64 m_generation = 0;
    std::shared_ptr<PendingStart> m_starting;
    bool m_ampBusy = false;
    bool m_lastStartFailed = false;
};

/// The recorder's wall clock; tests drive it by hand.
extern const state::Provider<VoiceRecorder::Clock> recorderClockProvider;
/// The one recorder of the application, never released while it runs.
extern const state::NotifierProvider<VoiceRecorder> recorderProvider;

/// The length label of a recording: whole minutes (not limited to 59), ":", seconds in two
/// digits. 0:00, 1:05, 75:00.
QString formatDuration(std::chrono::milliseconds duration);

/// The amplitude drawn for an input level: -60 dBFS and below give 0, 0 dBFS and above 1.
double amplitudeOfLevel(double dbfs);

/// Formatting for the chat views.
class ChatFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// `formatDuration` of `ms` milliseconds.
    Q_INVOKABLE static QString duration(qint64 ms);
};

} // namespace sovra
