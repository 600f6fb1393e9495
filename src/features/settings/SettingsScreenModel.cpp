/*
 * Backs the settings page and the profile tab with values mirrored from container providers, plus
 * the photo and sign-out actions. Each model follows its providers. Every follow callback re-reads
 * the current values into member fields and emits a change signal only when a shown value differs.
 * Photo actions capture the session identity when the sheet opens (m_sheet) or the camera opens
 * (m_camera). After each await they check that the model still exists and that the session key
 * still matches, so a late answer changes nothing. m_photoBusy counts running photo operations.
 */
#include "SettingsScreenModel.h"

#include "BuildConfig.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/RequestBody.h"
#include "core/platform/AttachmentFiles.h"
#include "core/platform/ImagePicker.h"
#include "core/platform/UrlOpener.h"
#include "core/update/DesktopUpdate.h"
#include "core/widgets/states/SnackHost.h"
#include "core/auth/ProfileProviders.h"
#include "features/settings/SecurityProviders.h"

#include "L.h"

#include <QLoggingCategory>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace sovra {

namespace {
// The settings page's log: debug lines, off unless the logging rules switch them on
// ("sovra.settings.debug=true").
Q_LOGGING_CATEGORY(lcSettings, "sovra.settings", QtInfoMsg)

/// Removes a temporary file when it goes out of scope.
struct RemoveOnExit {
    // An empty path means there is nothing to remove.
    QString path;
    ~RemoveOnExit()
    {
        // Removal is tried first, and the debug line is written only when it failed and the file
        // is still there, so a file that is already gone stays silent.
        if (!path.isEmpty() && !QFile::remove(path) && QFile::exists(path))
            qCDebug(lcSettings).noquote() << "[sovra-settings] a temporary picture could not be removed";
    }
};

/// The failure's text: the ApiError's message, else `fallback`.
QString failureText(std::exception_ptr failure, const QString &fallback)
{
    // Rethrowing is the only way to look at the stored exception's type: an ApiError gives its own
    // message, and any other type falls through to the fallback.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &e) {
        return e.message();
    } catch (...) {
    }
    return fallback;
}

} // namespace

QString serverHostOf(const QString &baseAddress)
{
    // A relative or unparsable address has no host, so QUrl returns "" and the row shows no
    // server.
    return QUrl(baseAddress).host();
}

QString shownVersion(const QString &version)
{
    // For example "2.3.1+45" has its "+" at index 5, and left(5) gives "2.3.1"; "2.3.1" has none
    // (index -1) and comes back whole.
    const qsizetype plus = version.indexOf(u'+');
    return plus < 0 ? version : version.left(plus);
}

QString twoStepValue(const state::AsyncValue<TwoFactorStatus> &status, const L &l)
{
    // A reload counts as unknown even when an old value is present, so the row goes blank until
    // the status settles again.
    if (status.isLoading || status.error || !status.value)
        return QString();
    return status.value->enabled() ? l.settingsOn() : l.settingsOff();
}

// ---- the settings page ---------------------------------------------------------------------

SettingsScreenModel::SettingsScreenModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Without a container the model keeps its defaults and follows nothing; every later method
    // checks m_container or relies on this early return.
    if (!m_container)
        return;
    // Read once, because serverHost is a CONSTANT property.
    m_serverHost = serverHostOf(m_container->read(mailApiBaseProvider));
    // Both the stored session and the fetched profile feed the name and email, so a change in
    // either re-runs the same sync.
    follow(authControllerProvider, [this] { syncSession(); });
    follow(meProvider, [this] { syncSession(); });
    follow(myAvatarProvider, [this] { syncPhoto(); });
    follow(twoFactorProvider, [this] { syncTwoStep(); });
    // A language change only re-translates the "On"/"Off" text; the status itself is unchanged.
    follow(lProvider, [this] { syncTwoStep(); });
    follow(appVersionProvider, [this] {
        const state::AsyncValue<QString> v = state::currentValue(*m_container, appVersionProvider);
        const QString next = shownVersion(v.value.value_or(QString()));
        if (next != m_version) {
            m_version = next;
            emit versionChanged();
        }
    });
    // Initial values are taken after the follows are set up. The version is assigned directly
    // without a signal, since nothing is bound yet.
    syncSession();
    syncPhoto();
    syncTwoStep();
    const state::AsyncValue<QString> v = state::currentValue(*m_container, appVersionProvider);
    m_version = shownVersion(v.value.value_or(QString()));
}

