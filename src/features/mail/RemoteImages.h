// Remote images of message bodies: whether a body may be fetched with them (the user's
// settings document on the mail service decides, read once per identity), and fetching the
// pictures themselves. The body view never goes to the network: the pictures a message may
// show are fetched here through the client's own transport (its trusted roots and user
// agent, no cookies, bounded size and time) and shown from a local address.
#pragma once

#include "core/state/Container.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>
#include <QStringList>

#include <QCoroTask>

class QNetworkAccessManager;
class QQmlEngine;

namespace sovra {

/// True when the settings document blocks remote images ("iface"."blockImages" is the
/// JSON value true). Fails when the settings cannot be read.
extern const state::FutureProvider<bool> blockImagesProvider;

/// Whether the settings document blocks remote images.
bool settingsBlockImages(const QJsonObject &settings);

/// Whether the next body request may ask for remote images. Remote images load only on a
/// clear "not blocked": when the settings are slow (over 2 s) or unreadable, that body comes
/// without them (the reader still offers to show them). A failed read is not kept: the next
/// body asks the service again.
QCoro::Task<bool> remoteImagesOn(state::Container &container);

/// Remote pictures fetched for one message, at most.
inline constexpr int kRemotePicturesPerMessage = 20;
/// The largest remote picture fetched, in bytes.
inline constexpr qint64 kRemotePictureMaxBytes = 5 * 1024 * 1024;
/// Redirects followed for one picture (only to http or https, never from https to http).
inline constexpr int kRemotePictureRedirects = 3;

struct RemotePicture {
    QByteArray bytes;
    QByteArray format; ///< "png", "jpeg", "gif", "webp" or "bmp"
};

/// A manager for picture requests: no cookie jar, no redirects of its own.
QNetworkAccessManager *newPictureAccess(QObject *parent);
/// The one manager of the readers' picture requests (made at first use, on the interface
/// thread, and kept while the application runs), so readers share its connections.
QNetworkAccessManager *sharedPictureAccess();

/// Fetches the first kRemotePicturesPerMessage of `urls` (each an address remotePictureKey
/// gives), a few at a time, with the time-outs of every request. What fails, is larger than
/// kRemotePictureMaxBytes or is no picture of a known format is left out. Never throws.
QCoro::Task<QHash<QString, RemotePicture>> fetchRemotePictures(QNetworkAccessManager *nam, QStringList urls);

/// The fetched pictures the body views show, each under "image://sovramail/<id>". Shared by
/// every reader; a reader releases its own pictures when it goes.
class MailPictures {
public:
    static MailPictures &instance();
    static constexpr const char *providerName = "sovramail";

    /// Keeps the picture and gives its local address.
    QString put(const RemotePicture &picture);
    void release(const QStringList &addresses);
    std::optional<RemotePicture> get(const QString &id) const;
    /// Makes the pictures reachable from the engine's views (once per engine).
    static void installInto(QQmlEngine *engine);

private:
    mutable QMutex m_lock;
    QHash<QString, RemotePicture> m_pictures;
};

} // namespace sovra
