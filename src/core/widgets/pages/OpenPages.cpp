/*
 * Keeps the pages a model opened, each with its kind and an optional callback, in the order they
 * opened; `add` appends, `kinds` and `isOpen` read the list, and `take` removes a page along with
 * any entry whose page is already destroyed. It also makes, on first success, one QML object from
 * a generated snippet that imports `m_module` and creates `m_type`, then hands that same object
 * back on every later call.
 */
#include "OpenPages.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>

namespace sovra {

QObject *OpenPages::components(QQmlEngine *engine, QObject *owner)
{
    // A failed make leaves m_components null, so the next call with an engine tries again.
    if (m_components || !engine)
        return m_components;
    QQmlComponent maker(engine);
    // The source is two lines, "import <module>" then "<type> {}", given no URL.
    maker.setData(QByteArray("import ") + m_module + "\n" + m_type + " {}\n", QUrl());
    QObject *made = maker.create();
    if (!made) {
        qWarning() << "[sovra] the page components could not be made:" << maker.errorString();
        return nullptr;
    }
    // C++ ownership keeps the engine's garbage collector off the object; its lifetime follows
    // `owner`.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    made->setParent(owner);
    m_components = made;
    return made;
}

void OpenPages::add(int kind, QQuickItem *page, const QJSValue &onLeft)
{
    m_pages.append({kind, page, onLeft});
}

QVariantList OpenPages::kinds() const
{
    QVariantList kinds;
    kinds.reserve(m_pages.size());
    for (const Open &open : m_pages)
        kinds.append(open.kind);
    return kinds;
}

bool OpenPages::isOpen(int kind) const
{
    // An entry whose page is destroyed but not yet taken does not count here, though `kinds` still
    // lists it.
    return std::any_of(m_pages.cbegin(), m_pages.cend(),
                       [kind](const Open &open) { return open.kind == kind && !open.page.isNull(); });
}

QList<OpenPages::Open> OpenPages::take(QObject *page)
{
    QList<Open> gone;
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        // A null QPointer marks a destroyed page; erase returns the next iterator, so no entry is
        // skipped.
        if (it->page.isNull() || it->page == page) {
            gone.append(*it);
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    return gone;
}

} // namespace sovra
