// The view model of the signature editor (QML `SignatureEditorModel`): the design and the
// plain text being edited, the stored signature they are saved over, and the actions on
// them (save, delete, the company logo's upload and removal).
//
// The editor is filled once from the stored signature (`primarySignatureProvider`), when its
// first settled value arrives ("priming"); Save and Delete wait for it. A failed load leaves
// the editor empty with the failure shown and a retry; a later value still primes it, but
// never replaces what the user has typed meanwhile (it only brings the stored id along).
//
// An editor belongs to the mailbox it was opened under: every request goes with that
// identity's client; after a change of session key it emits `closed()`, its answers on the
// way change nothing and show nothing, and an action asked for afterwards sends nothing.
#pragma once

#include "SignatureModel.h"

#include "core/api/models/AccountRecords.h"
#include "core/auth/SessionProviders.h"
#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QByteArray>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

#include <functional>
#include <optional>

namespace sovra {

class L;
class SovraApi;

/// How the editor is filled from the stored signature.
struct SignaturePrime {
    bool templateMode = true;
    SignatureTemplateId templateId = SignatureTemplateId::pro;
    SignatureStyle style;
    /// The ten details (the mail address and the flags are not details).
    SignatureFields::Values details;
    QString plain;
};

/// What a stored signature (none: nothing stored) opens as: its design when its marker
/// decodes; the whole body as plain text when it does not and is not blank; else the
/// initial design with the account's label (none: not loaded, "") as the name.
SignaturePrime primeSignature(const std::optional<Signature> &stored, const std::optional<AccountInfo> &account);

class SignatureEditorModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // ---- load -------------------------------------------------------------------------
    /// The stored signature is still on its way and the editor not yet filled.
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    /// The editor was filled from the stored signature: Save and Delete may run.
    Q_PROPERTY(bool primed READ primed NOTIFY loadChanged)
    /// The ApiError of a failed load while the editor is not filled, else undefined.
    Q_PROPERTY(QVariant loadError READ loadError NOTIFY loadChanged)
    /// The stored signature being edited (its id goes with every save).
    Q_PROPERTY(bool hasExisting READ hasExisting NOTIFY existingChanged)
    Q_PROPERTY(qint64 existingId READ existingId NOTIFY existingChanged)
    // ---- busy -------------------------------------------------------------------------
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    Q_PROPERTY(bool logoBusy READ logoBusy NOTIFY busyChanged)
    /// Save may run: filled and no save or delete under way.
    Q_PROPERTY(bool canSave READ canSave NOTIFY busyChanged)
    // ---- design -----------------------------------------------------------------------
    /// True: the designed signature; false: the plain text. Both are kept.
    Q_PROPERTY(bool templateMode READ templateMode WRITE setTemplateMode NOTIFY designChanged)
    /// The template (SignatureChoice.Pro, Classic, Minimal, Card or Compact).
    Q_PROPERTY(sovra::SignatureChoice::Template templateChoice READ templateChoice WRITE setTemplateChoice
                   NOTIFY designChanged)
    /// The template's name ("pro", "classic", "minimal", "card", "compact"), as stored.
    Q_PROPERTY(QString templateName READ templateName NOTIFY designChanged)
    Q_PROPERTY(sovra::SignatureStyle style READ style NOTIFY designChanged)
    Q_PROPERTY(bool includePhoto READ includePhoto WRITE setIncludePhoto NOTIFY designChanged)
    Q_PROPERTY(bool includeLogo READ includeLogo WRITE setIncludeLogo NOTIFY designChanged)
    /// The colour of the style's theme (green for an id that names none).
    Q_PROPERTY(QString themeHex READ themeHex NOTIFY designChanged)
    // ---- details ----------------------------------------------------------------------
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY detailsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY detailsChanged)
    Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY detailsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY detailsChanged)
    Q_PROPERTY(QString web READ web WRITE setWeb NOTIFY detailsChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY detailsChanged)
    Q_PROPERTY(QString linkedin READ linkedin WRITE setLinkedin NOTIFY detailsChanged)
    Q_PROPERTY(QString instagram READ instagram WRITE setInstagram NOTIFY detailsChanged)
    Q_PROPERTY(QString youtube READ youtube WRITE setYoutube NOTIFY detailsChanged)
    Q_PROPERTY(QString facebook READ facebook WRITE setFacebook NOTIFY detailsChanged)
    Q_PROPERTY(QString plain READ plain WRITE setPlain NOTIFY plainChanged)
    /// The details, the account's address and the two flags, as the preview and Save use them.
    Q_PROPERTY(sovra::SignatureFields fields READ fields NOTIFY fieldsChanged)
    // ---- account pictures ---------------------------------------------------------------
    /// The profile photo's and the logo's bytes (null without).
    Q_PROPERTY(QVariant photoBytes READ photoBytes NOTIFY imagesChanged)
    Q_PROPERTY(QVariant logoBytes READ logoBytes NOTIFY imagesChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY imagesChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY imagesChanged)
