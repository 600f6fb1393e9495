// The photos of other people, shared by every view for the whole run: views say which
// addresses they show (`want`), the cache asks the mail service in batches which of
// them have a photo and in which version, and downloads only new or changed photos.
// Nothing is asked before the application's first frame with content is on screen
// (`startupSettledProvider`): the addresses wanted until then go out together after it.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

/// Lower-case address to the bytes of that person's photo.
using PhotoMap = QHash<QString, QByteArray>;

class PeoplePhotos : public state::Notifier<PhotoMap> {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int batchSize = 60;
    /// An address is asked for at most this often.
    static constexpr qint64 repeatAfterMs = 30 * 60 * 1000;
    /// After a failed request an address may be asked for again this much later.
    static constexpr qint64 retryAfterMs = 60 * 1000;

    /// The clock only measures intervals, so it reads UTC: local time asks the C library for
    /// the zone on every call, and a list asks once per row.
    explicit PeoplePhotos(state::Ref ref, Clock clock = &QDateTime::currentDateTimeUtc);

    /// The cache key of an address: trimmed, lower case.
    static QString keyOf(const QString &address);

    /// Queues the address for the next photo request, unless it was asked for less than
    /// 30 minutes ago or is not an address. Every address wanted while one step of the
    /// event loop runs goes out in the same request.
    Q_INVOKABLE void want(const QString &address);
    /// The photo held for the address, empty when none.
    Q_INVOKABLE QByteArray photoFor(const QString &address) const;

    /// True while addresses wait or a request is under way (tests).
    bool busy() const { return m_flushScheduled || m_flushing || !m_pending.isEmpty(); }

signals:
    /// The photo of this key was added, replaced or removed.
    void photoChanged(const QString &key);

protected:
    bool event(QEvent *event) override;

private:
    /// Posts the flush, unless the start-up holds it back.
    void _postFlush();
    QCoro::Task<void> _flush();
    QCoro::Task<void> _ask(QStringList batch, std::shared_ptr<SovraApi> api);
    /// The active identity's quiet client (a refusal never ends the session); none while
    /// the session holds no token.
    std::shared_ptr<SovraApi> _api() const;
    void _replace(PhotoMap photos, const QStringList &changed);

    Clock m_clock;
    QHash<QString, QDateTime> m_askedAt;
    QHash<QString, QString> m_versions;
    QStringList m_pending; ///< in the order added
    QSet<QString> m_pendingSet;
    bool m_flushScheduled = false;
    bool m_flushing = false;
    /// True until the first frame with content is on screen.
    bool m_held = false;
    state::Subscription m_gate;
};

extern const state::NotifierProvider<PeoplePhotos> peoplePhotosProvider;

/// What a person's avatar shows as photo, for QML: the user's own photo for the active
/// address (`myAvatarProvider`), else the cached photo of the address (asking for it),
/// else nothing. It changes only when the photo for this address changes.
class PersonPhoto : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QByteArray photo READ photo NOTIFY photoChanged)
    /// True when the address is the active mailbox's.
    Q_PROPERTY(bool own READ own NOTIFY ownChanged)
public:
    explicit PersonPhoto(QObject *parent = nullptr);
    ~PersonPhoto() override;

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QByteArray photo() const { return m_photo; }
    bool own() const { return m_own; }

signals:
    void emailChanged();
    void photoChanged();
    void ownChanged();

private:
    bool _isOwn() const;
    void _sourceChanged();
    void _readOwn();
    void _readPhoto();
    void _setPhoto(const QByteArray &photo);

    QString m_email;
    QString m_key;
    bool m_own = false;
    QByteArray m_photo;
    state::Subscription m_authSubscription;
    state::Subscription m_ownPhotoSubscription;
    QMetaObject::Connection m_cacheConnection;
};

} // namespace sovra
