// Playing a voice message. On this platform the application plays no sound itself: the
// recording is got as a local file and opened in the system's application for it.
//
// Downloaded recordings are kept for the rest of the run in the private folder of the
// identity they were downloaded for (the attachments' folder of that address, owner-only,
// named by a hash of it), which goes when that mailbox leaves or the company session ends;
// the map from message id to file is kept per identity as well.
#pragma once

#include "core/networking/ApiClient.h"
#include "core/state/Container.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

/// A download of recordings of its own, for bubbles that do not use the chat's default
/// download (the company's read-only view of staff conversations goes through its own
/// endpoint). A view hands one to `VoiceBubble.loader`; the bubble's token is then not used.
class VoiceLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a feature provides its own loader")
public:
    using QObject::QObject;
    /// Writes the whole recording of message `id` at the target's path; fails with an
    /// ApiError or anything else.
    virtual QCoro::Task<void> download(qint64 id, FileTarget target) = 0;
};

/// Writes the whole recording at the path it is given.
using VoiceDownload = std::function<QCoro::Task<void>(QString path)>;

class VoicePlayer : public QObject, public std::enable_shared_from_this<VoicePlayer> {
    Q_OBJECT
public:
    explicit VoicePlayer(state::Container &container);
    ~VoicePlayer() override;

    /// Opens the message's recording: its local path when it has one (the user's own
    /// recording not yet stored), else the file downloaded for it earlier by the same
    /// identity while that file exists, else a fresh download. Fails with an ApiError whose
    /// message is what to show: `voicePlayFailed` when the recording could not be got,
    /// `attNoApp` when no application opened it. A tap on a message whose recording is still
    /// downloading does nothing; a download that ends after a change of identity is kept
    /// but not opened.
    QCoro::Task<void> toggle(qint64 id, VoiceDownload download, std::optional<QString> localPath);

    /// The file recorded for the message under that address, "" when none.
    QString downloadedFile(const QString &address, qint64 id) const;

    /// Releases the audio handle; the holder calls it when it goes.
    void dispose();

signals:
    /// The audio handle's position reports, in milliseconds. Nothing plays inside the
    /// application on this platform, so none comes.
    void position(qint64 ms);
    /// The audio handle finished playing.
    void completed();

private:
    QCoro::Task<QString> _localFile(qint64 id, VoiceDownload download, std::optional<QString> localPath);
    void _showLoading();

    struct Running {
        QString address;
        qint64 id;
        bool operator==(const Running &o) const { return address == o.address && id == o.id; }
    };

    QPointer<state::Container> m_container;
    /// Per identity (its address as a mailbox key): message id to downloaded file.
    QHash<QString, QHash<qint64, QString>> m_files;
    /// Downloads on their way, oldest first.
    QList<Running> m_running;
    bool m_disposed = false;
};

/// The one player, made on first use and released with the application's state.
extern const state::Provider<std::shared_ptr<VoicePlayer>> audioPlayerProvider;

/// The message whose recording is being downloaded (the newest such download), none
/// when nothing downloads.
extern const state::StateProvider<std::optional<qint64>> loadingMessageProvider;

/// The message playing inside the application: nothing plays there on this platform, so
/// it stays none; cleared when the player reports a completed playback.
extern const state::StateProvider<std::optional<qint64>> playingMessageProvider;

/// The default download of a recording: the chat's file of the message, with `token` when
/// given (the company session's, in the company view), else with the active identity's
/// own client.
VoiceDownload chatFileDownload(state::Container &container, qint64 id, std::optional<QString> token);

/// The download through a loader; fails when the loader is gone by then.
VoiceDownload loaderDownload(QPointer<VoiceLoader> loader, qint64 id);

} // namespace sovra
