// The settings page (QML `SettingsScreenModel`) and the profile tab (QML `ProfileTabModel`):
// which rows show, the account shown with its photo, the two-step value, the server and the
// version, and the page's actions (the photo's replacement and removal, signing out).
//
// The account card's photo actions belong to the identity they were opened under: a pick
// whose identity changed before sending sends nothing, and an answer that arrives after a
// change of identity changes nothing (no snack bar, no reload).
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/auth/SessionProviders.h"
#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QByteArray>
#include <QCoroQmlTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class L;
class AuthState;
enum class ImageSource;
struct PickedImage;

/// The host name of the mail service's base address ("" when it has none).
QString serverHostOf(const QString &baseAddress);
/// The version as shown: up to its first "+", the whole text without one.
QString shownVersion(const QString &version);
/// The two-step row's value: "On" or "Off" once the status is known, else "".
QString twoStepValue(const state::AsyncValue<TwoFactorStatus> &status, const L &l);

class SettingsScreenModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The account shown: the profile, else the stored account; "" when unknown.
    Q_PROPERTY(QString name READ name NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    /// A mailbox is active.
    Q_PROPERTY(bool mailbox READ mailbox NOTIFY sessionChanged)
    Q_PROPERTY(bool managerView READ managerView NOTIFY sessionChanged)
    /// A session operation runs: "Sign out" does nothing meanwhile.
    Q_PROPERTY(bool sessionBusy READ sessionBusy NOTIFY sessionChanged)
    /// "Delete account" shows: a mailbox, not in the manager view.
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY sessionChanged)
    Q_PROPERTY(QString twoStep READ twoStep NOTIFY twoStepChanged)
    /// The own photo's bytes (empty while loading, after a failure or without one).
    Q_PROPERTY(QByteArray photo READ photo NOTIFY photoChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    /// A photo is being uploaded or removed.
    Q_PROPERTY(bool photoBusy READ photoBusy NOTIFY photoChanged)
    Q_PROPERTY(QString serverHost READ serverHost CONSTANT)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
public:
    /// The photo sheet's choices.
    enum PhotoOption { Camera, Gallery, Remove };
    Q_ENUM(PhotoOption)

    explicit SettingsScreenModel(QObject *parent = nullptr) : SettingsScreenModel(state::Container::app(), parent) {}
    explicit SettingsScreenModel(state::Container &container, QObject *parent = nullptr)
        : SettingsScreenModel(&container, parent) {}

    QString name() const { return m_name; }
    QString email() const { return m_email; }
    bool mailbox() const { return m_mailbox; }
    bool managerView() const { return m_managerView; }
    bool sessionBusy() const { return m_sessionBusy; }
    bool canDeleteAccount() const { return m_mailbox && !m_managerView; }
    QString twoStep() const { return m_twoStep; }
    QByteArray photo() const { return m_photo; }
    bool hasPhoto() const { return !m_photo.isEmpty(); }
    bool photoBusy() const { return m_photoBusy > 0; }
    QString serverHost() const { return m_serverHost; }
    QString version() const { return m_version; }

    /// The photo sheet opens: its choices (PhotoOption: the camera only when there is one,
    /// removal only when a photo shows now), for the identity active now.
    Q_INVOKABLE QVariantList openPhotoSheet();
    /// A sheet's choice: Gallery picks and uploads a picture, Remove removes the photo.
    /// Resolves once done; a failure is shown as a snack bar. (Camera is the camera sheet's:
    /// cameraTarget and cameraFinished.)
    Q_INVOKABLE QCoro::QmlTask photoChosen(int option, QObject *context);
    /// The camera sheet opens for the sheet's identity: where it saves its photo, a fresh
    /// path in the account's private folder (owner-only), or "" when none can be made (a
    /// snack bar says so). The photo is busy from here until cameraFinished.
    Q_INVOKABLE QString cameraTarget();
    /// The camera sheet closed: with the path of the photo the user took and confirmed, it
    /// is uploaded for the identity the camera opened under (while it is still active);
    /// with "" nothing is sent (`failed`: the camera failed, which a snack bar says). The
    /// camera's file is removed either way.
    Q_INVOKABLE QCoro::QmlTask cameraFinished(const QString &path, bool failed = false);
    /// Signs out (the confirmation already given); does nothing while a session operation runs.
    Q_INVOKABLE QCoro::QmlTask signOut();
    /// The two-step page closed: its status loads again.
    Q_INVOKABLE void twoStepClosed();
    /// Opens the privacy page in the browser (its outcome is not looked at).
    Q_INVOKABLE void openPrivacy();

    QCoro::Task<ActionResult> pickNow(ImageSource source, QPointer<QObject> context);
    QCoro::Task<ActionResult> cameraNow(QString path, bool failed);
    QCoro::Task<ActionResult> removeNow();

signals:
    void accountChanged();
    void sessionChanged();
    void twoStepChanged();
    void photoChanged();
    void versionChanged();

private:
    SettingsScreenModel(state::Container *container, QObject *parent);
    void syncSession();
    void syncPhoto();
    void syncTwoStep();
    void setBusy(int delta);
    SessionIdentity sheetIdentity();
    void snack(const QString &text);
    QCoro::Task<ActionResult> uploadNow(SessionIdentity identity, PickedImage picked);

    QPointer<state::Container> m_container;
    QString m_name;
    QString m_email;
    bool m_mailbox = false;
    bool m_managerView = false;
    bool m_sessionBusy = false;
    QString m_twoStep;
    QByteArray m_photo;
    int m_photoBusy = 0;
    QString m_serverHost;
    QString m_version;
    std::optional<SessionIdentity> m_sheet;
    /// The camera sheet's identity and file while it is open.
    std::optional<SessionIdentity> m_camera;
    QString m_cameraFile;
};

class ProfileTabModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// A mailbox is active: the account switcher, the storage row, the security section
    /// and "Sign out".
    Q_PROPERTY(bool mailbox READ mailbox NOTIFY changed)
    /// A company session exists: the company section.
    Q_PROPERTY(bool company READ company NOTIFY changed)
    /// The manager panel's subtitle: the company's label, " · " and the role.
    Q_PROPERTY(QString managerSubtitle READ managerSubtitle NOTIFY changed)
    /// "Sign out" can be pressed (no session operation runs).
    Q_PROPERTY(bool signOutEnabled READ signOutEnabled NOTIFY changed)
    /// "Sign out of Corvana" and "Delete manager account": a company session of the owner.
    Q_PROPERTY(bool companyOwner READ companyOwner NOTIFY changed)
    /// "Delete account": a mailbox, not in the manager view.
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY changed)
    /// The group of the delete rows shows.
    Q_PROPERTY(bool deleteGroup READ deleteGroup NOTIFY changed)
    Q_PROPERTY(QString twoStep READ twoStep NOTIFY changed)
public:
    explicit ProfileTabModel(QObject *parent = nullptr) : ProfileTabModel(state::Container::app(), parent) {}
    explicit ProfileTabModel(state::Container &container, QObject *parent = nullptr)
        : ProfileTabModel(&container, parent) {}

    bool mailbox() const { return m_mailbox; }
    bool company() const { return m_company; }
    QString managerSubtitle() const { return m_managerSubtitle; }
    bool signOutEnabled() const { return !m_busy; }
    bool companyOwner() const { return m_company && !m_coManager; }
    bool canDeleteAccount() const { return m_mailbox && !m_managerView; }
    bool deleteGroup() const { return canDeleteAccount() || companyOwner(); }
    QString twoStep() const { return m_twoStep; }

    /// Signs out of the active mailbox (the confirmation already given); nothing while busy.
    Q_INVOKABLE QCoro::QmlTask signOut();
    /// Ends the company session at once.
    Q_INVOKABLE QCoro::QmlTask signOutCompany();
    /// The two-step page closed: its status loads again.
    Q_INVOKABLE void twoStepClosed();

signals:
    void changed();

private:
    ProfileTabModel(state::Container *container, QObject *parent);
    void sync();

    QPointer<state::Container> m_container;
    bool m_mailbox = false;
    bool m_company = false;
    bool m_coManager = false;
    bool m_managerView = false;
    bool m_busy = false;
    QString m_managerSubtitle;
    QString m_twoStep;
};

} // namespace sovra
