// What the folder drawer shows (QML `FolderDrawerModel`): its rows for the loaded folders,
// the current folder and filter, the loading and failure states of the folder list, and
// emptying the spam and trash folders.
#pragma once

#include "FolderRules.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

namespace sovra {

/// Empties a folder on the service, then forgets its rows and bodies in the mail cache
/// (the mail is gone for good, so it must not come back from the cache) and reloads the
/// folder list and the folder's lists. Gives the text to show: "“Trash” emptied" or the
/// failure's message. The cache is left alone when the identity changed meanwhile.
QCoro::Task<QString> emptyMailFolder(state::Container &container, Folder folder);

class FolderDrawerModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(FolderDrawerModel)
    /// The current folder id (the shell's).
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY inputsChanged)
    /// The current filter: "all", "unread", "starred" or "attachments".
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY inputsChanged)
    /// "My folders" is open.
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY inputsChanged)
    /// "loading", "error" or "list".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    /// The failure of the folder list (an ApiError), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    /// DrawerRow rows keyed by their key.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
public:
    explicit FolderDrawerModel(QObject *parent = nullptr) : FolderDrawerModel(state::Container::app(), parent) {}
    explicit FolderDrawerModel(state::Container &container, QObject *parent = nullptr)
        : FolderDrawerModel(&container, parent) {}

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString filter() const { return m_filterName; }
    void setFilter(const QString &filter);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString view() const { return m_view; }
    QVariant error() const { return m_error; }
    KeyedListModelBase *rows() const { return m_rows; }
    const QList<DrawerRow> &items() const { return m_rows->items(); }

    /// Asks for the folder list again (the failure view's retry).
    Q_INVOKABLE void reload();
    /// Brings the scheduled row's count and failure dot up to date, unless they are fresh.
    Q_INVOKABLE void refreshScheduledIfStale();
    /// Resolves to the text of the snack bar (see emptyMailFolder); "" when the folder is
    /// not loaded.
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
    MailFilter m_filter = MailFilter::all;
    QString m_filterName = QStringLiteral("all");
    bool m_expanded = false;
    QString m_view = QStringLiteral("loading");
    QVariant m_error;
    /// The session key under which the folder list shown arrived.
    qint64 m_listKey = -1;
    KeyedListModel<DrawerRow> *m_rows;
};

} // namespace sovra
