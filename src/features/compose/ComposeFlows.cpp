// The compose window's flows: loading the signature, sending once with the undo delay,
// scheduling, the leave rule and saving on leaving. They run in C++ so that they outlive
// the page where they must: a held-back send always gets its undo bar.
#include "ComposeModel.h"

#include "L.h"
#include "features/scheduled/SendTime.h"
#include "features/scheduled/UndoSend.h"
#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/SoundFx.h"
#include "core/storage/MailboxAddress.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"
#include "features/signature/SignatureHtml.h"

#include <QCoroSignal>

#include <utility>

namespace sovra {

namespace {

// Runs only after a direct send the service accepted. The sent sound plays and the notice is shown
// in every case, but the sent folder and the folder list are refreshed only while the window's
// identity is still the one in use, so another account's views are left alone. Drafts and the
// scheduled list are synced only for a continued draft.
void afterDirectSend(state::Container *c, const ComposeIdentity &identity, bool continuedDraft,
                     const std::shared_ptr<ComposeController> &controller)
{
    c->read(soundFxProvider)->sent();
    if (sameMailbox(currentIdentity(*c), identity.address)) {
        c->invalidate(mailboxProvider(QStringLiteral("sent")));
        c->invalidate(foldersProvider);
        if (continuedDraft)
            controller->syncAfterChange();
    }
    c->read(composeOutboxProvider)->notify(c->read(lProvider)->composeSent());
}

using SendOutcome = ComposeModel::SendOutcome;

// `window` is the window that sent, held weakly: once it has gone, nothing more is sent
// in its name, but a held-back send already accepted still gets its undo bar.
QCoro::Task<SendOutcome> sendFlow(std::shared_ptr<ComposeController> controller, QPointer<state::Container> c,
                                  ComposeIdentity identity, std::shared_ptr<UndoDelayRead> delay,
                                  QPointer<ComposeModel> window)
{
    // A window that had no delay read yet starts one now with its identity's own client.
    if (!delay)
        delay = UndoDelayRead::start(*c, identity.ownApiIn(*c));
    // Anything may close during this wait, so the window and the container are checked again right
    // after.
    const int seconds = co_await delay->value();
    if (!window || !c)
        co_return SendOutcome::Stay;
    // Taken before sending, from the state the window sent from. A draftUid of none or 0 counts as
    // a fresh message; a draftUid of 57 makes `continued` true.
    const bool continued = controller->state().draftUid.value_or(0) > 0;
    // A delay of 1 second or more tries the held-back send first. A delay of 0 goes straight to
    // the direct send below.
    if (seconds >= 1) {
        const std::optional<ScheduledMessage> entry = co_await controller->sendWithUndo(seconds);
        if (entry && c) {
            // The undo bar comes whether or not the window is still open.
            std::shared_ptr<const ComposeState> restore;
            bool server = false;
            // A copy of the state to restore on undo is kept only when every attachment is local.
            // If any attachment is a server one, `restore` stays null.
            for (const ComposeAttachment &a : controller->state().attachments)
                server = server || a.isServer();
            if (!server)
                restore = std::make_shared<const ComposeState>(controller->state());
            c->read(composeOutboxProvider)->startUndoSend(*entry, seconds, restore, identity);
            co_return SendOutcome::Undo;
        }
        // Falls through to a direct send only when the service has no delayed sending
        // (`undoUnsupported`). Any other failure, or a window or container that has gone, keeps
        // the window open.
        if (!window || !c || !controller->undoUnsupported)
            co_return SendOutcome::Stay;
    }
    // A direct send, reached either with a zero delay or after the service refused delayed
    // sending.
    const bool ok = co_await controller->send();
    if (!ok || !window || !c)
        co_return SendOutcome::Stay;
    afterDirectSend(c, identity, continued, controller);
    co_return SendOutcome::Sent;
}

// Sent and Undo close the window, while Stay and Busy keep it open. The outcome also rides along
// as the result's value.
ActionResult sendResult(SendOutcome outcome)
{
    const bool closes = outcome == SendOutcome::Sent || outcome == SendOutcome::Undo;
    return {closes, std::nullopt, QVariant::fromValue(outcome)};
}

} // namespace

// Loads the first signature of the window's identity. A body that is not a designed signature is
// returned as it is, for the page to use. A designed one is built into HTML with its inline images
// and handed to the controller, and none is returned. A failed list request also returns none,
// with no error shown.
QCoro::Task<std::optional<QString>> ComposeModel::signatureFlow()
{
    if (!m_controller)
        co_return std::nullopt;
    auto controller = m_controller;
    QPointer<ComposeModel> self(this);
    QPointer<state::Container> c = m_container;
    const QString address = controller->address();
    // A window that has closed, or an account switched meanwhile, takes no signature.
    auto dropped = [&] { return !self || self->m_released || !c || !sameMailbox(currentIdentity(*c), address); };
    QString body;
    try {
        auto request = controller->api()->signatures();
        const QList<Signature> list = co_await std::move(request);
        if (!list.isEmpty())
            body = list.first().body().trimmed();
    } catch (...) {
        co_return std::nullopt;
    }
    if (body.isEmpty() || dropped())
        co_return std::nullopt;
    // When the body does not decode as a design, it goes back to the page unchanged.
    std::optional<DecodedSignature> design = tryDecodeSignature(body);
    if (!design)
        co_return body;
    const AuthState &auth = c->read(authControllerProvider);
    // The design's fields are copied with the email of the signed-in account, or with an empty
    // string when there is no account.
    design->fields = design->fields.copyWith(auth.account ? auth.account->email() : QString());
    QList<ComposeInlineImage> images;
    QByteArray photo, logo;
    // If the photo request fails, the bytes are cleared and there is no photo. If the resize
    // yields nothing, the raw bytes are still kept for the property but no inline image is added.
    // The logo below follows the same rule.
    if (design->fields.photo()) {
        try {
            auto request = controller->api()->avatarBytes();
            photo = co_await std::move(request);
            if (std::optional<QByteArray> png = co_await resizeImage(photo, true))
                images.append({QStringLiteral("sig-photo"), *png});
        } catch (...) {
            photo.clear();
        }
    }
    if (design->fields.logo()) {
        try {
            auto request = controller->api()->logoBytes();
            logo = co_await std::move(request);
            if (std::optional<QByteArray> png = co_await resizeImage(logo, false))
                images.append({QStringLiteral("sig-logo"), *png});
        } catch (...) {
            logo.clear();
        }
    }
    if (dropped())
        co_return std::nullopt;
    // Only the icons that the contacts and socials actually use are passed on to the sending
    // assets.
    QSet<SignatureIcon> icons;
    for (const SignatureContact &contact : design->fields.contacts())
        icons.insert(contact.icon);
    for (const SignatureSocial &social : design->fields.socials())
        icons.insert(social.icon);
    // `hasLogo` and `hasPhoto` count only images whose resize succeeded, so the assets never point
    // at a missing inline part.
    bool hasLogo = false, hasPhoto = false;
    for (const ComposeInlineImage &i : images) {
        hasLogo = hasLogo || i.contentId == u"sig-logo";
        hasPhoto = hasPhoto || i.contentId == u"sig-photo";
    }
    const QString html = buildSignatureHtmlForSending(
        design->templateId, design->fields, design->style,
        SignatureAssets::forSending(icons, hasLogo, hasPhoto, design->style.themeId()));
    // Only the images that the HTML references as "cid:" plus their content id are attached. For
    // example, a template without "cid:sig-logo" drops the logo from the message, although
    // `m_logo` still keeps its bytes.
    QList<ComposeInlineImage> kept;
    for (const ComposeInlineImage &i : images)
        if (html.contains(QStringLiteral("cid:") + i.contentId))
            kept.append(i);
    // The controller gets the signature first. The window's own copies and `signatureChanged` come
    // after it, so the signal sees the new state.
    controller->setSignature(html, kept, buildSignaturePlainText(design->fields));
    m_signature = design;
    m_photo = photo;
    m_logo = logo;
    emit signatureChanged();
    co_return std::nullopt;
}

QCoro::QmlTask ComposeModel::loadSignature()
{
    // A released window answers with an empty result. Otherwise the result is a success holding
    // the plain body, or null when the controller took the signature.
    return toQmlTask([](QPointer<ComposeModel> self) -> QCoro::Task<ActionResult> {
        const std::optional<QString> plain = co_await self->signatureFlow();
        if (!self || self->m_released)
            co_return ActionResult{};
        co_return ActionResult::success(plain ? QVariant(*plain) : QVariant());
    }(this));
}

// Unlike send(), this has no busy guard and does not set the working flag.
QCoro::Task<SendOutcome> ComposeModel::sendOnce()
{
    if (!m_controller)
        co_return SendOutcome::Stay;
    co_return co_await sendFlow(m_controller, m_container, _identity(), m_delay, this);
}

QCoro::QmlTask ComposeModel::send()
{
    return toQmlTask([](QPointer<ComposeModel> self) -> QCoro::Task<ActionResult> {
        // A second send while one is already working answers Busy without sending, and the window
        // does not close.
        if (self->m_working || !self->m_controller)
            co_return sendResult(SendOutcome::Busy);
        self->_setWorking(true);
        SendOutcome outcome = SendOutcome::Stay;
        // Any exception counts as Stay, so the window remains open with its state.
        try {
            outcome = co_await sendFlow(self->m_controller, self->m_container, self->_identity(), self->m_delay, self);
        } catch (...) {
        }
        // The window may be gone by now, in which case its working flag is not touched.
        if (self)
            self->_setWorking(false);
        co_return sendResult(outcome);
    }(this));
}

// Returns false when the window is already working. Otherwise it marks the picker as open and the
// window as working.
bool ComposeModel::beginWork()
{
    if (m_working)
        return false;
    m_pickerOpen = true;
    _setWorking(true);
    return true;
}

// While a schedule is in flight (`m_schedules` above 0) the window stays working. scheduleFlow
// clears the flag itself once its failure finds the picker closed.
void ComposeModel::endWork()
{
    m_pickerOpen = false;
    if (m_schedules > 0)
        return;
    _setWorking(false);
}

bool ComposeModel::validateForSend()
{
    return m_controller && m_controller->validateForSend();
}

QCoro::Task<ActionResult> ComposeModel::scheduleFlow(QDateTime time)
{
    // The identity is captured before the await, so the notice names the window's own account even
    // after a switch.
    auto controller = m_controller;
    QPointer<state::Container> c = m_container;
    const ComposeIdentity identity = _identity();
    if (!controller)
        co_return ActionResult{};
    QPointer<ComposeModel> self(this);
    // Incremented before the await and decremented only while the window still exists, so endWork
    // can tell that a schedule is running.
    ++m_schedules;
    ActionResult result = ActionResult::success();
    try {
        const ScheduledMessage entry = co_await controller->schedule(time);
        if (c) {
            if (sameMailbox(currentIdentity(*c), identity.address))
                controller->syncAfterChange();
            c->read(composeOutboxProvider)->notifyScheduled(entry, identity);
        }
    } catch (const ApiError &e) {
        // An ApiError carries its own message. Any other exception gets the generic
        // unexpected-error text.
        result = ActionResult::failure(e);
    } catch (...) {
        result = ActionResult::failure(unexpectedError(*controller->texts()));
    }
    if (!self)
        co_return result;
    --self->m_schedules;
    // The window follows the schedule, whether or not its picker is still open: after a
    // success it closes (a later send or save would cancel the schedule), after a failure
    // with the picker gone it is free for writing again.
    if (result.ok)
        emit self->scheduleSucceeded();
    else if (!self->m_pickerOpen && self->m_schedules == 0)
        self->_setWorking(false);
    co_return result;
}

QCoro::QmlTask ComposeModel::scheduleAt(const QDateTime &time)
{
    return toQmlTask([](QPointer<ComposeModel> self, QDateTime time) -> QCoro::Task<ActionResult> {
        co_return co_await self->scheduleFlow(time);
    }(this, time));
}

// Block while any write runs or the window is working. Close while a draft loads or after it
// failed to load. A fresh message: Close when empty, else Ask. A continued draft: Close when
// unchanged, AskNoDraft when emptied, else Ask.
ComposeModel::LeaveRule ComposeModel::leaveRule() const
{
    if (!m_controller)
        return LeaveRule::Close;
    const ComposeState &s = state();
    if (s.sending || s.scheduling || s.savingDraft || m_working)
        return LeaveRule::Block;
    if (s.loadingDraft || s.loadError)
        return LeaveRule::Close;
    // Here a window with any draftUid at all counts as continuing a draft.
    const bool continued = s.draftUid.has_value();
    if (!continued)
        return s.isEmpty() ? LeaveRule::Close : LeaveRule::Ask;
    if (!s.dirty)
        return LeaveRule::Close;
    return s.isEmpty() ? LeaveRule::AskNoDraft : LeaveRule::Ask;
}

QCoro::Task<bool> ComposeModel::saveFlow()
{
    auto controller = m_controller;
    QPointer<ComposeModel> self(this);
    QPointer<state::Container> c = m_container;
    if (!controller)
        co_return false;
    const ComposeIdentity identity = _identity();
    // The identity is taken before the save's await, so the refresh check below is made against
    // the account the window saved as.
    const bool ok = co_await controller->saveDraft();
    if (!ok || !self || !c)
        co_return false;
    // Refreshes only while the window's identity is still active. The notice below is shown in
    // either case.
    if (sameMailbox(currentIdentity(*c), identity.address)) {
        c->invalidate(mailboxProvider(QStringLiteral("drafts")));
        if (controller->state().draftUid)
            controller->syncAfterChange();
    }
    const std::shared_ptr<const L> l = controller->texts();
    c->read(composeOutboxProvider)
        ->notify(controller->state().scheduleCancelled ? l->composeScheduleCancelled() : l->composeSavedToDrafts());
    co_return true;
}

QCoro::QmlTask ComposeModel::saveAndLeave()
{
    // The controller is captured at call time, so its error can be read even after the window has
    // been released.
    return toQmlTask([](QPointer<ComposeModel> self, std::shared_ptr<ComposeController> controller)
                         -> QCoro::Task<ActionResult> {
        if (!controller)
            co_return ActionResult{};
        if (co_await self->saveFlow())
            co_return ActionResult::success();
        // The failure is the window's own error as well, shown above the fields.
        const std::optional<ApiError> &error = controller->state().error;
        // A failed save reports the controller's error. When there is none, the result is empty.
        co_return error ? ActionResult::failure(*error) : ActionResult{};
    }(this, m_controller));
}

} // namespace sovra
