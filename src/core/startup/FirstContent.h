// What a view shows of the application's content, for the start-up (the QML attached
// property `FirstContent.shows`). A view states what it shows now:
//
//     FirstContent.shows: vm.count > 0 ? FirstContent.Rows : FirstContent.None
//
// and the start-up asks, at every frame until the first one with content, which kinds the
// visible items of its window show (`FirstContent::shownIn`). It never looks for views by
// name or reads their properties, so renaming or moving a view changes nothing; an item
// that is hidden, parked outside the window or in another window shows nothing.
#pragma once

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace sovra {

class FirstContentAttached;

class FirstContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FirstContent is an attached property only")
    QML_ATTACHED(sovra::FirstContentAttached)
public:
    enum Kind {
        None = 0,
        /// A view whose content follows: the mailbox shell while its list loads.
        Shell = 0x1,
        /// Content other than mail rows: the sign-in or company view, a list that settled
        /// empty or failed, the scheduled list.
        Settled = 0x2,
        /// Rows of a mail list, from the cache or the service.
        Rows = 0x4,
        /// An open message.
        Message = 0x8,
    };
    Q_ENUM(Kind)
    Q_DECLARE_FLAGS(Kinds, Kind)

    static FirstContentAttached *qmlAttachedProperties(QObject *object);

    /// The kinds that the visible items of `window` show now.
    static Kinds shownIn(const QQuickWindow *window);
    /// Asks the visible items of `window` that show `kind` to open their first entry (their
    /// `openFirst` handler); returns how many were asked.
    static int openFirst(const QQuickWindow *window, Kind kind);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(FirstContent::Kinds)

class FirstContentAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /// What the item shows now.
    Q_PROPERTY(sovra::FirstContent::Kind shows READ shows WRITE setShows NOTIFY showsChanged)
public:
    explicit FirstContentAttached(QObject *owner);
    ~FirstContentAttached() override;

    FirstContent::Kind shows() const { return m_shows; }
    void setShows(FirstContent::Kind kind);
    /// True when the item it is attached to is visible in `window`.
    bool visibleIn(const QQuickWindow *window) const;

signals:
    void showsChanged();
    /// Open the first entry shown (the start-up benchmark opens the first message so).
    void openFirst();

private:
    FirstContent::Kind m_shows = FirstContent::None;
};

} // namespace sovra
