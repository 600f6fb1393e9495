/*
 * Fills and runs the signature editor. `primeSignature` decides how a stored signature opens. The
 * constructor records the session key and identity, then routes every change of the profile,
 * picture and signature holders through `sync`, which refreshes the account and pictures and
 * primes the editor once a settled signature and a settled profile are both there. Setters mark
 * the editor touched, so a late prime leaves typed values alone. Save, delete and the logo actions
 * capture the key, client and texts before awaiting; afterwards holders are invalidated only while
 * the key still matches, and busy flags, state and snacks change only while the model still
 * exists.
 */
#include "SignatureEditorModel.h"

#include "core/auth/ProfileProviders.h"
#include "SignatureHtml.h"

#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/RequestBody.h"
#include "core/platform/FilePicker.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace sovra {

SignaturePrime primeSignature(const std::optional<Signature> &stored, const std::optional<AccountInfo> &account)
{
    SignaturePrime out;
    if (stored) {
        // A marker that decodes wins over the raw body; the mail address is cleared because
        // `fields()` always takes it from the current account, never from what was stored.
        if (const std::optional<DecodedSignature> decoded = tryDecodeSignature(stored->body())) {
            out.templateId = decoded->templateId;
            out.style = decoded->style;
            out.details = decoded->fields.values();
            out.details.email.clear();
            return out;
        }
        // A body without a marker but with visible text opens in plain mode unchanged; a blank
        // body falls through to the initial design, as if nothing were stored.
        if (!stored->body().trimmed().isEmpty()) {
            out.templateMode = false;
            out.plain = stored->body();
            return out;
        }
    }
    // Without an account (not loaded or failed) the name starts empty.
    out.details.name = account ? account->label() : QString();
    return out;
}

SignatureEditorModel::SignatureEditorModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!attached())
        return;
    // Captured once: `live()` compares against this key, and `api()` always uses this identity
    // even after another one becomes active.
    m_sessionKey = read(sessionKeyProvider);
    m_identity = activeIdentity(read(authControllerProvider));
    // The first key change marks the editor gone and closes it; `m_gone` makes later changes a
    // no-op, and `busyChanged` lets `canSave` bindings drop, since `live()` now fails.
    follow(sessionKeyProvider, [this] {
        if (m_gone || live())
            return;
        m_gone = true;
        emit busyChanged();
        emit closed();
    });
    follow(meProvider, [this] { sync(); });
    follow(myAvatarProvider, [this] { sync(); });
    follow(myLogoProvider, [this] { sync(); });
    follow(primarySignatureProvider, [this] { sync(); });
    // Fills from whatever the holders already hold, without waiting for their first change.
    sync();
}

SignatureEditorModel::~SignatureEditorModel() = default;

bool SignatureEditorModel::live() const
{
    // `m_gone` stays set even if the key later returns to the captured value, so a closed editor
    // never becomes live again.
    return !m_gone && m_container && m_container->read(sessionKeyProvider) == m_sessionKey;
}

std::shared_ptr<const L> SignatureEditorModel::texts() const
{
    return m_container->read(lProvider);
}

std::shared_ptr<SovraApi> SignatureEditorModel::api() const
{
    return m_container->read(identityApiProvider(m_identity));
}