void SettingsScreenModel::syncSession()
{
    const AuthState s = m_container->read(authControllerProvider);
    const state::AsyncValue<AccountInfo> me = state::currentValue(*m_container, meProvider);
    QString name;
    QString email;
    // The fetched profile wins only once it has settled without error; otherwise the account
    // stored in the auth state is shown, and with neither both stay "".
    if (me.value && !me.isLoading && !me.error) {
        name = me.value->label();
        email = me.value->email();
    } else if (s.account) {
        name = s.account->label();
        email = s.account->email();
    }
    if (name != m_name || email != m_email) {
        m_name = name;
        m_email = email;
        emit accountChanged();
    }
    // The three session flags share one signal, emitted when any of them differs.
    const bool mailbox = s.hasActiveMailbox();
    const bool managerView = s.isManagerView();
    if (mailbox != m_mailbox || managerView != m_managerView || s.busy != m_sessionBusy) {
        m_mailbox = mailbox;
        m_managerView = managerView;
        m_sessionBusy = s.busy;
        emit sessionChanged();
    }
}

void SettingsScreenModel::syncPhoto()
{
    const state::AsyncValue<std::optional<QByteArray>> photo = state::currentValue(*m_container, myAvatarProvider);
    QByteArray next;
    // The value is an optional holding an optional: the outer one is empty while unknown, the
    // inner one when the account has no photo. Both cases, like loading or an error, give empty
    // bytes, which makes hasPhoto false.
    if (!photo.isLoading && !photo.error && photo.value && *photo.value)
        next = **photo.value;
    if (next == m_photo)
        return;
    m_photo = next;
    emit photoChanged();
}

void SettingsScreenModel::syncTwoStep()
{
    // The two-step text depends on both the status and the language, and both providers call this.
    const QString next = twoStepValue(state::currentValue(*m_container, twoFactorProvider), *m_container->read(lProvider));
    if (next == m_twoStep)
        return;
    m_twoStep = next;
    emit twoStepChanged();
}

void SettingsScreenModel::setBusy(int delta)
{
    // The signal fires only when the count crosses zero. For example, two uploads take it 0→1
    // (emit), 1→2 (none), 2→1 (none), 1→0 (emit).
    const bool was = photoBusy();
    m_photoBusy += delta;
    if (was != photoBusy())
        emit photoChanged();
}

SessionIdentity SettingsScreenModel::sheetIdentity()
{
    // m_sheet is set by openPhotoSheet; without an open sheet the identity active now is used.
    if (m_sheet)
        return *m_sheet;
    return activeIdentity(m_container->read(authControllerProvider));
}

void SettingsScreenModel::snack(const QString &text)
{
    if (!m_container)
        return;
    const std::shared_ptr<SnackHost> host = m_container->read(snackHostProvider);
    // Hiding first lets a new photo message replace the one showing rather than wait behind it.
    host->hide();
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("accountPhoto");
    host->show(std::move(request));
}

QVariantList SettingsScreenModel::openPhotoSheet()
{
    QVariantList out;
    if (!m_container)
        return out;
    // The identity is captured when the sheet opens, so a session switch while the sheet is up
    // cannot redirect the action to another account.
    m_sheet = activeIdentity(m_container->read(authControllerProvider));
    // The choices come in the order Camera, Gallery, Remove. For example, with no camera and a
    // photo shown the list is [Gallery, Remove].
    if (m_container->read(imagePickerProvider)->cameraAvailable())
        out << int(Camera);
    out << int(Gallery);
    if (hasPhoto())
        out << int(Remove);
    return out;
}

QCoro::QmlTask SettingsScreenModel::photoChosen(int option, QObject *context)
{
    if (option == Remove)
        return toQmlTask(removeNow(), this);
    // The camera choice resolves at once; the camera's own work runs through cameraTarget and
    // cameraFinished.
    if (option == Camera) // the camera sheet's, not a pick
        return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult::success(); }(), this);
    // Any other option value, Gallery included, picks from the gallery.
    return toQmlTask(pickNow(ImageSource::gallery, context), this);
}

