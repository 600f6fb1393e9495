// Qt Quick tests of the shared views (qml/tst_*.qml).
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/errors/ApiError.h"
#include "core/theme/Fonts.h"
#include "core/update/DesktopUpdate.h"
#include "core/widgets/rows/RowFrame.h"

#include <QQmlContext>

#include <QQmlEngine>
#include <QtQuickTest>

#include "QuickTestApp.h"
#include "TabWalk.h"

#include <memory>

/// A row that rings a part of itself: 8 in from either side, 4 from the top and the bottom.
class InsetRingRow : public sovra::RowFrame {
    Q_OBJECT
public:
    using RowFrame::RowFrame;

protected:
    QRectF focusRect() const override { return boundingRect().adjusted(8, 4, -8, -4); }
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_container = sovratest::makeQuickTestApp(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        sovratest::TabWalk::registerType();
        qmlRegisterType<InsetRingRow>("SovraTest.Widgets", 1, 0, "InsetRingRow");
        // An offer whose installer address the run refuses at once (not https), so the
        // credit note's update button can be pressed without any download.
        engine->rootContext()->setContextProperty(
            QStringLiteral("refusedUpdate"),
            QVariant::fromValue(sovra::DesktopUpdate(QStringLiteral("9.9.9"), 999,
                                                     QStringLiteral("http://updates.invalid/SovraSetup.exe"))));
        // Failures as the controllers hand them to views.
        engine->rootContext()->setContextProperty(
            QStringLiteral("networkFailure"),
            QVariant::fromValue(sovra::ApiError(sovra::ApiErrorKind::network, QStringLiteral("No route <b>to host</b>"))));
        engine->rootContext()->setContextProperty(
            QStringLiteral("timeoutFailure"),
            QVariant::fromValue(sovra::ApiError(sovra::ApiErrorKind::timeout, QStringLiteral("Timed out"))));
    }
    void cleanupTestCase()
    {
        sovra::state::Container::setApp(nullptr);
        m_container.reset();
    }

private:
    std::unique_ptr<sovra::state::Container> m_container;
};

QUICK_TEST_MAIN_WITH_SETUP(widgets, Setup)
#include "tst_widgets_qml.moc"