void SignatureEditorModel::sync()
{
    if (!live())
        return;
    // What the holders say now: the pictures and the account as they are (none while
    // loading for the first time or after a failure).
    const auto &me = current(meProvider);
    // A failed profile counts as no account; while loading, the value kept from before is used.
    const std::optional<AccountInfo> account = me.hasError() ? std::nullopt : me.value;
    // Only presence and the address are compared, because the address is the one account value
    // `fields()` reads.
    const bool accountChanged = account.has_value() != m_account.has_value()
        || (account && (account->email() != m_account->email()));
    m_account = account;
    const auto bytesOf = [](const state::AsyncValue<std::optional<QByteArray>> &v) {
        // Empty bytes stand for any of: an error, nothing loaded, or no picture stored;
        // `photoBytes`/`logoBytes` turn that into null.
        return !v.hasError() && v.value && *v.value ? **v.value : QByteArray();
    };
    const QByteArray photo = bytesOf(current(myAvatarProvider));
    const QByteArray logo = bytesOf(current(myLogoProvider));
    // Comparing bytes keeps a reload that returns the same picture from emitting `imagesChanged`.
    if (photo != m_photo || logo != m_logo) {
        m_photo = photo;
        m_logo = logo;
        emit imagesChanged();
    }
    if (accountChanged)
        emit fieldsChanged();

    const auto &stored = current(primarySignatureProvider);
    // Once primed, only the account and pictures keep following; later signature values, such as
    // the reload after a save, never refill the editor.
    if (m_primed)
        return;
    // Only a settled value primes: one kept from before a reload may be out of date. The
    // name comes from this mailbox's profile, so that waits for the profile too.
    const bool profileSettled = !me.isLoading;
    // A settled value may itself be "nothing stored": then `prime` gets no signature and the
    // initial design with the account's label opens.
    if (!stored.isLoading && !stored.hasError() && stored.value && profileSettled) {
        prime(*stored.value);
        return;
    }
    // Still loading while the signature is in flight, or while it arrived without error but the
    // profile is still loading. An error is only recorded when not loading, so a retry shows
    // loading instead of the old failure.
    const bool loading = stored.isLoading || (!stored.hasError() && !profileSettled);
    const std::exception_ptr error = stored.isLoading ? nullptr : stored.error;
    // Signals only on a real change of either value.
    if (loading == m_loading && error == m_loadError)
        return;
    m_loading = loading;
    m_loadError = error;
    emit loadChanged();
}

void SignatureEditorModel::prime(const std::optional<Signature> &stored)
{
    // `m_primed` keeps `sync` from priming twice; the load error is dropped because the editor is
    // now filled.
    m_primed = true;
    m_loading = false;
    m_loadError = nullptr;
    // Taken even when the user typed first, so a save goes over the stored id.
    m_existing = stored;
    if (!m_touched) {
        // Filled once; what the user typed on an editor shown after a failed load stays.
        const SignaturePrime p = primeSignature(stored, m_account);
        m_templateMode = p.templateMode;
        m_template = p.templateId;
        m_style = p.style;
        m_includePhoto = p.details.photo;
        m_includeLogo = p.details.logo;
        m_details = p.details;
        // The two flags live in `m_includePhoto`/`m_includeLogo`; the copies in the details are
        // cleared because `fields()` sets them from those.
        m_details.photo = m_details.logo = false;
        m_plain = p.plain;
        emit designChanged();
        emit detailsChanged();
        emit plainChanged();
        emit fieldsChanged();
    }
    emit loadChanged();
    emit existingChanged();
    // `canSave` depends on `m_primed`.
    emit busyChanged();
}

QVariant SignatureEditorModel::loadError() const
{
    // The container guard matters because `texts()` dereferences it.
    if (m_primed || !m_loadError || !m_container)
        return {};
    return QVariant::fromValue(toApiError(m_loadError, *texts()));
}

void SignatureEditorModel::retry()
{
    if (!live() || m_primed)
        return;
    // The holder is asked to load again; `sync` then records its state at once.
    m_container->invalidate(primarySignatureProvider);
    sync();
}

// ---- editing -------------------------------------------------------------------------

void SignatureEditorModel::setTemplateMode(bool on)
{
    if (on == m_templateMode)
        return;
    // Marking touched before the change is what keeps a later prime from overwriting this value.
    touch();
    m_templateMode = on;
    emit designChanged();
}

void SignatureEditorModel::setTemplateChoice(SignatureChoice::Template choice)
{
    // A choice with no template id is ignored.
    const std::optional<SignatureTemplateId> id = signatureTemplateOf(choice);
    if (!id || *id == m_template)
        return;
    touch();
    m_template = *id;
    emit designChanged();
}

