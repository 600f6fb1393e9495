// The system's text scale on Linux: the desktop's text scaling factor read from a settings
// portal stood in on the session bus, and followed through its change signal; the theme
// environment hands on the value of the source it follows.
#include "core/theme/SystemTextScale.h"
#include "core/theme/ThemeEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace sovra;

namespace {

const QString kConnection = QStringLiteral("sovra-test-portal");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("text-scaling-factor");

/// The settings portal with one setting, on a connection of its own.
class Portal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    /// The setting's value; none: the portal does not know it.
    std::optional<QVariant> value;
    int reads = 0;

    Portal() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)) {}
    ~Portal() override
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(kConnection);
    }
    /// Takes the portal's name; true once the client's bus sees it taken.
    bool start()
    {
        if (!m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) || !m_bus.registerService(kService))
            return false;
        return QTest::qWaitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); });
    }
    /// The setting changes, as the desktop announces it.
    void change(const QString &ns, const QString &key, const QVariant &to)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << ns << key << QVariant::fromValue(QDBusVariant(to));
        m_bus.send(signal);
    }

public slots:
    // Older portals answer with the value wrapped twice, as this one does.
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        ++reads;
        if (ns != kNamespace || key != kKey || !value) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*value)));
    }

private:
    QDBusConnection m_bus;
};

/// A source the test sets.
class StoodIn : public SystemTextScale {
public:
    using SystemTextScale::setScale;
};

} // namespace

class TestTextScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    // Read once at the start, then followed; other settings and values that are no number
    // change nothing.
    void portalSettingIsReadAndFollowed()
    {
        Portal portal;
        portal.value = 1.25;
        QVERIFY(portal.start());
        const std::unique_ptr<SystemTextScale> scale = makePortalTextScale(QDBusConnection::sessionBus());
        QSignalSpy changed(scale.get(), &SystemTextScale::changed);
        QCOMPARE(scale->scale(), 1.0); // until the portal answers
        QTRY_COMPARE(scale->scale(), 1.25);
        QCOMPARE(portal.reads, 1);
        QCOMPARE(changed.size(), 1);

        portal.change(kNamespace, kKey, 1.5);
        QTRY_COMPARE(scale->scale(), 1.5);
        portal.change(kNamespace, QStringLiteral("cursor-size"), 2.0);
        portal.change(QStringLiteral("org.gnome.desktop.a11y"), kKey, 2.0);
        portal.change(kNamespace, kKey, QStringLiteral("big"));
        QTRY_COMPARE(scale->scale(), 1.0);
        portal.change(kNamespace, kKey, 1.1);
        QTRY_COMPARE(scale->scale(), 1.1);
        QCOMPARE(changed.size(), 4);
    }

    // No portal, or one without the setting: 1, and a setting made later is still heard.
    void withoutTheSettingTheScaleIsOne_data()
    {
        QTest::addColumn<bool>("portal");
        QTest::newRow("no portal") << false;
        QTest::newRow("setting not set") << true;
    }
    void withoutTheSettingTheScaleIsOne()
    {
        QFETCH(bool, portal);
        Portal desktop;
        if (portal)
            QVERIFY(desktop.start());
        const std::unique_ptr<SystemTextScale> scale = makePortalTextScale(QDBusConnection::sessionBus());
        if (portal)
            QTRY_COMPARE(desktop.reads, 1);
        QTest::qWait(50);
        QCOMPARE(scale->scale(), 1.0);
        if (!portal)
            return;
        desktop.change(kNamespace, kKey, 1.3);
        QTRY_COMPARE(scale->scale(), 1.3);
    }

    void themeHandsOnTheFollowedScale()
    {
        ThemeEnvironment env(nullptr);
        QCOMPARE(env.systemTextScale(), 1.0);
        QSignalSpy changed(&env, &ThemeEnvironment::systemTextScaleChanged);
        auto source = std::make_unique<StoodIn>();
        StoodIn *stoodIn = source.get();
        stoodIn->setScale(1.2);
        env.followSystemTextScale(std::move(source));
        QCOMPARE(env.systemTextScale(), 1.2);
        QCOMPARE(changed.size(), 1);
        stoodIn->setScale(1.4);
        QCOMPARE(env.systemTextScale(), 1.4);
        QCOMPARE(changed.size(), 2);
        stoodIn->setScale(-3); // no number: none asked for
        QCOMPARE(env.systemTextScale(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestTextScale)
#include "tst_text_scale.moc"
