#include "ComposeOutbox.h"

#include "ComposeController.h"
#include "features/scheduled/SendTime.h"

#include "L.h"
#include "core/api/ApiProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/SoundFx.h"
#include "core/storage/MailboxAddress.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"

#include <QCoroSignal>

#include <cmath>

namespace sovra {

Token ComposeIdentity::tokenIn(const state::Container &container) const
{
    if (sameMailbox(currentIdentity(container), address))
        return std::nullopt;
    return token.value_or(QString());
}

QString ComposeRequest::modeName() const
{
    return composeModeText(args.mode).mid(12);
}

int parseUndoSendSeconds(const QJsonValue &value)
{
    std::optional<qint64> n;
    if (value.isDouble()) {
        n = qint64(std::trunc(value.toDouble()));
    } else if (value.isString()) {
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            n = v;
    }
    if (!n)
        return 10;
    if (*n <= 0)
        return 0;
    if (*n < 5)
        return 5;
    return int(qMin<qint64>(*n, 30));
}

ComposeOutbox::ComposeOutbox(state::Container *container) : m_container(container)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ComposeOutbox::_tick);
}

std::shared_ptr<SovraApi> ComposeOutbox::_api() const
{
    return m_container->read(apiProvider);
}

void ComposeOutbox::startUndoSend(const ScheduledMessage &entry, int seconds, std::shared_ptr<const ComposeState> restore,
                                  ComposeIdentity identity)
{
    // A bar that is still up is replaced, which sends its message at once.
    if (m_undo.active && !m_undo.settled)
        _settle(false);
    m_undo = Undo{true, false, seconds, seconds, entry, std::move(restore), std::move(identity), m_undo.serial + 1};
    m_timer.start();
    emit undoChanged();
}

void ComposeOutbox::_tick()
{
    const int next = m_undo.remaining - 1;
    m_undo.remaining = qMax(0, next);
    emit undoChanged();
    if (next <= 0)
        _settle(false);
}

void ComposeOutbox::undo()
{
    if (m_undo.active)
        _settle(true);
}

void ComposeOutbox::commit()
{
    if (m_undo.active)
        _settle(false);
}

QCoro::Task<void> ComposeOutbox::_settle(bool undo)
{
    if (m_undo.settled)
        co_return;
    m_undo.settled = true;
    m_timer.stop();
    const quint64 serial = m_undo.serial;
    const qint64 id = m_undo.entry.id();
    const Token token = m_undo.identity.tokenIn(*m_container);
    QPointer<ComposeOutbox> guard(this);
    std::optional<UndoSendEnd> end;
    std::optional<ApiError> error;
    try {
        if (undo) {
            auto request = _api()->cancelScheduled(id, token);
            co_await std::move(request);
            end = UndoSendEnd::undone;
        } else {
            auto request = _api()->sendScheduledNow(id, token);
            const ScheduledMessage sent = co_await std::move(request);
            if (sent.isFailed()) {
                error = ApiError(ApiErrorKind::server, sent.lastError().value_or(QString()));
                end = UndoSendEnd::failed;
            } else {
                end = UndoSendEnd::sent;
            }
        }
    } catch (const ApiError &e) {
        error = e;
        if (!undo)
            end = UndoSendEnd::failed;
        else
            end = e.kind() == ApiErrorKind::validation || e.status() == 409 ? UndoSendEnd::tooLate
                                                                             : UndoSendEnd::undoFailed;
    } catch (...) {
        // An unreadable answer says nothing of where the message is: report it as the
        // failure of the step that was asked for.
        if (guard && m_container)
            error = unexpectedError(*m_container->read(lProvider));
        end = undo ? UndoSendEnd::undoFailed : UndoSendEnd::failed;
    }
    if (!guard || !m_container || serial != m_undo.serial)
        co_return;
    _finish(*end, error);
}

void ComposeOutbox::_finish(UndoSendEnd end, std::optional<ApiError> error)
{
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    m_undo.active = false;
    emit undoChanged();
    ComposeRequest reopen;
    reopen.args.draftUid = m_undo.entry.draftUid();
    reopen.args.restore = m_undo.restore;
    const QVariant request = QVariant::fromValue(reopen);
    const bool ownIdentity = sameMailbox(currentIdentity(*m_container), m_undo.identity.address);
    const QString message = error ? error->message() : QString();
    switch (end) {
    case UndoSendEnd::sent:
        m_container->read(soundFxProvider)->sent();
        if (ownIdentity)
            m_container->invalidate(mailboxProvider(QStringLiteral("sent")));
        notify(l->schedMessageSent());
        break;
    case UndoSendEnd::failed:
        notify(message.isEmpty() ? l->schedNotSent() : message, l->undoOpen(),
               [this, request] { emit reopenRequested(request); }, 0);
        break;
    case UndoSendEnd::undone:
        m_notice.text.clear();
        ++m_notice.serial;
        emit noticeChanged();
        emit reopenRequested(request);
        break;
    case UndoSendEnd::tooLate:
        if (ownIdentity)
            m_container->invalidate(mailboxProvider(QStringLiteral("sent")));
        notify(l->undoAlreadySent());
        break;
    case UndoSendEnd::undoFailed:
        notify(message.isEmpty() ? l->schedFailed() : message);
        break;
    }
    if (ownIdentity) {
        m_container->invalidate(mailboxProvider(QStringLiteral("drafts")));
        m_container->invalidate(foldersProvider);
    }
    m_lastEnd = end;
    emit ended(end);
}

QCoro::Task<UndoSendEnd> ComposeOutbox::settled()
{
    if (!m_undo.active && m_lastEnd)
        co_return *m_lastEnd;
    const UndoSendEnd end = co_await qCoro(this, &ComposeOutbox::ended);
    co_return end;
}

void ComposeOutbox::notify(const QString &text, const QString &actionLabel, std::function<void()> onAction,
                           int durationMs)
{
    m_notice = Notice{m_notice.serial + 1, text, actionLabel, durationMs, std::move(onAction)};
    emit noticeChanged();
}

void ComposeOutbox::notifyScheduled(const ScheduledMessage &entry, ComposeIdentity identity)
{
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    const QDateTime when = entry.sendAt().value_or(QDateTime::currentDateTime());
    const qint64 id = entry.id();
    QPointer<ComposeOutbox> guard(this);
    notify(scheduledToastText(when, *l), l->composeCancel(), [guard, id, identity]() {
        if (!guard)
            return;
        [](QPointer<ComposeOutbox> outbox, qint64 id, ComposeIdentity identity) -> QCoro::Task<void> {
            const std::shared_ptr<const L> l = outbox->m_container->read(lProvider);
            try {
                auto request = outbox->_api()->cancelScheduled(id, identity.tokenIn(*outbox->m_container));
                co_await std::move(request);
                if (outbox)
                    outbox->notify(l->schedCancelled());
            } catch (...) {
                if (outbox)
                    outbox->notify(toApiError(std::current_exception(), *l).message());
            }
        }(guard, id, identity);
    }, 6000);
}

void ComposeOutbox::act()
{
    std::function<void()> action = std::move(m_notice.onAction);
    m_notice.onAction = {};
    if (action)
        action();
}

const state::Provider<std::shared_ptr<ComposeOutbox>> composeOutboxProvider(
    QStringLiteral("composeOutboxProvider"),
    [](state::Ref ref) { return std::make_shared<ComposeOutbox>(&ref.container()); });

} // namespace sovra
