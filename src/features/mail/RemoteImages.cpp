/*
 * Decides whether message bodies may ask for remote images, and fetches those pictures so the
 * views can show them from local addresses. blockImagesProvider reads the settings document
 * through the API and is worked out again whenever sessionKeyProvider changes. remoteImagesOn
 * waits a bounded time for that value and drops a failed one. fetchRemotePictures removes
 * duplicate addresses, caps how many it takes, and runs fetchOne in batches over a manager from
 * newPictureAccess or sharedPictureAccess, which leaves redirects to fetchOne. MailPictures keeps
 * the fetched bytes under random ids behind a mutex, and MailPictureProvider, once installed into
 * an engine, decodes them when a view asks for them.
 */
#include "RemoteImages.h"

#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/networking/HttpTransport.h"
#include "core/state/SettledValue.h"
#include "core/storage/AsyncGuards.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlEngine>
#include <QUuid>

#include <chrono>

namespace sovra {

using namespace std::chrono_literals;

bool settingsBlockImages(const QJsonObject &settings)
{
    const QJsonValue iface = settings.value(QLatin1String("iface"));
    // Only the JSON value true blocks images; a missing "iface", a string "true" or the number 1
    // does not.
    return iface.isObject() && iface.toObject().value(QLatin1String("blockImages")) == QJsonValue(true);
}

const state::FutureProvider<bool> blockImagesProvider(
    QStringLiteral("blockImagesProvider"), [](state::Ref ref) -> QCoro::Task<bool> {
        // Watching the session key makes the value be worked out again for each identity, rather
        // than kept across a switch.
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.read(apiProvider);
        co_return settingsBlockImages(co_await api->settings());
    });

QCoro::Task<bool> remoteImagesOn(state::Container &container)
{
    // The container may go away while this waits, so the catch block reaches it only through this
    // guard.
    QPointer<state::Container> guard(&container);
    try {
        const std::optional<bool> blocked = co_await withTimeout(state::settledValue(container, blockImagesProvider), 2s);
        // No settled value counts as "not allowed", the same as blocked.
        co_return blocked.has_value() && !*blocked;
    } catch (...) {
        // This body goes without remote images; the next one asks again instead of taking
        // the failure for the whole session.
        if (guard && guard->exists(blockImagesProvider) && state::currentValue(*guard, blockImagesProvider).hasError())
            guard->invalidate(blockImagesProvider);
        co_return false;
    }
}

// --- fetching pictures -------------------------------------------------------------------

namespace {

QByteArray pictureFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    static const QList<QByteArray> known = {"png", "jpeg", "jpg", "gif", "webp", "bmp"};
    return known.contains(format) ? format : QByteArray();
}

QCoro::Task<std::optional<RemotePicture>> fetchOne(QNetworkAccessManager *nam, QUrl url)
{
    // At most kRemotePictureRedirects + 1 requests: the first, plus up to three redirects; one
    // more redirect ends the loop with nothing.
    for (int hop = 0; hop <= kRemotePictureRedirects; ++hop) {
        HttpExchange ex; // the time-outs of every request
        ex.url = url;
        ex.maxBodyBytes = kRemotePictureMaxBytes;
        ex.headers.append(qMakePair(QByteArray("User-Agent"), Env::userAgent().toUtf8()));
        ex.headers.append(qMakePair(QByteArray("Accept"), QByteArray("image/png,image/jpeg,image/gif,image/webp,image/bmp")));
        const HttpOutcome outcome = co_await performHttp(nam, std::move(ex));
        if (outcome.fault)
            co_return std::nullopt;
        const int status = outcome.status;
        if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
            // Location is resolved against the current URL, so relative redirects work and the
            // next hop's scheme can be checked.
            const QUrl next = url.resolved(QUrl::fromEncoded(outcome.header("Location").trimmed(), QUrl::StrictMode));
            const QString scheme = next.scheme().toLower();
            // Only to the web, and never from an encrypted address to a plain one.
            if (!next.isValid() || next.host().isEmpty() || (scheme != u"https" && scheme != u"http")
                || (url.scheme().toLower() == u"https" && scheme != u"https"))
                co_return std::nullopt;
            url = next;
            continue;
        }
        // Any status outside 2xx, or an empty body, leaves the picture out.
        if (status < 200 || status > 299 || outcome.body.isEmpty())
            co_return std::nullopt;
        // The format is sniffed from the bytes, not from Content-Type, so only data that reads as
        // a known format is kept.
        const QByteArray format = pictureFormat(outcome.body);
        if (format.isEmpty())
            co_return std::nullopt;
        co_return RemotePicture{outcome.body, format};
    }
    co_return std::nullopt;
}

} // namespace

