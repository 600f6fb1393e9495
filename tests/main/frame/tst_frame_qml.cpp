// Qt Quick tests of the application view, the root view, the splash, the update banner,
// person avatars and the two shell placeholders (qml/tst_*.qml). The session stage and
// the update holders are driven from here through `Frame`.
#include "FrameFixture.h"

#include "core/theme/Fonts.h"
#include "core/theme/SystemTextScale.h"
#include "core/theme/ThemeEnvironment.h"
#include "core/update/DesktopUpdate.h"
#include "core/auth/ProfileProviders.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

using namespace sovra;

namespace {

/// The session controller with a stage the test sets.
class TestAuth : public AuthController {
    Q_OBJECT
public:
    using AuthController::AuthController;
    void put(AuthState s) { setState(std::move(s)); }
    int signOuts = 0;
    QCoro::Task<void> logout() override
    {
        ++signOuts;
        co_return;
    }
};

/// The installer run with a stage the test sets; `start` only records the update.
class TestInstall : public UpdateInstallController {
    Q_OBJECT
public:
    using UpdateInstallController::UpdateInstallController;
    void put(UpdateStage stage, double progress) { setState(UpdateInstallState{stage, progress}); }
    qint64 startedBuild = 0;
    void start(const QVariant &update) override
    {
        if (update.canConvert<DesktopUpdate>())
            startedBuild = update.value<DesktopUpdate>().build();
    }
};

QByteArray pngOf(const QColor &color)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// The system's text scale as the test sets it.
class StoodInTextScale : public SystemTextScale {
public:
    using SystemTextScale::setScale;
};

} // namespace

class Frame : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString buildDir READ buildDir CONSTANT)
    Q_PROPERTY(qint64 startedBuild READ startedBuild NOTIFY changed)
    Q_PROPERTY(int signOuts READ signOuts NOTIFY changed)
public:
    explicit Frame(frame::App *app) : m_app(app) {}

    QString buildDir() const { return QStringLiteral(SOVRA_FRAME_BUILD_DIR); }
    qint64 startedBuild() const { return install()->startedBuild; }
    int signOuts() const { return auth()->signOuts; }

    std::optional<DesktopUpdate> offer;
    QByteArray ownPhoto;

    /// Sets the session's stage; an address makes that mailbox the active one.
    Q_INVOKABLE void setStage(const QString &stage, const QString &email)
    {
        AuthState s;
        static const QHash<QString, AuthStage> stages{{QStringLiteral("checking"), AuthStage::checking},
                                                      {QStringLiteral("loggedOut"), AuthStage::loggedOut},
                                                      {QStringLiteral("twoFactor"), AuthStage::twoFactor},
                                                      {QStringLiteral("loggedIn"), AuthStage::loggedIn}};
        s.stage = stages.value(stage, AuthStage::checking);
        if (!email.isEmpty()) {
            s.activeEmail = email;
            s.accounts = {StoredAccount(email, QStringLiteral("tok-") + email)};
            s.account = accountInfoOf(email, std::nullopt);
        }
        s.sessionKey = ++m_key;
        auth()->put(s);
    }
    Q_INVOKABLE void setOffer(const QString &version, int build)
    {
        offer = DesktopUpdate(version, build, QStringLiteral("https://updates.example/SovraSetup.exe"));
        m_app->c.invalidate(desktopUpdateProvider);
    }
    Q_INVOKABLE void clearOffer()
    {
        offer.reset();
        m_app->c.invalidate(desktopUpdateProvider);
    }
    /// stage: "idle", "downloading", "installing" or "failed".
    Q_INVOKABLE void setInstall(const QString &stage, double progress)
    {
        static const QHash<QString, UpdateStage> stages{{QStringLiteral("idle"), UpdateStage::idle},
                                                        {QStringLiteral("downloading"), UpdateStage::downloading},
                                                        {QStringLiteral("installing"), UpdateStage::installing},
                                                        {QStringLiteral("failed"), UpdateStage::failed}};
        install()->put(stages.value(stage), progress);
        install()->startedBuild = 0;
        emit changed();
    }
    /// The user's own photo as the profile gives it: a square of this colour, or none.
    Q_INVOKABLE void setOwnPhoto(const QString &color)
    {
        ownPhoto = color.isEmpty() ? QByteArray() : pngOf(QColor(color));
        m_app->c.invalidate(myAvatarProvider);
    }
    Q_INVOKABLE qint64 fileSize(const QString &path) const { return QFileInfo(path).size(); }
    /// The system's text size changes to `scale` (the theme follows a stood-in source).
    Q_INVOKABLE void setSystemTextScale(double scale)
    {
        if (!m_textScale) {
            auto source = std::make_unique<StoodInTextScale>();
            m_textScale = source.get();
            ThemeEnvironment::instance()->followSystemTextScale(std::move(source));
        }
        m_textScale->setScale(scale);
    }
    Q_INVOKABLE void resetCounts()
    {
        auth()->signOuts = 0;
        install()->startedBuild = 0;
        emit changed();
    }

signals:
    void changed();

private:
    std::shared_ptr<TestAuth> auth() const
    {
        return std::static_pointer_cast<TestAuth>(m_app->c.notifier(authControllerProvider));
    }
    std::shared_ptr<TestInstall> install() const
    {
        return std::static_pointer_cast<TestInstall>(m_app->c.notifier(updateInstallProvider));
    }

    frame::App *m_app;
    qint64 m_key = 100;
    StoodInTextScale *m_textScale = nullptr; // the theme's
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_app = std::make_unique<frame::App>();
        m_frame = std::make_unique<Frame>(m_app.get());
        auto &c = m_app->c;
        c.overrideWith(authControllerProvider, [](state::Ref ref) { return std::make_shared<TestAuth>(ref); });
        c.overrideWith(updateInstallProvider, [](state::Ref ref) { return std::make_shared<TestInstall>(ref); });
        Frame *frame = m_frame.get();
        c.overrideWith(desktopUpdateProvider, [frame](state::Ref) -> QCoro::Task<std::optional<DesktopUpdate>> {
            std::optional<DesktopUpdate> offer = frame->offer; // co_return would move from the member
            co_return offer;
        });
        c.overrideWith(myAvatarProvider, [frame](state::Ref) -> QCoro::Task<std::optional<QByteArray>> {
            if (frame->ownPhoto.isEmpty())
                co_return std::nullopt;
            QByteArray photo = frame->ownPhoto;
            co_return photo;
        });
        state::Container::setApp(&c);
        registerBundledFonts();
        // The restore of the (empty) protected store runs first; the tests set stages after it.
        if (!m_app->restored())
            qWarning("the session controller did not restore");
        c.notifier(localeProvider)->set(QStringLiteral("en"));
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Frame"), m_frame.get());
    }
    void cleanupTestCase()
    {
        state::Container::setApp(nullptr);
        m_frame.reset();
        m_app.reset();
    }

private:
    std::unique_ptr<frame::App> m_app;
    std::unique_ptr<Frame> m_frame;
};

QUICK_TEST_MAIN_WITH_SETUP(frame, Setup)
#include "tst_frame_qml.moc"