QString SettingsScreenModel::cameraTarget()
{
    // A second camera or upload is refused while a photo operation runs.
    if (!m_container || photoBusy())
        return QString();
    const SessionIdentity identity = sheetIdentity();
    // The sheet's identity is used up here, and the camera keeps its own copy in m_camera.
    m_sheet.reset();
    const QString root = m_container->read(attachmentRootProvider);
    QString folder;
    // Any exception while making the folder leaves it empty, which leads to the snack bar below.
    try {
        if (!root.isEmpty() && !identity.address.isEmpty())
            folder = privateAccountFolder(root, identity.address, {QStringLiteral("camera")});
    } catch (...) {
    }
    if (folder.isEmpty()) {
        snack(m_container->read(lProvider)->settingsPhotoUploadFailed());
        return QString();
    }
    m_camera = identity;
    // The file name is a random 64-bit number written as 16 hex digits with leading zeros; for
    // example, 255 gives "photo-00000000000000ff.jpg".
    m_cameraFile = folder + QStringLiteral("/photo-%1.jpg").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    // This busy count is released only by cameraNow, which undoes it only while m_camera is set.
    setBusy(1);
    return m_cameraFile;
}

QCoro::QmlTask SettingsScreenModel::cameraFinished(const QString &path, bool failed)
{
    return toQmlTask(cameraNow(path, failed), this);
}

QCoro::Task<ActionResult> SettingsScreenModel::cameraNow(QString path, bool failed)
{
    // Without a successful cameraTarget there is no busy count or file to undo.
    if (!m_camera)
        co_return ActionResult::success();
    // The camera failure is reported only if the session the camera opened for is still the active
    // one.
    if (failed && m_container && m_container->read(sessionKeyProvider) == m_camera->sessionKey)
        snack(m_container->read(lProvider)->settingsPhotoUploadFailed());
    // The camera state is copied and cleared before any await, so a repeated call finds m_camera
    // empty and returns at once.
    const SessionIdentity identity = *m_camera;
    const QString file = m_cameraFile;
    m_camera.reset();
    m_cameraFile.clear();
    setBusy(-1);
    // Only a photo in this camera's private folder, and only once the user confirmed it; a
    // photo taken and dismissed goes unsent, and its file with it.
    const QFileInfo taken(path);
    // A photo counts as confirmed only if it is a regular file, not a symlink, in the same folder
    // as the reserved target file.
    const bool confirmed = !path.isEmpty() && taken.absolutePath() == QFileInfo(file).absolutePath() && taken.isFile()
                           && !taken.isSymLink();
    if (!confirmed) {
        // The reserved target file, if it exists, is removed when this scope ends, right before
        // returning.
        RemoveOnExit dropped{QFileInfo::exists(file) ? file : QString()};
        co_return ActionResult::success();
    }
    // When the camera saved under another name in the folder, the unused reserved name is removed.
    // The taken file is passed on as temporary, so uploadNow deletes it afterwards.
    if (taken.absoluteFilePath() != QFileInfo(file).absoluteFilePath())
        QFile::remove(file); // saved under a name of the camera's own
    co_return co_await uploadNow(identity, PickedImage{taken.absoluteFilePath(), true});
}

QCoro::Task<ActionResult> SettingsScreenModel::pickNow(ImageSource source, QPointer<QObject> context)
{
    // Guards are taken because the model or the container may be destroyed while the picker is
    // awaited.
    QPointer<SettingsScreenModel> self = this;
    QPointer<state::Container> container = m_container;
    if (!container || photoBusy())
        co_return ActionResult::success();
    const SessionIdentity identity = sheetIdentity();
    m_sheet.reset();
    const std::shared_ptr<const L> texts = container->read(lProvider);
    std::optional<PickedImage> picked;
    std::exception_ptr failure;
    try {
        // Any exception from the picker is kept and handled after the checks below.
        picked = co_await container->read(imagePickerProvider)->pick(context.data(), source);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        // The model went during the pick: a temporary picked file is removed and nothing is sent.
        RemoveOnExit pickedFile{picked && picked->temporary ? picked->path : QString()};
        co_return ActionResult::success();
    }
    if (failure) {
        // A failure that belongs to an identity which is no longer active stays silent.
        if (!container || container->read(sessionKeyProvider) != identity.sessionKey)
            co_return ActionResult::success();
        snack(failureText(failure, texts->settingsPhotoUploadFailed()));
        co_return ActionResult::failure(toApiError(failure, *texts));
    }
    // Nothing picked: nothing is sent.
    if (!picked)
        co_return ActionResult::success();
    co_return co_await uploadNow(identity, *picked);
}

