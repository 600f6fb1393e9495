// Qt Quick tests of the signature editor page (qml/tst_*.qml) against the in-process
// stand-in, through its test bed (`SigEditor`).
#include "EditorHarness.h"
#include "TabWalk.h"

#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<sigeditortest::EditorHarness>();
        sovratest::TabWalk::registerType();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("SigEditor"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<sigeditortest::EditorHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(signatureeditor, Setup)
#include "tst_signature_editor_qml.moc"
