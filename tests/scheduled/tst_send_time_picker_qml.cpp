// Qt Quick tests of the send-time picker (qml/tst_*.qml). QML reaches `Harness`: failures
// as the controllers hand them to views, and a real QmlTask as a pick action gives one.
#include "core/errors/ApiError.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/theme/Fonts.h"

#include <QCoroQmlTask>
#include <QCoroTimer>
#include <QDateTime>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "QuickTestApp.h"

#include <chrono>
#include <memory>

class PickerHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime lastTime READ lastTime NOTIFY lastTimeChanged)
public:
    using QObject::QObject;

    /// An ApiError; with `field`, a validation failure with `fieldText` for that field.
    Q_INVOKABLE QVariant apiError(const QString &kind, const QString &message, const QString &field = {},
                                  const QString &fieldText = {}) const
    {
        sovra::ApiError::FieldErrors fields;
        if (!field.isEmpty())
            fields.insert(field, {fieldText});
        const sovra::ApiErrorKind k = kind == QLatin1String("validation") ? sovra::ApiErrorKind::validation
                                      : kind == QLatin1String("server")   ? sovra::ApiErrorKind::server
                                                                          : sovra::ApiErrorKind::network;
        return QVariant::fromValue(sovra::ApiError(k, message, std::nullopt, std::nullopt, fields));
    }

    /// A pick action's answer as a controller gives it: {ok, error} after `ms`, the time
    /// it was given kept in lastTime.
    Q_INVOKABLE QCoro::QmlTask answerLater(const QDateTime &time, bool ok, const QVariant &error, int ms)
    {
        m_lastTime = time;
        emit lastTimeChanged();
        return [](bool ok, QVariant error, int ms) -> QCoro::Task<QVariant> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
            co_return QVariantMap{{QStringLiteral("ok"), ok}, {QStringLiteral("error"), error}};
        }(ok, error, ms);
    }

    QDateTime lastTime() const { return m_lastTime; }

signals:
    void lastTimeChanged();

private:
    QDateTime m_lastTime;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_container = sovratest::makeQuickTestApp(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Harness"), &m_harness);
    }
    void cleanupTestCase()
    {
        sovra::state::Container::setApp(nullptr);
        m_container.reset();
    }

private:
    std::unique_ptr<sovra::state::Container> m_container;
    PickerHarness m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(send_time_picker, Setup)
#include "tst_send_time_picker_qml.moc"
