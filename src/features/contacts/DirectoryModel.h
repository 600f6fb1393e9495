// The staff directory's view model (QML `DirectoryModel`): which view the staff part shows
// (loading, failure, empty, the list), its rows as one keyed list (domain headings and
// members), and what the manager row shows.
//
// A refresh keeps the rows on screen until the new list arrives; a change of the session
// (its key, or what `DirectoryAccess` holds) empties them and shows the loading view until
// the list of the new session has settled.
#pragma once

#include "DirectoryProviders.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// One row of the directory's list: a domain heading or a member.
class DirectoryRow {
    Q_GADGET
    QML_VALUE_TYPE(directoryRow)
    /// A domain heading (shown only when the list holds two or more domains).
    Q_PROPERTY(bool heading MEMBER heading CONSTANT)
    Q_PROPERTY(QString domain MEMBER domain CONSTANT)
    /// The member's address; "" for a heading.
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    /// The member's label (the trimmed name, else the address), or the heading's domain.
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    /// The position, " · " and the address; the bare address without a position.
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    /// The user's own row: no chat or write buttons.
    Q_PROPERTY(bool isMe MEMBER isMe CONSTANT)
    /// The conversation partner the chat button opens.
    Q_PROPERTY(sovra::ChatPeer peer MEMBER peer CONSTANT)
public:
    bool heading = false;
    QString domain;
    QString email;
    QString title;
    QString subtitle;
    bool isMe = false;
    ChatPeer peer;

    /// "domain:" and the domain, or "member:" and the address in lower case.
    QString key() const;
    bool operator==(const DirectoryRow &other) const;
};

/// The rows of a staff list: its groups in order, each led by a heading when there are two
/// or more; `ownAddress` (lower case) marks the user's own row.
QList<DirectoryRow> directoryRows(const QList<StaffMember> &staff, const QString &ownAddress);

class DirectoryModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The failure's text (the service's message, else the unexpected-error text); "" unless
    /// the view is Error.
    Q_PROPERTY(QString error READ error NOTIFY loadChanged)
    /// DirectoryRow rows keyed by DirectoryRow::key.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// A company session exists: the manager row shows, with the company's label.
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY companyChanged)
    Q_PROPERTY(QString companyLabel READ companyLabel NOTIFY companyChanged)
public:
    /// Loading: nothing to show yet; Error: the list failed; Empty: nobody in it.
    enum View { Loading, Error, Empty, List };
    Q_ENUM(View)

    explicit DirectoryModel(QObject *parent = nullptr) : DirectoryModel(state::Container::app(), parent) {}
    explicit DirectoryModel(state::Container &container, QObject *parent = nullptr)
        : DirectoryModel(&container, parent) {}

    View view() const { return m_view; }
    QString error() const { return m_error; }
    KeyedListModelBase *rows() const { return m_rows; }
    const QList<DirectoryRow> &items() const { return m_rows->items(); }
    bool hasCompany() const { return m_hasCompany; }
    QString companyLabel() const { return m_companyLabel; }

    /// Asks the service again; the rows stay meanwhile.
    Q_INVOKABLE void reload();
    /// Asks again and resolves once the new list (or its failure) has arrived.
    Q_INVOKABLE QCoro::QmlTask refresh();
    QCoro::Task<ActionResult> refreshNow();

signals:
    void loadChanged();
    void companyChanged();

private:
    DirectoryModel(state::Container *container, QObject *parent);
    void onSession();
    void sync();

    QPointer<state::Container> m_container;
    KeyedListModel<DirectoryRow> *m_rows;
    View m_view = Loading;
    QString m_error;
    bool m_hasCompany = false;
    QString m_companyLabel;
    /// The session the shown rows belong to; a new one shows nothing until its list settles.
    qint64 m_key = -1;
    DirectoryAccess m_access;
    bool m_fresh = true;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::DirectoryRow)
