// Qt Quick tests of the signature preview and its painted icons (qml/tst_*.qml).
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/theme/Fonts.h"

#include <QBuffer>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "QuickTestApp.h"

#include <memory>

namespace {

// Draws a solid-colour RGB32 image of the given size and encodes it as PNG into an in-memory byte
// array, so QML tests receive real image bytes without touching any file.
QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class Setup : public QObject {
    Q_OBJECT
public slots:
    // Qt Quick Test calls this once the application object exists; the container made here stays
    // alive until cleanupTestCase.
    void applicationAvailable() { m_container = sovratest::makeQuickTestApp(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // A red photo wider than high, a blue logo four times wider than high.
        engine->rootContext()->setContextProperty(QStringLiteral("redPhoto"), png(QSize(120, 80), Qt::red));
        engine->rootContext()->setContextProperty(QStringLiteral("wideLogo"), png(QSize(200, 50), Qt::blue));
        // Bytes that no image decoder accepts, for the path where decoding fails.
        engine->rootContext()->setContextProperty(QStringLiteral("notAnImage"), QByteArray("no image here"));
    }
    void cleanupTestCase()
    {
        // The global app pointer is cleared before the container is destroyed, so nothing can
        // reach the container after it is freed.
        sovra::state::Container::setApp(nullptr);
        m_container.reset();
    }

private:
    std::unique_ptr<sovra::state::Container> m_container;
};

QUICK_TEST_MAIN_WITH_SETUP(signature, Setup)
#include "tst_signature_qml.moc"
