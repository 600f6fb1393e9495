// The hand-off of a card payment (or an invoice's PDF) to the system browser.
//
// The payment page is never embedded: its address goes to the system browser (or, when
// the browser cannot be started, to the clipboard) and, while the user pays there, a
// modal dialog waits in the client for the user to say "I have paid" or to give up.
// Only https addresses are handed over, and http ones on the hosting address's own host and
// port when that is a loopback http address (OpenableAddress.h).
#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

namespace state {
class Container;
}

/// The outcome of a payment hand-off. The hand-off itself yields only `cancel` (the user
/// gave up) or `unknown` (the user says the payment is done; its status is to be asked).
enum class PaymentResult { success, fail, cancel, unknown };

/// The value's name ("cancel").
QString paymentResultName(PaymentResult result);
/// "PaymentResult." followed by the value's name.
QString paymentResultText(PaymentResult result);

/// Where the payment dialog appears: the view that started the hand-off.
class PaymentDialogHost {
public:
    virtual ~PaymentDialogHost() = default;
    /// False once the view is gone.
    virtual bool mounted() const = 0;
    /// Shows the modal dialog and completes with the answer it closes with, or none when
    /// it was closed otherwise. `openAgain` opens the address once more.
    virtual QCoro::Task<std::optional<PaymentResult>> showDialog(bool browserOpened, std::function<void()> openAgain) = 0;
};

/// The dialog of PaymentDialog.qml over the window of a Qt Quick view.
class QuickPaymentDialogHost final : public PaymentDialogHost {
public:
    explicit QuickPaymentDialogHost(QQuickItem *view);
    bool mounted() const override;
    QCoro::Task<std::optional<PaymentResult>> showDialog(bool browserOpened, std::function<void()> openAgain) override;

private:
    QPointer<QQuickItem> m_view;
};

/// The QML face of one shown dialog: what it shows and how it answers.
class PaymentDialogSession : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool browserOpened READ browserOpened CONSTANT)
public:
    PaymentDialogSession(bool browserOpened, std::function<void()> openAgain, QObject *parent = nullptr);
    bool browserOpened() const { return m_browserOpened; }
    bool isFinished() const { return m_finished; }
    std::optional<PaymentResult> result() const { return m_result; }

    /// "Open again": the browser once more; the dialog stays.
    Q_INVOKABLE void openAgain();
    /// Closes with "cancel" or "unknown"; any other text (or none) closes without a result.
    Q_INVOKABLE void finish(const QString &result = QString());

signals:
    void finished();

private:
    bool m_browserOpened;
    std::function<void()> m_openAgain;
    bool m_finished = false;
    std::optional<PaymentResult> m_result;
};

struct PaymentHandOffOptions {
    QString title;              ///< accepted, not shown
    bool watchCallbacks = true; ///< false: only open (or copy) the address
};

class PaymentWebView {
public:
    using Options = PaymentHandOffOptions;

    /// Opens `address` in the system browser, or copies it to the clipboard when the
    /// browser cannot be started; then, when watching and the view is still shown, waits
    /// for the payment dialog's answer. None without watching, when the view is gone, or
    /// when the dialog closed without an answer. An address that may not be opened
    /// (`isOpenableAddress` against the container's hosting address) fails with an ApiError
    /// (`L.errBadResponse`); a failure the opener raises passes through.
    /// The opener and the clipboard are those of `container` (the application's when null).
    static QCoro::Task<std::optional<PaymentResult>> open(std::shared_ptr<PaymentDialogHost> context, QUrl address,
                                                          Options options = {}, state::Container *container = nullptr);
    static QCoro::Task<std::optional<PaymentResult>> open(QQuickItem *view, QUrl address, Options options = {},
                                                          state::Container *container = nullptr);

private:
    static QCoro::Task<std::optional<PaymentResult>> _openInBrowser(std::shared_ptr<PaymentDialogHost> context,
                                                                    QUrl address, bool watch, state::Container *container);
};

/// `PaymentWebView` for QML views:
///     PaymentWebView.open(view, address, { watchCallbacks: true }, function (result, error) { ... })
/// `result` is "cancel", "unknown" or null; `error` an ApiError, or undefined.
class PaymentWebViewQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaymentWebView)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void open(QQuickItem *view, const QString &address, const QVariantMap &options = {},
                          const QJSValue &done = QJSValue());
};

} // namespace sovra
