#include "SignInSupport.h"

#include "BuildConfig.h"
#include "core/api/models/MailRecords.h"
#include "core/errors/ApiError.h"
#include "core/platform/UrlOpener.h"
#include "core/storage/SecureStore.h"
#include "core/widgets/PropertySetters.h"

#include <QLoggingCategory>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QUrl>

#include <cmath>

namespace sovra {

namespace {
// The sign-in's log: debug lines, off unless the logging rules switch them on
// ("sovra.signin.debug=true").
Q_LOGGING_CATEGORY(lcSignIn, "sovra.signin", QtInfoMsg)
} // namespace

// --- palette ---------------------------------------------------------------------------

AuthPalette::AuthPalette(bool dark) : m_dark(dark)
{
    auto argb = [](QRgb v) { return QColor::fromRgba(v); };
    if (dark) {
        background = argb(0xFF07120B);
        glow = argb(0x1A16A45F);
        card = argb(0xFF0C1D13);
        field = argb(0xFF10271A);
        segmentSelected = argb(0xFF183422);
        text = argb(0xFFF0F7EB);
        textSecondary = argb(0xFFACBDAE);
        textMuted = argb(0xFF839889);
        hairline = argb(0x21B0D9B5);
        border = argb(0x40B0D9B5);
        accent = argb(0xFFC6FB4B);
        heroBackdrop = argb(0x00000000);
    } else {
        background = argb(0xFFF3F8EF);
        glow = argb(0x1A16A45F);
        card = argb(0xFFFFFFFF);
        field = argb(0xFFF7FAF4);
        segmentSelected = argb(0xFFEAF2E4);
        text = argb(0xFF132C1D);
        textSecondary = argb(0xFF536B5B);
        textMuted = argb(0xFF657B6B);
        hairline = argb(0x211A4B28);
        border = argb(0x451A4B28);
        accent = argb(0xFF187142);
        heroBackdrop = argb(0xFF000000);
    }
}

// The two instances live for the whole process and belong to C++ (never to a QML engine).
const AuthPalette &AuthPalette::darkPalette()
{
    static AuthPalette *p = new AuthPalette(true);
    return *p;
}

const AuthPalette &AuthPalette::lightPalette()
{
    static AuthPalette *p = new AuthPalette(false);
    return *p;
}

// --- form checks and the clock ------------------------------------------------------------

EmailProblem emailProblem(const QString &text)
{
    if (text.trimmed().isEmpty())
        return EmailProblem::required;
    return isMail(text) ? EmailProblem::none : EmailProblem::invalid;
}

QString twoStepClock(qint64 remainingMs)
{
    const qint64 seconds = std::max<qint64>(0, remainingMs) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// --- the singleton ------------------------------------------------------------------------------

QString SignInSupport::siteHomeUrl() { return QString::fromUtf8(build::kSiteHomeUrl); }
QString SignInSupport::siteHomeLabel() { return QString::fromUtf8(build::kSiteHomeLabel); }
QString SignInSupport::getMailboxUrl() { return QString::fromUtf8(build::kGetMailboxUrl); }
QString SignInSupport::privacyUrl() { return QString::fromUtf8(build::kPrivacyUrl); }

AuthPalette *SignInSupport::palette(bool dark)
{
    auto *p = const_cast<AuthPalette *>(&AuthPalette::of(dark));
    QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
    return p;
}

SignInSupport::FieldCheck SignInSupport::emailCheck(const QString &text)
{
    switch (sovra::emailProblem(text)) {
    case EmailProblem::required:
        return Required;
    case EmailProblem::invalid:
        return Invalid;
    case EmailProblem::none:
        break;
    }
    return Fine;
}

bool SignInSupport::open(const QString &url)
{
    state::Container *c = state::Container::app();
    if (!c)
        return false;
    try {
        const std::shared_ptr<UrlOpener> opener = c->read(urlOpenerProvider);
        return opener && opener->open(QUrl(url));
    } catch (const std::exception &e) {
        qCDebug(lcSignIn).noquote() << "[sovra-signin] the address could not be opened:" << e.what();
    } catch (...) {
        qCDebug(lcSignIn).noquote() << "[sovra-signin] the address could not be opened";
    }
    return false;
}

// --- remembered address ---------------------------------------------------------------------------

const state::FutureProvider<QString> rememberedEmailProvider(
    QStringLiteral("rememberedEmailProvider"), [](state::Ref ref) -> QCoro::Task<QString> {
        const std::shared_ptr<SecureStore> store = ref.read(secureStoreProvider);
        co_return (co_await store->readEmail()).value_or(QString());
    });

RememberedEmailModel::RememberedEmailModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    // Read the store again for every form: an address may have been remembered since.
    container->invalidate(rememberedEmailProvider);
    follow(rememberedEmailProvider, [this] { sync(); });
    sync();
}

void RememberedEmailModel::sync()
{
    const auto &v = current(rememberedEmailProvider);
    if (v.isLoading)
        return;
    m_email = v.value.value_or(QString());
    m_ready = true;
    emit changed();
}

// --- glow ---------------------------------------------------------------------------------------------

SignInGlowItem::SignInGlowItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SignInGlowItem::setColor(const QColor &c)
{
    if (!assignIfChanged(m_color, c))
        return;
    emit colorChanged();
    update();
}

void SignInGlowItem::paint(QPainter *painter) { paintGlow(painter, width(), height(), m_color); }

void SignInGlowItem::paintGlow(QPainter *painter, double w, double h, const QColor &color)
{
    if (w <= 0 || h <= 0)
        return;
    const double cx = 0.12 * w;
    const double cy = 0.44 * h;
    const double s = cx / cy; // horizontal stretch only
    const double r = std::sqrt(std::pow(0.88 * w / s, 2) + std::pow(0.56 * h, 2));
    QColor clear = color;
    clear.setAlpha(0);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // In the drawing, x is divided by s: the centre moves to (cx / s, cy).
    painter->scale(s, 1.0);
    const QPointF centre(cx / s, cy);
    QRadialGradient gradient(centre, r);
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(0.47, clear);
    gradient.setColorAt(1.0, clear);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(centre, 0.47 * r, 0.47 * r);
    painter->restore();
}

// --- rounded picture ------------------------------------------------------------------------------------

RoundedPictureItem::RoundedPictureItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedPictureItem::setSource(const QString &s)
{
    if (!assignIfChanged(m_source, s))
        return;
    m_cache = QImage();
    QString path = s;
    if (path.startsWith(QLatin1String("qrc:")))
        path = path.mid(3);
    QImageReader reader(path);
    m_loaded = reader.canRead();
    if (!m_loaded)
        qCDebug(lcSignIn).noquote() << "[sovra-signin] picture cannot be read:" << s << reader.errorString();
    emit changed();
    update();
}

void RoundedPictureItem::setRadius(double r)
{
    if (!assignIfChanged(m_radius, r))
        return;
    emit changed();
    update();
}

void RoundedPictureItem::setBackdrop(const QColor &c)
{
    if (!assignIfChanged(m_backdrop, c))
        return;
    emit changed();
    update();
}

QImage RoundedPictureItem::render(const QSize &size)
{
    if (!m_cache.isNull() && m_cache.size() == size)
        return m_cache;
    QString path = m_source;
    if (path.startsWith(QLatin1String("qrc:")))
        path = path.mid(3);
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty()) {
        // Cover: scale so that both sides reach the box, then cut the overflow evenly.
        const double scale = std::max(double(size.width()) / natural.width(), double(size.height()) / natural.height());
        const QSize scaled(std::max(1, int(std::ceil(natural.width() * scale))),
                           std::max(1, int(std::ceil(natural.height() * scale))));
        reader.setScaledSize(scaled);
        reader.setScaledClipRect(QRect(QPoint((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2), size));
    }
    m_cache = reader.read();
    return m_cache;
}

void RoundedPictureItem::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    painter->fillPath(clip, m_backdrop);
    if (!m_loaded)
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = render(QSize(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr))));
    if (image.isNull())
        return;
    painter->setClipPath(clip);
    painter->drawImage(box, image);
}

} // namespace sovra
