// The chat list's view model (QML `ChatPeers`): which view shows (loading, failure, empty,
// the list) and the rows as a keyed list.
//
// A refresh or an invalidation keeps the rows on screen until the new list arrives; a change
// of the session (its key, its state or the client) empties the list and shows the loading
// view until the list of the new session state has settled.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace sovra {

class L;

/// One row of the chat list: the partner and what the row shows of them, worked out once.
class ChatListRow {
    Q_GADGET
    QML_VALUE_TYPE(chatListRow)
    Q_PROPERTY(sovra::ChatPeer peer MEMBER peer CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    /// The second line: the last message (after "You: " when it was the user's), else
    /// "Manager", the position or the address.
    Q_PROPERTY(QString preview MEMBER preview CONSTANT)
    /// Messages from the partner that the user has not read: the unread styles and badge.
    Q_PROPERTY(bool unread READ unread CONSTANT)
    Q_PROPERTY(int unreadCount MEMBER unreadCount CONSTANT)
    /// The short date of the last message, "" without one.
    Q_PROPERTY(QString time MEMBER time CONSTANT)
public:
    ChatPeer peer;
    QString label;
    QString preview;
    int unreadCount = 0;
    QString time;

    QString email() const { return peer.email(); }
    bool unread() const { return unreadCount > 0; }
    bool operator==(const ChatListRow &other) const;

    static ChatListRow of(const ChatPeer &peer, const L &l, const QDateTime &now);
};

/// The second line of a partner's row (see ChatListRow::preview).
QString chatPeerPreview(const ChatPeer &peer, const L &l);

class PeopleListViewModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(View view READ view NOTIFY changed)
    /// The ApiError of the failure, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
public:
    /// Loading: nothing to show yet; Error: a failure and nothing loaded; Empty: nobody.
    enum View { Loading, Error, Empty, List };
    Q_ENUM(View)

    View view() const { return m_view; }
    QVariant error() const { return m_error; }
    virtual KeyedListModelBase *rows() const = 0;
    /// Asks the service again (the failure view's retry); the rows stay meanwhile.
    Q_INVOKABLE void reload();
    /// Asks the service again and resolves once the new list (or its failure) has arrived.
    Q_INVOKABLE QCoro::QmlTask refresh();
    /// The same for C++: the outcome once the new list or its failure has arrived.
    QCoro::Task<ActionResult> refreshNow();

signals:
    void changed();

protected:
    PeopleListViewModel(state::Container *container, QObject *parent);
    /// Follows the session state; the subclass follows its holder and calls sync().
    void followSession();
    /// Takes the holder's state into the rows and the view.
    void sync();
    struct Snapshot {
        bool loading = true;
        bool hasValue = false;
        std::exception_ptr failure;
    };
    /// The holder's state as it is now.
    virtual Snapshot snapshot() = 0;
    /// Shows the holder's rows (`show`), or none.
    virtual void showRows(bool show) = 0;
    virtual void invalidate() = 0;
    /// Waits until the holder has settled; its failure is thrown.
    virtual QCoro::Task<void> settled() = 0;

    QPointer<state::Container> m_container;

private:
    void onSession();

    View m_view = Loading;
    QVariant m_error;
    /// The session changed: nothing is shown until the list of the new state settles.
    bool m_fresh = false;
};

class ChatPeersViewModel : public PeopleListViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatPeers)
    /// ChatListRow rows keyed by the address in lower case.
public:
    explicit ChatPeersViewModel(QObject *parent = nullptr) : ChatPeersViewModel(state::Container::app(), parent) {}
    explicit ChatPeersViewModel(state::Container &container, QObject *parent = nullptr)
        : ChatPeersViewModel(&container, parent) {}
    KeyedListModelBase *rows() const override { return m_rows; }
    const QList<ChatListRow> &items() const { return m_rows->items(); }

protected:
    Snapshot snapshot() override;
    void showRows(bool show) override;
    void invalidate() override;
    QCoro::Task<void> settled() override;

private:
    ChatPeersViewModel(state::Container *container, QObject *parent);
    KeyedListModel<ChatListRow> *m_rows;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ChatListRow)
