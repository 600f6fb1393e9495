// Pages, sheets, dialogs and questions belong to the account they were opened for (the QML
// attached type `AccountBound`). A view opts in by one line:
//
//     AccountBound.closes: true
//
// It then records the identity that is active when it is opened (a page or an item: when it
// is made; a sheet, dialog or menu: each time it is about to show) and, once the session key
// changes, leaves as if the user had left it: a page on a `PageStack` goes with every page
// above it (and is destroyed), an open popup closes (its answer, if it asks one, is "no"),
// and any other item is told through `left()`. Unsaved input goes with it.
//
// A view that stays and acts for its own account reads `AccountBound.address` (the identity
// it was opened for) and `AccountBound.current` (false once another identity is active):
// an action of a view that is no longer current does nothing.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class AccountBoundAttached;

class AccountBound : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AccountBound is an attached property only")
    QML_ATTACHED(sovra::AccountBoundAttached)
public:
    static AccountBoundAttached *qmlAttachedProperties(QObject *object);
};

class AccountBoundAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /// The view leaves when the identity it was opened for is no longer the active one.
    Q_PROPERTY(bool closes READ closes WRITE setCloses NOTIFY closesChanged)
    /// The address of the identity the view was opened for ("" when nobody was signed in).
    Q_PROPERTY(QString address READ address NOTIFY identityChanged)
    /// True while that identity is still the active one (and always outside a session
    /// container, where nothing changes).
    Q_PROPERTY(bool current READ current NOTIFY identityChanged)
public:
    explicit AccountBoundAttached(QObject *owner);
    ~AccountBoundAttached() override;

    bool closes() const { return m_closes; }
    void setCloses(bool closes);
    QString address() const { return m_address; }
    bool current() const;

public slots:
    /// Takes the identity active now as the view's own (a popup does so each time it is about
    /// to show).
    void take();

signals:
    void closesChanged();
    void identityChanged();
    /// The identity the view was opened for is no longer the active one.
    void left();

private:
    void keyChanged();
    void leave();
    bool isPopup() const;
    bool popupOpen() const;

    QPointer<state::Container> m_container;
    state::Subscription m_subscription;
    QString m_address;
    qint64 m_key = 0;
    qint64 m_activeKey = 0;
    bool m_closes = false;
    bool m_leaving = false;
};

} // namespace sovra
