/*
 * Four QML painted items: an avatar disc, a gradient-filled icon glyph, a gradient rounded surface
 * and a stroked arc. Each setter stores through assignIfChanged and emits the shared `changed`
 * signal only on a real change, and each constructor connects `changed` to update(), so any
 * property change schedules one repaint. paint() reads only the stored fields and the item's
 * current size.
 */
#include "PaintedViews.h"

#include "core/widgets/PropertySetters.h"
#include "core/widgets/ViewLogic.h"
#include "core/theme/AppColors.h"
#include "core/theme/Fonts.h"
#include "core/theme/IconCatalog.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QCache>
#include <QMutex>
#include <QPainterPath>

#include <cmath>

namespace sovra {

// --- Avatar -------------------------------------------------------------------------

AvatarItem::AvatarItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The implicit size follows m_size (40 until set), so an unsized avatar lays out as a 40 by 40
    // square.
    setImplicitSize(m_size, m_size);
    connect(this, &AvatarItem::changed, this, [this]() { update(); });
}

void AvatarItem::setName(const QString &v)
{
    if (assignIfChanged(m_name, v))
        emit changed();
}

void AvatarItem::setColorKey(const QString &v)
{
    if (assignIfChanged(m_colorKey, v))
        emit changed();
}

void AvatarItem::setSize(double v)
{
    if (!assignIfChanged(m_size, v))
        return;
    setImplicitSize(v, v);
    emit changed();
}

void AvatarItem::setPhoto(const QByteArray &v)
{
    if (!assignIfChanged(m_photo, v))
        return;
    // Decoded once per change of bytes; data that does not decode gives a null image, so paint
    // draws initials and showsPhoto is false.
    m_image = v.isEmpty() ? QImage() : QImage::fromData(v);
    emit changed();
}

QString AvatarItem::initials() const { return Avatar::initialsOf(m_name); }
QColor AvatarItem::discColor() const { return Avatar::colorFor(m_colorKey); }

void AvatarItem::paint(QPainter *p)
{
    // The largest centred circle: a 60 by 40 item gives d = 40 and a box starting at x = 10.
    const double d = std::min(width(), height());
    if (d <= 0)
        return;
    const QRectF box((width() - d) / 2, (height() - d) / 2, d, d);
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->setPen(Qt::NoPen);
    p->setBrush(discColor());
    p->drawEllipse(box);
    if (!m_image.isNull()) {
        // Scaled to cover the disc, cropped to the circle.
        QPainterPath clip;
        clip.addEllipse(box);
        p->save();
        p->setClipPath(clip);
        const QSizeF img = m_image.size();
        // The larger ratio makes the shorter side fill the disc: a 200 by 100 photo with d = 40
        // scales by 0.4 to 80 by 40, centred, and the clip trims the sides.
        const double scale = std::max(d / img.width(), d / img.height());
        const QSizeF drawn = img * scale;
        p->drawImage(QRectF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                            drawn.height()),
                     m_image);
        p->restore();
        return;
    }
    QFont f(interfaceFontFamily());
    // Sized from m_size, not the painted diameter: 40 gives lround(13.6) = 14 px, never below 1.
    f.setPixelSize(std::max(1, int(std::lround(0.34 * m_size))));
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(box, Qt::AlignCenter, initials());
}

// --- Gradient icon ------------------------------------------------------------------

GradientIconItem::GradientIconItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
    connect(this, &GradientIconItem::changed, this, [this]() { update(); });
}

void GradientIconItem::setName(const QString &v)
{
    if (assignIfChanged(m_name, v))
        emit changed();
}

void GradientIconItem::setSize(double v)
{
    if (!assignIfChanged(m_size, v))
        return;
    setImplicitSize(v, v);
    emit changed();
}

