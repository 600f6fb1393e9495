// What the folder drawer shows (QML `FolderDrawerModel`): its rows for the loaded folders,
// the current folder and filter, the loading and failure states of the folder list, and
// emptying the spam and trash folders. What the folders are and are called comes from the
// mail module (FolderRef.h); this puts them into the drawer's rows in their fixed order.
#pragma once

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"
#include "features/mail/FolderRef.h"
#include "features/mail/MailFilter.h"
#include "features/scheduled/ScheduledList.h"

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

namespace sovra {

class L;

namespace DrawerRowKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(DrawerRowKind)

/// What a drawer row is: a folder, "My folders" (opens the user's own), an inbox filter,
/// a divider, adding a mailbox, or the scheduled sends.
enum class Kind { Folder, MyFolders, Filter, Divider, Add, Scheduled };
Q_ENUM_NS(Kind)

} // namespace DrawerRowKinds

using DrawerRowKind = DrawerRowKinds::Kind;

/// One row of the folder drawer.
class DrawerRow {
    Q_GADGET
    QML_VALUE_TYPE(drawerRow)
    Q_PROPERTY(sovra::DrawerRowKinds::Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString folderId MEMBER folderId CONSTANT)
    /// The filter of a filter row.
    Q_PROPERTY(sovra::MailFilters::Filter filter MEMBER filter CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool bold MEMBER bold CONSTANT)
    /// The badge's count, 0 for none.
    Q_PROPERTY(int badge MEMBER badge CONSTANT)
    Q_PROPERTY(bool badgeActive MEMBER badgeActive CONSTANT)
    /// Spam and trash with mail in them offer to be emptied.
    Q_PROPERTY(bool canEmpty MEMBER canEmpty CONSTANT)
    /// Whether a tap does anything.
    Q_PROPERTY(bool tappable MEMBER tappable CONSTANT)
    Q_PROPERTY(int indent MEMBER indent CONSTANT)
    /// A scheduled send failed (the scheduled row's dot).
    Q_PROPERTY(bool failed MEMBER failed CONSTANT)
    Q_PROPERTY(bool expanded MEMBER expanded CONSTANT)
public:
    DrawerRowKind kind = DrawerRowKind::Folder;
    QString key;
    QString folderId;
    MailFilter filter = MailFilter::All;
    QString label;
    QString icon;
    bool selected = false;
    bool bold = false;
    int badge = 0;
    bool badgeActive = false;
    bool canEmpty = false;
    bool tappable = true;
    int indent = 0;
    bool failed = false;
    bool expanded = false;
    bool operator==(const DrawerRow &) const = default;
};

/// The drawer's rows for the loaded folders, the current folder and filter, whether "My
/// folders" is open, and the scheduled list's badge.
QList<DrawerRow> drawerRows(const QList<Folder> &folders, const QString &folder, MailFilter filter, bool expanded,
                            const ScheduledBadge &scheduled, const L &l);

/// The drawer's rows for the loaded folders, the current folder and filter, whether "My
/// folders" is open, and the scheduled list's badge.
QList<DrawerRow> drawerRows(const QList<Folder> &folders, const QString &folder, MailFilter filter, bool expanded,
                            const ScheduledBadge &scheduled, const L &l);

class FolderDrawerModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(FolderDrawerModel)
    /// The current folder id (the shell's).
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY inputsChanged)
    Q_PROPERTY(sovra::MailFilters::Filter filter READ filter WRITE setFilter NOTIFY inputsChanged)
    /// "My folders" is open.
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY inputsChanged)
    Q_PROPERTY(View view READ view NOTIFY changed)
    /// The failure of the folder list (an ApiError), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// DrawerRow rows keyed by their key.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
public:
    /// The folder list is loading, failed (with no list of this identity to show), or shown.
    enum class View { Loading, Error, List };
    Q_ENUM(View)

    explicit FolderDrawerModel(QObject *parent = nullptr) : FolderDrawerModel(state::Container::app(), parent) {}
    explicit FolderDrawerModel(state::Container &container, QObject *parent = nullptr)
        : FolderDrawerModel(&container, parent) {}

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    MailFilter filter() const { return m_filter; }
    void setFilter(MailFilter filter);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    View view() const { return m_view; }
    QVariant error() const { return m_error; }
    KeyedListModelBase *rows() const { return m_rows; }
    const QList<DrawerRow> &items() const { return m_rows->items(); }

    /// Asks for the folder list again (the failure view's retry).
    Q_INVOKABLE void reload();
    /// Brings the scheduled row's count and failure dot up to date, unless they are fresh.
    Q_INVOKABLE void refreshScheduledIfStale();
    /// Empties a loaded folder (see emptyMailFolder). Resolves to an ActionResult whose
    /// value is the text to show: the success, or the failure's message; no text when the
    /// folder is not loaded or the drawer went away meanwhile.
    Q_INVOKABLE QCoro::QmlTask emptyFolder(const QString &folderId);
    /// The label of a loaded folder, "" for another id.
    Q_INVOKABLE QString labelOf(const QString &folderId) const;

signals:
    void inputsChanged();
    void changed();

private:
    FolderDrawerModel(state::Container *container, QObject *parent);
    void sync();
    std::optional<Folder> find(const QString &folderId) const;

    QPointer<state::Container> m_container;
    QString m_folder = QStringLiteral("inbox");
    MailFilter m_filter = MailFilter::All;
    bool m_expanded = false;
    View m_view = View::Loading;
    QVariant m_error;
    KeyedListModel<DrawerRow> *m_rows;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::DrawerRow)