public:
    /// The logo sheet's choices: a picture from the gallery or from the files, or no logo.
    enum LogoChoice { Gallery, File, Remove };
    Q_ENUM(LogoChoice)

    explicit SignatureEditorModel(QObject *parent = nullptr) : SignatureEditorModel(state::Container::app(), parent) {}
    explicit SignatureEditorModel(state::Container &container, QObject *parent = nullptr)
        : SignatureEditorModel(&container, parent)
    {
    }
    ~SignatureEditorModel() override;

    bool loading() const { return !m_primed && m_loading; }
    bool primed() const { return m_primed; }
    QVariant loadError() const;
    bool hasExisting() const { return m_existing.has_value(); }
    qint64 existingId() const { return m_existing ? m_existing->id() : -1; }
    const std::optional<Signature> &existing() const { return m_existing; }
    bool saving() const { return m_saving; }
    bool logoBusy() const { return m_logoBusy; }
    bool canSave() const { return m_primed && !m_saving && live(); }

    bool templateMode() const { return m_templateMode; }
    void setTemplateMode(bool on);
    SignatureTemplateId templateId() const { return m_template; }
    QString templateName() const { return nameOf(m_template); }
    SignatureChoice::Template templateChoice() const { return SignatureChoice::of(m_template); }
    void setTemplateChoice(sovra::SignatureChoice::Template choice);
    SignatureStyle style() const { return m_style; }
    void setStyle(const SignatureStyle &style);
    bool includePhoto() const { return m_includePhoto; }
    void setIncludePhoto(bool on);
    bool includeLogo() const { return m_includeLogo; }
    void setIncludeLogo(bool on);
    QString themeHex() const { return m_style.themeHex(); }

    /// A copy of the style with one value replaced: the theme by its id, the others by
    /// their choice.
    Q_INVOKABLE void setTheme(const QString &themeId);
    Q_INVOKABLE void setSize(sovra::SignatureChoice::Size size);
    Q_INVOKABLE void setFont(sovra::SignatureChoice::Font font);
    Q_INVOKABLE void setPhotoShape(sovra::SignatureChoice::Shape shape);

    QString name() const { return m_details.name; }
    QString title() const { return m_details.title; }
    QString company() const { return m_details.company; }
    QString phone() const { return m_details.phone; }
    QString web() const { return m_details.web; }
    QString address() const { return m_details.address; }
    QString linkedin() const { return m_details.linkedin; }
    QString instagram() const { return m_details.instagram; }
    QString youtube() const { return m_details.youtube; }
    QString facebook() const { return m_details.facebook; }
    void setName(const QString &v) { setDetail(m_details.name, v); }
    void setTitle(const QString &v) { setDetail(m_details.title, v); }
    void setCompany(const QString &v) { setDetail(m_details.company, v); }
    void setPhone(const QString &v) { setDetail(m_details.phone, v); }
    void setWeb(const QString &v) { setDetail(m_details.web, v); }
    void setAddress(const QString &v) { setDetail(m_details.address, v); }
    void setLinkedin(const QString &v) { setDetail(m_details.linkedin, v); }
    void setInstagram(const QString &v) { setDetail(m_details.instagram, v); }
    void setYoutube(const QString &v) { setDetail(m_details.youtube, v); }
    void setFacebook(const QString &v) { setDetail(m_details.facebook, v); }
    QString plain() const { return m_plain; }
    void setPlain(const QString &v);
    SignatureFields fields() const;
    /// The body Save stores now: the designed signature's marker and HTML, or the plain text.
    QString body() const;

    QVariant photoBytes() const;
    QVariant logoBytes() const;
    bool hasPhoto() const { return !m_photo.isEmpty(); }
    bool hasLogo() const { return !m_logo.isEmpty(); }

    /// Stores the shown mode's body over the stored signature (with its id), or as a new one.
    Q_INVOKABLE QCoro::QmlTask save();
    /// Deletes the stored signature; the design and details stay for a later Save.
    Q_INVOKABLE QCoro::QmlTask remove();
    /// Uploads the picture at `path` as the account's logo and shows it in the signature.
    Q_INVOKABLE QCoro::QmlTask uploadLogo(const QString &path);
    /// Removes the account's logo and leaves it out of the signature.
    Q_INVOKABLE QCoro::QmlTask removeLogo();
    /// The logo sheet's Gallery or File: one picture chosen over `context`'s window, then
    /// uploaded as it is. The gallery offers every picture type the platform's picker
    /// knows, File the five the service names. A cancelled pick sends nothing.
    Q_INVOKABLE QCoro::QmlTask pickLogo(QObject *context, sovra::SignatureEditorModel::LogoChoice source = File);
    /// Loads the stored signature again after a failed load.
    Q_INVOKABLE void retry();

    QCoro::Task<ActionResult> saveNow();
    QCoro::Task<ActionResult> removeNow();
    QCoro::Task<ActionResult> uploadLogoNow(QString path);
    QCoro::Task<ActionResult> removeLogoNow();
    QCoro::Task<ActionResult> pickLogoNow(QPointer<QObject> context, bool gallery = false);

