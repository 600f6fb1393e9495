// Where the manager is in the company shell (QML `CompanyNavigation`): the tab on show, the
// tabs' rows for the rail and the bottom bar, and the company pages open over the shell, bottom
// to top.
//
// A page is opened by its kind (`open`) onto the navigation's stack, with the page's component
// from `CompanyPages` (each declared once there); a company page that opens pages is given the
// navigation it was opened by. The navigation follows each page to its end, however it left
// (its Back, Escape on the stack, a change of account), so that `pages` always names the pages
// of `stack` that it opened.
#pragma once

#include <QAbstractListModel>
#include "core/widgets/pages/OpenPages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The tabs in the order they are shown: the rail's and the bottom bar's model.
class CompanyTabList : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { TabRole = Qt::UserRole + 1, TitleKeyRole, ShortKeyRole, IconRole, SelectedIconRole };

    struct Entry {
        int tab;
        /// The names of the title's and of the short label's text in the interface texts.
        QString titleKey;
        QString shortKey;
        QString icon;
        QString selectedIcon;
    };

    explicit CompanyTabList(QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Entry &entry(int tab) const { return m_entries.at(tab); }

private:
    QList<Entry> m_entries;
};

class CompanyNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    /// The shell's tabs, in the order they are shown.
    enum Tab { PanelTab, ChatTab, TasksTab, AnalyticsTab, ProfileTab };
    Q_ENUM(Tab)

    /// The company pages, with what each is given:
    enum Page {
        Dashboard,  ///< the manager dashboard as a page: { } (never embedded)
        Mailboxes,  ///< a domain's mailboxes: { domain: companyDomain }
        Company,    ///< the company page: { }
        Packages,   ///< the package catalogue: { domain: string, may be empty }
        Invoices,   ///< the invoices: { }
        Tasks,      ///< the task overview: { domain }
        Analytics,  ///< the mail analytics: { domain: string, may be empty }
        Chats,      ///< the staff's chats: { domain }
        Thread,     ///< one pair's conversation: { pair: chatPair, domain: string }
        Directory,  ///< the staff directory, titled "Company directory": { }
        TaskViews,  ///< the task views, titled "Tasks" (wide or narrow as the window goes): { }
        Activation, ///< a bought package's activation: { orderId, domain, session }
    };
    Q_ENUM(Page)

private:
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    /// The name of the shown tab's title in the interface texts.
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY tabChanged)
    Q_PROPERTY(QAbstractItemModel *tabs READ tabs CONSTANT)
    /// The kinds of the pages open over the shell, bottom to top.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    /// The stack the pages go onto.
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)

public:
    explicit CompanyNavigation(QObject *parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString titleKey() const { return m_tabs->entry(m_tab).titleKey; }
    QAbstractItemModel *tabs() const { return m_tabs; }
    QVariantList pages() const;
    int pageCount() const { return m_pages.count(); }
    QQuickItem *stack() const { return m_stack; }
    void setStack(QQuickItem *stack);

    /// Whether a page of `kind` is open over the shell.
    Q_INVOKABLE bool isOpen(sovra::CompanyNavigation::Page kind) const;
    /// Pushes a page of `kind` with `props` onto `stack`; returns it, or null without a stack.
    /// The dashboard opened so is never the embedded one.
    Q_INVOKABLE QQuickItem *open(sovra::CompanyNavigation::Page kind, const QVariantMap &props = {});

signals:
    void tabChanged();
    void pagesChanged();
    void stackChanged();

private:
    void opened(Page kind, QQuickItem *page);
    void ended(QObject *page);

    Tab m_tab = PanelTab;
    CompanyTabList *m_tabs;
    OpenPages m_pages{"Sovra.Company", "CompanyPages"};
    QPointer<QQuickItem> m_stack;
};

} // namespace sovra
