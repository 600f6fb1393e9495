/*
 * Puts plain and secret text on the system clipboard. A secret is recorded with a generation
 * number, a keyed fingerprint of its text and, on Windows, the clipboard's sequence number. A
 * one-shot timer and the application's quit signal both call removeSecret, which clears the
 * clipboard only while it still holds that secret. Both reach the object through weak pointers, so
 * either may fire after it is gone.
 */
#include "Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMessageAuthenticationCode>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>

#ifdef Q_OS_WIN
#include "core/platform/windows/WinClipboard.h"
#endif

#include <array>
#include <optional>
#include <utility>

namespace sovra {

namespace {

#ifndef Q_OS_WIN
const QString kSecretHint = QStringLiteral("x-kde-passwordManagerHint");
#endif

class SystemClipboard final : public Clipboard, public std::enable_shared_from_this<SystemClipboard> {
public:
    explicit SystemClipboard(ClipboardTimer timer) : m_timer(std::move(timer))
    {
        // Without a given timer, the Qt event loop runs the removal; a test's timer decides for
        // itself when it runs.
        if (!m_timer)
            m_timer = [](std::chrono::milliseconds delay, std::function<void()> task) {
                QTimer::singleShot(delay, std::move(task));
            };
        // Eight random 32-bit words make a 32-byte fingerprint key, drawn afresh for each
        // clipboard object.
        QRandomGenerator::system()->fillRange(m_key.data(), m_key.size());
    }

    void setText(const QString &text) override
    {
        if (qGuiApp)
            QGuiApplication::clipboard()->setText(text);
    }

    void setSecretText(const QString &text) override
    {
        if (!qGuiApp)
            return;
        // Each secret gets the next generation. Copied at 0 s and again at 30 s, the first timer
        // fires at 60 s, sees generation 2 instead of 1, and leaves the newer secret for its own
        // timer at 90 s.
        Secret secret{++m_generation};
#ifdef Q_OS_WIN
        // Never put unmarked: when the clipboard cannot be had, nothing is copied.
        secret.sequence = win::putSecretText(text.toStdWString());
        // A zero sequence is the failure answer: no secret is recorded and no timer starts.
        if (secret.sequence == 0)
            return;
#else
        auto *data = new QMimeData;
        data->setText(text);
        data->setData(kSecretHint, QByteArrayLiteral("secret"));
        QGuiApplication::clipboard()->setMimeData(data);
#endif
        secret.fingerprint = fingerprint(text);
        m_secret = secret;
        watchQuit();
        // weak_from_this works only while the object is owned by a shared_ptr, as
        // makeSystemClipboard makes it.
        m_timer(secretClipboardLifetime, [weak = weak_from_this(), generation = secret.generation] {
            if (const auto self = weak.lock(); self && self->m_secret && self->m_secret->generation == generation)
                self->removeSecret();
        });
    }

    QString text() const override { return qGuiApp ? QGuiApplication::clipboard()->text() : QString(); }

private:
    struct Secret {
        quint64 generation = 0;
        /// What identifies the text without keeping it.
        QByteArray fingerprint;
#ifdef Q_OS_WIN
        /// The clipboard's sequence number once the text was on it.
        unsigned long sequence = 0;
#endif
    };

    /// A keyed hash: the text itself is not kept.
    QByteArray fingerprint(const QString &text) const
    {
        return QMessageAuthenticationCode::hash(
            text.toUtf8(), QByteArray(reinterpret_cast<const char *>(m_key.data()), qsizetype(m_key.size() * 4)),
            QCryptographicHash::Sha256);
    }

    /// Removes the secret when the clipboard still holds it; a text copied since stays.
    void removeSecret()
    {
        // Clearing m_secret first makes a second call, such as quit after the timer, do nothing.
        const std::optional<Secret> secret = std::exchange(m_secret, std::nullopt);
        if (!secret || !qGuiApp)
            return;
        QClipboard *clipboard = QGuiApplication::clipboard();
#ifdef Q_OS_WIN
        Q_UNUSED(clipboard);
        win::clearClipboardIfUnchanged(secret->sequence);
#else
        const QMimeData *now = clipboard->mimeData();
        // Both the hint and the fingerprint must match, so text copied by anyone since then is
        // kept.
        if (now && now->hasFormat(kSecretHint) && fingerprint(now->text()) == secret->fingerprint)
            clipboard->clear();
#endif
    }

    void watchQuit()
    {
        if (m_quitWatch || !qGuiApp)
            return;
        m_quitWatch = std::make_unique<QObject>();
        QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, m_quitWatch.get(), [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->removeSecret();
        });
    }

    ClipboardTimer m_timer;
    std::optional<Secret> m_secret;
    quint64 m_generation = 0;
    std::unique_ptr<QObject> m_quitWatch;
    /// The key of the fingerprints, drawn once per clipboard.
    std::array<quint32, 8> m_key{};
};

} // namespace

std::shared_ptr<Clipboard> makeSystemClipboard(ClipboardTimer timer)
{
    return std::make_shared<SystemClipboard>(std::move(timer));
}

const state::Provider<std::shared_ptr<Clipboard>> clipboardProvider(
    QStringLiteral("clipboardProvider"), [](state::Ref) { return makeSystemClipboard(); });

} // namespace sovra