QCoro::Task<ActionResult> SettingsScreenModel::uploadNow(SessionIdentity identity, PickedImage picked)
{
    QPointer<SettingsScreenModel> self = this;
    QPointer<state::Container> container = m_container;
    // The picked file, when it is temporary, is removed whichever way this coroutine ends.
    RemoveOnExit pickedFile{picked.temporary ? picked.path : QString()};
    if (!container)
        co_return ActionResult::success();
    // still() is true only while the container lives and the active session key is still the one
    // the photo was picked for.
    const auto still = [container, key = identity.sessionKey] {
        return container && container->read(sessionKeyProvider) == key;
    };
    const std::shared_ptr<const L> texts = container->read(lProvider);
    bool busy = false;
    std::exception_ptr failure;
    try {
        // Picked for an identity that has left: nothing is sent.
        if (!still())
            co_return ActionResult::success();
        // busy records that this coroutine holds a count, so the catch path releases it exactly
        // once.
        setBusy(1);
        busy = true;
        const UploadImage image = co_await prepareUploadImage(picked.path);
        // The prepared upload file is removed when the try block ends.
        RemoveOnExit uploaded{image.path};
        if (!self || !still())
            co_return ActionResult::success();
        MultipartForm form;
        // This throw lands in the catch below and ends in the upload-failed snack bar.
        if (!form.addFileFromPath(QStringLiteral("file"), image.name, image.path, QStringLiteral("image/jpeg")))
            throw std::runtime_error("the prepared picture cannot be read");
        // The API is the captured identity's, not whichever identity is active now.
        const std::shared_ptr<SovraApi> api = container->read(identityApiProvider(identity));
        co_await api->uploadAvatar(std::move(form));
        // The count is released before the identity check, so it drops even when the answer is
        // then ignored.
        if (self && busy)
            self->setBusy(-1);
        busy = false;
        if (!container || !still())
            co_return ActionResult::success();
        // Reloading the profile and the avatar makes the follows run syncSession and syncPhoto
        // with the new photo.
        container->invalidate(meProvider);
        container->invalidate(myAvatarProvider);
        co_return ActionResult::success();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && busy)
        self->setBusy(-1);
    // An answer for a model that is gone, or for an identity that has left, shows nothing.
    if (!self || !still())
        co_return ActionResult::success();
    const QString text = failureText(failure, texts->settingsPhotoUploadFailed());
    self->snack(text);
    co_return ActionResult::failure(toApiError(failure, *texts));
}

