// What the account switcher shows (QML `AccountSwitcherModel`): one dot per stored mailbox,
// the active one first and larger, each with its unread badge and photo; the current
// mailbox's name and address; and the switcher's actions.
#pragma once

#include "AccountProviders.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"
#include "core/storage/StoredAccount.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

#include <optional>

namespace sovra {

class L;

/// One account dot.
class SwitcherDot {
    Q_GADGET
    QML_VALUE_TYPE(switcherDot)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool active MEMBER active CONSTANT)
    Q_PROPERTY(int size MEMBER size CONSTANT)
    Q_PROPERTY(double opacity MEMBER opacity CONSTANT)
    Q_PROPERTY(qint64 unread MEMBER unread CONSTANT)
    /// "" without unread mail, the count up to 99, "99+" above.
    Q_PROPERTY(QString badgeText MEMBER badgeText CONSTANT)
    Q_PROPERTY(QByteArray photo MEMBER photo CONSTANT)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT)
public:
    QString email;
    QString label;
    bool active = false;
    int size = 56;
    double opacity = 0.72;
    qint64 unread = 0;
    QString badgeText;
    QByteArray photo;
    QString accessibleName;
    bool operator==(const SwitcherDot &) const = default;
};

/// "" for no unread mail, the number up to 99, "99+" from 100 on.
QString switcherBadgeText(qint64 unread);

/// The dots in their order: the active mailbox first, then the others by address in plain
/// character order. `activePhoto` is the user's own photo (the active mailbox's); the
/// others take theirs from `photos`.
QList<SwitcherDot> switcherDots(const QList<StoredAccount> &accounts, const std::optional<QString> &activeEmail,
                                const AccountUnread &unread, const AccountPhotos &photos,
                                const std::optional<QByteArray> &activePhoto, const L &l);

class AccountSwitcherModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountSwitcherModel)
    /// SwitcherDot rows keyed by address.
    Q_PROPERTY(sovra::KeyedListModelBase *dots READ dots CONSTANT)
    /// The current mailbox's label ("Sovra" without any mailbox).
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// The current mailbox's address when it differs from the title, else "".
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    /// A mailbox can be removed only while another one stays.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    Q_PROPERTY(QString activeEmail READ activeEmail NOTIFY changed)
public:
    explicit AccountSwitcherModel(QObject *parent = nullptr) : AccountSwitcherModel(state::Container::app(), parent) {}
    explicit AccountSwitcherModel(state::Container &container, QObject *parent = nullptr)
        : AccountSwitcherModel(&container, parent) {}

    KeyedListModelBase *dots() const { return m_dots; }
    const QList<SwitcherDot> &items() const { return m_dots->items(); }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool canRemove() const { return m_canRemove; }
    QString activeEmail() const { return m_activeEmail; }

    /// Makes the mailbox the active one; nothing for the active one.
    Q_INVOKABLE QCoro::QmlTask switchTo(const QString &email);
    /// Removes the mailbox from this device: the active one signs out (another one becomes
    /// active), any other is forgotten with its cached mail. Nothing while it is the only one.
    Q_INVOKABLE QCoro::QmlTask remove(const QString &email);
    /// Shows the sign-in screen in its add-a-mailbox form.
    Q_INVOKABLE void add();

    QCoro::Task<ActionResult> switchTask(QString email);
    QCoro::Task<ActionResult> removeTask(QString email);

signals:
    void changed();

private:
    AccountSwitcherModel(state::Container *container, QObject *parent);
    void sync();

    QPointer<state::Container> m_container;
    KeyedListModel<SwitcherDot> *m_dots;
    QString m_title = QStringLiteral("Sovra");
    QString m_subtitle;
    bool m_canRemove = false;
    QString m_activeEmail;
    /// The active mailbox's inbox count from its folder list, which every read and move
    /// reloads: the badge follows the inbox rather than the count of the last switch.
    std::optional<std::pair<QString, qint64>> m_liveInbox;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::SwitcherDot)
