/*
 * Builds everything the scheduled list's screens show, drawing on the controller's list state in
 * scheduledProvider. Free functions turn one entry into a row text, an action-panel head or an
 * outcome text. The view model follows the provider: it re-derives its view, its rows and its
 * badge on each change. Each panel action runs through the controller and then checks that the
 * container still exists and the controller is still live before it shows a snack or reports a
 * result. The snacks built here all carry the same key.
 */
#include "ScheduledList.h"

#include "L.h"
#include "LObject.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"

#include <memory>

namespace sovra {

namespace {
// The "Sending…" snack shown before a send-now stays for 60 s, so it can last through the request.
constexpr int kSendingSnackMs = 60 * 1000;

// Leaving durationMs out keeps the duration of a default-constructed SnackRequest.
SnackRequest snack(QString text, int durationMs = SnackRequest().durationMs)
{
    SnackRequest r;
    r.text = std::move(text);
    r.durationMs = durationMs;
    r.key = QStringLiteral("scheduled");
    return r;
}

/// A failure shown in the list's views: an ApiError as it is, anything else as "Failed".
ApiError listFailure(std::exception_ptr error, const L &l)
{
    // Rethrowing sorts the stored failure by type. `error` must hold an exception, which sync
    // ensures by calling this only when the state has an error.
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e;
    } catch (...) {
        return ApiError(ApiErrorKind::unknown, l.schedFailed());
    }
}
} // namespace

// The count and the failed flag both look only at open entries. For example, a pending, a failed
// and a non-open entry give count 2 and anyFailed true.
ScheduledBadge scheduledBadgeOf(const QList<ScheduledMessage> &list)
{
    ScheduledBadge badge;
    for (const ScheduledMessage &entry : list) {
        if (!entry.isOpen())
            continue;
        ++badge.count;
        badge.anyFailed = badge.anyFailed || entry.isFailed();
    }
    return badge;
}

const state::Provider<ScheduledBadge> scheduledBadgeProvider(
    QStringLiteral("scheduledBadgeProvider"), [](state::Ref ref) {
        // Watching makes the badge recompute on every change of the list; until the first load
        // gives a value, it is zero and false.
        const ScheduledState list = ref.watch(scheduledProvider);
        return list.value ? scheduledBadgeOf(*list.value) : ScheduledBadge{};
    });

void refreshScheduled(state::Container &container)
{
    // The returned task is not awaited; the controller records failures in its state.
    container.notifier(scheduledProvider)->refresh();
}

void refreshScheduledIfStale(state::Container &container)
{
    container.notifier(scheduledProvider)->refreshIfStale();
}

// --- texts ------------------------------------------------------------------------------

ScheduledRowText scheduledRowText(const ScheduledMessage &entry, const L &l)
{
    ScheduledRowText t;
    const std::optional<MessageSummary> &summary = entry.message();
    // Without a summary there are no recipients, so the name line becomes the no-recipient text.
    const QList<MailAddress> to = summary ? summary->to() : QList<MailAddress>();
    if (to.isEmpty())
        t.nameLine = l.schedNoRecipient();
    else if (to.size() == 1)
        t.nameLine = to.first().display();
    else
        t.nameLine = to.first().display() + QStringLiteral(" +") + QString::number(to.size() - 1);
    if (!summary) {
        t.subjectLine = l.schedDraftNotFound();
        t.subjectMuted = true;
    } else {
        const QString subject = summary->subject().trimmed();
        t.subjectLine = subject.isEmpty() ? l.schedNoSubject() : subject;
        t.snippet = summary->snippet().trimmed();
    }
    // A failed entry with a send time gets two chips, a time-only chip first and then a status
    // chip; every other entry gets only the status chip, which scheduleChipText turns into "Not
    // sent", "Sending…" or the time.
    if (entry.isFailed() && entry.sendAt())
        t.chips << true;
    t.chips << false;
    if (entry.isFailed() && entry.lastError())
        t.errorText = *entry.lastError();
    // With no recipient, the avatar is built from the name line text instead of an address.
    t.avatarAddress = to.isEmpty() ? t.nameLine : to.first().email();
    // An entry that is sending right now cannot be tapped, so it offers no actions.
    t.tappable = !entry.isSending();
    t.accessibleName = t.nameLine + QStringLiteral(". ") + t.subjectLine;
    return t;
}