void SignatureEditorModel::setStyle(const SignatureStyle &style)
{
    if (style == m_style)
        return;
    touch();
    m_style = style;
    emit designChanged();
}

void SignatureEditorModel::setTheme(const QString &themeId)
{
    // Each style setter goes through `setStyle`, so an unchanged value emits nothing and does not
    // mark the editor touched.
    setStyle(m_style.copyWith({.themeId = themeId}));
}

void SignatureEditorModel::setSize(SignatureChoice::Size size)
{
    if (const auto v = signatureSizeOf(size))
        setStyle(m_style.copyWith({.size = *v}));
}

void SignatureEditorModel::setFont(SignatureChoice::Font font)
{
    if (const auto v = signatureFontOf(font))
        setStyle(m_style.copyWith({.font = *v}));
}

void SignatureEditorModel::setPhotoShape(SignatureChoice::Shape shape)
{
    if (const auto v = photoShapeOf(shape))
        setStyle(m_style.copyWith({.photoShape = *v}));
}

void SignatureEditorModel::setIncludePhoto(bool on)
{
    if (on == m_includePhoto)
        return;
    touch();
    m_includePhoto = on;
    emit designChanged();
    emit fieldsChanged();
}

void SignatureEditorModel::setIncludeLogo(bool on)
{
    if (on == m_includeLogo)
        return;
    touch();
    m_includeLogo = on;
    emit designChanged();
    emit fieldsChanged();
}

// `slot` is one member of `m_details`; both signals go out because `fields()` is built from the
// details.
void SignatureEditorModel::setDetail(QString &slot, const QString &value)
{
    if (slot == value)
        return;
    touch();
    slot = value;
    emit detailsChanged();
    emit fieldsChanged();
}

void SignatureEditorModel::setPlain(const QString &v)
{
    if (v == m_plain)
        return;
    touch();
    m_plain = v;
    emit plainChanged();
}

SignatureFields SignatureEditorModel::fields() const
{
    SignatureFields::Values v = m_details;
    // The address always comes from the current account, empty without one.
    v.email = m_account ? m_account->email() : QString();
    v.photo = m_includePhoto;
    v.logo = m_includeLogo;
    return SignatureFields(std::move(v));
}

QString SignatureEditorModel::body() const
{
    // The designed HTML is rebuilt on each call from template, fields and style; the plain text is
    // kept apart, so switching modes loses neither.
    return m_templateMode ? buildSignatureHtml(m_template, fields(), m_style) : m_plain;
}

QVariant SignatureEditorModel::photoBytes() const
{
    return m_photo.isEmpty() ? QVariant() : QVariant(m_photo);
}

QVariant SignatureEditorModel::logoBytes() const
{
    return m_logo.isEmpty() ? QVariant() : QVariant(m_logo);
}

// ---- actions -------------------------------------------------------------------------

void SignatureEditorModel::setSaving(bool on)
{
    if (on == m_saving)
        return;
    m_saving = on;
    emit busyChanged();
}

void SignatureEditorModel::setLogoBusy(bool on)
{
    if (on == m_logoBusy)
        return;
    m_logoBusy = on;
    emit busyChanged();
}

// Checked because this is also called after awaits, when the container may be gone.
void SignatureEditorModel::snack(const QString &text)
{
    if (!m_container)
        return;
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("signature");
    m_container->read(snackHostProvider)->show(std::move(request));
}

namespace {

/// The failure as the editor reports it: an ApiError as it is, anything else as `fallback`.
ApiError failureOf(std::exception_ptr error, const QString &fallback)
{
    // Rethrowing is the only way to test the stored exception's type.
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e;
    } catch (...) {
        return ApiError(ApiErrorKind::unknown, fallback);
    }
}

} // namespace

