// The chat list's and the directory's view models (QML `ChatPeers`, `StaffDirectory`):
// which view shows (loading, failure, empty, the list) and the rows as a keyed list.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace sovra {

class PeopleListViewModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    /// "loading" (nothing yet), "error" (a failure and nothing loaded), "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    /// The ApiError of the failure, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
public:
    QString view() const { return m_view; }
    QVariant error() const { return m_error; }
    virtual KeyedListModelBase *rows() const = 0;
    /// Asks the service again.
    Q_INVOKABLE virtual void reload() = 0;

signals:
    void changed();

protected:
    PeopleListViewModel(state::Container *container, QObject *parent);
    /// Takes the holder's state: `loading`, a failure, and how many rows it has.
    void take(bool loading, std::exception_ptr failure, bool hasValue, int count);

    QPointer<state::Container> m_container;

private:
    QString m_view = QStringLiteral("loading");
    QVariant m_error;
};

class ChatPeersViewModel : public PeopleListViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatPeers)
    /// ChatPeer rows keyed by the address in lower case.
public:
    explicit ChatPeersViewModel(QObject *parent = nullptr) : ChatPeersViewModel(state::Container::app(), parent) {}
    explicit ChatPeersViewModel(state::Container &container, QObject *parent = nullptr)
        : ChatPeersViewModel(&container, parent) {}
    KeyedListModelBase *rows() const override { return m_rows; }
    void reload() override;

private:
    ChatPeersViewModel(state::Container *container, QObject *parent);
    void sync();
    KeyedListModel<ChatPeer> *m_rows;
};

class StaffDirectoryViewModel : public PeopleListViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(StaffDirectory)
    /// StaffMember rows keyed by the address in lower case.
public:
    explicit StaffDirectoryViewModel(QObject *parent = nullptr) : StaffDirectoryViewModel(state::Container::app(), parent) {}
    explicit StaffDirectoryViewModel(state::Container &container, QObject *parent = nullptr)
        : StaffDirectoryViewModel(&container, parent) {}
    KeyedListModelBase *rows() const override { return m_rows; }
    void reload() override;

private:
    StaffDirectoryViewModel(state::Container *container, QObject *parent);
    void sync();
    KeyedListModel<StaffMember> *m_rows;
};

} // namespace sovra
