// The view model of the two-step setup page (QML `TwoFactorSetupModel`): the status from
// `twoFactorProvider`, and the steps of turning two-step verification on (start, the key to
// type into an authenticator app, the confirming code, the recovery codes) and off.
//
// The key and the recovery codes live here and nowhere else: never in a holder, the
// preferences, the cache, a log or an error text. They are overwritten and dropped when the
// codes step ends, when the identity changes (the page is then asked to close) and when the
// page goes; copies go to the clipboard as secrets, which it drops after a minute.
#pragma once

#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class TwoFactorSetupModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    /// The status could not be read: the ApiError's message, else "Could not read the status.".
    Q_PROPERTY(QString statusError READ statusError NOTIFY viewChanged)
    /// The "on" view's hint with the count of recovery codes left.
    Q_PROPERTY(QString onHint READ onHint NOTIFY viewChanged)
    /// The danger banner's text ("" for none): the last refused step's message.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The key to type into the app, while the enrolment step shows.
    Q_PROPERTY(QString secret READ secret NOTIFY viewChanged)
    /// The recovery codes, while the codes step shows.
    Q_PROPERTY(QStringList codes READ codes NOTIFY viewChanged)
    /// A manager looking at a staff mailbox: the status only, nothing to start or turn off.
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY viewChanged)
public:
    enum View { Loading, StatusFailed, Intro, On, Enrolment, Codes };
    Q_ENUM(View)

    explicit TwoFactorSetupModel(QObject *parent = nullptr) : TwoFactorSetupModel(state::Container::app(), parent) {}
    explicit TwoFactorSetupModel(state::Container &container, QObject *parent = nullptr)
        : TwoFactorSetupModel(&container, parent) {}
    /// Drops the secrets and has the status read again for the page's opener.
    ~TwoFactorSetupModel() override;

    View view() const { return m_view; }
    QString statusError() const { return m_statusError; }
    QString onHint() const { return m_onHint; }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    QString secret() const { return m_secret; }
    QStringList codes() const { return m_codes; }
    bool readOnly() const;

    /// "Start setup": asks the service for a new key.
    Q_INVOKABLE QCoro::QmlTask start();
    /// "Confirm and turn on" or Enter in the code field: does nothing unless the code has 6
    /// digits and no step is on its way.
    Q_INVOKABLE QCoro::QmlTask confirm(const QString &code);
    /// "Turn off" of the password dialog.
    Q_INVOKABLE QCoro::QmlTask disable(const QString &password);
    /// The key, or all codes one a line, to the clipboard as a secret, with the snack.
    Q_INVOKABLE void copyKey();
    Q_INVOKABLE void copyCodes();
    /// "Saved, finish": the codes are dropped; the page closes.
    Q_INVOKABLE void finish();

    QCoro::Task<ActionResult> startNow();
    QCoro::Task<ActionResult> confirmNow(QString code);
    QCoro::Task<ActionResult> disableNow(QString password);

signals:
    void viewChanged();
    void errorChanged();
    void busyChanged();
    /// The page should close: turned off, or the identity changed.
    void closeRequested();

private:
    TwoFactorSetupModel(state::Container *container, QObject *parent);
    void readStatus();
    void dropSecrets();
    void setBusy(bool busy);
    void setError(const QString &error);
    void copy(const QString &text, const QString &said);
    /// A step may begin: attached, not busy, and allowed to change the account.
    bool mayAct() const;
    /// How a step's request ended. `proceed` is false when the step ends with `result` and
    /// nothing more may be done: the page went or its identity changed (the answer is left
    /// alone), or the request was refused (its message in the banner).
    struct Stepped {
        ActionResult result;
        bool proceed = false;
    };
    /// Settles a step's request that was sent with the page busy: no longer busy after it,
    /// unless the answer came too late to belong here.
    QCoro::Task<Stepped> finishStep(QCoro::Task<void> request);

    QPointer<state::Container> m_container;
    qint64 m_sessionKey = 0;
    View m_view = Loading;
    QString m_statusError;
    QString m_onHint;
    QString m_error;
    bool m_busy = false;
    bool m_enrolling = false;
    QString m_secret;
    QStringList m_enrolledCodes;
    QStringList m_codes;
    bool m_showCodes = false;
};

} // namespace sovra
