// The application's one snack bar. It outlives pages: a compose window can close while
// its undo bar counts down, and a later page's message replaces the bar in place. Every
// bar ends with a reason, so that its owner knows whether the user acted, it timed out,
// the user swiped it away, another bar replaced it or it was hidden on purpose.
//
// The host keeps the timer: a bar that is not persistent closes by itself after its
// duration. `SnackHostView` (QML) draws the current bar; content of its own (a
// countdown ring, say) is a QML file that the view loads with `contentData`.
#pragma once

#include "core/state/Container.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// Why a snack bar closed.
enum class SnackClose { action, timeout, dismissed, replaced, hidden };

struct SnackRequest {
    QString text;
    QString actionLabel;
    std::function<void()> onAction;
    /// How long the bar stays unless it is persistent, in ms.
    int durationMs = 4000;
    /// Stays until acted on, dismissed, replaced or hidden.
    bool persistent = false;
    /// A name for tests and for the view's object name.
    QString key;
    /// Content drawn instead of the text (a QML file) while the bar is open, given
    /// `contentData` as its `contentData`; the text shows while the closed bar fades.
    QUrl content;
    QVariant contentData;
    /// Called once when the bar closes, with the reason.
    std::function<void(SnackClose)> onClosed;
};

class SnackHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    /// Bumped for each bar shown.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(bool persistent READ persistent NOTIFY changed)
    Q_PROPERTY(QUrl content READ content NOTIFY changed)
    Q_PROPERTY(QVariant contentData READ contentData NOTIFY changed)
public:
    explicit SnackHost(QObject *parent = nullptr);
    ~SnackHost() override;

    /// Shows a bar; a bar still open closes first as `replaced`. Returns its serial.
    int show(SnackRequest request);
    /// Closes the open bar as `hidden` (nothing when none is open).
    Q_INVOKABLE void hide();
    /// Closes the bar with `serial` as `hidden`, if it is still the open one.
    void hideSerial(int serial);
    /// The action was tapped: the bar closes as `action`, then the action runs.
    Q_INVOKABLE void act();
    /// The user swiped the bar away or closed it.
    Q_INVOKABLE void dismiss();
    /// A plain bar from QML: text, optional action label and callback, optional duration.
    Q_INVOKABLE int showText(const QString &text, const QString &actionLabel = {}, const QJSValue &onAction = {},
                             int durationMs = 4000);

    bool isOpen() const { return m_open; }
    int serial() const { return m_serial; }
    QString text() const { return m_current.text; }
    QString actionLabel() const { return m_current.actionLabel; }
    QString key() const { return m_current.key; }
    bool persistent() const { return m_current.persistent; }
    QUrl content() const { return m_current.content; }
    QVariant contentData() const { return m_current.contentData; }

signals:
    void changed();
    /// After a bar closed, with its serial and reason.
    void closed(int serial, sovra::SnackClose reason);

private:
    void close(SnackClose reason);

    SnackRequest m_current;
    bool m_open = false;
    int m_serial = 0;
    QTimer m_timer;
};

/// The application's snack bar host.
extern const state::Provider<std::shared_ptr<SnackHost>> snackHostProvider;

/// QML: `Snacks.host` is the application's host.
class SnacksQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Snacks)
    QML_SINGLETON
    Q_PROPERTY(sovra::SnackHost *host READ host CONSTANT)
public:
    explicit SnacksQml(QObject *parent = nullptr) : QObject(parent) {}
    static SnacksQml *create(QQmlEngine *, QJSEngine *) { return new SnacksQml; }
    SnackHost *host() const;
};

} // namespace sovra
