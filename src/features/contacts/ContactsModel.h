// The address book's view model (QML `ContactsModel`): which view the screen shows, the
// contacts that the filter lets through as a keyed list, and the writes of the edit sheet.
//
// The rows follow `contactsProvider`. Typing in the filter turns the shown rows into the
// matching ones as row removals and inserts, never a reset; a reload (a pull, a write) keeps
// the rows on screen until the new list arrives; a change of the session empties the list
// and shows the loading view until the list of the new identity has settled.
//
// A write (create, update, delete) runs under the identity it started with: its answer only
// reloads the list or shows a snack bar while that identity is still current and the view
// model still lives. Any failure is a snack bar with its message (a failure that is no
// service error: the unexpected-error text); the list then stays as it was.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

/// The contacts whose name or address holds the query (trimmed, without regard to letter
/// case), in the list's order; every contact for a blank query.
QList<Contact> filterContacts(const QList<Contact> &contacts, const QString &query);

/// One row of the address book: the contact and what its row shows of it.
class ContactListRow {
    Q_GADGET
    QML_VALUE_TYPE(contactListRow)
    Q_PROPERTY(sovra::Contact contact MEMBER contact CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    /// The name, or the address when the name is empty: the title and the avatar's name.
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    /// The address, with " · " and the role after it when there is a role.
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    /// Kept by the company: marked as such, and not opened for editing.
    Q_PROPERTY(bool shared READ shared CONSTANT)
public:
    Contact contact;
    QString title;
    QString subtitle;
    /// The name and the address in lower case, as the filter compares them.
    QString nameKey;
    QString emailKey;

    QString email() const { return contact.email(); }
    bool shared() const { return contact.isShared(); }
    /// The filter (already trimmed and lower-cased) lets this row through.
    bool matches(const QString &folded) const;
    bool operator==(const ContactListRow &other) const;

    static ContactListRow of(const Contact &contact);
};

} // namespace sovra

// A filter's keystroke removes rows from all over the list: the rows after each removed run
// then move by their bytes rather than field by field.
Q_DECLARE_TYPEINFO(sovra::ContactListRow, Q_RELOCATABLE_TYPE);

namespace sovra {

class ContactsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// What is typed in the filter field.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(View view READ view NOTIFY changed)
    /// The ApiError of a failed load, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// A write is on its way.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// ContactListRow rows keyed by the contact's id.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
public:
    /// Loading: nothing to show yet; Error: a failure and nothing loaded; Empty: no
    /// contacts at all; NoResults: the filter left nothing; List: the rows.
    enum View { Loading, Error, Empty, NoResults, List };
    Q_ENUM(View)

    explicit ContactsModel(QObject *parent = nullptr) : ContactsModel(state::Container::app(), parent) {}
    explicit ContactsModel(state::Container &container, QObject *parent = nullptr) : ContactsModel(&container, parent) {}

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    View view() const { return m_view; }
    QVariant error() const { return m_error; }
    bool busy() const { return m_busy > 0; }
    KeyedListModelBase *rows() const { return m_rows; }
    const QList<ContactListRow> &items() const { return m_rows->items(); }

    /// The address test of the e-mail field.
    Q_INVOKABLE bool isValidEmail(const QString &text) const;
    /// Saves the sheet's fields: a new contact without `contact` (undefined or null), else
    /// the given one (a Contact). An address that fails the test is refused unsent.
    Q_INVOKABLE QCoro::QmlTask save(const QVariant &contact, const QString &name, const QString &email,
                                    const QString &phone);
    /// Deletes the contact (a Contact), without a further question.
    Q_INVOKABLE QCoro::QmlTask remove(const QVariant &contact);
    /// Loads the list again (a pull, the failure view's retry); the rows stay meanwhile.
    Q_INVOKABLE void refresh();

    /// The same writes for C++.
    QCoro::Task<ActionResult> saveNow(std::optional<Contact> contact, QString name, QString email, QString phone);
    QCoro::Task<ActionResult> removeNow(Contact contact);

signals:
    void changed();
    void queryChanged();
    void busyChanged();

private:
    ContactsModel(state::Container *container, QObject *parent);
    void onSession();
    void sync();
    /// Shows the rows of the loaded list that the filter lets through.
    void applyFilter();
    QCoro::Task<ActionResult> write(QCoro::Task<void> request, QString key);
    void setBusy(int delta);

    QPointer<state::Container> m_container;
    KeyedListModel<ContactListRow> *m_rows;
    /// Every loaded contact as a row, in the service's order; empty while none is shown.
    QList<ContactListRow> m_all;
    QString m_query;
    View m_view = Loading;
    QVariant m_error;
    int m_busy = 0;
    /// The session changed: nothing is shown until the list of the new identity settles.
    bool m_fresh = false;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ContactListRow)