ScheduledPanelText scheduledPanelText(const ScheduledMessage &entry, const L &l, const QString &language,
                                      const QDateTime &now)
{
    ScheduledPanelText p;
    const std::optional<MessageSummary> &summary = entry.message();
    // A panel counts as broken even with a summary when the service reports the draft missing.
    p.broken = entry.draftMissing() || !summary;
    if (!summary) {
        p.title = l.schedDraftNotFound();
    } else {
        const QString subject = summary->subject().trimmed();
        p.title = subject.isEmpty() ? l.schedNoSubject() : subject;
    }
    if (entry.sendAt() && entry.sendAt()->isValid())
        p.timeText = formatSendTime(*entry.sendAt(), language, now);
    return p;
}

QString sendNowOutcomeText(const ScheduledMessage &entry, const L &l)
{
    // Send-now can come back with a failed entry instead of throwing; the entry's own error text
    // is preferred.
    if (entry.isFailed())
        return entry.lastError() ? *entry.lastError() : l.schedNotSent();
    return l.schedMessageSent();
}

QCoro::Task<void> cancelScheduledWithToast(std::shared_ptr<SnackHost> host, std::shared_ptr<const L> l,
                                           QCoro::Task<ScheduledMessage> cancel, std::function<bool()> stillRelevant)
{
    QString text;
    try {
        co_await std::move(cancel);
        text = l->schedCancelled();
    } catch (const ApiError &e) {
        text = e.message();
    } catch (...) {
        text = l->errUnexpected();
    }
    // An empty stillRelevant means the snack is always shown; the check runs only after the cancel
    // has finished.
    if (stillRelevant && !stillRelevant())
        co_return;
    host->show(snack(text));
}

ScheduledRowText SchedulingLogic::row(const QVariant &entry, LObject *texts)
{
    // A null texts object or a variant that is not a ScheduledMessage gives default-constructed
    // texts.
    if (!texts || !entry.canConvert<ScheduledMessage>())
        return {};
    return scheduledRowText(entry.value<ScheduledMessage>(), texts->l());
}

void SchedulingLogic::syncAfterChange()
{
    if (state::Container *c = state::Container::app())
        c->notifier(scheduledProvider)->syncAfterChange();
}

ScheduledPanelText SchedulingLogic::panel(const QVariant &entry, LObject *texts, const QString &language)
{
    if (!texts || !entry.canConvert<ScheduledMessage>())
        return {};
    return scheduledPanelText(entry.value<ScheduledMessage>(), texts->l(), language);
}

QString SchedulingLogic::actionKey(Action action)
{
    // Cancel falls through to the return after the switch, as does any value outside the enum.
    switch (action) {
    case Action::SendNow: return QStringLiteral("sendNow");
    case Action::ChangeTime: return QStringLiteral("changeTime");
    case Action::Edit: return QStringLiteral("edit");
    case Action::Cancel: break;
    }
    return QStringLiteral("cancel");
}

// --- view model -------------------------------------------------------------------------

ScheduledListViewModel::ScheduledListViewModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<ScheduledMessage>([](const ScheduledMessage &m) { return QString::number(m.id()); }, this))
{
    // Following keeps the view model in step with later changes; the direct sync fills it at once
    // with the current state.
    follow(scheduledProvider, [this] { sync(); });
    sync();
}

std::shared_ptr<const L> ScheduledListViewModel::texts() const { return m_container->read(lProvider); }
std::shared_ptr<SnackHost> ScheduledListViewModel::snacks() const { return m_container->read(snackHostProvider); }

void ScheduledListViewModel::sync()
{
    if (!m_container)
        return;
    const ScheduledState list = current(scheduledProvider);
    QList<ScheduledMessage> open;
    if (list.value) {
        for (const ScheduledMessage &entry : *list.value)
            if (entry.isOpen())
                open.append(entry);
    }
    // Rows hold only open entries, the same filter the badge uses, so count matches the number of
    // rows.
    m_rows->setItems(open);
    m_badge = list.value ? scheduledBadgeOf(*list.value) : ScheduledBadge{};
    m_error = QVariant();
    m_banner = QVariant();
    // A value wins over an error. A failed first load gives the Error view; a failed later refresh
    // keeps the List or Empty view and sets the banner. With neither a value nor an error, the
    // list is still loading.
    if (list.hasValue()) {
        m_view = open.isEmpty() ? View::Empty : View::List;
        if (list.hasError())
            m_banner = QVariant::fromValue(listFailure(list.error, *texts()));
    } else if (list.hasError()) {
        m_view = View::Error;
        m_error = QVariant::fromValue(listFailure(list.error, *texts()));
    } else {
        m_view = View::Loading;
    }
    emit changed();
}

