// The photos of the people a painted task row or card shows, decoded once per change.
// Rows and cards that show one person share one PersonPhoto: a board shows a few people
// many times.
#pragma once

#include "core/api/models/TaskRecords.h"

#include <QImage>
#include <QList>
#include <QMetaObject>

#include <functional>

namespace sovra {

class PersonPhoto;

class AssigneePhotos {
public:
    /// `changed` runs when one of the photos arrives or changes.
    explicit AssigneePhotos(std::function<void()> changed);
    ~AssigneePhotos();
    AssigneePhotos(const AssigneePhotos &) = delete;
    AssigneePhotos &operator=(const AssigneePhotos &) = delete;

    /// Shows these people; nothing happens when they are the ones shown.
    void set(const QList<TaskAssignee> &people);
    const QList<TaskAssignee> &people() const { return m_people; }
    int size() const { return int(m_people.size()); }
    bool isEmpty() const { return m_people.isEmpty(); }
    /// The decoded photo of the i-th person, or a null image without one.
    QImage image(int i) const { return m_images.value(i); }

private:
    void release();

    std::function<void()> m_changed;
    QList<TaskAssignee> m_people;
    QList<PersonPhoto *> m_photos;
    QList<QImage> m_images;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace sovra
