/*
 * Keeps a run-wide cache of other people's photos and gives each view the photo for one address.
 * Views call `want`, which queues an address unless it was asked for recently, and posts one
 * high-priority flush event per step of the event loop. `_flush` drains the queue in batches; each
 * batch asks the service which addresses have a photo and in which version, drops photos no longer
 * listed, and downloads new or changed photos in parallel. Each change is published through
 * `_replace` as a new `PhotoMap` state plus `photoChanged` per key. Until start-up has settled,
 * `m_held` keeps flushes from being posted. `PersonPhoto` chooses between the user's own avatar
 * and this cache, and changes its source when the address or the active identity changes.
 */
#include "PeoplePhotos.h"

#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/startup/StartupSettled.h"
#include "core/auth/ProfileProviders.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QEvent>
#include <QPointer>

#include <vector>

namespace sovra {

namespace {
// The people's photos' log: debug lines, off unless the logging rules switch them on
// ("sovra.people.debug=true").
Q_LOGGING_CATEGORY(lcPeople, "sovra.people", QtInfoMsg)

/// Posted at high priority: the flush runs right after the current step of the event
/// loop, ahead of the events already waiting.
const QEvent::Type kFlushEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

PeoplePhotos::PeoplePhotos(state::Ref ref, Clock clock) : Notifier(std::move(ref)), m_clock(std::move(clock))
{
    state::Container *c = &this->ref().container();
    // When start-up has already settled, no listener is installed.
    m_held = !c->read(startupSettledProvider);
    if (!m_held)
        return;
    // The listener can run on any change of the provider; it acts only on the first read that
    // finds start-up settled. `m_held` is cleared before `_postFlush`, which posts nothing while
    // held; wants made during the hold left `m_flushScheduled` set without posting, and this posts
    // their single flush.
    m_gate = c->listen(startupSettledProvider, [this, c] {
        if (!m_held || !c->read(startupSettledProvider))
            return;
        m_held = false;
        if (m_flushScheduled)
            _postFlush();
    });
}

QString PeoplePhotos::keyOf(const QString &address) { return address.trimmed().toLower(); }

void PeoplePhotos::want(const QString &address)
{
    const QString key = keyOf(address);
    // Text without '@', the empty string included, is ignored and not recorded as asked.
    if (!key.contains(QLatin1Char('@')))
        return;
    const QDateTime now = m_clock();
    const auto asked = m_askedAt.constFind(key);
    // Example: an address asked at minute 0 and wanted again at minute 20 is dropped; wanted at
    // minute 30 it is queued again.
    if (asked != m_askedAt.cend() && asked->msecsTo(now) < repeatAfterMs)
        return;
    // The time is recorded when the address is queued, not when the request goes out.
    m_askedAt.insert(key, now);
    // The set keeps an address from entering the queue twice while it still waits.
    if (!m_pendingSet.contains(key)) {
        m_pendingSet.insert(key);
        m_pending.append(key);
    }
    // Only one flush event is in flight at a time; further wants in the same step only extend the
    // queue.
    if (!m_flushScheduled) {
        m_flushScheduled = true;
        _postFlush();
    }
}

void PeoplePhotos::_postFlush()
{
    // While held, `m_flushScheduled` stays set and the start-up listener posts the event later.
    if (!m_held)
        QCoreApplication::postEvent(this, new QEvent(kFlushEvent), Qt::HighEventPriority);
}

QByteArray PeoplePhotos::photoFor(const QString &address) const { return state().value(keyOf(address)); }

bool PeoplePhotos::event(QEvent *event)
{
    if (event->type() == kFlushEvent) {
        _flush();
        return true;
    }
    return Notifier::event(event);
}

std::shared_ptr<SovraApi> PeoplePhotos::_api() const
{
    const AuthState &auth = ref().read(authControllerProvider);
    if (!auth.activeToken())
        return nullptr;
    return quietApi(ref().container(), auth.activeAddress());
}

QCoro::Task<void> PeoplePhotos::_flush()
{
    // The flag is cleared first, so a want made during the loop posts a new event. That event's
    // flush returns at once because `m_flushing` is set; its addresses are taken by this loop's
    // `while` condition.
    m_flushScheduled = false;
    // One loop at a time: addresses wanted while it runs join its next batch.
    if (m_flushing)
        co_return;
    m_flushing = true;
    // The object may be destroyed while a batch is awaited; after that no member is read or
    // written.
    QPointer<PeoplePhotos> self(this);
    while (self && !m_pending.isEmpty()) {
        const std::shared_ptr<SovraApi> api = _api();
        if (!api) {
            // Without a session nothing is asked; the addresses are asked for again
            // when next wanted.
            for (const QString &key : std::as_const(m_pending))
                m_askedAt.remove(key);
            m_pending.clear();
            m_pendingSet.clear();
            break;
        }
        // Example: with 130 addresses queued the loop sends batches of 60, 60 and 10, one after
        // the other.
        const QStringList batch = m_pending.mid(0, batchSize);
        m_pending.remove(0, batch.size());
        for (const QString &key : batch)
            m_pendingSet.remove(key);
        co_await _ask(batch, api);
    }
    if (self)
        m_flushing = false;
}

QCoro::Task<void> PeoplePhotos::_ask(QStringList batch, std::shared_ptr<SovraApi> api)
{
    QPointer<PeoplePhotos> self(this);
    QHash<QString, QString> versions;
    bool failed = false;
    try {
        versions = co_await api->peopleAvatars(batch);
    } catch (const std::exception &e) {
        qCDebug(lcPeople).noquote() << "[sovra-people] photo list failed:" << e.what();
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        // Each address may be asked for again one minute from now.
        const QDateTime retry = m_clock().addMSecs(retryAfterMs - repeatAfterMs);
        for (const QString &key : batch)
            m_askedAt.insert(key, retry);
        co_return;
    }

    // People whose photo the service no longer lists lose it.
    PhotoMap photos = state();
    QStringList gone;
    for (const QString &key : batch) {
        if (photos.contains(key) && !versions.contains(key)) {
            photos.remove(key);
            m_versions.remove(key);
            gone.append(key);
        }
    }
    if (!gone.isEmpty())
        _replace(std::move(photos), gone);

    // New and changed photos, downloaded at the same time.
    std::vector<QCoro::Task<void>> downloads;
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        const QString key = it.key();
        const QString version = it.value();
        // A download is skipped only when the same version is recorded and its bytes are still in
        // the state.
        if (m_versions.value(key) == version && state().contains(key))
            continue;
        // The lambda coroutine takes its values as parameters, so they live in the coroutine frame
        // instead of in the lambda object, which ends with this statement.
        downloads.push_back([](QPointer<PeoplePhotos> self, std::shared_ptr<SovraApi> api, QString key,
                               QString version) -> QCoro::Task<void> {
            QByteArray bytes;
            try {
                bytes = co_await api->personAvatar(key, version);
            } catch (...) {
                // Nothing recorded: the photo is fetched again at the next ask.
                co_return;
            }
            if (!self)
                co_return;
            self->m_versions.insert(key, version);
            // The state is read again after each download, so parallel downloads each add their
            // key to the latest map rather than overwriting one another.
            PhotoMap next = self->state();
            next.insert(key, bytes);
            self->_replace(std::move(next), {key});
        }(self, api, key, version));
    }
    // Awaiting every task makes `_ask`, and with it the flush loop's next batch, wait until all
    // downloads of this batch have ended.
    for (auto &download : downloads)
        co_await std::move(download);
}

void PeoplePhotos::_replace(PhotoMap photos, const QStringList &changed)
{
    // The state is set before the signals, so a slot that calls `photoFor` reads the new bytes.
    setState(std::move(photos));
    for (const QString &key : changed)
        emit photoChanged(key);
}

const state::NotifierProvider<PeoplePhotos> peoplePhotosProvider(
    QStringLiteral("peoplePhotosProvider"), [](state::Ref ref) { return std::make_shared<PeoplePhotos>(ref); });


// --- PersonPhoto ------------------------------------------------------------------------

PersonPhoto::PersonPhoto(QObject *parent) : QObject(parent)
{
    // Without an application container nothing is subscribed, and the photo stays empty.
    if (state::Container *c = state::Container::app())
        m_authSubscription = c->listen(authControllerProvider, [this] { _readOwn(); });
}

PersonPhoto::~PersonPhoto()
{
    if (m_cacheConnection)
        disconnect(m_cacheConnection);
}

void PersonPhoto::setEmail(const QString &email)
{
    // Setting the same address again neither re-reads nor asks for the photo again.
    if (email == m_email)
        return;
    m_email = email;
    m_key = PeoplePhotos::keyOf(email);
    emit emailChanged();
    const bool own = _isOwn();
    if (own != m_own) {
        m_own = own;
        emit ownChanged();
    }
    // The source is rebuilt even when `own` did not change, because the key did.
    _sourceChanged();
}

bool PersonPhoto::_isOwn() const
{
    state::Container *c = state::Container::app();
    if (!c || m_key.isEmpty())
        return false;
    const AuthState &auth = c->read(authControllerProvider);
    // The key is trimmed and lower case, while the active email is only lowered before the
    // comparison.
    return auth.activeEmail && auth.activeEmail->toLower() == m_key;
}

void PersonPhoto::_readOwn()
{
    // Only the result of the comparison matters: other session changes leave the view be.
    const bool own = _isOwn();
    if (own == m_own)
        return;
    m_own = own;
    emit ownChanged();
    _sourceChanged();
}

void PersonPhoto::_sourceChanged()
{
    state::Container *c = state::Container::app();
    // Both earlier sources are dropped before one is chosen, so at most one of them feeds this
    // object.
    m_ownPhotoSubscription.reset();
    if (m_cacheConnection)
        disconnect(m_cacheConnection);
    m_cacheConnection = {};
    if (c && m_own) {
        m_ownPhotoSubscription = c->listen(myAvatarProvider, [this] { _readPhoto(); });
    } else if (c && m_key.contains(QLatin1Char('@'))) {
        const std::shared_ptr<PeoplePhotos> photos = c->notifier(peoplePhotosProvider);
        // The cache signals every key, so the slot reads only when the key is this object's.
        m_cacheConnection = connect(photos.get(), &PeoplePhotos::photoChanged, this, [this](const QString &key) {
            if (key == m_key)
                _readPhoto();
        });
        // When the address was asked for recently, `want` does nothing and the cached bytes are
        // read below.
        photos->want(m_key);
    }
    // The read happens right away, so a cached photo shows at once and a source of none clears the
    // photo.
    _readPhoto();
}

void PersonPhoto::_readPhoto()
{
    state::Container *c = state::Container::app();
    if (!c) {
        _setPhoto({});
        return;
    }
    if (m_own) {
        // Nothing while the own photo loads or when the profile failed.
        const auto &value = state::currentValue(*c, myAvatarProvider);
        // Both the optional and the value inside it must be present, or the photo is empty.
        _setPhoto(!value.isLoading && !value.hasError() && value.value && *value.value ? **value.value : QByteArray());
    } else if (m_key.contains(QLatin1Char('@'))) {
        _setPhoto(c->notifier(peoplePhotosProvider)->photoFor(m_key));
    } else {
        _setPhoto({});
    }
}

void PersonPhoto::_setPhoto(const QByteArray &photo)
{
    // Equal bytes emit nothing, so a repeated read or download of the same photo leaves views
    // alone.
    if (photo == m_photo)
        return;
    m_photo = photo;
    emit photoChanged();
}

} // namespace sovra
