// The pages the settings views open over the shell (QML `SettingsNavigation`): the signature,
// two-step setup, password and devices, account deletion and, from the profile tab, the
// settings page.
//
// A page is opened by its kind (`open`) onto `stack`, with the page's component from
// `SettingsPages` (each declared once there), and is given the stack. The navigation follows
// each page to its end, however it left (its Back, a page below it popped, a change of
// account): `pages` names the pages open, and `pageClosed` tells of each that went.
#pragma once

#include "core/widgets/pages/OpenPages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class SettingsNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Page {
        Signature,     ///< the signatures
        TwoStep,       ///< two-step verification's setup
        Security,      ///< password and devices
        DeleteAccount, ///< account deletion: { manager: bool }
        Settings,      ///< the settings page (the profile tab's)
    };
    Q_ENUM(Page)

private:
    /// The stack the pages go onto.
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)
    /// The kinds of the pages open, bottom to top.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)

public:
    explicit SettingsNavigation(QObject *parent = nullptr);

    QQuickItem *stack() const { return m_stack; }
    void setStack(QQuickItem *stack);
    QVariantList pages() const;

    /// Whether a page of `kind` is open.
    Q_INVOKABLE bool isOpen(sovra::SettingsNavigation::Page kind) const;
    /// Pushes a page of `kind` with `props` onto `stack`; returns it, or null without a stack.
    Q_INVOKABLE QQuickItem *open(sovra::SettingsNavigation::Page kind, const QVariantMap &props = {});

signals:
    void stackChanged();
    void pagesChanged();
    /// A page of `kind` has left the stack.
    void pageClosed(sovra::SettingsNavigation::Page kind);

private:
    void ended(QObject *page);

    QPointer<QQuickItem> m_stack;
    OpenPages m_pages{"Sovra.Settings", "SettingsPages"};
};

} // namespace sovra