QCoro::QmlTask SignatureEditorModel::save() { return toQmlTask(saveNow(), this); }
QCoro::QmlTask SignatureEditorModel::remove() { return toQmlTask(removeNow(), this); }
QCoro::QmlTask SignatureEditorModel::uploadLogo(const QString &path) { return toQmlTask(uploadLogoNow(path), this); }
QCoro::QmlTask SignatureEditorModel::removeLogo() { return toQmlTask(removeLogoNow(), this); }
namespace {
// The dialog's filters for the logo: the gallery's picture types, and the five a file may be.
const QString kGalleryFilter =
    QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)");
const QString kFileFilter = QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)");
} // namespace

QCoro::QmlTask SignatureEditorModel::pickLogo(QObject *context, LogoChoice source)
{
    // Any source but Gallery, Remove included, picks with the file filter.
    return toQmlTask(pickLogoNow(context, source == Gallery), this);
}

QCoro::Task<ActionResult> SignatureEditorModel::saveNow()
{
    // A refused start returns an empty result: not primed, already saving, or no longer live.
    if (!canSave())
        co_return ActionResult{};
    // Captured before suspending: the model or container may be destroyed meanwhile, and the key
    // detects an identity change.
    QPointer<SignatureEditorModel> self(this);
    QPointer<state::Container> container = m_container;
    const qint64 key = m_sessionKey;
    const std::shared_ptr<SovraApi> client = api();
    const std::shared_ptr<const L> l = texts();
    const QString text = body();
    // With an id the save overwrites that signature; without one it creates a new one.
    const std::optional<qint64> id = m_existing ? std::optional<qint64>(m_existing->id()) : std::nullopt;
    setSaving(true);

    std::optional<Signature> saved;
    std::exception_ptr error;
    try {
        saved = co_await client->saveSignature(text, id);
    } catch (...) {
        error = std::current_exception();
    }
    // An answer for a mailbox the user has left changes nothing there or here.
    if (!container || container->read(sessionKeyProvider) != key)
        co_return ActionResult{};
    // The holder reloads; since the editor is primed, `sync` does not refill it.
    if (saved)
        container->invalidate(primarySignatureProvider);
    if (!self)
        co_return ActionResult{};
    self->setSaving(false);
    if (saved) {
        // The new id is kept, so the next save overwrites it: a first save without id returning id
        // 42 makes the next save send 42.
        self->m_existing = *saved;
        emit self->existingChanged();
        self->snack(l->sigSaved());
        co_return ActionResult::success();
    }
    const ApiError failure = failureOf(error, l->sigSaveFailed());
    self->snack(failure.message());
    co_return ActionResult::failure(failure);
}

QCoro::Task<ActionResult> SignatureEditorModel::removeNow()
{
    // Delete needs a stored signature as well.
    if (!canSave() || !m_existing)
        co_return ActionResult{};
    QPointer<SignatureEditorModel> self(this);
    QPointer<state::Container> container = m_container;
    const qint64 key = m_sessionKey;
    const std::shared_ptr<SovraApi> client = api();
    const std::shared_ptr<const L> l = texts();
    // Captured so that only the deleted signature is reset below, not one stored meanwhile.
    const qint64 id = m_existing->id();
    setSaving(true);

    std::exception_ptr error;
    try {
        co_await client->deleteSignature(id);
    } catch (...) {
        error = std::current_exception();
    }
    if (!container || container->read(sessionKeyProvider) != key)
        co_return ActionResult{};
    if (!error)
        container->invalidate(primarySignatureProvider);
    if (!self)
        co_return ActionResult{};
    self->setSaving(false);
    if (!error) {
        // The design and details stay: a later Save makes a new signature of them.
        if (self->m_existing && self->m_existing->id() == id) {
            self->m_existing.reset();
            emit self->existingChanged();
        }
        // Only the plain text is emptied; this also marks the editor touched.
        self->setPlain(QString());
        co_return ActionResult::success();
    }
    const ApiError failure = failureOf(error, l->sigDeleteFailed());
    self->snack(failure.message());
    co_return ActionResult::failure(failure);
}

