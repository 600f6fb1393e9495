// The activation screen's view model (QML `ActivationModel`): follows a card payment for a
// new hosting package and then the set-up of the ordered domain, as three steps (payment,
// hosting, mail), and ends in one outcome: all set, payment failed, or "needs a little time".
//
// It reads the payment's status up to 15 times, 4 s apart, then synchronises the company's
// domains up to 45 times, 4 s apart, until the ordered domain (exactly as ordered) is
// entitled and has a hosting service. No payment is called received before the service
// says so: when the status reads run out, the slow outcome says the payment is not
// confirmed yet. The screen never traps its user: every end without an outcome (a failure
// of another kind included) shows the slow outcome with its close icon. Closing the screen
// or a change of identity stops the polling at its next check; nothing changes after that.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/state/ViewModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace sovra {

/// The pauses between the activation's polls. Tests replace the holder with one that does
/// not wait.
class ActivationWait {
public:
    virtual ~ActivationWait() = default;
    virtual QCoro::Task<void> wait(std::chrono::milliseconds delay) = 0;
};

extern const state::Provider<std::shared_ptr<ActivationWait>> activationWaitProvider;

inline constexpr int kActivationStatusReads = 15;
inline constexpr int kActivationRefreshes = 45;
inline constexpr std::chrono::milliseconds kActivationPollPause{4000};
inline constexpr std::chrono::milliseconds kActivationMailPause{800};

class ActivationModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StepState payment READ payment NOTIFY stepsChanged)
    Q_PROPERTY(StepState hosting READ hosting NOTIFY stepsChanged)
    Q_PROPERTY(StepState mail READ mail NOTIFY stepsChanged)
    Q_PROPERTY(Outcome outcome READ outcome NOTIFY stepsChanged)
    /// The ready domain (a CompanyDomain), or undefined: what the screen returns.
    Q_PROPERTY(QVariant ready READ qmlReady NOTIFY stepsChanged)
    /// The slow outcome's line: the payment is not confirmed yet, or the hosting needs time.
    Q_PROPERTY(QString slowText READ slowText NOTIFY stepsChanged)
    /// An outcome shows: the close icon is offered.
    Q_PROPERTY(bool closable READ closable NOTIFY stepsChanged)
public:
    enum StepState { Waiting, Active, Done, Failed };
    Q_ENUM(StepState)
    enum Outcome { None, AllSet, PaymentFailed, Slow };
    Q_ENUM(Outcome)

    explicit ActivationModel(QObject *parent = nullptr) : ActivationModel(state::Container::app(), parent) {}
    explicit ActivationModel(state::Container &container, QObject *parent = nullptr)
        : ActivationModel(&container, parent) {}
    ~ActivationModel() override;

    StepState payment() const { return m_payment; }
    StepState hosting() const { return m_hosting; }
    StepState mail() const { return m_mail; }
    Outcome outcome() const;
    const std::optional<CompanyDomain> &ready() const { return m_ready; }
    QString slowText() const;
    bool closable() const { return outcome() != None; }
    bool running() const { return m_running; }

    /// Starts following the payment `orderId` of `domain` with the session's hosting token
    /// (`session` a CompanySession). Only the first call counts.
    Q_INVOKABLE void start(const QString &orderId, const QString &domain, const QVariant &session);
    void start(QString orderId, QString domain, CompanySession session);
    /// The screen closes: the polling ends at its next check.
    Q_INVOKABLE void stop();

signals:
    void stepsChanged();

private:
    ActivationModel(state::Container *container, QObject *parent);
    QCoro::Task<void> run(QString orderId, QString domain, CompanySession session);
    void setSteps(StepState payment, StepState hosting, StepState mail);
    void setSlow();
    QVariant qmlReady() const;

    QPointer<state::Container> m_container;
    StepState m_payment = Active;
    StepState m_hosting = Waiting;
    StepState m_mail = Waiting;
    std::optional<CompanyDomain> m_ready;
    bool m_slow = false;
    bool m_started = false;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace sovra