void GradientIconItem::paint(QPainter *p)
{
    const QString glyph = IconCatalog::glyph(m_name);
    if (glyph.isEmpty())
        return;
    QFont f(IconCatalog::family(m_name));
    // The glyph's pixel size is m_size whatever the item's width and height.
    f.setPixelSize(std::max(1, int(std::lround(m_size))));
    const QFontMetricsF fm(f);
    const QRectF box(0, 0, width(), height());
    const double advance = fm.horizontalAdvance(glyph);
    const double x = (box.width() - advance) / 2;
    // The glyph is centred by its advance horizontally and by its ascent plus descent vertically;
    // the baseline sits one ascent below the top gap.
    const double baseline = (box.height() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    QPainterPath path;
    path.addText(QPointF(x, baseline), f, glyph);
    p->setRenderHint(QPainter::Antialiasing);
    // The gradient spans the whole box, so the glyph shows the part of it lying under its outline.
    p->fillPath(path, AppColors::dark().ctaGradient(box));
}

// --- Call-to-action surface ---------------------------------------------------------

CtaSurfaceItem::CtaSurfaceItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &CtaSurfaceItem::changed, this, [this]() { update(); });
}

void CtaSurfaceItem::setRadius(double v)
{
    if (assignIfChanged(m_radius, v))
        emit changed();
}

void CtaSurfaceItem::paint(QPainter *p)
{
    // A gradient fill is costly (the raster engine hands it to its thread pool); the same
    // buttons show again and again, so each size and radius is drawn once.
    // paint() runs on a render thread when the scene graph has one per window.
    static QMutex guard;
    const QMutexLocker lock(&guard);
    // One cache for all items, at most 48 images, least recently used ones dropped first; the key
    // holds width, height, clamped radius and pixel ratio.
    static QCache<QString, QImage> drawn(48);
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    // Clamped to half the shorter side: a 100 by 40 surface with radius 30 draws 20, a pill.
    const double r = std::min({m_radius, box.width() / 2, box.height() / 2});
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QString key = QStringLiteral("%1x%2 %3 %4").arg(box.width()).arg(box.height()).arg(r).arg(dpr);
    QImage *image = drawn.object(key);
    if (!image) {
        // Pixels are rounded up from logical size times the ratio; setDevicePixelRatio lets both
        // painters keep working in logical coordinates.
        image = new QImage(QSize(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr))),
                           QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(dpr);
        image->fill(Qt::transparent);
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::dark().ctaGradient(box));
        painter.drawRoundedRect(box, r, r);
        painter.end();
        // The cache now owns the image; the lock, held until drawImage below, keeps another
        // thread's insert from evicting it in between.
        drawn.insert(key, image);
    }
    p->drawImage(QPointF(0, 0), *image);
}

// --- Progress arc -------------------------------------------------------------------

ProgressArcItem::ProgressArcItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ProgressArcItem::changed, this, [this]() { update(); });
}

void ProgressArcItem::setColor(const QColor &v)
{
    if (assignIfChanged(m_color, v))
        emit changed();
}

void ProgressArcItem::setStrokeWidth(double v)
{
    if (assignIfChanged(m_stroke, v))
        emit changed();
}

void ProgressArcItem::setStartAngle(double v)
{
    if (assignIfChanged(m_start, v))
        emit changed();
}

void ProgressArcItem::setSpanAngle(double v)
{
    if (assignIfChanged(m_span, v))
        emit changed();
}

void ProgressArcItem::paint(QPainter *p)
{
    const double inset = m_stroke / 2;
    // The pen is centred on the path, so insetting by half the stroke keeps the stroke inside the
    // item.
    const QRectF r(inset, inset, width() - m_stroke, height() - m_stroke);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p->setRenderHint(QPainter::Antialiasing);
    // The drawArc call below turns clockwise-from-12 degrees into QPainter's form: start 0 and
    // span 270 give 1440 and -4320 sixteenths.
    p->setPen(pen);
    // QPainter: 0 at 3 o'clock, counter-clockwise, in 1/16 degrees.
    p->drawArc(r, int(std::lround((90 - m_start) * 16)), int(std::lround(-m_span * 16)));
}

} // namespace sovra
