// The new-mailbox form: the address suggested for a person's name, the generated password,
// the rules of its fields, and its view model (QML `NewMailboxFormModel`), which holds what is
// typed while the form is open and routes a refused creation to the fields it names or to
// the banner above them.
#pragma once

#include "core/errors/ApiError.h"
#include "core/state/ViewModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace sovra {

class L;

/// A source of random whole numbers in [0, bound): the system's secure generator unless a
/// test gives its own.
using BoundedSource = std::function<quint32(quint32 bound)>;

/// The local part suggested for a person's name: the first word of the trimmed name with
/// Azerbaijani, Turkish and Russian letters written in Latin ones, lower-cased, keeping only
/// a–z, 0–9, ".", "_" and "-". An empty name gives an empty text.
QString suggestLocalPart(const QString &name);

/// The characters of generated passwords: letters and digits that cannot be taken for one
/// another (no i, l, o, I, O, 0, 1) and four signs; 59 in all.
QStringView mailboxPasswordAlphabet();
/// A new mailbox password of 12 characters, each an independent uniform draw from the
/// alphabet. `source` is asked for a number below the alphabet's size each time and must
/// answer within it (std::out_of_range otherwise); without one the system's secure
/// generator draws.
QString generateMailboxPassword(const BoundedSource &source = {});

/// What is wrong with a field of the form.
enum class NewMailboxProblem { none, required, badLocalPart, passwordShort };

/// The full name must hold more than blanks.
NewMailboxProblem checkMailboxName(const QString &name);
/// The local part, trimmed and lower-cased, must be 1 to 64 of a–z, 0–9, ".", "_", "-".
NewMailboxProblem checkLocalPart(const QString &localPart);
/// At least 8 characters as typed (blanks count).
NewMailboxProblem checkMailboxPassword(const QString &password);

/// The sizes offered, in megabytes; 0 is unlimited.
QList<int> mailboxSizes();
/// "Unlimited" for 0, else the whole gigabytes and " GB".
QString mailboxSizeLabel(int quotaMb, const L &texts);

/// The form's result.
struct NewMailbox {
    /// Trimmed and lower-cased.
    QString localPart;
    /// Exactly as typed.
    QString password;
    /// Trimmed.
    QString name;
    /// Trimmed; may be empty.
    QString position;
    /// 0: unlimited.
    int quotaMb = 0;

    /// { localPart, name, position, password, quotaMb } as the submit callback gets it.
    QVariantMap toVariant() const;
    bool operator==(const NewMailbox &) const = default;
};

class NewMailboxFormModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The domain's name, shown after the address field and in the subtitle.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)

    /// What the fields hold. Writing `name` (a change by the user) also puts the suggested
    /// local part into the address until the user has changed the address; writing
    /// `localPart` is a change by the user.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString localPart READ localPart WRITE setLocalPart NOTIFY localPartChanged)
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(int quotaMb READ quotaMb WRITE setQuotaMb NOTIFY quotaMbChanged)
    /// The sizes offered (megabytes).
    Q_PROPERTY(QList<int> sizes READ sizes CONSTANT)
    /// The user has changed the address: the name no longer suggests one.
    Q_PROPERTY(bool localEdited READ localEdited NOTIFY localPartChanged)

    /// A creation is under way: the form's controls wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The ApiError of the last refused creation, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY errorsChanged)
    /// Under each field: the check's message after a submit, else the service's first
    /// message for that field; "" for none.
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString localPartError READ localPartError NOTIFY errorsChanged)
    Q_PROPERTY(QString positionError READ positionError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    /// The refusal's message above the fields, unless a validation failure named one of the
    /// form's fields; "" for none.
    Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY errorsChanged)

public:
    /// The service's names of the form's fields, in the form's order.
    static const QStringList &serviceFields();

    explicit NewMailboxFormModel(QObject *parent = nullptr);
    /// On a container of a test's own; `source` draws the passwords (the system's secure
    /// generator without one).
    NewMailboxFormModel(state::Container *container, BoundedSource source, QObject *parent = nullptr);

    QString domain() const { return m_domain; }
    void setDomain(const QString &domain);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString localPart() const { return m_localPart; }
    void setLocalPart(const QString &localPart);
    QString position() const { return m_position; }
    void setPosition(const QString &position);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    int quotaMb() const { return m_quotaMb; }
    void setQuotaMb(int quotaMb);
    QList<int> sizes() const { return mailboxSizes(); }
    bool localEdited() const { return m_localEdited; }
    bool busy() const { return m_busy; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    QString nameError() const { return fieldError(0); }
    QString localPartError() const { return fieldError(1); }
    QString positionError() const { return fieldError(2); }
    QString passwordError() const { return fieldError(3); }
    QString bannerMessage() const;

    /// The label of a size's segment.
    Q_INVOKABLE QString sizeLabel(int quotaMb) const;
    /// Puts a newly generated password into the password field.
    Q_INVOKABLE void regenerate();
    /// Puts the password on the clipboard as a secret.
    Q_INVOKABLE void copyPassword();

    /// Starts a submit: nothing while busy; otherwise checks the fields (their messages
    /// show) and, when they pass, clears the last refusal, turns busy and gives the values
    /// to send ({ localPart, name, position, password, quotaMb }). Undefined when nothing
    /// is to be sent.
    Q_INVOKABLE QVariant begin();
    /// The same for C++.
    std::optional<NewMailbox> beginSubmit();
    /// The submit was refused: busy ends and `error` (an ApiError; anything else becomes the
    /// unexpected-error failure) is shown at its fields or in the banner.
    Q_INVOKABLE void fail(const QVariant &error);
    void failWith(const ApiError &error);

signals:
    void domainChanged();
    void nameChanged();
    void localPartChanged();
    void positionChanged();
    void passwordChanged();
    void quotaMbChanged();
    void busyChanged();
    void errorsChanged();

private:
    QString fieldError(int field) const;
    QString problemText(NewMailboxProblem problem) const;
    void setLocalPartText(const QString &text);

    QPointer<state::Container> m_container;
    BoundedSource m_source;
    QString m_domain;
    QString m_name;
    QString m_localPart;
    QString m_position;
    QString m_password;
    int m_quotaMb = 0;
    bool m_localEdited = false;
    bool m_busy = false;
    std::optional<ApiError> m_error;
    /// The checks' verdicts at the last submit, in the form's order.
    NewMailboxProblem m_problems[4] = {};
};

} // namespace sovra
