#include "SnackHost.h"

#include <QJSValue>
#include <QQmlEngine>

namespace sovra {

SnackHost::SnackHost(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { close(SnackClose::timeout); });
}

SnackHost::~SnackHost()
{
    m_timer.stop();
}

int SnackHost::show(SnackRequest request)
{
    if (m_open)
        close(SnackClose::replaced);
    m_current = std::move(request);
    m_open = true;
    const int serial = ++m_serial;
    if (!m_current.persistent)
        m_timer.start(qMax(1, m_current.durationMs));
    emit changed();
    return serial;
}

void SnackHost::hide()
{
    if (m_open)
        close(SnackClose::hidden);
}

void SnackHost::hideSerial(int serial)
{
    if (m_open && serial == m_serial)
        close(SnackClose::hidden);
}

void SnackHost::act()
{
    if (!m_open)
        return;
    // The action may show the next bar; it runs after this one has closed.
    std::function<void()> action = m_current.onAction;
    close(SnackClose::action);
    if (action)
        action();
}

void SnackHost::dismiss()
{
    if (m_open)
        close(SnackClose::dismissed);
}

int SnackHost::showText(const QString &text, const QString &actionLabel, const QJSValue &onAction, int durationMs)
{
    SnackRequest request;
    request.text = text;
    request.actionLabel = actionLabel;
    request.durationMs = durationMs;
    if (onAction.isCallable()) {
        request.onAction = [onAction]() mutable { onAction.call(); };
    }
    return show(std::move(request));
}

void SnackHost::close(SnackClose reason)
{
    m_timer.stop();
    m_open = false;
    // The owner hears of it before anything else is shown, and exactly once.
    std::function<void(SnackClose)> onClosed = std::exchange(m_current.onClosed, {});
    m_current.onAction = {};
    // The content may point at its owner, which need not outlive the bar; what stays
    // for the fading bar is its text.
    m_current.content = QUrl();
    m_current.contentData = QVariant();
    const int serial = m_serial;
    emit changed();
    if (onClosed)
        onClosed(reason);
    emit closed(serial, reason);
}

const state::Provider<std::shared_ptr<SnackHost>> snackHostProvider(
    QStringLiteral("snackHostProvider"), [](state::Ref) { return std::make_shared<SnackHost>(); });

SnackHost *SnacksQml::host() const
{
    state::Container *c = state::Container::app();
    if (!c)
        return nullptr;
    SnackHost *host = c->read(snackHostProvider).get();
    QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
    return host;
}

} // namespace sovra
