/*
 * Keeps one `PersonPhoto` per email in a process-wide, reference-counted table, so every
 * `AssigneePhotos` showing the same person shares it. `set` replaces the whole list: it releases
 * the old photos, then takes a shared photo per assignee, decodes its bytes into an image and
 * connects `photoChanged` so that slot is decoded again and the callback runs. `release`
 * disconnects before handing photos back, and the last user of a photo deletes it.
 */
#include "AssigneePhotos.h"

#include "features/people/PeoplePhotos.h"

#include <QHash>

namespace sovra {

namespace {

struct SharedPhoto {
    PersonPhoto *photo = nullptr;
    int users = 0;
};
QHash<QString, SharedPhoto> &sharedPhotos()
{
    static QHash<QString, SharedPhoto> photos;
    return photos;
}

PersonPhoto *takePhoto(const QString &email)
{
    // `operator[]` inserts an empty entry the first time an email is seen.
    SharedPhoto &shared = sharedPhotos()[email];
    if (!shared.photo) {
        shared.photo = new PersonPhoto();
        shared.photo->setEmail(email);
    }
    ++shared.users;
    return shared.photo;
}

void givePhoto(const QString &email, PersonPhoto *photo)
{
    auto it = sharedPhotos().find(email);
    // A photo is deleted and its entry erased only when the pointer matches the table's and its
    // use count drops to zero.
    if (it != sharedPhotos().end() && it->photo == photo && --it->users == 0) {
        delete it->photo;
        sharedPhotos().erase(it);
    }
}

QImage decoded(const PersonPhoto *photo)
{
    // A photo with no bytes gives a null image without any decoding.
    return photo->photo().isEmpty() ? QImage() : QImage::fromData(photo->photo());
}

} // namespace

AssigneePhotos::AssigneePhotos(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

AssigneePhotos::~AssigneePhotos() { release(); }

void AssigneePhotos::set(const QList<TaskAssignee> &people)
{
    if (people == m_people)
        return;
    release();
    m_people = people;
    for (const TaskAssignee &p : people) {
        PersonPhoto *photo = takePhoto(p.email());
        const qsizetype i = m_photos.size();
        m_photos.append(photo);
        m_images.append(decoded(photo));
        // The captured index stays valid because `release` disconnects every connection before the
        // lists are cleared.
        m_connections.append(QObject::connect(photo, &PersonPhoto::photoChanged, [this, i, photo] {
            m_images[i] = decoded(photo);
            if (m_changed)
                m_changed();
        }));
    }
}

void AssigneePhotos::release()
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    for (int i = 0; i < m_photos.size(); ++i)
        givePhoto(m_people.value(i).email(), m_photos[i]);
    m_photos.clear();
    m_images.clear();
    m_people.clear();
}

} // namespace sovra