QCoro::QmlTask ScheduledListViewModel::_reload(QCoro::Task<void> (ScheduledController::*step)())
{
    // Without a container the controller is null, and the task still resolves as a success.
    std::shared_ptr<ScheduledController> controller =
        m_container ? m_container->notifier(scheduledProvider) : nullptr;
    // The lambda captures nothing and takes the controller and the step as parameters, so they are
    // stored in the coroutine frame and outlive this call.
    return toQmlTask([](std::shared_ptr<ScheduledController> c,
                        QCoro::Task<void> (ScheduledController::*step)()) -> QCoro::Task<ActionResult> {
        if (c)
            co_await ((*c).*step)();
        co_return ActionResult::success();
    }(controller, step));
}

QCoro::QmlTask ScheduledListViewModel::refresh() { return _reload(&ScheduledController::refresh); }

void ScheduledListViewModel::refreshIfStale()
{
    if (m_container)
        refreshScheduledIfStale(*m_container);
}

QCoro::QmlTask ScheduledListViewModel::syncAfterChange() { return _reload(&ScheduledController::syncAfterChange); }

QCoro::Task<ActionResult> ScheduledListViewModel::sendNowTask(qint64 id)
{
    // The QPointer turns null if the container is destroyed during the await, which the later
    // check relies on.
    QPointer<state::Container> container = m_container;
    if (!container)
        co_return ActionResult{};
    const std::shared_ptr<ScheduledController> controller = container->notifier(scheduledProvider);
    const std::shared_ptr<SnackHost> host = snacks();
    const std::shared_ptr<const L> l = texts();
    host->show(snack(l->schedSending(), kSendingSnackMs));
    std::optional<ScheduledMessage> entry;
    std::exception_ptr error;
    try {
        entry = co_await controller->sendNow(id);
    } catch (...) {
        error = std::current_exception();
    }
    // A late answer, after the container is gone or the identity has changed, resolves to a
    // default ActionResult and shows no snack.
    if (!container || !controller->live())
        co_return ActionResult{};
    if (entry) {
        host->show(snack(sendNowOutcomeText(*entry, *l)));
        co_return ActionResult::success();
    }
    // The caught failure becomes an ApiError that is both shown and returned.
    const ApiError failure = toApiError(error, *l);
    host->show(snack(failure.message()));
    co_return ActionResult::failure(failure);
}

QCoro::Task<ActionResult> ScheduledListViewModel::cancelTask(qint64 id)
{
    QPointer<state::Container> container = m_container;
    if (!container)
        co_return ActionResult{};
    const std::shared_ptr<ScheduledController> controller = container->notifier(scheduledProvider);
    const std::shared_ptr<SnackHost> host = snacks();
    const std::shared_ptr<const L> l = texts();
    bool ok = false;
    // `ok` lives in this frame, which stays alive while it awaits the inner task; the inner task
    // sets it only when cancel returns an entry.
    co_await cancelScheduledWithToast(
        host, l,
        [](std::shared_ptr<ScheduledController> c, qint64 id, bool *ok) -> QCoro::Task<ScheduledMessage> {
            const ScheduledMessage entry = co_await c->cancel(id);
            *ok = true;
            co_return entry;
        }(controller, id, &ok),
        [controller] { return controller->live(); });
    if (!container || !controller->live())
        co_return ActionResult{};
    // A failed cancel resolves without an error in the result; its message was already shown by
    // cancelScheduledWithToast.
    co_return ok ? ActionResult::success() : ActionResult{};
}

QCoro::Task<ActionResult> ScheduledListViewModel::rescheduleTask(qint64 id, QDateTime time)
{
    QPointer<state::Container> container = m_container;
    if (!container)
        co_return ActionResult{};
    const std::shared_ptr<ScheduledController> controller = container->notifier(scheduledProvider);
    const std::shared_ptr<SnackHost> host = snacks();
    const std::shared_ptr<const L> l = texts();
    std::optional<ScheduledMessage> entry;
    std::exception_ptr error;
    try {
        entry = co_await controller->reschedule(id, time);
    } catch (...) {
        error = std::current_exception();
    }
    if (!container || !controller->live())
        co_return ActionResult{};
    // A refused time returns its error to the caller and shows no snack.
    if (!entry)
        co_return ActionResult::failure(toApiError(error, *l));
    // The confirmation snack appears only when the returned entry has a valid send time.
    if (entry->sendAt() && entry->sendAt()->isValid())
        host->show(snack(scheduledToastText(*entry->sendAt(), *l)));
    co_return ActionResult::success();
}

QCoro::QmlTask ScheduledListViewModel::sendNow(qint64 id) { return toQmlTask(sendNowTask(id)); }
QCoro::QmlTask ScheduledListViewModel::cancel(qint64 id) { return toQmlTask(cancelTask(id)); }
QCoro::QmlTask ScheduledListViewModel::reschedule(qint64 id, const QDateTime &time) { return toQmlTask(rescheduleTask(id, time)); }

} // namespace sovra