QCoro::Task<ActionResult> SettingsScreenModel::removeNow()
{
    QPointer<SettingsScreenModel> self = this;
    QPointer<state::Container> container = m_container;
    // Removal is refused while another photo operation runs.
    if (!container || photoBusy())
        co_return ActionResult::success();
    const SessionIdentity identity = sheetIdentity();
    m_sheet.reset();
    const auto still = [container, key = identity.sessionKey] {
        return container && container->read(sessionKeyProvider) == key;
    };
    if (!still())
        co_return ActionResult::success();
    const std::shared_ptr<const L> texts = container->read(lProvider);
    // No busy flag is needed here: the release below runs on both the success and the failure
    // path.
    setBusy(1);
    std::exception_ptr failure;
    try {
        const std::shared_ptr<SovraApi> api = container->read(identityApiProvider(identity));
        co_await api->deleteAvatar();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(-1);
    if (!self || !still())
        co_return ActionResult::success();
    // On success the profile and avatar reload, and the photo empties through syncPhoto.
    if (!failure) {
        container->invalidate(meProvider);
        container->invalidate(myAvatarProvider);
        co_return ActionResult::success();
    }
    // Removal uses its own fallback text, unlike uploads.
    self->snack(failureText(failure, texts->settingsPhotoRemoveFailed()));
    co_return ActionResult::failure(toApiError(failure, *texts));
}

QCoro::QmlTask SettingsScreenModel::signOut()
{
    // The container goes in as a parameter because a coroutine lambda's parameters are copied into
    // its frame, whereas its captures live in the temporary lambda object.
    QPointer<state::Container> container = m_container;
    return toQmlTask([](QPointer<state::Container> container) -> QCoro::Task<ActionResult> {
        // While another session operation runs, this resolves as success without doing anything.
        if (!container || container->read(authControllerProvider).busy)
            co_return ActionResult::success();
        // settle turns the logout's outcome into an ActionResult, with a localised error on
        // failure.
        co_return co_await settle(container->notifier(authControllerProvider)->logout(), container->read(lProvider));
    }(container), this);
}

void SettingsScreenModel::twoStepClosed()
{
    // The invalidation makes the status load again, and the follow on twoFactorProvider updates
    // the row.
    if (m_container)
        m_container->invalidate(twoFactorProvider);
}

void SettingsScreenModel::openPrivacy()
{
    if (!m_container)
        return;
    // Exceptions from the opener are swallowed.
    try {
        m_container->read(urlOpenerProvider)->open(QUrl(QString::fromUtf8(build::kPrivacyUrl)));
    } catch (...) {
        // The launch's outcome is not looked at.
    }
}

// ---- the profile tab -----------------------------------------------------------------------

ProfileTabModel::ProfileTabModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Without a container the tab keeps its all-false defaults.
    if (!m_container)
        return;
    follow(authControllerProvider, [this] { sync(); });
    follow(twoFactorProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    sync();
}

void ProfileTabModel::sync()
{
    const AuthState s = m_container->read(authControllerProvider);
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    const bool mailbox = s.hasActiveMailbox();
    const bool company = s.company.has_value();
    // A co-manager is only possible within a company session; without one coManager is false and
    // companyOwner is false too.
    const bool coManager = s.company && s.company->coManager();
    const bool managerView = s.isManagerView();
    // The subtitle is built as "<company label> · <role text>", or "" without a company.
    const QString subtitle =
        s.company ? s.company->label() + QStringLiteral(" · ") + l->profileManagerRole() : QString();
    const QString twoStep = twoStepValue(state::currentValue(*m_container, twoFactorProvider), *l);
    // Told only when something the tab shows changed: the views that a change makes (the
    // account switcher and storage with a mailbox) read the session again while they are
    // made, and a change told then would re-enter the binding that made them.
    if (mailbox == m_mailbox && company == m_company && coManager == m_coManager && managerView == m_managerView
        && s.busy == m_busy && subtitle == m_managerSubtitle && twoStep == m_twoStep)
        return;
    // All fields are stored together before the single changed signal, so the getters read
    // consistent values inside any handler.
    m_mailbox = mailbox;
    m_company = company;
    m_coManager = coManager;
    m_managerView = managerView;
    m_busy = s.busy;
    m_managerSubtitle = subtitle;
    m_twoStep = twoStep;
    emit changed();
}

QCoro::QmlTask ProfileTabModel::signOut()
{
    return toQmlTask([](QPointer<state::Container> container) -> QCoro::Task<ActionResult> {
        // The busy check keeps a second sign-out from starting while one runs.
        if (!container || container->read(authControllerProvider).busy)
            co_return ActionResult::success();
        co_return co_await settle(container->notifier(authControllerProvider)->logout(), container->read(lProvider));
    }(m_container), this);
}

QCoro::QmlTask ProfileTabModel::signOutCompany()
{
    return toQmlTask([](QPointer<state::Container> container) -> QCoro::Task<ActionResult> {
        // Unlike signOut, the company sign-out has no busy check.
        if (!container)
            co_return ActionResult::success();
        co_return co_await settle(container->notifier(authControllerProvider)->logoutCompany(),
                                  container->read(lProvider));
    }(m_container), this);
}

void ProfileTabModel::twoStepClosed()
{
    if (m_container)
        m_container->invalidate(twoFactorProvider);
}

} // namespace sovra
