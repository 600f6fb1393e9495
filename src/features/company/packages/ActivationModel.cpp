/*
 * Follows a package purchase through three steps (payment, hosting and mail) and publishes each
 * step's state. The payment status is polled first; then the company is refreshed until the
 * ordered domain is entitled and has a service, and a last pause stands for the mail step. start
 * launches the run coroutine once. stop, a change of identity and destruction only set m_stopped,
 * which the run checks after every await. Pauses go through activationWaitProvider, so a container
 * may replace the timer, and outcome folds the final state into AllSet, PaymentFailed or Slow.
 */
#include "ActivationModel.h"

#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"

#include "L.h"

#include <QCoroTimer>
#include <QLoggingCategory>

namespace sovra {

namespace {
// The activation's log: debug lines, off unless the logging rules switch them on
// ("sovra.company.debug=true").
Q_LOGGING_CATEGORY(lcCompany, "sovra.company", QtInfoMsg)

class TimerWait final : public ActivationWait {
public:
    QCoro::Task<void> wait(std::chrono::milliseconds delay) override { co_await QCoro::sleepFor(delay); }
};

/// The ordered domain in `company`'s domains once it is entitled and has a hosting service:
/// the name must be the same, letter for letter.
std::optional<CompanyDomain> readyDomain(const std::optional<CompanySession> &company, const QString &domain)
{
    if (!company)
        return std::nullopt;
    for (const CompanyDomain &d : company->domains()) {
        // A matching name alone is not enough: the domain must also be entitled and have a service
        // id.
        if (d.domain() == domain && d.isEntitled() && d.corvanaServiceId())
            return d;
    }
    return std::nullopt;
}

} // namespace

// The default wait sleeps on a timer; a container may override this provider so the pauses in run
// end at once.
const state::Provider<std::shared_ptr<ActivationWait>> activationWaitProvider(
    QStringLiteral("activationWaitProvider"),
    [](state::Ref) -> std::shared_ptr<ActivationWait> { return std::make_shared<TimerWait>(); });

ActivationModel::ActivationModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Another identity: the polling ends as when the screen closes.
    follow(sessionKeyProvider, [this] { m_stopped = true; });
    // Only the texts depend on the language, so a locale change just re-emits stepsChanged.
    follow(lProvider, [this] { emit stepsChanged(); });
}

ActivationModel::~ActivationModel()
{
    // A suspended run also holds a QPointer to this model, so at its next check it returns without
    // touching the destroyed object.
    m_stopped = true;
}

ActivationModel::Outcome ActivationModel::outcome() const
{
    // A ready domain wins over a failed payment, which wins over slow. A run that failed after the
    // payment step therefore shows Slow.
    if (m_ready)
        return AllSet;
    if (m_payment == Failed)
        return PaymentFailed;
    if (m_slow)
        return Slow;
    return None;
}

QString ActivationModel::slowText() const
{
    if (!m_container)
        return {};
    const std::shared_ptr<const L> l = orDefaultL(m_container->read(lProvider));
    // Until the service confirmed the payment, nothing says it was received.
    return m_payment == Done ? l->actSlowBody() : l->actSlowPaymentBody();
}

QVariant ActivationModel::qmlReady() const
{
    return m_ready ? QVariant::fromValue(*m_ready) : QVariant();
}

void ActivationModel::start(const QString &orderId, const QString &domain, const QVariant &session)
{
    start(orderId, domain, session.value<CompanySession>());
}

void ActivationModel::start(QString orderId, QString domain, CompanySession session)
{
    // Only the first start with a container runs; later calls are ignored, so one model never
    // polls twice.
    if (m_started || !m_container)
        return;
    m_started = true;
    run(std::move(orderId), std::move(domain), std::move(session)); // runs on by itself
}

void ActivationModel::stop()
{
    // Does not cancel the call being awaited; the run ends at its next live check.
    m_stopped = true;
}

void ActivationModel::setSteps(StepState payment, StepState hosting, StepState mail)
{
    m_payment = payment;
    m_hosting = hosting;
    m_mail = mail;
    emit stepsChanged();
}

void ActivationModel::setSlow()
{
    m_slow = true;
    emit stepsChanged();
}

QCoro::Task<void> ActivationModel::run(QString orderId, QString domain, CompanySession session)
{
    QPointer<ActivationModel> self(this);
    QPointer<state::Container> container = m_container;
    // self and container live in the coroutine frame, so the by-reference captures stay valid
    // across suspensions. After the first await the model is reached only through self.
    auto live = [&] { return self && !self->m_stopped && container; };
    const std::shared_ptr<CorvanaApi> api = container->read(corvanaApiProvider);
    const std::shared_ptr<ActivationWait> pause = container->read(activationWaitProvider);
    // Set directly because this is still known to be alive before the first await.
    m_running = true;
    try {
        // The payment: its status, up to 15 reads.
        bool paid = false;
        for (int read = 0; read < kActivationStatusReads; ++read) {
            if (!live())
                co_return;
            // A read that throws leaves "pending", so a passing API error costs one attempt
            // instead of ending the run.
            QString status = QStringLiteral("pending");
            try {
                status = co_await api->epointStatus(session.jwt(), orderId);
            } catch (const ApiError &) {
                // not decided yet
            }
            if (!live())
                co_return;
            if (status == u"success") {
                paid = true;
                break;
            }
            // Either final answer stops at once with the payment step failed; any other status is
            // read again after a pause.
            if (status == u"failed" || status == u"refunded") {
                self->m_running = false;
                self->setSteps(Failed, Waiting, Waiting);
                co_return;
            }
            co_await pause->wait(kActivationPollPause);
        }
        if (!live())
            co_return;
        // All reads passed without success, so the outcome becomes Slow while the payment is still
        // unconfirmed.
        if (!paid) {
            self->m_running = false;
            self->setSlow();
            co_return;
        }

        // The hosting and the mail: the company's domains, up to 45 synchronisations.
        self->setSteps(Done, Active, Waiting);
        std::optional<CompanyDomain> found;
        for (int attempt = 0; attempt < kActivationRefreshes; ++attempt) {
            if (!live())
                co_return;
            co_await container->read(companySessionProvider)->refreshCompany(true);
            if (!live())
                co_return;
            found = readyDomain(container->read(authControllerProvider).company, domain);
            if (found)
                break;
            co_await pause->wait(kActivationPollPause);
        }
        if (!live())
            co_return;
        if (!found) {
            self->m_running = false;
            self->setSlow();
            co_return;
        }
        self->setSteps(Done, Done, Active);
        // The mail step shows as active during this pause. m_ready is set only after it, so
        // outcome stays None until then.
        co_await pause->wait(kActivationMailPause);
        if (!live())
            co_return;
        self->m_ready = found;
        self->m_running = false;
        self->setSteps(Done, Done, Done);
    } catch (...) {
        // Any other failure ends the run; the screen still lets its user go.
        if (live()) {
            // Logged and turned into Slow only while the model is live; a stopped run drops the
            // failure without a trace.
            qCDebug(lcCompany) << "[sovra-company] the activation stopped:" << toApiError(std::current_exception(),
                                                                                  *orDefaultL(container->read(lProvider))).message();
            self->m_running = false;
            self->setSlow();
        }
    }
}

} // namespace sovra
