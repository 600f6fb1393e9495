// The settings page's test bed: the stand-in services and the application's container over
// protected storage and preferences in memory, with a picture picker the tests set. QML
// reaches it as `Settings`.
#pragma once

#include "AuthFixture.h"

#include "core/platform/ImagePicker.h"
#include "DemoState.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace settingstest {

/// Signs everyone out, then, with `withCompany`, the hosting owner's company session in,
/// then the mailboxes (the last one active).
inline bool startOver(authtest::App &app, const QStringList &mailboxes = {}, bool withCompany = false)
{
    using namespace sovra;
    try {
        for (int guard = 0; guard < 10 && app.s().stage == AuthStage::loggedIn; ++guard) {
            if (app.s().activeEmail)
                authtest::await(app.auth()->logout());
            else
                authtest::await(app.auth()->logoutCompany());
        }
        if (withCompany
            && !authtest::await(app.company()->loginWithCorvana(authtest::kNurlan, QStringLiteral("corvana-demo-1"))))
            return false;
        for (const QString &email : mailboxes)
            app.signIn(email);
    } catch (...) {
        return false;
    }
    return true;
}

/// The picker the page uses: a camera or not; every pick is cancelled.
class TestPicker : public sovra::ImagePicker {
public:
    bool camera = false;
    int picks = 0;
    bool cameraAvailable() const override { return camera; }
    QCoro::Task<std::optional<sovra::PickedImage>> pick(QObject *, sovra::ImageSource) override
    {
        ++picks;
        co_return std::nullopt;
    }
};

class SettingsHarness : public QObject {
    Q_OBJECT
public:
    SettingsHarness();
    ~SettingsHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// Signs everyone out, then the mailboxes in (the last one active) and, with `company`,
    /// the hosting owner's company session first. The photo of each is removed and the
    /// undo delay set to `undoSeconds`. Recorded requests are cleared.
    Q_INVOKABLE bool start(const QStringList &mailboxes, bool company = false, int undoSeconds = 5);
    /// How many requests of `method` whose path ends with `suffix` were made since the start.
    Q_INVOKABLE int requests(const QString &method, const QString &suffix) const;
    Q_INVOKABLE int picks() const { return m_picker->picks; }
    /// Whether the picker says there is a camera.
    Q_INVOKABLE void setCamera(bool present) { m_picker->camera = present; }
    /// A small photo where the camera would save one.
    Q_INVOKABLE bool writePhoto(const QString &path) const;
    Q_INVOKABLE bool exists(const QString &path) const;
    /// The permission bits of a file or folder (-1 when missing).
    Q_INVOKABLE int modeOf(const QString &path) const;
    /// The private folder of a mailbox's files.
    Q_INVOKABLE QString accountFolder(const QString &address) const;
    /// The size of the stored photo of a mailbox on the stand-in (0: none).
    Q_INVOKABLE int photoOnServer(const QString &address);

private:
    QTemporaryDir m_dir;
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::shared_ptr<TestPicker> m_picker = std::make_shared<TestPicker>();
    std::unique_ptr<authtest::App> m_app;
};

} // namespace settingstest
