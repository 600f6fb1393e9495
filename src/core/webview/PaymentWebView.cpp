/*
 * Opens a payment address outside the application and can wait for the user to say how it went.
 * _openInBrowser checks the address against the hosting API's base and hands it to the platform
 * opener, or copies it to the clipboard when opening fails; it then asks a dialog host for an
 * answer. QuickPaymentDialogHost builds a QML dialog over the view's window and waits on a
 * PaymentDialogSession until its first finish. PaymentWebViewQml wraps this path for QML and
 * passes the result and any error to a JavaScript callback.
 */
#include "PaymentWebView.h"

#include "core/networking/OpenableAddress.h"

#include "L.h"
#include "core/api/CorvanaApi.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/Clipboard.h"
#include "core/platform/UrlOpener.h"
#include "core/state/Container.h"
#include "core/errors/Log.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroSignal>

namespace sovra {

namespace {

const QUrl kDialogSource(QStringLiteral("qrc:/Sovra/PaymentDialog.qml"));

std::optional<PaymentResult> resultNamed(const QString &name)
{
    // Only "cancel" and "unknown" become results; "success", "fail" and any other name give none.
    if (name == u"cancel")
        return PaymentResult::cancel;
    if (name == u"unknown")
        return PaymentResult::unknown;
    return std::nullopt;
}

/// The hosting address of `container` (the application's when null), else the build's.
QUrl hostingBaseOf(state::Container *container)
{
    // Falls back from the given container to the application's, then to the default base when
    // neither yields an API.
    if (!container)
        container = state::Container::app();
    if (container) {
        if (const std::shared_ptr<CorvanaApi> api = container->read(corvanaApiProvider))
            return QUrl(api->baseUrl());
    }
    return QUrl(CorvanaApi::defaultBaseUrl());
}

std::shared_ptr<const L> languageOf(state::Container *container)
{
    return orDefaultL(container ? container->read(lProvider) : nullptr);
}

struct Platform {
    std::shared_ptr<UrlOpener> opener;
    std::shared_ptr<Clipboard> clipboard;
};

/// The opener and clipboard of the container, else of the application, else the system's.
Platform platformOf(state::Container *container)
{
    if (!container)
        container = state::Container::app();
    // With no container at all, a desktop opener and a system clipboard are made for this call.
    if (!container)
        return {makeDesktopUrlOpener(), makeSystemClipboard()};
    return {container->read(urlOpenerProvider), container->read(clipboardProvider)};
}

// The addresses handed over come from the hosting API: only openable ones leave the client.
ApiError notOpenable(state::Container *container)
{
    // The error text uses the container's language, or the application's when the container is
    // null.
    return badResponseError(*languageOf(container ? container : state::Container::app()));
}

QCoro::Task<std::optional<PaymentResult>> noResult()
{
    // An already finished task with no result, so the non-coroutine _openInBrowser can still
    // return a task.
    co_return std::nullopt;
}

ApiError unexpected()
{
    return unexpectedError(*languageOf(state::Container::app()));
}

QJSValue resultValue(const std::optional<PaymentResult> &result)
{
    if (result)
        return QJSValue(paymentResultName(*result));
    // No result reaches JavaScript as null, while a missing error is undefined.
    return QJSValue(QJSValue::NullValue);
}

QJSValue errorValue(QJSEngine *engine, const std::optional<ApiError> &error)
{
    if (error)
        return engine->toScriptValue(*error);
    return QJSValue(QJSValue::UndefinedValue);
}

/// The dialog over the view's window, or null when it cannot be made.
QObject *createDialog(QQmlEngine *engine, QQuickItem *view, PaymentDialogSession *session)
{
    QQmlComponent component(engine, kDialogSource);
    // Callers check the window first; the dialog sits on the window's content item, not on the
    // view.
    QQuickItem *host = view->window()->contentItem();
    QVariantMap properties;
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(session));
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(host));
    // The session and parent are set as the dialog is created, in the view's QML context.
    QObject *dialog = component.createWithInitialProperties(properties, qmlContext(view));
    if (!dialog) {
        qWarning() << "[sovra-payment] the payment dialog could not be created:" << component.errorString();
        return nullptr;
    }
    dialog->setParent(host); // goes with the window
    return dialog;
}

} // namespace