QNetworkAccessManager *newPictureAccess(QObject *parent)
{
    auto *nam = new QNetworkAccessManager(parent);
    // No cookie jar means no cookies are sent or stored, and manual redirects let fetchOne check
    // every hop itself.
    nam->setCookieJar(nullptr);
    nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return nam;
}

QNetworkAccessManager *sharedPictureAccess()
{
    // A QPointer, so the manager is made again if the application object's child was destroyed.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = newPictureAccess(QCoreApplication::instance());
    return shared;
}

QCoro::Task<QHash<QString, RemotePicture>> fetchRemotePictures(QNetworkAccessManager *nam, QStringList urls)
{
    QHash<QString, RemotePicture> out;
    QStringList wanted;
    // Takes the first 20 distinct addresses; repeats do not use up a place.
    for (const QString &u : std::as_const(urls)) {
        if (wanted.size() >= kRemotePicturesPerMessage)
            break;
        if (!wanted.contains(u))
            wanted.append(u);
    }
    // A few at a time: the tasks start as they are made.
    constexpr int batch = 4;
    // For example, ten addresses run as batches of 4, 4 and 2; a batch starts only when the one
    // before has been awaited in full.
    for (qsizetype start = 0; start < wanted.size(); start += batch) {
        std::vector<std::pair<QString, QCoro::Task<std::optional<RemotePicture>>>> running;
        for (qsizetype i = start; i < qMin(wanted.size(), start + batch); ++i)
            running.emplace_back(wanted.at(i), fetchOne(nam, QUrl(wanted.at(i), QUrl::StrictMode)));
        for (auto &[url, task] : running) {
            std::optional<RemotePicture> picture;
            try {
                // A failing fetch is swallowed here, so the others still come back and the
                // function does not throw.
                picture = co_await std::move(task);
            } catch (...) {
            }
            if (picture)
                out.insert(url, std::move(*picture));
        }
    }
    co_return out;
}

// --- the pictures the views show ---------------------------------------------------------

namespace {

class MailPictureProvider : public QQuickImageProvider {
public:
    MailPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        const std::optional<RemotePicture> picture = MailPictures::instance().get(id);
        if (!picture)
            return {};
        QBuffer buffer;
        buffer.setData(picture->bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, picture->format);
        // Scales to fit the requested box, keeping the aspect ratio from the image header; an
        // invalid or empty request decodes at full size.
        if (requestedSize.isValid() && !requestedSize.isEmpty())
            reader.setScaledSize(reader.size().scaled(requestedSize, Qt::KeepAspectRatio));
        QImage image = reader.read(); // within the reader's allocation limit
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

MailPictures &MailPictures::instance()
{
    static MailPictures pictures;
    return pictures;
}

QString MailPictures::put(const RemotePicture &picture)
{
    // Each put gets a fresh random id, so storing the same picture twice gives two addresses, and
    // each must be released.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    QMutexLocker lock(&m_lock);
    m_pictures.insert(id, picture);
    return QStringLiteral("image://%1/%2").arg(QLatin1String(providerName), id);
}

void MailPictures::release(const QStringList &addresses)
{
    const QString prefix = QStringLiteral("image://%1/").arg(QLatin1String(providerName));
    QMutexLocker lock(&m_lock);
    for (const QString &a : addresses)
        m_pictures.remove(a.startsWith(prefix) ? a.mid(prefix.size()) : a);
}

std::optional<RemotePicture> MailPictures::get(const QString &id) const
{
    QMutexLocker lock(&m_lock);
    const auto it = m_pictures.constFind(id);
    if (it == m_pictures.constEnd())
        return std::nullopt;
    // The value is taken under the lock, so the provider decodes outside it.
    return *it;
}

void MailPictures::installInto(QQmlEngine *engine)
{
    // Added once per engine, and the engine owns the provider from then on.
    if (engine && !engine->imageProvider(QLatin1String(providerName)))
        engine->addImageProvider(QLatin1String(providerName), new MailPictureProvider);
}

} // namespace sovra
