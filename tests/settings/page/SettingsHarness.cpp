/*
 * Builds the settings page's test bed for QML: a loopback server and an authtest::App whose
 * container gets in-memory preferences, a silent notification plugin, the test's picker and an
 * attachment root under the temporary folder, and it registers that container as the process-wide
 * app container. start() resets the named mailboxes on the server, signs in through startOver,
 * reloads the profile and photo providers, then clears the request log and picker counters, so
 * each QML test begins from a known state. The other methods are queries QML uses to check files,
 * permission bits, stored photos and recorded requests.
 */
#include "SettingsHarness.h"

#include "core/notify/NotificationPlugin.h"
#include "core/platform/AttachmentFiles.h"
#include "core/storage/PreferencesStore.h"
#include "core/auth/ProfileProviders.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <sys/stat.h>

namespace settingstest {

namespace {

// Notification plugin that does nothing: each call finishes at once and permission is always
// granted, so no test shows or waits on a real notification.
class SilentPlugin : public sovra::NotificationPlugin {
public:
    QCoro::Task<void> initialise(QString, QString, QString) override { co_return; }
    QCoro::Task<std::optional<bool>> requestPermission() override { co_return true; }
    QCoro::Task<void> show(sovra::Toast) override { co_return; }
};

} // namespace

using namespace sovra;

SettingsHarness::SettingsHarness()
{
    // Port 0 lets the system pick a free port; this happens before the App is built from m_server.
    m_server.listenLoopback(0);
    // The lambda captures this; m_dir and m_picker are declared before m_app, so they already
    // exist when the container's overrides are set up.
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [this](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.overrideWith(notificationPluginProvider,
                       [](state::Ref) -> std::shared_ptr<NotificationPlugin> { return std::make_shared<SilentPlugin>(); });
        // The provider returns the same shared picker each time, so start() and the QML setters
        // reach the instance the page uses.
        c.overrideWith(imagePickerProvider, [this](state::Ref) -> std::shared_ptr<ImagePicker> { return m_picker; });
        c.overrideWithValue(attachmentRootProvider, m_dir.filePath(QStringLiteral("attachments")));
    });
    // Makes this container the one state::Container::app() returns until the destructor undoes it.
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

SettingsHarness::~SettingsHarness()
{
    // The global is cleared only while it still refers to this harness's container, so another
    // registration made later is left alone.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool SettingsHarness::start(const QStringList &mailboxes, bool company, int undoSeconds)
{
    for (const QString &email : mailboxes)
        if (standin::Mailbox *box = m_server.state().mailbox(email)) {
            box->avatar.clear();
            box->settings.insert(QStringLiteral("undo_send_seconds"), undoSeconds);
        }
    if (!startOver(*m_app, mailboxes, company))
        return false;
    // Invalidating and flushing the profile and avatar providers makes the page read the removed
    // photo and the new session instead of values cached by the previous test.
    m_app->c.invalidate(meProvider);
    m_app->c.invalidate(myAvatarProvider);
    m_app->c.flush();
    // Cleared after sign-in, so requests() counts only what the test does after start(), not the
    // sign-in traffic.
    m_server.clearRequests();
    m_picker->picks = 0;
    m_picker->camera = false;
    return true;
}

bool SettingsHarness::writePhoto(const QString &path) const
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "JPEG");
}

bool SettingsHarness::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

int SettingsHarness::modeOf(const QString &path) const
{
    struct stat st {};
    // lstat looks at a symlink itself rather than its target; the 07777 mask keeps the permission
    // bits plus setuid, setgid and sticky, so a folder whose mode is 040700 gives 0700, that is
    // 448.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString SettingsHarness::accountFolder(const QString &address) const
{
    // Built from the same root that attachmentRootProvider received in the constructor, so it
    // names the folder the application writes to.
    return accountAttachmentFolder(m_dir.filePath(QStringLiteral("attachments")), address);
}

int SettingsHarness::photoOnServer(const QString &address)
{
    const standin::Mailbox *box = m_server.state().mailbox(address);
    // An unknown address gives 0, the same as a mailbox without a photo.
    return box ? int(box->avatar.size()) : 0;
}

int SettingsHarness::requests(const QString &method, const QString &suffix) const
{
    int n = 0;
    // The method is turned into Latin-1 bytes to match the recorded method; the path only has to
    // end with the suffix, so "/settings" matches any prefix before it.
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (r.method == method.toLatin1() && r.path.endsWith(suffix))
            ++n;
    return n;
}

} // namespace settingstest
