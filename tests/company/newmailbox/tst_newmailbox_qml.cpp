// Qt Quick tests of the new-mailbox form (qml/tst_*.qml): dialog or sheet by the window's
// width, the fields' wiring to the view model, the busy state, and where a refusal shows.
// `Harness` answers the form's submits as the mailboxes page would, after a delay of the
// test's choosing, and keeps what was copied.
#include "QuickTestApp.h"

#include "core/errors/ApiError.h"
#include "core/platform/Clipboard.h"
#include "core/state/ActionResult.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantMap>
#include <QtQuickTest>

#include <QCoroQmlTask>
#include <QCoroTimer>

using namespace sovra;

namespace {

class FakeClipboard final : public Clipboard {
public:
    void setText(const QString &text) override
    {
        last = text;
        secret = false;
    }
    void setSecretText(const QString &text) override
    {
        last = text;
        secret = true;
    }
    QString text() const override { return last; }
    QString last;
    bool secret = false;
};

} // namespace

class Harness : public QObject {
    Q_OBJECT
    Q_PROPERTY(int calls MEMBER calls NOTIFY callsChanged)
public:
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    int calls = 0;
    QVariantMap lastValues;

    /// A submit's answer `delayMs` from now: ok for an empty `kind`, else an ApiError of
    /// that kind ("validation", "server", "network") with the message and field messages
    /// ({ field: [texts] }).
    Q_INVOKABLE QCoro::QmlTask answer(const QVariantMap &values, const QString &kind, const QString &message,
                                      const QVariantMap &fields, int delayMs)
    {
        ++calls;
        lastValues = values;
        emit callsChanged();
        std::optional<ApiError> error;
        if (!kind.isEmpty()) {
            ApiError::FieldErrors errors;
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                errors.insert(it.key(), it.value().toStringList());
            const ApiErrorKind k = kind == u"validation"_qs ? ApiErrorKind::validation
                                   : kind == u"server"_qs   ? ApiErrorKind::server
                                                            : ApiErrorKind::network;
            error = ApiError(k, message, std::nullopt, std::nullopt, errors);
        }
        return toQmlTask([](int delay, std::optional<ApiError> error) -> QCoro::Task<ActionResult> {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
            co_return error ? ActionResult::failure(*error) : ActionResult::success();
        }(delayMs, error));
    }
    Q_INVOKABLE QVariantMap sent() const { return lastValues; }
    Q_INVOKABLE QString copied() const { return clipboard->last; }
    Q_INVOKABLE bool copiedAsSecret() const { return clipboard->secret; }
    Q_INVOKABLE void reset()
    {
        calls = 0;
        lastValues.clear();
        clipboard->last.clear();
        emit callsChanged();
    }

signals:
    void callsChanged();
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_app = sovratest::makeQuickTestApp();
        m_app->overrideWithValue(clipboardProvider, std::shared_ptr<Clipboard>(m_harness.clipboard));
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Harness"), &m_harness);
    }
    void cleanupTestCase()
    {
        state::Container::setApp(nullptr);
        m_app.reset();
    }

private:
    Harness m_harness;
    std::unique_ptr<state::Container> m_app;
};

QUICK_TEST_MAIN_WITH_SETUP(companynewmailbox, Setup)
#include "tst_newmailbox_qml.moc"
