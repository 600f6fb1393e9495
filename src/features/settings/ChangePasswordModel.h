// The view model of the password change page (QML `ChangePasswordModel`): the three fields'
// checks, the request, and what the page shows of a refusal: a message under the current or
// the new password when the service names that field, else a banner.
//
// The page belongs to the identity it was opened under: when the session key changes it asks
// to be closed, and an answer that arrives after that changes and shows nothing. The typed
// passwords are not kept here; they go from the fields into the request.
#pragma once

#include "core/errors/ApiError.h"
#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class L;

/// What the fields show after a save was tried; an empty text passes.
struct PasswordFormCheck {
    QString current;
    QString fresh;
    QString repeat;
    bool passes() const { return current.isEmpty() && fresh.isEmpty() && repeat.isEmpty(); }
};

/// Lengths in UTF-16 units, blanks included; nothing is trimmed. The current password must
/// not be empty, the new one has at least 8 units, the repeat equals the new one exactly.
PasswordFormCheck checkPasswordForm(const L &l, const QString &current, const QString &fresh, const QString &repeat);

class ChangePasswordModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The banner's text, or "" (no failure, or one the fields show).
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY shownChanged)
    /// The texts under the three fields, or "".
    Q_PROPERTY(QString currentError READ currentError NOTIFY shownChanged)
    Q_PROPERTY(QString newError READ newError NOTIFY shownChanged)
    Q_PROPERTY(QString repeatError READ repeatError NOTIFY shownChanged)
    /// The ApiError of the last failed request, or undefined.
    Q_PROPERTY(QVariant error READ errorValue NOTIFY shownChanged)
public:
    explicit ChangePasswordModel(QObject *parent = nullptr) : ChangePasswordModel(state::Container::app(), parent) {}
    explicit ChangePasswordModel(state::Container &container, QObject *parent = nullptr)
        : ChangePasswordModel(&container, parent)
    {
    }

    bool busy() const { return m_busy; }
    QString bannerText() const;
    QString currentError() const;
    QString newError() const;
    QString repeatError() const { return m_check.repeat; }
    QVariant errorValue() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    const std::optional<ApiError> &error() const { return m_error; }

    /// Checks the fields and, when they pass, asks the service. Resolves ok with the text to
    /// show ("Password changed.") once the service has changed it; not ok (without an error)
    /// when a check failed, while busy, or after the page's identity changed.
    Q_INVOKABLE QCoro::QmlTask save(const QString &current, const QString &fresh, const QString &repeat);

Q_SIGNALS:
    void busyChanged();
    void shownChanged();
    /// The identity changed: the page closes.
    void closeRequested();

private:
    ChangePasswordModel(state::Container *container, QObject *parent);
    QCoro::Task<ActionResult> saveNow(QString current, QString fresh, QString repeat);
    void setBusy(bool busy);

    state::Container *m_container;
    qint64 m_key = 0;
    bool m_closed = false;
    bool m_busy = false;
    PasswordFormCheck m_check;
    std::optional<ApiError> m_error;
};

} // namespace sovra
