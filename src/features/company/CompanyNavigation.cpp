/*
 * Provides the company shell's tab list model and the navigation object that holds the selected
 * tab and pushes pages. open asks a QML components object to push a page, then records the page it
 * returns; the page's destroyed signal later removes it again, and pagesChanged follows each
 * change. A stack must be set first, since open finds the QML engine through it.
 */
#include "CompanyNavigation.h"

#include <QQmlEngine>

namespace sovra {

// Each entry is tab, title key, short key, icon and selected icon, in tab-bar order; the panel and
// profile entries use the same icon in both states.
CompanyTabList::CompanyTabList(QObject *parent)
    : QAbstractListModel(parent),
      m_entries({{CompanyNavigation::PanelTab, QStringLiteral("profileManagerPanel"), QStringLiteral("navPanel"),
                  QStringLiteral("apartment_outlined"), QStringLiteral("apartment_outlined")},
                 {CompanyNavigation::ChatTab, QStringLiteral("navChat"), QStringLiteral("navChat"),
                  QStringLiteral("forum_outlined"), QStringLiteral("forum")},
                 {CompanyNavigation::TasksTab, QStringLiteral("navTasks"), QStringLiteral("navTasks"),
                  QStringLiteral("check_circle_outline"), QStringLiteral("check_circle")},
                 {CompanyNavigation::AnalyticsTab, QStringLiteral("statsTitle"), QStringLiteral("statsTitle"),
                  QStringLiteral("insights_outlined"), QStringLiteral("insights")},
                 {CompanyNavigation::ProfileTab, QStringLiteral("navProfile"), QStringLiteral("navProfile"),
                  QStringLiteral("person_outline"), QStringLiteral("person_outline")}})
{
}

int CompanyTabList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QVariant CompanyTabList::data(const QModelIndex &index, int role) const
{
    // An invalid index or one with a parent yields an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case TabRole:
        return e.tab;
    case TitleKeyRole:
        return e.titleKey;
    case ShortKeyRole:
        return e.shortKey;
    case IconRole:
        return e.icon;
    case SelectedIconRole:
        return e.selectedIcon;
    default:
        return {};
    }
}

// These names are what QML delegates read; the icon roles are exposed as iconName and
// selectedIconName.
QHash<int, QByteArray> CompanyTabList::roleNames() const
{
    return {{TabRole, "tab"},
            {TitleKeyRole, "titleKey"},
            {ShortKeyRole, "shortKey"},
            {IconRole, "iconName"},
            {SelectedIconRole, "selectedIconName"}};
}

CompanyNavigation::CompanyNavigation(QObject *parent) : QObject(parent), m_tabs(new CompanyTabList(this)) {}

void CompanyNavigation::setTab(Tab tab)
{
    // Values outside PanelTab to ProfileTab, and the current tab, are ignored without a signal.
    if (tab == m_tab || tab < PanelTab || tab > ProfileTab)
        return;
    m_tab = tab;
    emit tabChanged();
}

QVariantList CompanyNavigation::pages() const { return m_pages.kinds(); }

bool CompanyNavigation::isOpen(Page kind) const { return m_pages.isOpen(kind); }

void CompanyNavigation::setStack(QQuickItem *stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    emit stackChanged();
}

QQuickItem *CompanyNavigation::open(Page kind, const QVariantMap &props)
{
    QQmlEngine *engine = m_stack ? qmlEngine(m_stack) : nullptr;
    if (!engine)
        return nullptr;
    // The pages' components are QML's; the pages themselves only know this type, so that no
    // page depends on the pages it opens (they open one another).
    QObject *pages = m_pages.components(engine, this);
    if (!pages)
        return nullptr;
    QVariantMap given = props;
    // The dashboard is always pushed with embedded set to false, overriding whatever the caller
    // gave.
    if (kind == Dashboard)
        given.insert(QStringLiteral("embedded"), false);
    QVariant pushed;
    // push is called by name with the stack, the page kind as an int, the properties and this
    // object; a failed call or a result that is not an item leaves page null, which opened
    // ignores.
    QMetaObject::invokeMethod(pages, "push", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_stack.data())), Q_ARG(QVariant, int(kind)),
                              Q_ARG(QVariant, given), Q_ARG(QVariant, QVariant::fromValue<QObject *>(this)));
    auto *page = qobject_cast<QQuickItem *>(pushed.value<QObject *>());
    opened(kind, page);
    return page;
}

void CompanyNavigation::opened(Page kind, QQuickItem *page)
{
    if (!page)
        return;
    // A page popped from the shell's stack ends with it (PageStack): its end is its leaving.
    connect(page, &QObject::destroyed, this, &CompanyNavigation::ended);
    m_pages.add(kind, page);
    emit pagesChanged();
}

void CompanyNavigation::ended(QObject *page)
{
    // A page that was never recorded changes nothing and emits no signal.
    if (m_pages.take(page).isEmpty())
        return;
    emit pagesChanged();
}

} // namespace sovra
