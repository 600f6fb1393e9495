// Recording from the microphone into a file, behind an interface that tests replace.
//
// The real capture records AAC in an MP4 container (an .m4a file) from the default input
// through Qt Multimedia. Qt has no input-level or permission API, so the level is the peak
// of a second, raw reading of the same device, and "may use the microphone" means that a
// default input exists and opens. No gain, echo or noise processing is switched on.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

/// How a recording is encoded: the same for every voice message.
struct CaptureConfig {
    int bitRate = 64000;
    int sampleRate = 44100;
    int channels = 2;
    bool autoGain = false;
    bool echoCancellation = false;
    bool noiseSuppression = false;

    bool operator==(const CaptureConfig &) const = default;
};

class AudioCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Whether the microphone may be used now.
    virtual QCoro::Task<bool> hasPermission() = 0;
    /// Starts recording into `path`; throws (std::runtime_error) when it cannot. The
    /// recording runs once the task completes.
    virtual QCoro::Task<void> start(QString path, CaptureConfig config) = 0;
    /// Ends the recording; yields the path of the finished file, or none. The file is
    /// complete (its index written) when the task completes.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    /// The current input level in dBFS (0 is full scale, silence far below); throws when
    /// no reading can be had.
    virtual QCoro::Task<double> levelDbfs() = 0;
    /// Lets go of the devices; a later start opens them again.
    virtual void release() = 0;

signals:
    /// The recording under way broke off; `reason` is for the log.
    void failed(const QString &reason);
};

/// The capture through Qt Multimedia.
std::shared_ptr<AudioCapture> makeMediaAudioCapture();

/// The capture in use; tests override it with a fake.
extern const state::Provider<std::shared_ptr<AudioCapture>> audioCaptureProvider;

} // namespace sovra