namespace {

/// Uploads the picture at `path` as the account's logo; a file that cannot be read fails
/// with `failed`, as a refused upload would.
QCoro::Task<void> uploadLogoFile(SovraApi &api, QString path, QString failed)
{
    MultipartForm form;
    const QString fileName = QFileInfo(path).fileName();
    // The MIME type is guessed from the extension only, not the contents.
    const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    // A file that cannot be added throws `failed`, which `changeLogo` catches like a refused
    // upload.
    if (!form.addFileFromPath(QStringLiteral("file"), fileName, path, type))
        throw ApiError(ApiErrorKind::unknown, failed);
    co_await api.uploadLogo(std::move(form));
}

} // namespace

QCoro::Task<ActionResult> SignatureEditorModel::uploadLogoNow(QString path)
{
    if (!live() || m_logoBusy)
        co_return ActionResult{};
    // Read now, while live, since `texts()` dereferences the container.
    const QString failed = texts()->sigLogoUploadFailed();
    co_return co_await changeLogo(
        [path, failed](SovraApi &api) { return uploadLogoFile(api, path, failed); }, true, failed);
}

QCoro::Task<ActionResult> SignatureEditorModel::removeLogoNow()
{
    if (!live() || m_logoBusy)
        co_return ActionResult{};
    co_return co_await changeLogo([](SovraApi &api) { return api.deleteLogo(); }, false,
                                  texts()->sigLogoRemoveFailed());
}

QCoro::Task<ActionResult> SignatureEditorModel::changeLogo(LogoRequest request, bool included, QString failed)
{
    QPointer<SignatureEditorModel> self(this);
    QPointer<state::Container> container = m_container;
    const qint64 key = m_sessionKey;
    const std::shared_ptr<SovraApi> client = api();
    // Separate from `saving`, so a save may run during a logo change.
    setLogoBusy(true);

    std::exception_ptr error;
    try {
        co_await request(*client);
    } catch (...) {
        error = std::current_exception();
    }
    // An answer for a mailbox the user has left changes nothing there or here.
    if (!container || container->read(sessionKeyProvider) != key)
        co_return ActionResult{};
    if (!error) {
        // The profile and logo load again; the holders' follow then brings the new bytes through
        // `sync`.
        container->invalidate(meProvider);
        container->invalidate(myLogoProvider);
    }
    if (!self)
        co_return ActionResult{};
    self->setLogoBusy(false);
    if (!error) {
        // Marks the editor touched and emits the design and fields signals.
        self->setIncludeLogo(included);
        co_return ActionResult::success();
    }
    const ApiError failure = failureOf(error, failed);
    self->snack(failure.message());
    co_return ActionResult::failure(failure);
}

QCoro::Task<ActionResult> SignatureEditorModel::pickLogoNow(QPointer<QObject> context, bool gallery)
{
    if (!live() || m_logoBusy)
        co_return ActionResult{};
    QPointer<SignatureEditorModel> self(this);
    const std::shared_ptr<FilePicker> picker = read(filePickerProvider);
    const std::shared_ptr<const L> l = texts();
    std::optional<QString> path;
    try {
        // One picture file, uploaded as it is (transparency included).
        path = co_await picker->pickFile(context.data(), {gallery ? kGalleryFilter : kFileFilter});
    } catch (...) {
        // A picker that throws is reported as an upload failure, unless the editor is gone or no
        // longer live.
        if (!self || !self->live())
            co_return ActionResult{};
        const ApiError failure(ApiErrorKind::unknown, l->sigLogoUploadFailed());
        self->snack(failure.message());
        co_return ActionResult::failure(failure);
    }
    // A cancelled pick, or one that ended under another identity, sends nothing.
    if (!self || !self->live() || !path || path->isEmpty())
        co_return ActionResult{};
    // Goes through `self`; `uploadLogoNow` checks `live()` and the logo busy flag again, since a
    // logo change may have started during the pick.
    co_return co_await self->uploadLogoNow(*path);
}

} // namespace sovra