signals:
    void loadChanged();
    void existingChanged();
    void busyChanged();
    void designChanged();
    void detailsChanged();
    void plainChanged();
    void fieldsChanged();
    void imagesChanged();
    /// The session's identity changed: the editor is done and its page should go.
    void closed();

private:
    SignatureEditorModel(state::Container *container, QObject *parent);

    /// The session key the editor was opened under is still the current one.
    bool live() const;
    void sync();
    void prime(const std::optional<Signature> &stored);
    void setDetail(QString &slot, const QString &value);
    void touch() { m_touched = true; }
    void setSaving(bool on);
    void setLogoBusy(bool on);
    using LogoRequest = std::function<QCoro::Task<void>(SovraApi &api)>;
    /// Uploads or removes the account's logo: `request` sent with the editor's client, the
    /// logo busy meanwhile. Once it went through, the profile and the logo load again and the
    /// signature shows the logo or leaves it out (`included`); a failure is a snack, `failed`
    /// where it has no message of its own. An answer for a mailbox the user has left changes
    /// nothing.
    QCoro::Task<ActionResult> changeLogo(LogoRequest request, bool included, QString failed);
    void snack(const QString &text);
    std::shared_ptr<SovraApi> api() const;
    std::shared_ptr<const L> texts() const;

    QPointer<state::Container> m_container;
    qint64 m_sessionKey = -1;
    SessionIdentity m_identity;
    bool m_gone = false;

    bool m_primed = false;
    bool m_loading = true;
    std::exception_ptr m_loadError;
    /// Something was changed by the user before the editor was filled.
    bool m_touched = false;
    std::optional<Signature> m_existing;
    std::optional<AccountInfo> m_account;
    QByteArray m_photo;
    QByteArray m_logo;

    bool m_saving = false;
    bool m_logoBusy = false;

    bool m_templateMode = true;
    SignatureTemplateId m_template = SignatureTemplateId::pro;
    SignatureStyle m_style;
    bool m_includePhoto = false;
    bool m_includeLogo = false;
    SignatureFields::Values m_details;
    QString m_plain;
};

} // namespace sovra
