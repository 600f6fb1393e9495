// The pages a navigation model opened onto a stack, by kind, each followed to its end however
// it left (its Back, a page below it popped, a change of account: a page that leaves a
// PageStack is destroyed), and the QML object that declares the pages' components (one file
// of the module, made at the first page, so that no page depends on the pages it opens).
// The model connects each page's `destroyed` to a slot of its own that calls `take`.
#pragma once

#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

class QQmlEngine;

namespace sovra {

class OpenPages {
public:
    struct Open {
        int kind = 0;
        QPointer<QQuickItem> page;
        /// Called once the page has gone, when callable.
        QJSValue onLeft;
    };

    /// `module` and `type` name the QML type that declares the pages' components
    /// ("Sovra.Company", "CompanyPages").
    OpenPages(const char *module, const char *type) : m_module(module), m_type(type) {}

    /// The object of the pages' components, made in `engine` at the first call and owned by
    /// `owner`; null when it could not be made.
    QObject *components(QQmlEngine *engine, QObject *owner);

    /// Follows `page` as a page of `kind`.
    void add(int kind, QQuickItem *page, const QJSValue &onLeft = {});
    /// The kinds of the pages open, bottom to top.
    QVariantList kinds() const;
    bool isOpen(int kind) const;
    int count() const { return int(m_pages.size()); }
    /// Forgets `page` and any page already gone; returns those, in the order they opened.
    QList<Open> take(QObject *page);

private:
    const char *m_module;
    const char *m_type;
    QObject *m_components = nullptr;
    QList<Open> m_pages;
};

} // namespace sovra