QString paymentResultName(PaymentResult result)
{
    switch (result) {
    case PaymentResult::success: return QStringLiteral("success");
    case PaymentResult::fail: return QStringLiteral("fail");
    case PaymentResult::cancel: return QStringLiteral("cancel");
    case PaymentResult::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

QString paymentResultText(PaymentResult result)
{
    // Example: cancel gives "PaymentResult.cancel".
    return QStringLiteral("PaymentResult.") + paymentResultName(result);
}

// ---------------------------------------------------------------------------

PaymentDialogSession::PaymentDialogSession(bool browserOpened, std::function<void()> openAgain, QObject *parent)
    : QObject(parent), m_browserOpened(browserOpened), m_openAgain(std::move(openAgain))
{
}

void PaymentDialogSession::openAgain()
{
    // After finish, or without a callback, the button does nothing.
    if (m_finished || !m_openAgain)
        return;
    // Called from a button: nothing may escape into the event loop.
    try {
        m_openAgain();
    } catch (const std::exception &e) {
        qCDebug(lcPayment) << "[sovra-payment] the browser could not be opened again:" << e.what();
    } catch (...) {
        qCDebug(lcPayment) << "[sovra-payment] the browser could not be opened again";
    }
}

void PaymentDialogSession::finish(const QString &result)
{
    if (m_finished)
        return;
    // The first finish decides the result; later calls, including those from the destroyed hooks,
    // are ignored, so finished is emitted once.
    m_finished = true;
    m_result = resultNamed(result);
    emit finished();
}

// ---------------------------------------------------------------------------

QuickPaymentDialogHost::QuickPaymentDialogHost(QQuickItem *view) : m_view(view) {}

bool QuickPaymentDialogHost::mounted() const
{
    // Mounted means the view still exists and sits in a window; the dialog needs both.
    return m_view && m_view->window();
}

QCoro::Task<std::optional<PaymentResult>> QuickPaymentDialogHost::showDialog(bool browserOpened,
                                                                            std::function<void()> openAgain)
{
    // Held as a QPointer in the coroutine frame, so a view destroyed during the wait reads as
    // null.
    const QPointer<QQuickItem> view = m_view;
    if (!view || !view->window())
        co_return std::nullopt;
    QQmlEngine *engine = qmlEngine(view);
    if (!engine) {
        qWarning() << "[sovra-payment] the view has no QML engine; no dialog is shown";
        co_return std::nullopt;
    }

    // The session lives in this frame and is the context of both connections, so they end with it.
    auto session = std::make_unique<PaymentDialogSession>(browserOpened, std::move(openAgain));
    QObject *created = createDialog(engine, view, session.get());
    if (!created)
        co_return std::nullopt;
    const QPointer<QObject> dialog(created);

    // Gone with its window, or its view: no answer.
    QObject::connect(created, &QObject::destroyed, session.get(), [s = session.get()] { s->finish(); });
    QObject::connect(view, &QObject::destroyed, session.get(), [s = session.get()] { s->finish(); });
    // The QML dialog must offer an open method; close is invoked the same way below.
    QMetaObject::invokeMethod(created, "open");

    // The session may already be finished when open returns; the finished signal has then passed,
    // and waiting for it would never end.
    if (!session->isFinished())
        co_await qCoro(session.get(), &PaymentDialogSession::finished);

    // A dialog that is still alive is unhooked first, so its later destruction does not reach the
    // session; it is then closed and deleted later.
    if (dialog) {
        QObject::disconnect(dialog, nullptr, session.get(), nullptr);
        QMetaObject::invokeMethod(dialog, "close");
        dialog->deleteLater();
    }
    // There is no result when the dialog or the view went away, or when the dialog finished with a
    // name other than cancel or unknown.
    co_return session->result();
}

// ---------------------------------------------------------------------------

QCoro::Task<std::optional<PaymentResult>> PaymentWebView::open(std::shared_ptr<PaymentDialogHost> context, QUrl address,
                                                               Options options, state::Container *container)
{
    return _openInBrowser(std::move(context), std::move(address), options.watchCallbacks, container);
}

QCoro::Task<std::optional<PaymentResult>> PaymentWebView::open(QQuickItem *view, QUrl address, Options options,
                                                               state::Container *container)
{
    // A new host wraps the view for each call; a null view gives a host that is never mounted, so
    // no dialog appears.
    return open(std::make_shared<QuickPaymentDialogHost>(view), std::move(address), std::move(options), container);
}

QCoro::Task<std::optional<PaymentResult>> PaymentWebView::_openInBrowser(std::shared_ptr<PaymentDialogHost> context,
                                                                         QUrl address, bool watch,
                                                                         state::Container *container)
{
    // Not a coroutine: everything up to the dialog happens at once, in the caller's turn.
    if (!isOpenableAddress(address, hostingBaseOf(container)))
        throw notOpenable(container);
    const Platform platform = platformOf(container);
    const bool opened = platform.opener->open(address);
    // An address the opener could not open is copied, fully encoded, to the clipboard, and the
    // dialog is told that the browser did not open.
    if (!opened)
        platform.clipboard->setText(address.toString(QUrl::FullyEncoded));
    // Without watching, a host or a mounted view, the answer is no result at once.
    if (!watch || !context || !context->mounted())
        return noResult();
    // Open again reuses the same opener and address, captured by value.
    return context->showDialog(opened, [opener = platform.opener, address] { opener->open(address); });
}

// ---------------------------------------------------------------------------

void PaymentWebViewQml::open(QQuickItem *view, const QString &address, const QVariantMap &options, const QJSValue &done)
{
    PaymentWebView::Options o;
    o.title = options.value(QStringLiteral("title")).toString();
    // watchCallbacks is true when the option is absent.
    o.watchCallbacks = options.value(QStringLiteral("watchCallbacks"), true).toBool();
    const QPointer<QJSEngine> engine = qjsEngine(this);

    // The inputs are parameters, not captures, so they are copied into the coroutine frame and
    // outlive this call, while the lambda object itself is a temporary.
    [](QPointer<QQuickItem> view, QUrl address, PaymentWebView::Options o, QJSValue done,
       QPointer<QJSEngine> engine) -> QCoro::Task<void> {
        std::optional<PaymentResult> result;
        std::optional<ApiError> error;
        try {
            // An ApiError, including the one for an address that may not be opened, is passed on
            // as it is; anything else becomes the unexpected error.
            result = co_await PaymentWebView::open(view.data(), std::move(address), std::move(o));
        } catch (const ApiError &e) {
            error = e;
        } catch (...) {
            error = unexpected();
        }
        // The callback is skipped when its engine is gone or done is not a function.
        if (!engine || !done.isCallable())
            co_return;
        // done receives the result name or null, then the error or undefined.
        done.call({resultValue(result), errorValue(engine, error)});
    }(view, QUrl(address, QUrl::StrictMode), std::move(o), done, engine);
}

} // namespace sovra
