// The keyboard's focus follows what opens and closes (the QML attached type `FocusReturn`),
// set once in each popup base and in `PageStack`:
//
//     FocusReturn.enabled: true
//
// A popup (sheet, dialog, menu, picker) notes the item that has the focus as it is about to
// show, and gives the focus back to it when it has closed, however it closed (Escape, a
// button, a tap beside it). A page stack gives the focus to each page that comes on top (its
// own `focus: true` field, when it names one) and, when the page goes, back to the item that
// had the focus when it came. Focus that returns to an item that showed the keyboard's ring
// shows it again; an item that is gone or can no longer take the focus is skipped.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class FocusReturnAttached;

class FocusReturn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FocusReturn is an attached property only")
    QML_ATTACHED(sovra::FocusReturnAttached)
public:
    static FocusReturnAttached *qmlAttachedProperties(QObject *object);
};

class FocusReturnAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit FocusReturnAttached(QObject *owner);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();

private:
    struct Opener {
        QPointer<QQuickItem> item;
        bool ring = false;
    };
    struct Page {
        QPointer<QQuickItem> page;
        Opener opener;
    };

    QQuickItem *ownerItem() const;
    static Opener focusedNow(QQuickWindow *window);
    static bool giveBack(const Opener &opener);

private slots: // connected by name: the popup's and the stack's classes are not public
    void popupShowing();
    void popupClosed();
    void pageChanged();
    void focusMoved();
    void windowChanged();
    void settleReturn();

private:

    QObject *m_owner;
    bool m_enabled = false;
    QList<QMetaObject::Connection> m_connections;
    Opener m_popupOpener;
    // A stack: the last two items that had the window's focus (the stack gives a new page the
    // focus before it tells of the page), and the window watched for them.
    Opener m_lastFocus, m_previousFocus;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowConnection;
    // A pop: the focus goes back to this once the page below is shown again.
    Opener m_pendingReturn;
    QPointer<QQuickItem> m_pendingPage;
    QMetaObject::Connection m_pendingConnection;
    QList<Page> m_pages; // the stack's pages from the bottom, with who opened each
};

} // namespace sovra
