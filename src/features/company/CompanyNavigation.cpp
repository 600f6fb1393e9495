#include "CompanyNavigation.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>

namespace sovra {

namespace {

/// Makes the QML object of `type` in `module` (its page components) in `engine`'s root context.
QObject *makeComponents(QQmlEngine *engine, const char *module, const char *type, QObject *owner)
{
    QQmlComponent maker(engine);
    maker.setData(QByteArray("import ") + module + "\n" + type + " {}\n", QUrl());
    QObject *made = maker.create();
    if (!made) {
        qWarning() << "[sovra] the page components could not be made:" << maker.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    made->setParent(owner);
    return made;
}

} // namespace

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
    if (tab == m_tab || tab < PanelTab || tab > ProfileTab)
        return;
    m_tab = tab;
    emit tabChanged();
}

QVariantList CompanyNavigation::pages() const
{
    QVariantList kinds;
    kinds.reserve(m_pages.size());
    for (const Open &open : m_pages)
        kinds.append(int(open.kind));
    return kinds;
}

bool CompanyNavigation::isOpen(Page kind) const
{
    return std::any_of(m_pages.cbegin(), m_pages.cend(), [kind](const Open &open) { return open.kind == kind; });
}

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
    if (!m_components)
        m_components = makeComponents(engine, "Sovra.Company", "CompanyPages", this);
    QObject *pages = m_components;
    if (!pages)
        return nullptr;
    QVariantMap given = props;
    if (kind == Dashboard)
        given.insert(QStringLiteral("embedded"), false);
    QVariant pushed;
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
    m_pages.append({kind, page});
    emit pagesChanged();
}

void CompanyNavigation::ended(QObject *page)
{
    const auto gone = std::remove_if(m_pages.begin(), m_pages.end(),
                                     [page](const Open &open) { return open.page.isNull() || open.page == page; });
    if (gone == m_pages.end())
        return;
    m_pages.erase(gone, m_pages.end());
    emit pagesChanged();
}

} // namespace sovra
